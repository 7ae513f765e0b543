#pragma once
// What the three time cards ("Normal", "Detalle", "Estadístico") share: the processed days of each
// employee in date order, one employee per page, headed on every page by the employee's box and the
// column headings; days of rest and holidays shaded; the employee's totals under their columns and
// a line for the signature at the end of the card.

#include "app/hours/informes/layouts/InformeQ47.h"

#include <array>

namespace q47::hours::informes {

class TarjetaQ47 : public InformeQ47 {
public:
    // The columns a card can show.
    enum class Dato { Fecha, Dia, Registraciones, Diferencias, Trabajadas, Normales, ExtrasA, ExtrasB, Feriado, Banco,
                      Novedades, Anomalias, Excedentes, Observaciones };

protected:
    // `conNotas`: the day's note (DIARIO, every day kept); `conFeriados`: the holiday's name (FER,
    // linked by the day, every day kept). `columnas` in print order, with their widths; the last
    // column takes the rest of the width.
    TarjetaQ47(const QString& nombre, const QString& titulo, const DatosEmpresa& datos, bool apaisado, bool conNotas, bool conFeriados,
               std::vector<std::pair<Dato, qreal>> columnas);

private:
    struct Suma {
        std::int64_t trabajadas = 0, normales = 0, extrasA = 0, extrasB = 0, feriado = 0, banco = 0;
        int dias = 0, ausencias = 0, anomalias = 0;
    };
    // The card in its parts: the tables and their links, the columns, the employee's box with the
    // headings, the row of a day, the totals with the signature.
    void ArmarTablas();
    void ArmarColumnas(const std::vector<std::pair<Dato, qreal>>& columnas);
    void ArmarCajaEmpleado(report::Section& caja);
    void ArmarDia(report::Section& dia);
    void ArmarPie(report::Section& pie);
    void sumar(report::Section& dia);
    void imprimirTotales(report::Section& pie);

    std::vector<Dato> datos_;
    std::vector<Columna> columnas_;
    bool conNotas_, conFeriados_;
    Suma suma_;
};

// The anomaly words of a processed day in the operator's words, joined by ", ".
QString TextoAnomalias(const QString& error, bool ausente);

} // namespace q47::hours::informes
