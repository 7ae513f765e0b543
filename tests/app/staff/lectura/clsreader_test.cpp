// The punch-file reader and the record texts it builds, and how the download reads record texts.
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/ClsReader.h"
#include "app/staff/lectura/clsReaderAbs.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace q47::staff;

namespace {

struct Linea {
    bool leida;            // five fields found
    std::string registro;  // record text
    bool valida;
};

Linea Leer(const std::string& linea, bool hex = false)
{
    Linea r{};
    CamposLinea c;
    r.leida = RegistroDeLinea(linea, hex, r.registro, c, r.valida);
    return r;
}

TEST(PunchLine, RecordTextsOfTheSpecifiedExamples)
{
    struct Caso {
        const char* linea;
        bool hex;
        Linea esperado;
    } casos[] = {
        {"12345 12/05/2004 08:30 01 20", false, {true, "0200405120830012012345", true}},
        {"1A2B 12/05/2004 08:30 01 20", true, {true, "0200405120830012006699", true}},
        {"1a2b 12/05/2004 08:30 01 20", true, {true, "0200405120830012006699", true}},
        {"12345 12/05/2004 25:00 01 20", false, {true, "112/05/200425:00012012345", false}},
        // one blank at the start is no separator; two make an empty card
        {" 12345 12/05/2004 08:30 01 20", false, {true, "0200405120830012012345", true}},
        {"  12345 12/05/2004 08:30 01 20", false, {true, "11234512/05/200408:3001", false}},
        {"12345 12/05/2004 8:30 01 20", false, {true, "112/05/20048:30012012345", false}},
        {"12345 12/05/2004 08h30 01 20", false, {true, "0200405120830012012345", true}},
        {"12345 12/05/2004 08:30 01 20 comentario libre", false, {true, "0200405120830012012345", true}},
        {"12345 12/05/2004 08:30 01", false, {false, "", false}},
        {"12A45 12/05/2004 08:30 01 20", false, {true, "112/05/200408:30012012A45", false}},
        // a card is stored whole, at least five digits
        {"7 1/5/2004 00:00 01 21", false, {true, "020040501000001210000" "7", true}},
        {"1234567 12/05/2004 08:30 01 20", false, {true, "020040512083001201234567", true}},
        {"2147483647 12/05/2004 08:30 01 20", false, {true, "02004051208300120" "2147483647", true}},
    };
    for (const Caso& c : casos) {
        const Linea r = Leer(c.linea, c.hex);
        EXPECT_EQ(r.leida, c.esperado.leida) << c.linea;
        if (!r.leida)
            continue;
        EXPECT_EQ(r.registro, c.esperado.registro) << c.linea;
        EXPECT_EQ(r.valida, c.esperado.valida) << c.linea;
    }
}

// Lines that are punch lines of five fields but are not punches: each one is invalid.
TEST(PunchLine, InvalidFieldsAreNeverStoredAsAnotherPunch)
{
    const char* invalidas[] = {
        // clock or reader not two characters
        "12345 12/05/2004 08:30 1 20", "12345 12/05/2004 08:30 001 20", "12345 12/05/2004 08:30 01 2",
        "12345 12/05/2004 08:30 01 201",
        // cards: sign, fraction, letters, beyond 32 bits, eleven digits
        "-5 12/05/2004 08:30 01 20", "+5 12/05/2004 08:30 01 20", "1.5 12/05/2004 08:30 01 20",
        "2147483648 12/05/2004 08:30 01 20", "00000000001 12/05/2004 08:30 01 20",
        // dates that do not exist or are written otherwise
        "12345 31/04/2004 08:30 01 20", "12345 29/02/2003 08:30 01 20", "12345 12-05-2004 08:30 01 20",
        "12345 12/05/04 08:30 01 20", "12345 2004/05/12 08:30 01 20", "12345 12/5/20040 08:30 01 20",
        "12345 123/5/2004 08:30 01 20", "12345 0/5/2004 08:30 01 20",
        // times
        "12345 12/05/2004 24:00 01 20", "12345 12/05/2004 08:60 01 20", "12345 12/05/2004 8:3 01 20",
        "12345 12/05/2004 +8:30 01 20", "12345 12/05/2004 08:3a 01 20",
    };
    for (const char* l : invalidas) {
        const Linea r = Leer(l);
        EXPECT_TRUE(r.leida) << l;
        EXPECT_FALSE(r.valida) << l;
        EXPECT_EQ(r.registro.substr(0, 1), "1") << l;
    }
    const char* validas[] = {"12345 1/5/2004 08:30 01 20", "12345 29/02/2004 23:59 01 20", "0 12/05/2004 00:00 01 20"};
    for (const char* l : validas)
        EXPECT_TRUE(Leer(l).valida) << l;

    // Touch keys: 1 to 8 hexadecimal digits up to 7FFFFFFF.
    EXPECT_TRUE(Leer("7fffffff 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("80000000 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("123456789 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("G1 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("-1 12/05/2004 08:30 01 20", true).valida);
}

TEST(PunchFile, LineEndsBlankLinesAndEndOfFileMark)
{
    const std::string bytes = std::string("a\nb\r\nc\rd\r\r\ne\n   \n\t \r\n\n\nf") + '\x1A' + "g\r\n";
    EXPECT_EQ(LineasDeArchivo(bytes), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(LineasDeArchivo("x"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(LineasDeArchivo(std::string(1, '\x1A') + "x\n").empty());
    // Windows-1252 bytes arrive as UTF-8 text
    EXPECT_EQ(LineasDeArchivo("\xD1\n"), (std::vector<std::string>{"\xC3\x91"}));
}

class ReaderFile : public ::testing::Test {
protected:
    std::string Escribir(const std::string& nombre, const std::string& bytes)
    {
        const std::string path = dir_.filePath(QString::fromStdString(nombre)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir_;
    q47::ui::ScriptedUi ui_;
    q47::ui::ScopedUi usar_{ui_};
};

TEST_F(ReaderFile, CountsPunchLinesReadsThemAndRaisesProgress)
{
    ClsReader r;
    r.prFileName = "  " + Escribir("a.txt", "12345 12/05/2004 08:30 01 20\r\n\r\n12345 12/05/2004 25:00 01 20\r\n"
                                            "00001 13/05/2004 07:00 02 21\r\n\r\n\r\n") + " ";
    std::vector<std::pair<int, int>> eventos;
    r.EvDownload = [&](int t, int a) { eventos.emplace_back(t, a); };
    ASSERT_EQ(r.StartDownLoad(), 0);
    EXPECT_EQ(r.prRecords, 3);
    EXPECT_GT(ui_.busyChanges(), 0);
    EXPECT_EQ(ui_.busyDepth(), 0);
    std::vector<std::string> textos;
    while (r.ReceiveData())
        textos.push_back(r.PacketData());
    EXPECT_EQ(textos, (std::vector<std::string>{"0200405120830012012345", "112/05/200425:00012012345",
                                                "0200405130700022100001"}));
    EXPECT_EQ(r.prErrorRecords, 1);
    EXPECT_EQ(eventos, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(r.Campos().lector, "21");
    EXPECT_EQ(r.EndDownload(), 0);
}

TEST_F(ReaderFile, ALineOfFourFieldsEndsTheReadingWithoutCountOrEvent)
{
    ClsReader r;
    r.prFileName = Escribir("a.txt", "12345 12/05/2004 08:30 01 20\r\n12345 12/05/2004 08:31 01\r\n");
    int eventos = 0;
    r.EvDownload = [&](int, int) { ++eventos; };
    ASSERT_EQ(r.StartDownLoad(), 0);
    EXPECT_TRUE(r.ReceiveData());
    EXPECT_FALSE(r.ReceiveData());
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(r.prErrorRecords, 0);
}

TEST_F(ReaderFile, MissingOrTooLongFilesFail)
{
    ClsReader falta;
    falta.prFileName = dir_.filePath("no-existe.txt").toStdString();
    EXPECT_EQ(falta.StartDownLoad(), 1);

    std::string muchas, justas;
    for (int i = 0; i < kMaxLineasArchivo; ++i)
        justas += "1 12/05/2004 08:30 01 20\r\n";
    muchas = justas + "1 12/05/2004 08:31 01 20\r\n";
    ClsReader limite;
    limite.prFileName = Escribir("justas.txt", justas + "\r\n   \r\n");
    EXPECT_EQ(limite.StartDownLoad(), 0);
    EXPECT_EQ(limite.prRecords, kMaxLineasArchivo);
    ClsReader largo;
    largo.prFileName = Escribir("muchas.txt", muchas);
    EXPECT_EQ(largo.StartDownLoad(), 1);
    EXPECT_EQ(ui_.busyDepth(), 0);
}

TEST_F(ReaderFile, TouchModeReadsTheClockBackupWithDecimalCards)
{
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.ModoTouch = 1;
    struct Caso {
        const char* nombre;
        const char* registro;
    } casos[] = {
        {"BF040512.vlk", "0200405120830012012345"},
        {"bf040512.VLK", "0200405120830012012345"},
        {"BF04051.vlk", "0200405120830012074565"},
        {"BF0405123.vlk", "0200405120830012074565"},
        {"BFA40512.vlk", "0200405120830012074565"},
        {"otro.vlk", "0200405120830012074565"},
    };
    for (const Caso& c : casos) {
        clsReaderAbs fuente(nullptr, cfg, {});
        fuente.prFromFile = true;
        fuente.prFileName = Escribir(c.nombre, "12345 12/05/2004 08:30 01 20\r\n");
        ASSERT_EQ(fuente.StartDownLoad(), 0) << c.nombre;
        ASSERT_TRUE(fuente.ReceiveData()) << c.nombre;
        EXPECT_EQ(fuente.prRawRecord, c.registro) << c.nombre;
        EXPECT_EQ(fuente.EndDownload(), 0);
        std::filesystem::remove(fuente.prFileName);
    }
}

} // namespace
