#pragma once
// Database layer of the program: SQLite files reached the way the program has always reached its
// tables (table, dynaset, snapshot and forward-only recordsets, index + seek, find,
// add/edit/update/delete, moves).
//
//   using namespace q47::dao;
//   Database db = Database::open(AppPath + "VORDAT.MDB");     // existing file only
//   Recordset rs = db.openRecordset("REG");                    // table recordset, stored order
//   rs.setIndex("PPAL");                                       // logical index name
//   rs.seek({card, day, minutes, "01", "20"});
//   if (rs.noMatch()) {
//       rs.addNew();
//       rs["REGTAR"] = card; rs["REGLEG"] = "XX";              // names ignore letter case
//       rs.update();                                            // checks type, range and size here
//   }
//   Recordset q = db.openRecordset("SELECT * FROM REG WHERE REGLEG=? AND REGFEC>=? ORDER BY REGFEC",
//                                  RecordsetType::Snapshot, {legajo, 20240101});
//   for (; !q.eof(); q.moveNext()) total += q["REGHOR"].asInt();
//   Recordset all = db.openRecordset("SELECT REGLEG, REGHOR FROM REG", RecordsetType::ForwardOnly);
//   for (; !all.eof(); all.moveNext()) ...;                   // one row held at a time
//   q.findFirst({{"REGLEG", legajo}}); while (!q.noMatch()) { ...; q.findNext({{"REGLEG", legajo}}); }
//   db.execute("DELETE FROM AUREG WHERE XFEC>=? AND XFEC<=?", {d1, d2});
//   { Batch batch(db); ... many AddNew/Update ...; batch.end(); }  // commits every two seconds
//   { Transaction tx(db); ...; tx.commit(); }                     // all or nothing
//   db.close();
//   compactDatabase(AppPath + "VORDAT.MDB", AppPath + "PROCESO.TMP");  // target must not exist
//   replaceFile(AppPath + "PROCESO.TMP", AppPath + "VORDAT.MDB");       // one-step rename
//
// Every failure throws DaoError; description() is the Spanish text to show.
// Behaviour kept from the former engine: text comparisons and index order ignore letter case (text
// columns are declared COLLATE NOCASE; ASCII letters only); stored order is insertion order; a seek
// finds the first row in index order (ties by insertion); a field never written reads as null, distinct
// from ""; dates are ISO texts; Update refuses a text longer than its field, a number out of an
// Integer/Long range and a non-number for a number field. Physical index names carry their table as
// prefix ("REG_PPAL"); callers use the logical name ("PPAL").

#include "platform/dao/dao_error.h"
#include "platform/dao/database.h"
#include "platform/dao/maintenance.h"
#include "platform/dao/recordset.h"
#include "platform/dao/value.h"
