#pragma once
// Spanish descriptions of the operating system's error numbers, for messages the operator reads
// (the C library's own texts are English).

#include <string>
#include <system_error>

namespace q47::text {

// "permiso denegado", "no queda espacio en el disco", ... for an errno value; an unknown number
// gives "error del sistema N".
std::string systemErrorText(int errnum);

// The same for an error code of the generic or system category; other categories give their own
// message.
std::string systemErrorText(const std::error_code& error);

} // namespace q47::text
