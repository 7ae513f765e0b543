/*
 * Splits a punch file's bytes into its non-blank lines, then turns one line into a record text and
 * its fields. LineasDeArchivo cuts at Ctrl-Z, splits at LF, CRLF or a lone CR, counts every line
 * and passes kept lines through Utf8. RegistroDeLinea finds the blank separators, slices five
 * fields and parses them, then builds a record that starts with '0' when the line is valid or '1'
 * when it is not.
 */
#include "app/staff/lectura/LineaFichada.h"

#include "platform/text/trim.h"

namespace q47::staff {

namespace {

bool EnBlanco(std::string_view linea)
{
    return q47::text::trimmed(linea, q47::text::kSpacesAndTabs).empty();
}

} // namespace

std::vector<std::string> LineasDeArchivo(const std::string& bytes, std::vector<int>* numeros)
{
    std::vector<std::string> lineas;
    std::string_view resto(bytes);
    // When there is no 1A byte, find gives npos and substr keeps the whole text.
    resto = resto.substr(0, resto.find('\x1A'));
    int numero = 0;
    while (!resto.empty()) {
        const std::size_t fin = resto.find_first_of("\r\n");
        const std::string_view linea = resto.substr(0, fin);
        // The count goes up before the blank test, so numbers keep counting blank lines.
        ++numero;
        if (!EnBlanco(linea)) {
            lineas.push_back(Utf8(linea));
            if (numeros)
                numeros->push_back(numero);
        }
        if (fin == std::string_view::npos)
            break;
        // For "a\r\nb", fin is 1 and crlf is true, so 3 bytes go; for "a\rb" only 2 go. A final
        // "\n" leaves the text empty and adds no line.
        const bool crlf = resto[fin] == '\r' && fin + 1 < resto.size() && resto[fin + 1] == '\n';
        resto.remove_prefix(fin + (crlf ? 2 : 1));
    }
    return lineas;
}

bool RegistroDeLinea(const std::string& linea, bool hexadecimal, std::string& registro, CamposLinea& campos,
                     bool& valida)
{
    // Separators: every blank but one at the very start, up to five.
    std::size_t sep[5];
    int n = 0;
    // Starting at index 1 skips a leading blank, and the cap of five means a blank after the
    // reader ends the fields. For "12345 12/05/2004 08:30 01 20" the separators are 5, 16, 22 and
    // 25, so n is 4 and the reader is "20".
    for (std::size_t i = 1; i < linea.size() && n < 5; ++i)
        if (linea[i] == ' ')
            sep[n++] = i;
    // With fewer than four separators, none of the outputs is touched.
    if (n < 4)
        return false;
    // Gives the text strictly between two separators, which is empty for two blanks in a row.
    auto entre = [&](std::size_t a, std::size_t b) { return linea.substr(a + 1, b - a - 1); };
    campos.tarjeta = std::string(q47::text::trimmed(linea.substr(0, sep[0])));
    campos.fecha = entre(sep[0], sep[1]);
    campos.hora = entre(sep[1], sep[2]);
    campos.reloj = entre(sep[2], sep[3]);
    campos.lector = n == 5 ? entre(sep[3], sep[4]) : linea.substr(sep[3] + 1);

    const auto tarjeta = hexadecimal ? TarjetaHexadecimal(campos.tarjeta) : TarjetaDecimal(campos.tarjeta);
    const auto dia = DiaDeFecha(campos.fecha);
    const auto minutos = MinutosDeHora(campos.hora);
    valida = tarjeta && dia && minutos && CodigoValido(campos.reloj) && CodigoValido(campos.lector);
    const std::string tarjetaTexto = tarjeta ? TarjetaCincoDigitos(*tarjeta) : campos.tarjeta;
    if (valida) {
        // Valid form: '0', then day, hours and minutes with widths 8, 2 and 2, then the codes and
        // the card. For example, 510 minutes gives 8 and 30.
        registro.assign(1, '0');
        AgregarDigitos(registro, *dia, 8);
        AgregarDigitos(registro, *minutos / 60, 2);
        AgregarDigitos(registro, *minutos % 60, 2);
        registro.append(campos.reloj).append(campos.lector).append(tarjetaTexto);
    } else {
        registro = "1" + campos.fecha + campos.hora + campos.reloj + campos.lector + tarjetaTexto;
    }
    // When the card parses on an invalid line, the field holds the TarjetaCincoDigitos form. On a
    // valid line it keeps the trimmed text.
    if (!valida && tarjeta)
        campos.tarjeta = tarjetaTexto;
    return true;
}

} // namespace q47::staff
