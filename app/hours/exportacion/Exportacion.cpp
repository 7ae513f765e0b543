/*
 * Writes the payroll export from the processed days of a period. Exportar checks the period and
 * the destination first. Volcar then runs one query over AUREG, giving one row per day or one
 * summed row per legajo, and adds the five kinds of minutes into the concept table. Legajos and
 * codes are converted to Windows-1252 through Textos. Each row's lines go through an atomic file
 * writer that is committed at the end, and any failure becomes the returned text with result 1.
 */
#include "app/hours/exportacion/Exportacion.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/hours/Periodo.h"
#include "app/hours/proceso/CalculoDia.h"
#include "app/hours/exportacion/ArchivoExportacion.h"
#include "app/hours/exportacion/DestinoExportacion.h"
#include "platform/text/cp1252.h"
#include "platform/text/storable.h"

#include <array>

namespace q47::hours {

namespace {

// The kinds in the order of the minute columns of both queries. Column primera + k is summed as
// kTipos[k], so this list and the SQL must change together.
constexpr std::array<TipoHoras, kTiposHoras> kTipos = {TipoHoras::Normales, TipoHoras::ExtrasA, TipoHoras::ExtrasB,
                                                       TipoHoras::Feriado, TipoHoras::CuentaCorriente};

// The bounds as day numbers, matched against XFEC.
std::vector<dao::Value> Periodo(const QDate& desde, const QDate& hasta)
{
    return {dao::Value(NumeroDia(desde)), dao::Value(NumeroDia(hasta))};
}

// Windows-1252 bytes of the legajos and codes written, converted once each; a character the code page
// cannot hold stops the export, naming the legajo. A control character that another tool stored in one
// goes out as "?", so that every line stays one line of its width.
class Textos {
public:
    // Each code is converted once. A failure is only remembered and is raised when a line would
    // use that slot, so a code that no nonzero total uses does not stop the export.
    explicit Textos(const TablaConceptos& tabla)
    {
        for (int s = 0; s < tabla.Cantidad(); ++s)
            codigoOk_[s] = text::utf8ToCp1252Exact(text::controlsReplaced(tabla.Codigo(s)), codigos_[s]);
    }

    const std::string& Legajo(const std::string& link)
    {
        // Rows come ordered by LINK, so consecutive rows of one legajo reuse the last conversion.
        if (!convertido_ || link != link_) {
            convertido_ = true;
            link_ = link;
            if (!text::utf8ToCp1252Exact(text::controlsReplaced(link), legajo_))
                throw core::AppError("El legajo '" + link +
                                     "' tiene caracteres que el archivo de exportación no admite.");
        }
        return legajo_;
    }

    const std::string& Codigo(const TablaConceptos& tabla, int slot) const
    {
        if (!codigoOk_[slot])
            throw core::AppError("El código de exportación '" + tabla.Codigo(slot) + "' del legajo '" + link_ +
                                 "' tiene caracteres que el archivo de exportación no admite.");
        return codigos_[slot];
    }

private:
    std::array<std::string, kTiposHoras> codigos_;
    std::array<bool, kTiposHoras> codigoOk_{};
    bool convertido_ = false;
    std::string link_;
    std::string legajo_;
};

} // namespace

namespace {

// Both layouts: one query, then per row (detailed) or legajo (summary) the minutes of the five kinds,
// starting at column `primera`, summed into the concept slots and written one line per slot.
void Volcar(dao::Database& db, const CodigosExportacion& codigos, const QDate& desde, const QDate& hasta,
            const std::string& archivo, const ui::Regional& regional, bool detallado)
{
    TablaConceptos tabla(codigos);
    const SeparadoresExportacion sep = SeparadoresDe(regional);
    Textos textos(tabla);
    const char* sql =
        detallado ? "SELECT LINK, FEC, XTOHN, XTOHE, xHOEX2, xHOFE, XCCH FROM AUREG WHERE XFEC>=? AND XFEC<=?"
                    " ORDER BY LINK,FEC"
                  : "SELECT LINK, SUM(XTOHN) AS C1, SUM(XTOHE) AS C2, SUM(xHOEX2) AS C3, SUM(xHOFE) AS C4,"
                    " SUM(XCCH) AS C5 FROM AUREG WHERE XFEC>=? AND XFEC<=? GROUP BY LINK ORDER BY LINK";
    // In the detailed layout, FEC is column 1 and the minutes start at column 2; in the summary,
    // the per-legajo sums start at column 1.
    const int primera = detallado ? 2 : 1;
    dao::Recordset rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, Periodo(desde, hasta));
    AtomicFileWriter file(archivo);
    std::string lineas;
    for (; !rs.eof(); rs.moveNext()) {
        const std::string link = rs.get(0).asText();
        // Rows without a legajo write nothing.
        if (link.empty())
            continue;
        int anio = 0, mes = 0, dia = 0, h = 0, m = 0, s = 0;
        // Only the detailed layout needs the day, and a FEC that does not parse stops the export.
        if (detallado && !dao::parseIsoDate(rs.get(1).asText(), anio, mes, dia, h, m, s))
            throw core::AppError("El legajo '" + link + "' tiene un día sin fecha válida.");
        // Totals restart for every row, so each line holds only that row's minutes.
        tabla.LimpiarTotales();
        for (int k = 0; k < kTiposHoras; ++k)
            tabla.SumarHoras(kTipos[k], rs.get(primera + k).asInt());
        const std::string& legajo = textos.Legajo(link);
        lineas.clear();
        for (int slot = 0; slot < tabla.Cantidad(); ++slot) {
            // A slot with a zero total writes no line, so a row whose every total is zero writes
            // nothing.
            if (tabla.Total(slot) == 0)
                continue;
            const std::string& codigo = textos.Codigo(tabla, slot);
            if (detallado)
                AgregarLineaDetallada(lineas, legajo, codigo, anio, mes, dia, tabla.Total(slot), sep);
            else
                AgregarLineaResumen(lineas, legajo, codigo, tabla.Total(slot), sep);
        }
        // A row's lines are built first and written only after every code of the row converted, so
        // a failing row adds no partial lines.
        file.Write(lineas);
    }
    rs.close();
    // Commit is reached only after every row was written; an exception before it skips the call.
    file.Commit();
}

} // namespace

void BajarRegistrosDetallado(dao::Database& db, const CodigosExportacion& codigos, const QDate& desde,
                             const QDate& hasta, const std::string& archivo, const ui::Regional& regional)
{
    Volcar(db, codigos, desde, hasta, archivo, regional, true);
}

void BajarRegistrosResumen(dao::Database& db, const CodigosExportacion& codigos, const QDate& desde,
                           const QDate& hasta, const std::string& archivo, const ui::Regional& regional)
{
    Volcar(db, codigos, desde, hasta, archivo, regional, false);
}

std::int16_t Exportar(dao::Database& db, const CodigosExportacion& codigos, const PedidoExportacion& pedido,
                      std::string& error, const ui::Regional& regional)
{
    error.clear();
    try {
        // The period and the destination are checked before any query runs.
        ComprobarPeriodo(pedido.desde, pedido.hasta, regional);
        ComprobarDestino(pedido.carpeta, pedido.archivo);
        if (pedido.detallado)
            BajarRegistrosDetallado(db, codigos, pedido.desde, pedido.hasta, pedido.archivo, regional);
        else
            BajarRegistrosResumen(db, codigos, pedido.desde, pedido.hasta, pedido.archivo, regional);
        return 0;
    } catch (const std::exception& e) {
        error = core::DescripcionError(e);
        // Any failure, from the checks, the query or the file, returns 1 with its description in
        // `error`; 0 means the file was committed.
        return 1;
    }
}

} // namespace q47::hours
