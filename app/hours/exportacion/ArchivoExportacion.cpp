/*
 * Formats payroll export lines. Each field is padded with blanks on the left to its width, hours
 * become two-decimal texts with the regional decimal byte, and every line ends with CR LF.
 */
#include "app/hours/exportacion/ArchivoExportacion.h"

#include "app/core/AppError.h"
#include "platform/text/cp1252.h"

#include <cstdio>

namespace q47::hours {

namespace {

// The widths of legajo, code, day and hours: 9+5+10+7 = 31 characters, or 9+5+7 = 21 without the
// day.
constexpr std::size_t kAnchoLegajo = 9;
constexpr std::size_t kAnchoCodigo = 5;
constexpr std::size_t kAnchoFecha = 10;
constexpr std::size_t kAnchoHoras = 7;

void Alineado(std::string& out, std::string_view valor, std::size_t ancho)
{
    if (valor.size() < ancho)
        out.append(ancho - valor.size(), ' ');
    out.append(valor);
}

// The separator must convert to exactly one Windows-1252 byte; otherwise the export stops, naming
// which separator (`que`) failed.
char UnByte(QChar c, const char* que)
{
    std::string b;
    if (!text::utf8ToCp1252Exact(QString(c).toStdString(), b) || b.size() != 1)
        throw core::AppError(std::string("El separador ") + que +
                             " de la configuración regional no se puede escribir en el archivo de exportación.");
    return b[0];
}

} // namespace

SeparadoresExportacion SeparadoresDe(const ui::Regional& regional)
{
    return {UnByte(regional.decimalSeparator(), "decimal"), UnByte(regional.dateSeparator(), "de fecha")};
}

std::string HorasConDecimales(long long minutos, char decimal)
{
    // Hundredths of an hour: minutes * 100 / 60 = minutes * 5 / 3, rounded half away from zero (a
    // third is never a half, so the rounding never ties).
    const bool negativo = minutos < 0;
    // The magnitude is taken in unsigned arithmetic, so the most negative value does not overflow.
    const unsigned long long m = negativo ? 0ULL - static_cast<unsigned long long>(minutos) : minutos;
    // (10m + 3) / 6 equals floor(m * 5/3 + 1/2). For example, 31 minutes give 313 / 6 = 52,
    // written "0,52", and 90 minutes give 903 / 6 = 150, written "1,50".
    const unsigned long long centesimos = (m * 10 + 3) / 6;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%s%llu%c%02llu", negativo && centesimos != 0 ? "-" : "",
                                centesimos / 100, decimal, centesimos % 100);
    return std::string(buf, static_cast<std::size_t>(n));
}

void AgregarLineaDetallada(std::string& out, std::string_view legajo, std::string_view codigo, int anio, int mes,
                           int dia, long long minutos, const SeparadoresExportacion& sep)
{
    char fecha[32];
    // Day and month take two digits and the year four, joined by the regional date byte.
    const int n = std::snprintf(fecha, sizeof fecha, "%02d%c%02d%c%04d", dia, sep.fecha, mes, sep.fecha, anio);
    Alineado(out, legajo, kAnchoLegajo);
    Alineado(out, codigo, kAnchoCodigo);
    Alineado(out, std::string_view(fecha, static_cast<std::size_t>(n)), kAnchoFecha);
    Alineado(out, HorasConDecimales(minutos, sep.decimal), kAnchoHoras);
    out += "\r\n";
}

void AgregarLineaResumen(std::string& out, std::string_view legajo, std::string_view codigo, long long minutos,
                         const SeparadoresExportacion& sep)
{
    Alineado(out, legajo, kAnchoLegajo);
    Alineado(out, codigo, kAnchoCodigo);
    Alineado(out, HorasConDecimales(minutos, sep.decimal), kAnchoHoras);
    out += "\r\n";
}

} // namespace q47::hours
