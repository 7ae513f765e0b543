#pragma once
// The two payroll export file layouts: Windows-1252 text, one record per line ended by CR LF, no
// header or trailer, fields right-aligned in their widths and padded with blanks on the left; a value
// longer than its width is written whole and shifts the rest of the line.
//
//   detailed (31 characters): legajo 9, concept code 5, day "dd/mm/YYYY" 10, hours "###0.00" 7
//   summary  (21 characters): legajo 9, concept code 5, hours "###0.00" 7
//
// Hours are minutes / 60 rounded once to two decimals (half away from zero), with a leading "-" when
// negative. The decimal and date separators are those of the regional settings.

#include "platform/ui/regional.h"

#include <string>
#include <string_view>

namespace q47::hours {

// The separators as the single bytes the file holds.
struct SeparadoresExportacion {
    char decimal = ',';
    char fecha = '/';
};
// Throws core::AppError when a separator of the settings is not one Windows-1252 character.
SeparadoresExportacion SeparadoresDe(const ui::Regional& regional);

// "###0.00" of minutes / 60: "8,50", "-1,50", "100,50", "0,02".
std::string HorasConDecimales(long long minutos, char decimal);

// One line each, CR LF included, appended to `out`. Legajo and code are Windows-1252 bytes already.
void AgregarLineaDetallada(std::string& out, std::string_view legajo, std::string_view codigo, int anio, int mes,
                           int dia, long long minutos, const SeparadoresExportacion& sep);
void AgregarLineaResumen(std::string& out, std::string_view legajo, std::string_view codigo, long long minutos,
                         const SeparadoresExportacion& sep);

} // namespace q47::hours
