#pragma once
// The punch table read back as text, for the tests of the punch download.
#include "platform/dao/dao.h"

#include <string>
#include <vector>

namespace pruebas {

// REG in stored order, one "REGTAR|REGHOR|REGFEC|REGREL|REGLEC|REGDWN|REGLEG|REGMNL" per row.
inline std::vector<std::string> FilasREG(q47::dao::Database& db)
{
    std::vector<std::string> filas;
    auto rs = db.openRecordset("SELECT REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL FROM REG",
                               q47::dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        std::string f;
        for (int i = 0; i < 8; ++i)
            f += (i ? "|" : "") + rs.get(i).asText();
        filas.push_back(f);
    }
    return filas;
}

} // namespace pruebas
