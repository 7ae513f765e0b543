#pragma once
// Day numbers: the 8-digit YYYYMMDD form in which the tables keep days and SQL criteria compare them.

#include <QDate>

#include <cstdint>
#include <utility>

// Day number YYYYMMDD of a date and back (an invalid day number gives a null date).
std::int32_t NumeroDia(const QDate& d);
QDate FechaDeNumero(std::int32_t numero);

// Bounds of the month of `d` as day numbers: YYYYmm01 and YYYYmm31, whatever the month's length,
// so every day of the month lies within them.
std::pair<std::int32_t, std::int32_t> LimitesMes(const QDate& d);
