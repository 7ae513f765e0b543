#pragma once
// What the main window does with the clock list, without widgets: which clock each item of the clock
// bar stands for, what selecting a clock hands the clock control, what the three clock labels show,
// and the window's caption.

#include "app/core/TReloj.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rexalx {
class VelkorTR;
}

namespace q47::app {

// Program numbers of the defined clocks, ascending: item k of the clock bar stands for the k-th.
std::vector<int> ProgramasDefinidos(const TRelojes& relojes);

// The clock of item `item` (1-based), or nullptr when there is no such item.
const TReloj* RelojDeItem(const TRelojes& relojes, int item);

// The item the window starts with: the remembered RelojActivo when it lies between 0 and the number
// of items, else 0 (the bar turns 0 into its first item).
int ItemInicial(int relojActivo, int numItems);

// What a clock selection hands the clock control: TRNumber, TRType, SerialPort (the digit of
// "COMn") and SerialSpeed (five characters, blank-padded: "9600 ").
struct AjustesReloj {
    std::string numero;
    int modelo = 0;
    int puerto = 0;
    std::string velocidad;
    bool operator==(const AjustesReloj&) const = default;
};

// True for "COM1".."COM9" (letters in any case, blanks after allowed).
bool PuertoValido(std::string_view puerto);

// The settings of a clock; nothing when its port is not "COM1".."COM9", so it is never handed to the
// recorder as another port.
std::optional<AjustesReloj> AjustesDe(const TReloj& reloj);

// Hands the settings to the clock control.
void Aplicar(rexalx::VelkorTR& tr, const AjustesReloj& ajustes);

// Texts of LblReloj(0..2): "Reloj " + number, "Modelo " + model name, port + " " + speed as stored;
// for no clock, "Sin relojes" and two empty texts.
std::array<QString, 3> TextosReloj(const TReloj* reloj);

// "Q47Win v" + major + "." + (minor x 10 + revision) with at least two digits: "3.1.6" -> "Q47Win v3.16".
QString TituloPrograma(std::string_view version);

// The operator's message for a clock whose port cannot be used.
std::string MensajePuertoInvalido(const TReloj& reloj);

} // namespace q47::app
