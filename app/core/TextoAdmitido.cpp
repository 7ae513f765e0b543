/*
 * Returns the refusal message of the first text not storable in its character set.
 */
#include "app/core/TextoAdmitido.h"

namespace q47::core {

const char* TextoNoAdmitido(std::initializer_list<TextoAGuardar> textos)
{
    for (const TextoAGuardar& t : textos)
        if (!text::storable(t.texto.toStdString(), t.juego))
            return t.mensaje;
    return nullptr;
}

} // namespace q47::core
