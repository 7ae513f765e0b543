/*
 * Turns the control's ErrorInfo number into the Spanish message a host shows, one text for each
 * constant of ErrorInfo.h.
 */
#include "clocklink/ErrorInfo.h"

namespace rexalx {

std::string ErrorInfoText(int e)
{
    switch (e) {
    case kTrOk: return "Operación exitosa";
    case kTrExchange: return "El reloj no responde";
    case kTrBusy: return "El control está ocupado con otro comando";
    case kTrCommand: return "Comando no válido";
    case kTrModemBusy: return "El módem no pudo establecer la llamada (ocupado)";
    case kTrNoCarrier: return "El módem no detectó portadora";
    case kTrRuntime: return "No se pudo abrir el puerto de comunicaciones";
    case kTrNoDialTone: return "El módem no tiene tono de marcado";
    case kTrNoAnswer: return "El número llamado no responde";
    // Any other value gets a generic text with its number: 12 gives "Error 12", and -1 gives
    // "Error -1".
    default: return "Error " + std::to_string(e);
    }
}

} // namespace rexalx
