/*
 * Maps the items of the clock bar to defined clocks and turns a chosen clock into control
 * settings, label texts and operator messages. ProgramasDefinidos is the basis of the item
 * numbers. RelojDeItem rebuilds that list on every call, so an item number only holds against the
 * same TRelojes it was counted from. AjustesDe checks the port with PuertoValido before any
 * settings exist for Aplicar, and MensajePuertoInvalido words the refused case.
 */
#include "app/main/principal/SeleccionReloj.h"

#include "app/core/Helpers.h"
#include "clocklink/VelkorTR.h"
#include "platform/text/trim.h"

#include <QStringList>

namespace q47::app {

std::vector<int> ProgramasDefinidos(const TRelojes& relojes)
{
    std::vector<int> programas;
    // Slots 1..kMaxRelojes are scanned and slot 0 is never read, so `relojes` needs at least
    // kMaxRelojes + 1 entries.
    for (int p = 1; p <= kMaxRelojes; ++p)
        if (RelojDefinido(relojes[static_cast<std::size_t>(p)]))
            programas.push_back(p);
    return programas;
}

const TReloj* RelojDeItem(const TRelojes& relojes, int item)
{
    const std::vector<int> programas = ProgramasDefinidos(relojes);
    // Example: with defined programs {2, 5}, item 1 gives relojes[2] and item 2 gives relojes[5];
    // items 0 and 3 give nullptr.
    if (item < 1 || item > static_cast<int>(programas.size()))
        return nullptr;
    return &relojes[static_cast<std::size_t>(programas[static_cast<std::size_t>(item - 1)])];
}

// The upper bound is inclusive: with 3 items, a remembered 3 stays 3, while 4 or -1 becomes 0.
int ItemInicial(int relojActivo, int numItems) { return relojActivo >= 0 && relojActivo <= numItems ? relojActivo : 0; }

bool PuertoValido(std::string_view puerto)
{
    // Exactly four characters must remain after trimming, so "COM10" and "COM0" are refused.
    const std::string_view p = text::trimmed(puerto);
    return p.size() == 4 && (p[0] == 'C' || p[0] == 'c') && (p[1] == 'O' || p[1] == 'o') &&
           (p[2] == 'M' || p[2] == 'm') && p[3] >= '1' && p[3] <= '9';
}

std::optional<AjustesReloj> AjustesDe(const TReloj& r)
{
    if (!PuertoValido(r.Puerto))
        return std::nullopt;
    AjustesReloj a;
    a.numero = r.Numero;
    a.modelo = r.Modelo;
    // This is reached only after PuertoValido, so index 3 holds '1'..'9'; "com7" gives 7.
    a.puerto = text::trimmed(r.Puerto)[3] - '0';
    a.velocidad = r.Velocidad;
    // Example: "9600" becomes "9600 ". Longer speeds are kept whole and are not cut.
    if (a.velocidad.size() < 5)
        a.velocidad.resize(5, ' ');
    return a;
}

void Aplicar(rexalx::VelkorTR& tr, const AjustesReloj& a)
{
    tr.setTRNumber(a.numero);
    tr.setTRType(a.modelo);
    tr.setSerialPort(a.puerto);
    tr.setSerialSpeed(a.velocidad);
}

std::array<QString, 3> TextosReloj(const TReloj* r)
{
    if (!r)
        return {QStringLiteral("Sin relojes"), QString(), QString()};
    // Port and speed are shown as stored, without trimming or padding.
    return {QStringLiteral("Reloj ") + QString::fromStdString(r->Numero),
            QStringLiteral("Modelo ") + QString::fromStdString(NombreModelo(r->Modelo)),
            QString::fromStdString(r->Puerto) + QStringLiteral(" ") + QString::fromStdString(r->Velocidad)};
}

QString TituloPrograma(std::string_view version)
{
    const QStringList partes = QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())).split('.');
    auto parte = [&](int i) { return i < partes.size() ? partes[i].toInt() : 0; };
    // Missing or non-numeric parts read as 0: "2.0.5" gives "Q47Win v2.05" and "4" gives "Q47Win
    // v4.00".
    return QStringLiteral("Q47Win v%1.%2").arg(parte(0)).arg(parte(1) * 10 + parte(2), 2, 10, QChar('0'));
}

std::string MensajePuertoInvalido(const TReloj& r)
{
    // The message names the clock by its Programa slot, not by its Numero, and quotes the trimmed
    // port.
    return "Error: El reloj " + std::to_string(r.Programa) + " tiene el puerto \"" +
           std::string(text::trimmed(r.Puerto)) + "\"; elija COM1 a COM9 en Configuración.";
}

} // namespace q47::app
