// The punch-file reader and the record texts it builds, and how the download reads record texts.
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/ClsReader.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "app/staff/lectura/clsReaderAbs.h"
#include "platform/text/cp1252.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/main/unprivileged.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace q47::staff;

namespace {

// Holds the three results of one RegistroDeLinea call, so each case in the tables below can be
// compared field by field against one brace-initialized expectation.
struct Linea {
    bool leida;            // five fields found
    std::string registro;  // record text
    // Whether the record text is a punch that can be stored; every invalid text checked below
    // starts with "1" instead of "0".
    bool valida;
};

// Cuts one line through RegistroDeLinea and drops the cut fields; hex asks for the card as
// hexadecimal digits, the touch-key reading. r starts value-initialized, so a line that is not
// read leaves an empty text.
Linea Leer(const std::string& linea, bool hex = false)
{
    Linea r{};
    CamposLinea c;
    r.leida = RegistroDeLinea(linea, hex, r.registro, c, r.valida);
    return r;
}

// A valid record text is "0", the date as YYYYMMDD, the time as HHMM, clock, reader and the card
// padded to five digits: the first case gives 0+20040512+0830+01+20+12345. Hex 1A2B is 6699, so
// the card becomes 06699. An invalid text is "1" and then the fields as written, in the order
// date, time, clock, reader, card, as in 1+12/05/2004+25:00+01+20+12345.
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
        // A line without five fields yields no record, so its text and validity are not compared.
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
    // Every such line still has five fields, so it is read, flagged invalid, and its text carries
    // the "1" mark that keeps it apart from stored punches.
    for (const char* l : invalidas) {
        const Linea r = Leer(l);
        EXPECT_TRUE(r.leida) << l;
        EXPECT_FALSE(r.valida) << l;
        EXPECT_EQ(r.registro.substr(0, 1), "1") << l;
    }
    // A single-digit day and month, 29 February of a leap year and card 0 are all accepted.
    const char* validas[] = {"12345 1/5/2004 08:30 01 20", "12345 29/02/2004 23:59 01 20", "0 12/05/2004 00:00 01 20"};
    for (const char* l : validas)
        EXPECT_TRUE(Leer(l).valida) << l;

    // Touch keys: 1 to 8 hexadecimal digits up to 7FFFFFFF.
    EXPECT_TRUE(Leer("7fffffff 12/05/2004 08:30 01 20", true).valida);
    // Hex 80000000 is 2147483648, one past the largest signed 32-bit value.
    EXPECT_FALSE(Leer("80000000 12/05/2004 08:30 01 20", true).valida);
    // Nine hexadecimal digits, one more than the eight allowed.
    EXPECT_FALSE(Leer("123456789 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("G1 12/05/2004 08:30 01 20", true).valida);
    EXPECT_FALSE(Leer("-1 12/05/2004 08:30 01 20", true).valida);
}

// Clock and reader codes are two printable Windows-1252 characters, counted as characters: one
// accented letter is one character, a control byte or a tab is no code, a byte Windows-1252 leaves
// undefined is no character.
TEST(PunchLine, ClockAndReaderCodesAreTwoPrintableCharacters)
{
    struct Caso {
        const char* codigo;   // Windows-1252 bytes
        bool valido;
    } casos[] = {
        {"01", true},          {"\xE9\xE9", true},      {"\x80" "1", true},   {"A\xD1", true},
        {"\xE9", false},       {"\x01\x02", false},     {"\x7F\x7F", false},  {"0\t", false},
        {"\t0", false},        {"0\x1B", false},        {"\x81" "1", false},  {"0\x9D", false},
        {"0\xE9" "1", false},     {"\xE9\xE9\xE9", false},  {"1", false},         {"001", false},
    };
    for (const Caso& c : casos) {
        // Each code is tried once as the clock field and once as the reader field, the other field
        // keeping a plain valid code.
        for (const bool lector : {false, true}) {
            const std::string codigo = c.codigo;
            const std::string bytes = "12345 12/05/2004 08:30 " + (lector ? "01 " + codigo : codigo + " 20");
            SCOPED_TRACE(bytes);
            // The bytes go through LineasDeArchivo so the line is the UTF-8 text the file reader
            // hands on; byte E9 becomes two bytes here yet must still count as one character.
            const std::vector<std::string> lineas = LineasDeArchivo(bytes);
            ASSERT_EQ(lineas.size(), 1u);
            CamposLinea campos;
            std::string registro;
            bool valida = false;
            ASSERT_TRUE(RegistroDeLinea(lineas[0], false, registro, campos, valida));
            EXPECT_EQ(valida, c.valido);
            // CodigoValido on the cut field must agree with the validity of the whole line.
            EXPECT_EQ(CodigoValido(lector ? campos.lector : campos.reloj), c.valido);
            // With the cut fields passed in, an invalid record's error line must equal the line as
            // read.
            const Fichada f = LeerRegistro(registro, OrigenRegistro::Archivo, {}, &campos);
            EXPECT_EQ(f.valida, c.valido);
            if (!c.valido) {
                EXPECT_EQ(f.lineaError, lineas[0]);
                continue;
            }
            // Read back by characters: the codes and the card as written.
            const std::string utf8 = q47::text::cp1252ToUtf8(codigo);
            EXPECT_EQ(f.reloj, lector ? "01" : utf8);
            EXPECT_EQ(f.lector, lector ? utf8 : "20");
            EXPECT_EQ(f.tarjeta, 12345);
            // 08:30 is 8 × 60 + 30 = 510 minutes.
            EXPECT_EQ(f.minutos, 510);
            // The backup line rebuilt from the punch must equal the line read, so a code survives
            // the round trip unchanged.
            EXPECT_EQ(LineaBackup(f), lineas[0]);
        }
    }
}

TEST(PunchFile, LineEndsBlankLinesAndEndOfFileMark)
{
    // Covers LF, CRLF, a lone CR, CR CR LF, lines of only blanks or tabs and a 1A byte: "f" is
    // kept although the 1A byte follows it directly, and "g" after the mark is dropped.
    const std::string bytes = std::string("a\nb\r\nc\rd\r\r\ne\n   \n\t \r\n\n\nf") + '\x1A' + "g\r\n";
    EXPECT_EQ(LineasDeArchivo(bytes), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    // A last line without a line end is still returned.
    EXPECT_EQ(LineasDeArchivo("x"), (std::vector<std::string>{"x"}));
    // With the mark first, nothing at all is read.
    EXPECT_TRUE(LineasDeArchivo(std::string(1, '\x1A') + "x\n").empty());
    // Windows-1252 bytes arrive as UTF-8 text
    EXPECT_EQ(LineasDeArchivo("\xD1\n"), (std::vector<std::string>{"\xC3\x91"}));
}

// Writes test files into a temporary folder and routes busy indicators and messages to a
// ScriptedUi.
class ReaderFile : public ::testing::Test {
protected:
    // Writes the bytes in binary mode and returns the full path; the temporary stream closes at
    // the end of its statement, so the file is complete before anything reads it.
    std::string Escribir(const std::string& nombre, const std::string& bytes)
    {
        const std::string path = dir_.path().toStdString() + "/" + nombre;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir_;
    q47::ui::ScriptedUi ui_;
    // Declared after ui_, so it is built once ui_ exists and destroyed before it.
    q47::ui::ScopedUi usar_{ui_};
};

TEST_F(ReaderFile, CountsPunchLinesReadsThemAndRaisesProgress)
{
    ClsReader r;
    // The name carries blanks at both ends, which the reader must trim for the download to start.
    r.prFileName = "  " + Escribir("a.txt", "12345 12/05/2004 08:30 01 20\r\n\r\n12345 12/05/2004 25:00 01 20\r\n"
                                            "00001 13/05/2004 07:00 02 21\r\n\r\n\r\n") + " ";
    std::vector<std::pair<int, int>> eventos;
    r.EvDownload = [&](int t, int a) { eventos.emplace_back(t, a); };
    // 0 means started; the count covers the three punch lines and none of the three blank ones.
    ASSERT_EQ(r.StartDownLoad(), 0);
    EXPECT_EQ(r.prRecords, 3);
    // The busy state was raised during the count and is lowered again before StartDownLoad
    // returns.
    EXPECT_GT(ui_.busyChanges(), 0);
    EXPECT_EQ(ui_.busyDepth(), 0);
    std::vector<std::string> textos;
    // Each ReceiveData call moves to the next punch line and returns false when none is left;
    // PacketData is that line's record text.
    while (r.ReceiveData())
        textos.push_back(r.PacketData());
    EXPECT_EQ(textos, (std::vector<std::string>{"0200405120830012012345", "112/05/200425:00012012345",
                                                "0200405130700022100001"}));
    // Only the 25:00 line is an error record.
    EXPECT_EQ(r.prErrorRecords, 1);
    // Each line read raises EvDownload with the total and its 1-based position.
    EXPECT_EQ(eventos, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    // Campos keeps the fields of the last line read, here reader 21.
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
    // StartDownLoad accepted the file; the short line is found only when the reading reaches it.
    EXPECT_TRUE(r.ReceiveData());
    EXPECT_FALSE(r.ReceiveData());
    // The short line raises no event and counts as no error record; the reading stops with a cause
    // instead.
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(r.prErrorRecords, 0);
    EXPECT_EQ(r.prCausa, "La línea 2 tiene menos de cinco campos");

    // The number is the line's in the file, blank lines and every kind of line end counted.
    ClsReader blancos;
    // The lines are "\r\n" (1), the punch (2), "  \r" (3), "\r" (4) and the short line (5), so a
    // lone CR ends a line too.
    blancos.prFileName = Escribir("b.txt", "\r\n12345 12/05/2004 08:30 01 20\n  \r\r12345 12/05/2004 08:31\r\n");
    ASSERT_EQ(blancos.StartDownLoad(), 0);
    EXPECT_TRUE(blancos.ReceiveData());
    EXPECT_FALSE(blancos.ReceiveData());
    EXPECT_EQ(blancos.prCausa, "La línea 5 tiene menos de cinco campos");
}

// What is no readable file says why; nothing waits on a FIFO.
TEST_F(ReaderFile, WhatCannotBeReadSaysWhy)
{
    const std::string base = dir_.path().toStdString();
    std::filesystem::create_directory(base + "/carpeta");
    // Opening a FIFO for reading would block until a writer appears, so it must be refused without
    // being opened.
    ASSERT_EQ(::mkfifo((base + "/fifo").c_str(), 0644), 0);
    // Two links pointing at each other, so opening fails with too many symbolic links.
    std::filesystem::create_symlink(base + "/bucle2", base + "/bucle1");
    std::filesystem::create_symlink(base + "/bucle1", base + "/bucle2");
    // A link to a missing target is reported like a missing file.
    std::filesystem::create_symlink(base + "/nada", base + "/colgado");
    std::string muchas;
    // i runs from 0 to kMaxLineasArchivo inclusive, giving one line more than the limit.
    for (int i = 0; i <= kMaxLineasArchivo; ++i)
        muchas += "1 12/05/2004 08:30 01 20\r\n";
    Escribir("muchas.txt", muchas);
    const struct {
        std::string archivo, causa;
    } casos[] = {
        {base + "/no-existe.txt", "No existe el archivo " + base + "/no-existe.txt"},
        {base + "/colgado", "No existe el archivo " + base + "/colgado"},
        {base + "/carpeta", base + "/carpeta es una carpeta, no un archivo"},
        {base + "/fifo", base + "/fifo es una FIFO (tubería con nombre), no un archivo"},
        {"/dev/null", "/dev/null es un dispositivo, no un archivo"},
        {base + "/bucle1", "No se puede abrir " + base + "/bucle1: demasiados enlaces simbólicos en la ruta"},
        {base + "/muchas.txt", "El archivo tiene más de 32767 líneas de fichadas"},
    };
    // Each case fails with 1, leaves its cause in prCausa and counts no record.
    for (const auto& c : casos) {
        ClsReader r;
        r.prFileName = c.archivo;
        EXPECT_EQ(r.StartDownLoad(), 1) << c.archivo;
        EXPECT_EQ(r.prCausa, c.causa);
        EXPECT_EQ(r.prRecords, 0) << c.archivo;
    }
    // The busy state is back to zero even after failures.
    EXPECT_EQ(ui_.busyDepth(), 0);
}

// A file the user may not read (permission bits hold for an ordinary user only).
TEST_F(ReaderFile, AFileWithoutReadPermissionSaysSo)
{
    // The folder is made readable and searchable for everyone and the file write-only for its
    // owner, so the refusal comes from the file's own bits.
    const std::string archivo = Escribir("cerrado.txt", "12345 12/05/2004 08:30 01 20\r\n");
    ::chmod(dir_.path().toStdString().c_str(), 0755);
    ::chmod(archivo.c_str(), 0200);
    // The reader runs as an ordinary user and hands back its code and cause joined by "|" as one
    // string.
    const std::string visto = q47::testing::RunUnprivileged([&] {
        ClsReader r;
        r.prFileName = archivo;
        return std::to_string(r.StartDownLoad()) + "|" + r.prCausa;
    });
    EXPECT_EQ(visto, "1|No se puede abrir " + archivo + ": permiso denegado");
}

// A name that is not UTF-8 is read as the file system has it; messages show it in Windows-1252.
TEST_F(ReaderFile, ANameThatIsNotUtf8IsReadAsItIs)
{
    ClsReader r;
    // F1 is ñ in Windows-1252 and is not valid UTF-8 on its own; the file must still be opened
    // under these exact bytes.
    r.prFileName = Escribir("fich\xF1.txt", "12345 12/05/2004 08:30 01 20\r\n");
    ASSERT_EQ(r.StartDownLoad(), 0) << r.prCausa;
    EXPECT_EQ(r.prRecords, 1);
    // The file was just written, so its date is today.
    EXPECT_EQ(FechaArchivo(r.prFileName), QDate::currentDate());
    // A byte that is not UTF-8 is shown as its Windows-1252 letter encoded in UTF-8, while a name
    // already in UTF-8 is left as it is.
    EXPECT_EQ(RutaParaMostrar("/tmp/fich\xF1.txt"), "/tmp/fich\xC3\xB1.txt");
    EXPECT_EQ(RutaParaMostrar("/tmp/fich\xC3\xB1.txt"), "/tmp/fich\xC3\xB1.txt");

    ClsReader falta;
    falta.prFileName = dir_.path().toStdString() + "/otro\xF1.txt";
    EXPECT_EQ(falta.StartDownLoad(), 1);
    // The missing file's name appears in the cause converted the same way.
    EXPECT_EQ(falta.prCausa, "No existe el archivo " + dir_.path().toStdString() + "/otro\xC3\xB1.txt");
}

TEST_F(ReaderFile, MissingOrTooLongFilesFail)
{
    ClsReader falta;
    falta.prFileName = dir_.filePath("no-existe.txt").toStdString();
    EXPECT_EQ(falta.StartDownLoad(), 1);

    std::string muchas, justas;
    // Exactly kMaxLineasArchivo punch lines; the blank lines added after them do not count against
    // the limit.
    for (int i = 0; i < kMaxLineasArchivo; ++i)
        justas += "1 12/05/2004 08:30 01 20\r\n";
    // One punch line over the limit.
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

// Under ModoTouch cards are read as hexadecimal, except in a clock backup named BF plus six digits
// with extension vlk in any case, which holds decimal cards: 12345 stays 12345 there, while in
// every other name hex 12345 becomes 74565.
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
        // Reads the file rather than a clock; prRawRecord then holds each record text.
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
