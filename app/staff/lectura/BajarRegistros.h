#pragma once
// BajarRegistros: the punch download. Reads every record of a record source, finds each punch's
// employee by card (table EMP; "XX" when nobody holds the card), drops repeated punches when the
// configuration asks for it, stores in REG the punches it does not hold yet, appends every kept punch to
// the backup file and every invalid record to the day's error file, and keeps the counters.
//
// Files (appended, created when missing, Windows-1252, CR LF):
//   clock backup      <program folder>/BF<YYmmdd of today>.vlk          when reading a recorder
//   import backup     <imported file's folder>/BK<YYmmdd of its date>.VLK  when importing a file
//   download errors   <program folder>/ER<ddmmYY of today>.TXT          every download with records
//
//   appends note      <program folder>/LECTURA.TMP                      while the lines are appended
//
// Rows are written in the database's batch mode: punches stored before a failure stay stored, and
// everything is committed before a successful download returns (a failed commit is a failure). The
// database is the truth: the lines of the backup and error files are appended once the batch is
// committed, under a note (NotaLectura, "LECTURA.TMP") that names each file's size before, so neither
// file ever names a punch the database does not hold, nor keeps part of a download's lines. A download
// that fails (or is killed) before its commit leaves both files as they were; one whose appends fail
// cuts both back to their sizes and fails; one killed while appending leaves the note, and the next
// download cuts the files back before anything else. A download that failed after its commit is run
// again on the same records: the punches REG holds are not stored twice, and their lines are written.
// A successful import deletes its file once the lines are on the disk and before the note goes (a file
// that cannot be deleted is a notice, not a failure): an import killed in between has ended, and the
// next download keeps its lines.
// Messages go through the operator seam (platform/ui); nothing here touches a widget.

#include "app/core/ArchivosLectura.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "app/staff/lectura/clsReaderAbs.h"

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>

class CCfgFile;
namespace q47::dao {
class Database;
}

namespace q47::staff {

// What one download works with.
struct Descarga {
    dao::Database* db = nullptr;
    CCfgFile* cfg = nullptr;
    RegistroLog log;                       // may be empty
    std::string appPath;                   // program folder, ending in "/"
    std::function<QDateTime()> ahora;      // empty: the computer's clock
    // The selected recorder's model and number (a model 7 recorder sends no clock or reader code).
    int modelo = 0;
    std::string numero = "1";
    // Shows counter i (0 available, 1 read, 2 invalid, 3 stored) with value v.
    std::function<void(int i, int v)> contador;

    QDateTime Ahora() const { return ahora ? ahora() : QDateTime::currentDateTime(); }
    // A line of the day's log, when there is one.
    void Registrar(const QString& linea) const
    {
        if (log)
            log(linea);
    }
};

// File names of a download, kept with the program's other files (core::ArchivosPropios).
using core::kNotaLectura;
using core::NombreArchivoErrores;
using core::NombreBackupImportacion;
using core::NombreBackupReloj;

// 0 when the download ran to its end (also with no records and with invalid records), 1 when it failed
// (oRdr.prCausa then says why when the source failed). `oRdr` is prepared by the caller (prFromFile,
// prFileName, prPath).
std::int16_t BajarRegistros(clsReaderAbs& oRdr, bool pFromFile, const Descarga& d);

// Duplicate rule: two punches of the same card, reader and clock `minutos` apart are one punch when
// |minutos| x 1439 <= ventana x 1440 (a window of `ventana` minutes measured in days of 1439 minutes).
bool EsDuplicado(std::int64_t minutos, int ventana);

} // namespace q47::staff
