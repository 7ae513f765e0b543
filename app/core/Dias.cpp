/*
 * Converts between QDate and YYYYMMDD day numbers by decimal arithmetic: 2024-03-15 gives
 * 20240315, and its month bounds are 20240301 and 20240331.
 */
#include "app/core/Dias.h"

std::int32_t NumeroDia(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QDate FechaDeNumero(std::int32_t numero)
{
    return QDate(numero / 10000, (numero / 100) % 100, numero % 100);
}

std::pair<std::int32_t, std::int32_t> LimitesMes(const QDate& d)
{
    const std::int32_t mes = d.year() * 10000 + d.month() * 100;
    return {mes + 1, mes + 31};
}
