/*
 * Checks the clock list file, in which each clock is a fixed 20-byte record. CodificarReloj and
 * DecodificarReloj turn one clock into its record and back, and LeerRelojes and GuardarRelojes
 * read and write the whole list, with slot n of TRelojes holding the file's n-th record. The tests
 * pin the record bytes and the reading rules for missing, empty, partial and oversized files, and
 * check that a save always writes 100 records. The rest check that a failed or refused save leaves
 * the old file, its mode, and any folder, pipe or link in its place unchanged, with messages in
 * Spanish.
 */
#include "app/core/TReloj.h"
#include "tests/main/limite_archivo.h"
#include "tests/main/nodos.h"
#include "tests/main/archivo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>



#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using q47::testing::LeerArchivo;

// Writes the bytes as given, NULs included, and replaces any earlier content.
void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The 20-byte record the default clock must encode to; the length is passed explicitly because the
// bytes contain NULs.
const std::string kDefaultRecord("\x01\x00\x01\x00\x31\x00\x00\x43\x4F\x4D\x31\x39\x36\x30\x30\x20\x01\x00\x00\x00", 20);

TEST(TReloj, DefaultClockRecordByteForByte)
{
    EXPECT_EQ(CodificarReloj(RelojPorDefecto()), kDefaultRecord);
    const TReloj r = DecodificarReloj(kDefaultRecord.data());
    EXPECT_EQ(r.Estado, 1);
    EXPECT_EQ(r.Programa, 1);
    EXPECT_EQ(r.Numero, "1");
    EXPECT_EQ(r.Modelo, 0);
    EXPECT_EQ(r.Puerto, "COM1");
    EXPECT_EQ(r.Velocidad, "9600 "); // kept as stored, blank included
    EXPECT_EQ(r.Reservado1, 1);
    EXPECT_EQ(r.Reservado2, 0);
}

TEST(TReloj, RecordFieldsAndPadding)
{
    // Records read as two little-endian bytes each for Estado and Programa, one character of
    // Numero, two bytes of Modelo, four of Puerto, five of Velocidad padded with blanks, then two
    // bytes for each reserved field.
    struct Case {
        TReloj r;
        std::string bytes;
    } cases[] = {
        {{1, 7, "A", 7, "COM9", "19200", 1, 0}, std::string("\x01\x00\x07\x00" "A" "\x07\x00" "COM9" "19200" "\x01\x00\x00\x00", 20)},
        {{0, -1, "z", 3, "COM2", "300", 1, 0}, std::string("\x00\x00\xFF\xFF" "z" "\x03\x00" "COM2" "300  " "\x01\x00\x00\x00", 20)},
        {{}, std::string("\x00\x00\x00\x00" " " "\x00\x00" "    " "     " "\x00\x00\x00\x00", 20)},
        {{1, 100, "1", 256, "COM10", "9600", -2, 513}, std::string("\x01\x00\x64\x00" "1" "\x00\x01" "COM1" "9600 " "\xFE\xFF\x01\x02", 20)},
    };
    // The last case shows the limits: Modelo 256 is stored as 00 01, "COM10" is cut to "COM1", -2
    // becomes FE FF and 513 becomes 01 02; decoding and encoding again must give back the same
    // bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(CodificarReloj(c.r), c.bytes);
        EXPECT_EQ(CodificarReloj(DecodificarReloj(c.bytes.data())), c.bytes);
    }
}

TEST(TReloj, ReadingRules)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.REL").toStdString();
    TRelojes rel;

    // Missing file: the default clock, and no file is created.
    LeerRelojes(path, rel);
    // With no file, slot 1 holds the default clock and slot 2 stays undefined.
    EXPECT_TRUE(RelojDefinido(rel[1]));
    EXPECT_EQ(CodificarReloj(rel[1]), kDefaultRecord);
    EXPECT_FALSE(RelojDefinido(rel[2]));
    EXPECT_FALSE(std::filesystem::exists(path));

    struct Case {
        const char* name;
        std::size_t records;
        std::size_t extraBytes;
        // Number of slots RelojDefinido accepts after the read; with 103 records only 100 are
        // taken.
        int defined;
    } cases[] = {
        {"empty file", 0, 0, 0},
        {"three records", 3, 0, 3},
        {"partial record ignored", 2, 7, 2},
        {"more than 100", 103, 0, 100},
    };
    // rel is reused across cases, so the falling count (3, then 2) also shows that a read drops
    // clocks left from the previous one; an empty file yields none, unlike a missing file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        // Record n gets Programa n, so it can be found again at rel[n].
        for (std::size_t n = 1; n <= c.records; ++n) {
            TReloj r = RelojPorDefecto();
            r.Programa = static_cast<std::int16_t>(n);
            bytes += CodificarReloj(r);
        }
        // Trailing bytes that make less than a full 20-byte record are ignored by the read.
        bytes += std::string(c.extraBytes, '\x01');
        writeAll(path, bytes);
        LeerRelojes(path, rel);
        int defined = 0;
        for (const auto& r : rel)
            defined += RelojDefinido(r);
        EXPECT_EQ(defined, c.defined);
        // Slot 0 never receives a record.
        EXPECT_FALSE(RelojDefinido(rel[0]));
        if (c.records >= 3) {
            EXPECT_EQ(rel[3].Programa, 3);
        }
    }
}

TEST(TReloj, WriteAllHundredRecordsAndReadBackByteForByte)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.REL").toStdString();
    TRelojes rel{};
    rel[1] = RelojPorDefecto();
    rel[2] = {1, 2, "B", 4, "COM3", "2400 ", 1, 0};
    rel[3] = {1, -1, "C", 1, "COM1", "9600 ", 1, 0}; // deleted: kept
    GuardarRelojes(path, rel);
    const std::string bytes = LeerArchivo(path);
    // The save writes 100 records of 20 bytes whatever the number of defined clocks, here three.
    ASSERT_EQ(bytes.size(), 2000u);
    EXPECT_EQ(bytes.substr(0, 20), kDefaultRecord);
    TRelojes back;
    LeerRelojes(path, back);
    EXPECT_EQ(back[3].Programa, -1);
    EXPECT_EQ(back[2].Puerto, "COM3");
    GuardarRelojes(path, back);
    // Saving what was read gives the same 2000 bytes.
    EXPECT_EQ(LeerArchivo(path), bytes);
    // Bytes of a file written elsewhere (not blanks in texts) survive a read and write unchanged.
    std::string foreign = bytes;
    // Offset 207 is byte 7 of the eleventh record, the first character of Puerto; offset 211 is
    // the first character of Velocidad.
    foreign[20 * 10 + 7] = '\0';
    foreign[20 * 10 + 11] = '\xF1'; // ñ in the code page
    writeAll(path, foreign);
    LeerRelojes(path, back);
    GuardarRelojes(path, back);
    EXPECT_EQ(LeerArchivo(path), foreign);
}

// A saved list of one clock, and a second clock to save over it.
struct ListaGuardada {
    // dir is declared before path so that it already exists when path is initialised from it.
    QTemporaryDir dir;
    std::string path = dir.filePath("Q47WIN.REL").toStdString();
    TRelojes rel{};
    std::string before;
    ListaGuardada()
    {
        rel[1] = RelojPorDefecto();
        GuardarRelojes(path, rel);
        before = LeerArchivo(path);
        // Added after the snapshot, so a later save would change the file.
        rel[2] = rel[1];
        rel[2].Programa = 2;
    }
};

TEST(TReloj, AFailedWriteLeavesTheFormerListWhole)
{
    ListaGuardada lista;
    const std::string& path = lista.path;
    auto& rel = lista.rel;
    const std::string& before = lista.before;
    auto& dir = lista.dir;
    // Writes beyond 100 bytes fail (EFBIG) half-way through the list.
    q47::testing::LimiteDeArchivo limite(100);
    ASSERT_TRUE(limite.Activo());
    EXPECT_THROW(GuardarRelojes(path, rel), std::runtime_error);
    limite.Quitar();
    EXPECT_EQ(LeerArchivo(path), before);
    // Only the list file remains in the folder, so the failed save leaves nothing written part-way
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(TReloj, ReadOnlyListIsNotReplaced)
{
    ListaGuardada lista;
    const std::string& path = lista.path;
    ::chmod(path.c_str(), 0444);
    try {
        GuardarRelojes(path, lista.rel);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("sólo lectura"), std::string::npos) << e.what();
    }
    EXPECT_EQ(LeerArchivo(path), lista.before);
    // The refused save also leaves the mode at 0444.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0444));
}

TEST(TReloj, AListThatIsAFolderSaysSoInSpanish)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.REL").toStdString();
    std::filesystem::create_directory(path);
    TRelojes rel{};
    // Both the read and the save must throw, with a message that gives the path and says in
    // Spanish that it is a folder, without the system's English wording.
    for (const auto& run : {std::function<void()>([&] { LeerRelojes(path, rel); }),
                            std::function<void()>([&] { GuardarRelojes(path, rel); })}) {
        try {
            run();
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("es una carpeta"), std::string::npos) << msg;
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_EQ(msg.find("directory"), std::string::npos) << msg;
        }
    }
    // The folder is left in place.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A named pipe in the list's place is refused and stays a pipe (a rename would put a file over it).
TEST(TReloj, AListThatIsAPipeIsNotReplaced)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.REL").toStdString();
    ASSERT_TRUE(q47::testing::CrearTuberia(path));
    TRelojes rel{};
    try {
        GuardarRelojes(path, rel);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("tubería"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST(TReloj, SavingThroughALinkWritesItsTarget)
{
    QTemporaryDir dir;
    const std::string real = dir.filePath("real.rel").toStdString();
    const std::string path = dir.filePath("Q47WIN.REL").toStdString();
    // The link target is relative, so it resolves to real.rel in the same folder.
    std::filesystem::create_symlink("real.rel", path);
    TRelojes rel{};
    rel[1] = RelojPorDefecto();
    GuardarRelojes(path, rel);
    // The save writes through the link into real.rel instead of putting a file in the link's
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::file_size(real), 2000u);
}

} // namespace
