#pragma once
// Message boxes of the holiday calendar.

#include <QString>

namespace q47::staff {

enum class IconoAviso { Critico, Exclamacion };

void AvisoFER(const QString& texto, IconoAviso icono);

} // namespace q47::staff
