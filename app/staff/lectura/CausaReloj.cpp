/*
 * Gives a recorder error as its control's text plus its number; kTrExchange with `cancelado` set
 * reads as the operator's cancel.
 */
#include "app/staff/lectura/CausaReloj.h"

#include "clocklink/ErrorInfo.h"

namespace q47::staff {

std::string CausaDelReloj(int errorInfo, bool cancelado)
{
    if (cancelado && errorInfo == rexalx::kTrExchange)
        return "Cancelado por el operador";
    return rexalx::ErrorInfoText(errorInfo) + " (código " + std::to_string(errorInfo) + ")";
}

} // namespace q47::staff
