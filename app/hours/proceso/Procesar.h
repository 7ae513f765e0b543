#pragma once
// The processing engine: turns the punches of a period (at most 31 days) into AUREG rows, one per
// employee and day, then compacts the database.

#include "app/hours/proceso/CalculoDia.h"
#include "app/hours/proceso/ProcesoSink.h"
#include "platform/dao/database.h"

#include <QDate>

#include <cstdint>

class CCfgFile;
#include <string>

namespace q47::hours {

// Steps of a run up to the compaction: the period's AUREG rows are deleted and written again in
// one transaction, so a failure leaves the previous rows in place. Returns 0 when done, otherwise
// non-zero with the reason in `error`.
std::int16_t ProcesarPeriodo(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde,
                             const QDate& pHasta, ProcesoSink& sink, std::string& error);

// A whole run: ProcesarPeriodo, then CompactarBase with "PROCESO.TMP"; the status ends
// "Proceso Finalizado" and the progress at 100 when both succeed. When only the compaction fails the
// result is kCompactacionFallida: the new time cards are stored and the database is open and usable,
// and `error` says so, then names the file that could not be written and why.
std::int16_t Procesar(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde, const QDate& pHasta,
                      ProcesoSink& sink, std::string& error);

// The configuration values a run reads, taken from the configuration object.
ConfigProceso LeerConfigProceso(const CCfgFile& cfg);

// Result codes besides 0.
enum : std::int16_t {
    kProcesoRechazado = 1,   // period or configuration refused before anything was touched
    kProcesoFallido = 2,     // the database failed; the period's previous rows are kept
    kCompactacionFallida = 3 // period processed and stored, but the compaction failed; the database stays usable
};

} // namespace q47::hours
