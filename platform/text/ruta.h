#pragma once
// A file system path as text and back, byte for byte. Linux names are bytes; most are UTF-8, but a
// folder or file named in Latin-1 ("carpeta\xf1") is not. The path's valid UTF-8 reads as its
// characters, and each byte that is not part of valid UTF-8 as one of the UTF-16 code units
// U+DC80..U+DCFF, which rutaDeTexto turns back into that byte. So a path that came from the file
// system and went through a text (a window's box, a report's table location) reaches the file system
// again as the bytes it was.

#include <string>
#include <string_view>

namespace q47::text {

std::u16string textoDeRuta(std::string_view ruta);
std::string rutaDeTexto(std::u16string_view texto);

} // namespace q47::text
