// A program folder whose name is not UTF-8 (written in Latin-1): the import,
// the processing and the export run in it exactly as in a folder of a plain name, reading its
// configuration, writing its database, its day's log and its error file where the folder's bytes say.
#include "app/core/DbSchema.h"
#include "app/core/ProgramLock.h"
#include "platform/dao/dao.h"
#include "tests/main/archivo.h"
#include "tests/main/carpeta_temporal.h"
#include "tests/tools/q47export/proceso.h"

#include <gtest/gtest.h>

#include <QDate>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using q47::testing::LeerArchivo;

struct Corrida {
    int codigo;
    std::string err;
};

Corrida Correr(const char* programa, const std::vector<std::string>& args)
{
    pruebas::Proceso p(std::string(Q47_BIN_DIR) + "/" + programa, args);
    const int codigo = p.Esperar();
    return {codigo, p.Err()};
}

// A folder from the template: one employee (card 42), the configuration with six card digits and the
// payroll codes.
void Preparar(const fs::path& carpeta)
{
    fs::create_directories(carpeta);
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, carpeta / q47db::kMainDb);
    auto db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPXTA, EMPHOEX1, EMPHOEX2)"
               " VALUES (42, 'PEREZ, ANA', '100', 480, 2, 1, 0, 1, '42', '02:00', '02:00')");
    db.close();
    std::ofstream(carpeta / "Q47WIN.CFG", std::ios::binary)
        << "[COMMON]\r\nVERSION=3\r\nCARDDIGIT=6\r\nELDUP=0\r\n[HOURS]\r\nSEHNO=100\r\nSEHEX1=101\r\nSEHEX2=102\r\nHOFE=103\r\nCCH=104\r\n";
}

// A month's punches of card 42 and a line with a day that does not exist, in a file outside the folder.
void Fichadas(const fs::path& archivo)
{
    std::ofstream f(archivo, std::ios::binary);
    for (int dia = 4; dia <= 8; ++dia)
        f << "00042 0" << dia << "/03/2024 08:00 01 20\r\n00042 0" << dia << "/03/2024 " << (dia == 6 ? "19:00" : "17:00") << " 01 21\r\n";
    f << "00042 31/02/2024 08:00 01 20\r\n";
}

// What a run of the three commands leaves: the export file, the processed days, and the folder's files
// with the day's log read without its time stamps.
std::map<std::string, std::string> Resultado(const fs::path& carpeta, const fs::path& exportado)
{
    std::map<std::string, std::string> r;
    r["exportado"] = LeerArchivo(exportado);
    auto db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    auto rs = db.openRecordset("SELECT LINK, XFEC, TAR, XTOHN, XTOHE FROM AUREG ORDER BY XFEC", q47::dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        for (int i = 0; i < 5; ++i)
            r["AUREG"] += rs.get(i).asText() + (i < 4 ? " " : "\n");
    rs.close();
    db.close();
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        const std::string nombre = fs::relative(e.path(), carpeta).string();
        if (nombre.rfind("log/", 0) == 0) {
            std::istringstream in(LeerArchivo(e.path()));
            std::string lineas;
            for (std::string l; std::getline(in, l);)
                lineas += l.substr(std::min<std::size_t>(l.size(), 16)) + "\n";
            r["log"] = lineas;
        } else if (e.is_regular_file() && nombre != q47db::kMainDb && nombre != exportado.filename().string()) {
            r[nombre] = LeerArchivo(e.path());
        } else {
            r[nombre] = "";
        }
    }
    return r;
}

TEST(CarpetaLatin1, ImportarProcesarYExportarComoEnCualquierCarpeta)
{
    q47::testing::CarpetaTemporal raiz;
    const fs::path& base = raiz.path();
    const fs::path entrada = base / "entrada.txt";
    std::map<std::string, std::map<std::string, std::string>> resultados;
    for (const std::string& nombre : {std::string("plana"), q47::testing::kNombreLatin1}) {
        SCOPED_TRACE(nombre);
        const fs::path carpeta = base / nombre;
        Preparar(carpeta);
        Fichadas(entrada);
        const fs::path exportado = carpeta / "n\xf3mina.txt";
        Corrida c = Correr("q47import", {carpeta.string(), entrada.string()});
        EXPECT_EQ(c.codigo, 0) << c.err;
        c = Correr("q47proc", {carpeta.string(), "2024-03-01", "2024-03-31"});
        EXPECT_EQ(c.codigo, 0) << c.err;
        c = Correr("q47export", {carpeta.string(), "2024-03-01", "2024-03-31", exportado.string()});
        EXPECT_EQ(c.codigo, 0) << c.err;
        resultados[nombre] = Resultado(carpeta, exportado);
        for (const auto& e : fs::directory_iterator(base))
            if (e.path().filename().string().rfind("BK", 0) == 0)
                fs::remove(e.path());
    }
    const auto& plana = resultados["plana"];
    const auto& latin1 = resultados[q47::testing::kNombreLatin1];
    EXPECT_EQ(latin1, plana);
    // The folder's own configuration was read (six card digits), its log and error file written.
    EXPECT_NE(plana.at("AUREG").find("100 20240306 000042 480 120\n"), std::string::npos) << plana.at("AUREG");
    EXPECT_NE(latin1.at("log").find("*** inicio de sesi\xf3n ***"), std::string::npos) << latin1.at("log");
    EXPECT_EQ(latin1.count("ER" + QDate::currentDate().toString("ddMMyy").toStdString() + ".TXT"), 1u);
    EXPECT_EQ(latin1.count("Q47WIN.LCK"), 0u);

    // Its lock keeps every command out while the program holds the folder.
    const fs::path carpeta = base / q47::testing::kNombreLatin1;
    q47::core::ProgramLock programa(carpeta.string());
    ASSERT_TRUE(programa.Tomar()) << programa.Mensaje();
    Fichadas(entrada);
    for (const auto& [comando, args] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"q47import", {carpeta.string(), entrada.string()}},
             {"q47proc", {carpeta.string(), "2024-03-01", "2024-03-31"}},
             {"q47export", {carpeta.string(), "2024-03-01", "2024-03-31", (base / "otra.txt").string()}}}) {
        const Corrida c = Correr(comando, args);
        EXPECT_EQ(c.codigo, 1) << comando;
        EXPECT_EQ(c.err, "La aplicación ya está abierta\n") << comando;
    }
    programa.Liberar();
}

} // namespace
