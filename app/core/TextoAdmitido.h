#pragma once
// The texts of a form as they will be stored, checked before anything is written. A save refuses a
// text that holds a control character (a line end, a tab or Ctrl-Z pasted into its box) and, where the
// text goes to Windows-1252 files or reports, a character that Windows-1252 cannot hold; the refusal
// is the message of the text's box.

#include "platform/text/storable.h"

#include <QString>

#include <initializer_list>

namespace q47::core {

struct TextoAGuardar {
    QString texto;         // as it will be stored (trimmed, upper-cased, ... as the save stores it)
    const char* mensaje;   // its box's refusal
    text::Charset juego = text::Charset::Windows1252;
};

// The message of the first text, in the order given, that may not be stored; nullptr when all may.
const char* TextoNoAdmitido(std::initializer_list<TextoAGuardar> textos);

} // namespace q47::core
