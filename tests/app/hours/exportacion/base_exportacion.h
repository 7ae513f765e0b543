#pragma once
// A program folder whose main database holds the processed days the export tests write out, and the
// golden files they are compared with (tests/data/export).
//
//   legajo       day         normal  extra A  extra B  holiday  bank
//   100          2024-02-29  999                                         (before the period)
//   100          2024-03-04  510
//   100          2024-03-05  480     60                         -90      (bank text "-01:30")
//   100          2024-03-06  480              30       120
//   1234567890   2024-03-04  450                                6040     (bank text capped "+99:99")
//   1234567890   2024-03-05  1
//   200          2024-03-04  (all zero)
//   300          2024-03-04  1                1
//   PEÑA7        2024-03-04          45       15
//   PEÑA7        2024-03-07                                     90
//   PEÑA7        2024-03-08                                     -90
//   (empty)      2024-03-04  480                                         (no legajo: skipped)
//
// Rows go in out of order, so the files show the order of the export itself.

#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace pruebas {

inline std::string LeerArchivo(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry under `carpeta` (subfolders included) with its kind and, for a file, its size and a hash
// of its bytes; for a link, where it points: two pictures are equal when nothing there was touched.
inline std::map<std::string, std::string> Foto(const std::filesystem::path& carpeta)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        const fs::file_status st = e.symlink_status();
        std::string& v = r[fs::relative(e.path(), carpeta).string()];
        if (fs::is_symlink(st))
            v = "enlace " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(st))
        {
            const std::string bytes = LeerArchivo(e.path());
            v = "archivo " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
        }
        else
            v = "tipo " + std::to_string(int(st.type()));
    }
    return r;
}

inline std::string Golden(const std::string& nombre)
{
    return LeerArchivo(std::filesystem::path(Q47_TEST_DATA_DIR) / "export" / nombre);
}

// "HH:MM" text of processing for minutes (blank when 0).
inline std::string Texto(long long minutos, bool conSigno = false)
{
    if (minutos == 0)
        return "  :  ";
    char buf[48];
    const long long m = minutos < 0 ? -minutos : minutos;
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld", conSigno ? (minutos < 0 ? "-" : "+") : "", m / 60, m % 60);
    return buf;
}

class BaseExportacion {
public:
    BaseExportacion()
    {
        namespace fs = std::filesystem;
        carpeta = fs::path(dir_.path().toStdString());
        fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, carpeta / q47db::kMainDb);
        db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    }

    void Dia(const std::string& legajo, int y, int m, int d, long long hn, long long he, long long hex2,
             long long hofe, long long cch, const std::string& textoCch = {})
    {
        db.execute("INSERT INTO AUREG (LINK, FEC, XFEC, TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE, CCH, XCCH)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {legajo, q47::dao::Value::date(y, m, d), y * 10000 + m * 100 + d, Texto(hn), hn, Texto(he), he,
                    Texto(hex2), hex2, Texto(hofe), hofe, textoCch.empty() ? Texto(cch, true) : textoCch, cch});
    }

    // The rows of the table above.
    void Llenar()
    {
        Dia("PEÑA7", 2024, 3, 8, 0, 0, 0, 0, -90);
        Dia("100", 2024, 3, 6, 480, 0, 30, 120, 0);
        Dia("1234567890", 2024, 3, 5, 1, 0, 0, 0, 0);
        Dia("", 2024, 3, 4, 480, 0, 0, 0, 0);
        Dia("100", 2024, 3, 4, 510, 0, 0, 0, 0);
        Dia("300", 2024, 3, 4, 1, 0, 1, 0, 0);
        Dia("200", 2024, 3, 4, 0, 0, 0, 0, 0);
        Dia("1234567890", 2024, 3, 4, 450, 0, 0, 0, 6040, "+99:99");
        Dia("PEÑA7", 2024, 3, 4, 0, 45, 15, 0, 0);
        Dia("100", 2024, 3, 5, 480, 60, 0, 0, -90);
        Dia("100", 2024, 2, 29, 999, 0, 0, 0, 0);
        Dia("PEÑA7", 2024, 3, 7, 0, 0, 0, 0, 90);
    }

    std::string Ruta(const std::string& nombre) const { return (carpeta / nombre).string(); }

    QTemporaryDir dir_;
    std::filesystem::path carpeta;
    q47::dao::Database db;
};

} // namespace pruebas
