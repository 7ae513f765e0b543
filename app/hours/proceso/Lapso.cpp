/*
 * Measures the minutes between two punches and cuts a span down to settlement units; both
 * functions refuse a unit below 1 before dividing by it.
 */
#include "app/hours/proceso/Lapso.h"

#include "app/core/AppError.h"

namespace q47::hours {

std::int32_t Lapso(std::int32_t pEntra, std::int32_t pSale, bool aplicarRedondeo, std::int32_t redondeo)
{
    if (redondeo < 1)
        throw core::AppError("La unidad de redondeo debe ser de al menos 1 minuto");
    // Entry 480, exit 490, redondeo 15: 10 minutes count 0.
    if (pEntra <= pSale && pSale - pEntra <= redondeo)
        return 0;
    std::int32_t horas = pEntra / 60;
    std::int32_t minutos = pEntra % 60;
    // Entry 487 (8:07), redondeo 15: 7 becomes 15, entry 495. Minute 50 becomes 60, the next hour.
    if (aplicarRedondeo && minutos % redondeo != 0)
        minutos = (minutos / redondeo + 1) * redondeo;
    const std::int32_t entrada = horas * 60 + minutos;
    std::int32_t salida = pSale;
    // Entry 1380, exit 60: the exit becomes 1500, a span of 120.
    if (salida < entrada)
        salida += 1440;
    return salida > entrada ? salida - entrada : 0;
}

std::int32_t AjustarUL(std::int32_t lapso, std::int16_t tolerancia, std::int16_t unidad)
{
    if (unidad < 1)
        throw core::AppError("La unidad de liquidación debe ser de al menos 1 minuto");
    // Span 50, tolerance 1, unit 30: 51/30 = 1, so 30.
    return ((lapso + tolerancia) / unidad) * unidad;
}

} // namespace q47::hours
