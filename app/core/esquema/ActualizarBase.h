#pragma once
// Upgrade of a main database of an older layout (levels 1, 2, 3 and 5 of NivelEsquema) to the current
// one: a new file from the template, the old rows copied into it with the conversions of their level,
// and the new file put in the place of the old one.
//
//   1. "AUXI.MDB" (with its journals) and "OLD01.Q47" left by an earlier upgrade are deleted.
//   2. The template is copied to "AUXI.MDB"; AUREG, EMP, REG and USU are copied row by row in stored
//      order, in one transaction: nobody can see the new file half filled, and a failure leaves it as
//      the template was. FER and DIARIO are copied too when the old file has them in the current layout
//      (levels 3 and 5 always do); otherwise the new file keeps the template's (empty) ones.
//   3. The old file's plain passwords are replaced by the hash forms the new file got (only the form
//      of those passwords changes, and the login accepts both forms).
//   4. The old database is closed and kept as "OLD01.Q47", a compacted copy: the whole backup of the
//      old data, in its old layout, with no free space where plain passwords could linger. Then
//      "AUXI.MDB" takes the name "VORDAT.MDB" in one rename: the folder is never without it.
//
// Conversions of the rows:
//   AUREG  levels 1 and 2 build ES from the pairs E1..S3 and AUS from them and TOHN; level 2 builds DIF
//          from dif1..dif5; level 1 starts the hour bank and the real time (XHORE = XTOHN); levels 1
//          and 2 start the band-B and holiday hours; levels 3 and 5 copy everything and recompute
//          FERIADO from the holiday calendar. LINK loses the blanks around it ("" when null).
//   EMP    EMPLEG loses the blanks around it; a row without a legajo belongs to no one and is left out
//          (and logged); EMPHOR of 1..39 is whole hours of old data and becomes minutes; level 1 starts
//          EMPCUC, levels 1 and 2 the tax number and the Saturday, Sunday and band-B quotas.
//   REG    REGLEG loses the blanks around it; a null REGLEG becomes "XX" (no employee).
//   USU    copied; a plain password is stored in hash form (each distinct plain value hashed once,
//          the same hash in both files). A plain value no typed password could match (not trimmed
//          and upper-cased) gets the hash of a random text: it still lets nobody in.
//
// Any failure (a field the old layout lacks, a value that does not fit, a file that cannot be deleted,
// copied or renamed) throws, with the old database in its place (unchanged, or with its passwords in
// hash form when the failure came after step 2): the next start repeats the whole upgrade.

#include "platform/dao/database.h"

#include <QDate>

#include <functional>
#include <string>

namespace q47::core::esquema {

struct OpcionesActualizacion {
    std::string carpeta;                          // program folder, ending in "/"
    std::string plantilla;                        // path of the template "Q47BDA.Q47"
    std::function<bool(const QDate&)> esFeriado;  // the old database's holiday calendar (levels 3 and 5)
    std::function<void(const std::string&)> log;  // one line per row left out
};

// `viejo` is the open old database (closed on success). `nivel` is 1, 2, 3 or 5.
void ActualizarBase(dao::Database& viejo, int nivel, const OpcionesActualizacion& op);

// The ES text of the old pairs: " "+E1, "-"+S1, " "+E2, "-"+S2, " "+E3, "-"+S3, each piece left out when
// its field is empty or null. The DIF text of the old intervals: " "+dif1 ... " "+dif5, the same way.
std::string TextoES(const std::string (&pares)[6]);
std::string TextoDIF(const std::string (&intervalos)[5]);

} // namespace q47::core::esquema
