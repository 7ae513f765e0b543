#pragma once
// Why a recorder command failed, as the operator reads it under the window's own message and as the
// day's log keeps it: the clock control's text of its ErrorInfo with the number ("El reloj no responde
// (código 1)"), or the operator's own cancel, which the control reports as a recorder that did not
// answer (`cancelado`: the operator asked the command to stop).

#include <string>

namespace q47::staff {

std::string CausaDelReloj(int errorInfo, bool cancelado);

} // namespace q47::staff
