#pragma once
// The payroll export engine: writes the processed hours (AUREG) of a period to a detailed or a summary
// file for a payroll reader (layouts in ArchivoExportacion.h). Reads the database only.
//
// The file is written beside its target under a temporary name and takes the target's name only when
// complete, so a failure leaves an earlier file as it was and no part of a new one. Every line's hours
// come from the minute fields, so a negative hour bank goes out with its "-" in both layouts.

#include "app/hours/exportacion/TablaConceptos.h"
#include "platform/dao/database.h"
#include "platform/ui/regional.h"

#include <QDate>

#include <cstdint>
#include <string>

namespace q47::hours {

struct PedidoExportacion {
    QDate desde;               // first day of the period
    QDate hasta;               // last day of the period (before desde: refused)
    std::string archivo;       // the file to write (replaced when it exists)
    bool detallado = false;    // detailed layout; otherwise the summary
    std::string carpeta;       // the program folder ("" the current directory): its own files are refused
};

// One line per AUREG row of the period (by LINK, then FEC) and concept slot whose minutes do not sum
// to zero. Throws core::AppError or dao::DaoError.
void BajarRegistrosDetallado(dao::Database& db, const CodigosExportacion& codigos, const QDate& desde,
                             const QDate& hasta, const std::string& archivo, const ui::Regional& regional);
// One line per legajo of the period (by LINK) and concept slot whose minutes do not sum to zero.
void BajarRegistrosResumen(dao::Database& db, const CodigosExportacion& codigos, const QDate& desde,
                           const QDate& hasta, const std::string& archivo, const ui::Regional& regional);

// The file of the request: 0 when written; 1 when it failed, with the reason in `error`. A period that
// ends before it starts (ComprobarPeriodo), and a target that is one of the program folder's own files
// or not a regular file (ComprobarDestino), are refused with the file untouched.
std::int16_t Exportar(dao::Database& db, const CodigosExportacion& codigos, const PedidoExportacion& pedido,
                      std::string& error, const ui::Regional& regional = ui::Regional::current());

} // namespace q47::hours
