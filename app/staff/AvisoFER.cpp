/*
 * Writes the notice text as UTF-8 to standard error, one line per call; the icon argument is
 * ignored.
 */
#include "app/staff/AvisoFER.h"

#include <cstdio>

namespace q47::staff {

void AvisoFER(const QString& texto, IconoAviso)
{
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
}

} // namespace q47::staff
