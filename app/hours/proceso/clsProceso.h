#pragma once
// The processing window's work: the period check and one run of the processing engine over the
// chosen period, which is then remembered as the working period.

#include "app/hours/proceso/ProcesoSink.h"
#include "platform/dao/database.h"

#include <QDate>

#include <cstdint>
#include <string>

class CCfgFile;

namespace q47::hours {

// Longest period a run takes, in days.
inline constexpr int kDiasMaximos = 31;

// Calendar days from `desde` to `hasta`, both counted (negative when `hasta` lies before `desde`).
int DiasPeriodo(const QDate& desde, const QDate& hasta);

class clsProceso {
public:
    clsProceso(dao::Database& db, CCfgFile& cfg) : db_(db), cfg_(cfg) {}

    // A period of more than 31 days shows "El período de procesamiento no puede ser mayor a 1 mes"
    // (critical, title "Error") and false is returned; nothing else happens.
    bool AceptarPeriodo(const QDate& desde, const QDate& hasta) const;

    // Runs the engine over the period and remembers the period in the configuration object (memory
    // only). Returns the engine's result; a failure is shown with its description. A run that wrote
    // its rows but could not compact the database says so.
    std::int16_t Procesar(const QDate& desde, const QDate& hasta, ProcesoSink& sink);

private:
    dao::Database& db_;
    CCfgFile& cfg_;
};

} // namespace q47::hours
