#include "app/core/Tarjeta.h"

#include <algorithm>
#include <cstdio>

std::string TextoTarjeta(std::int32_t tarjeta, int modoTouch, int longTarjeta, int longTouch)
{
    char buf[16];
    int digitos;
    if (modoTouch == 1) {
        std::snprintf(buf, sizeof buf, "%X", static_cast<std::uint32_t>(tarjeta));
        digitos = longTouch;
    } else {
        std::snprintf(buf, sizeof buf, "%d", tarjeta);
        digitos = longTarjeta;
    }
    std::string texto = buf;
    const int faltan = digitos - static_cast<int>(texto.size());
    if (faltan > 0)
        texto.insert(0, static_cast<std::size_t>(std::min(faltan, 14)), '0');
    return texto;
}
