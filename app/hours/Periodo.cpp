#include "app/hours/Periodo.h"

#include "app/core/AppError.h"

namespace q47::hours {

void ComprobarPeriodo(const QDate& desde, const QDate& hasta, const ui::Regional& regional)
{
    if (hasta >= desde)
        return;
    throw core::AppError("Error: el período no puede terminar antes de empezar (Desde " +
                         regional.formatDate(desde).toStdString() + ", Hasta " + regional.formatDate(hasta).toStdString() +
                         ").");
}

} // namespace q47::hours
