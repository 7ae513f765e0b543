// How the download reads record texts of each source and what it writes for them.
#include "app/staff/lectura/BajarRegistros.h"
#include "app/staff/lectura/Fichada.h"

#include <gtest/gtest.h>

using namespace q47::staff;

namespace {

TEST(RecordText, ValidRecordsOfEachSource)
{
    struct Caso {
        const char* texto;
        OrigenRegistro origen;
        std::int32_t tarjeta, dia, minutos;
        const char* reloj;
        const char* lector;
    } casos[] = {
        {"0200405120830012012345", OrigenRegistro::Archivo, 12345, 20040512, 510, "01", "20"},
        {"020040512083001201234567", OrigenRegistro::Archivo, 1234567, 20040512, 510, "01", "20"},
        {"02004051208300120" "2147483647", OrigenRegistro::Reloj, 2147483647, 20040512, 510, "01", "20"},
        // the decoder writes recorder cards without leading zeros
        {"02026061408150121123", OrigenRegistro::Reloj, 123, 20260614, 495, "01", "21"},
        // a reader code is two characters, an accented letter being one
        {"0202606140815\x30\x31\xC3\xA9\x31" "123", OrigenRegistro::Reloj, 123, 20260614, 495, "01", "\xC3\xA9\x31"},
        {"0202606140815000042", OrigenRegistro::RelojModelo7, 42, 20260614, 495, "03", "20"},
        {"020260614081512345678", OrigenRegistro::RelojModelo7, 12345678, 20260614, 495, "03", "20"},
    };
    for (const Caso& c : casos) {
        const Fichada f = LeerRegistro(c.texto, c.origen, "03");
        ASSERT_TRUE(f.valida) << c.texto;
        EXPECT_EQ(f.tarjeta, c.tarjeta) << c.texto;
        EXPECT_EQ(f.dia, c.dia) << c.texto;
        EXPECT_EQ(f.minutos, c.minutos) << c.texto;
        EXPECT_EQ(f.reloj, c.reloj) << c.texto;
        EXPECT_EQ(f.lector, c.lector) << c.texto;
    }
}

// Invalid records go to the error file with the card whole; dates that do not exist and cards that are
// no card are invalid even when the recorder did not flag them.
TEST(RecordText, InvalidRecordsAndTheirErrorLines)
{
    struct Caso {
        const char* texto;
        OrigenRegistro origen;
        const char* linea;
    } casos[] = {
        {"12026023008150121123", OrigenRegistro::Reloj, "00123 20260230 08:15 01 21"},
        {"02026023008150121123", OrigenRegistro::Reloj, "00123 20260230 08:15 01 21"},
        {"02026061408150121" "2147483648", OrigenRegistro::Reloj, "2147483648 20260614 08:15 01 21"},
        {"1202606140815012112A45", OrigenRegistro::Reloj, "12A45 20260614 08:15 01 21"},
        {"0202606140815012112345678901", OrigenRegistro::Reloj, "12345678901 20260614 08:15 01 21"},
        {"1202606142415012100042", OrigenRegistro::Reloj, "00042 20260614 24:15 01 21"},
        // reader codes that no punch text line holds: a control byte, a blank
        {"020260614081501\x18" "2123", OrigenRegistro::Reloj, "00123 20260614 08:15 01 \x18" "2"},
        {"020260614081501" "2\x7F" "123", OrigenRegistro::Reloj, "00123 20260614 08:15 01 2\x7F"},
        {"0202606140815012 123", OrigenRegistro::Reloj, "00123 20260614 08:15 01 2 "},
        {"11990010100010" "1" "2000000", OrigenRegistro::Reloj, "00000 19900101 00:01 01 20"},
        {"0202606140815", OrigenRegistro::RelojModelo7, " 20260614 08:15 05 20"},
        {"11990010100010", OrigenRegistro::RelojModelo7, "00000 19900101 00:01 05 20"},
    };
    for (const Caso& c : casos) {
        const Fichada f = LeerRegistro(c.texto, c.origen, "05");
        EXPECT_FALSE(f.valida) << c.texto;
        EXPECT_EQ(f.lineaError, c.linea) << c.texto;
    }
    // A model 7 record with an empty card carries asterisks.
    const std::string asteriscos(64, '*');
    const Fichada f = LeerRegistro("0202606140815" + asteriscos, OrigenRegistro::RelojModelo7, "01");
    EXPECT_FALSE(f.valida);
    EXPECT_EQ(f.lineaError, asteriscos + " 20260614 08:15 01 20");
}

TEST(RecordText, ErrorLineOfAFileLineShowsItsFieldsAsCut)
{
    const CamposLinea campos{"00012", "2/5/2004", "07:15:33", "ABC", "21"};
    const Fichada f = LeerRegistro("12/5/200407:15:33ABC2100012", OrigenRegistro::Archivo, {}, &campos);
    EXPECT_FALSE(f.valida);
    EXPECT_EQ(f.lineaError, "00012 2/5/2004 07:15:33 ABC 21");
}

TEST(RecordText, BackupAndAcceptedErrorLines)
{
    Fichada f;
    f.tarjeta = 123;
    f.dia = 20040512;
    f.minutos = 510;
    f.reloj = "01";
    f.lector = "20";
    EXPECT_EQ(LineaBackup(f), "00123 12/05/2004 08:30 01 20");
    EXPECT_EQ(LineaErrorAceptada(f), "00123 20040512 08:30 01 20");
    f.tarjeta = 1234567;
    EXPECT_EQ(LineaBackup(f), "1234567 12/05/2004 08:30 01 20");
}

TEST(RecordText, ClockCodeOfModel7Recorders)
{
    EXPECT_EQ(RelojModelo7("1"), "01");
    EXPECT_EQ(RelojModelo7("9"), "09");
    EXPECT_EQ(RelojModelo7("12"), "12");
    EXPECT_EQ(RelojModelo7("123"), "23");
    EXPECT_EQ(RelojModelo7(" 4 "), "04");
}

TEST(Duplicates, WholeMinutesAgainstTheWindowOf1439MinuteDays)
{
    EXPECT_TRUE(EsDuplicado(0, 0));
    EXPECT_FALSE(EsDuplicado(1, 0));
    EXPECT_TRUE(EsDuplicado(5, 5));
    EXPECT_TRUE(EsDuplicado(-5, 5));
    EXPECT_FALSE(EsDuplicado(6, 5));
    EXPECT_TRUE(EsDuplicado(30, 30));
    EXPECT_FALSE(EsDuplicado(31, 30));
    // 1439 minutes count as a day: a window of 1439 takes in 1440 minutes
    EXPECT_TRUE(EsDuplicado(1440, 1439));
    EXPECT_FALSE(EsDuplicado(1441, 1439));
}

TEST(FileNames, OfADownload)
{
    EXPECT_EQ(NombreArchivoErrores(QDate(2004, 5, 12)), "ER120504.TXT");
    EXPECT_EQ(NombreBackupReloj(QDate(2004, 5, 12)), "BF040512.vlk");
    EXPECT_EQ(NombreBackupImportacion(QDate(2004, 5, 12)), "BK040512.VLK");
}

} // namespace
