#pragma once
// Main databases of the layouts of earlier releases, built by the tests from the current schema:
//   level 1  AUREG with the pairs E1..S3 (19 fields), EMP of 12 fields, no FER, DIARIO or SYSTEM
//   level 2  AUREG with the pairs and dif1..dif5, CCH, XCCH, XHORE, HORE (28 fields), EMP of 13 fields
//   level 3  the current tables, AUREG without FERIADO, SYSTEM.DBV 3
//   level 5  the current tables, SYSTEM.DBV 3

#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"

#include <string>
#include <vector>

namespace bases_antiguas {

using q47db::FieldDef;
using q47db::FieldKind;
using q47db::TableDef;

inline FieldDef Tx(const char* n, int size) { return {n, FieldKind::Text, size}; }
inline FieldDef Lg(const char* n) { return {n, FieldKind::Long, 0}; }
inline FieldDef In(const char* n) { return {n, FieldKind::Integer, 0}; }
inline FieldDef Fe(const char* n) { return {n, FieldKind::DateTime, 0}; }

inline const TableDef& Actual(const char* nombre) { return *q47db::FindTable(q47db::MainDbTables(), nombre); }

// The current table without the named fields.
inline TableDef Sin(const char* nombre, std::vector<std::string> fuera)
{
    TableDef t = Actual(nombre);
    std::vector<FieldDef> campos;
    for (const auto& f : t.fields) {
        bool quitar = false;
        for (const auto& q : fuera)
            quitar = quitar || f.name == q;
        if (!quitar)
            campos.push_back(f);
    }
    t.fields = campos;
    return t;
}

inline TableDef AuregNivel1()
{
    return {"AUREG",
            {Tx("E1", 5), Tx("S1", 5), Tx("E2", 5), Tx("S2", 5), Tx("E3", 5), Tx("S3", 5), Tx("TOHN", 6), Tx("LINK", 12), In("OVER"),
             Tx("DIA", 7), Tx("Error", 30), Fe("FEC"), Tx("TOHE", 6), Tx("TAR", 15), Lg("XTOHN"), Lg("XTOHE"), In("ORDEN"),
             Lg("XFEC"), In("XMNL")},
            {}};
}

inline TableDef AuregNivel2()
{
    TableDef t = AuregNivel1();
    for (const char* d : {"dif1", "dif2", "dif3", "dif4", "dif5"})
        t.fields.push_back(Tx(d, 5));
    for (const FieldDef& f : {Tx("CCH", 6), Lg("XCCH"), Lg("XHORE"), Tx("HORE", 5)})
        t.fields.push_back(f);
    return t;
}

inline TableDef EmpNivel1()
{
    return {"EMP",
            {Lg("EMPTRJ"), Tx("EMPNOM", 40), Tx("EMPSEC", 20), Tx("EMPLEG", 12), Lg("EMPHOR"), Lg("EMPFIC"), In("EMPEXT"),
             In("EMPPAR"), In("EMPCAL"), In("EMPDAT1"), In("EMPDAT2"), Tx("EMPXTA", 15)},
            {}};
}

inline TableDef EmpNivel2()
{
    TableDef t = EmpNivel1();
    t.fields.push_back(Lg("EMPCUC"));
    return t;
}

// The tables of a main database of the given level (1, 2, 3, 5; 0 is the current one).
inline std::vector<TableDef> Tablas(int nivel)
{
    std::vector<TableDef> t;
    if (nivel == 1 || nivel == 2) {
        t.push_back(nivel == 1 ? AuregNivel1() : AuregNivel2());
        t.push_back(nivel == 1 ? EmpNivel1() : EmpNivel2());
        // Older files allowed a longer legajo; the upgrade finds out when one does not fit.
        TableDef reg = Actual("REG");
        for (auto& f : reg.fields)
            if (f.name == "REGLEG")
                f.size = 12;
        t.push_back(reg);
        t.push_back(Actual("USU"));
        return t;
    }
    for (const auto& tabla : q47db::MainDbTables())
        t.push_back(nivel == 3 && tabla.name == "AUREG" ? Sin("AUREG", {"FERIADO"}) : tabla);
    return t;
}

// Creates the file; a SYSTEM table (levels 0, 3, 5) gets one row with `dbv`.
inline void Crear(const std::string& ruta, int nivel, int dbv = 3)
{
    q47db::CreateDatabaseFile(ruta, Tablas(nivel));
    if (nivel == 0 || nivel == 3 || nivel == 5) {
        auto db = q47::dao::Database::open(ruta);
        db.execute("INSERT INTO SYSTEM (DBV) VALUES (?)", {dbv});
        db.close();
    }
}

} // namespace bases_antiguas
