/*
 * Builds the clock definition dialog's lists and initial selections from the clock list and a
 * request, and writes an accepted form back into the clock list. Positions in the form index the
 * lists built here, and accepting stores the model position itself as the model number, so the
 * model list must hold names in index order from 0. Slots are addressed by program number, 1 to
 * kMaxRelojes; slot 0 is never read or written here.
 */
#include "app/core/opciones/DefinicionReloj.h"

#include "app/core/Helpers.h"

namespace q47::core {

namespace {

// 61 items with no "0": position 0 is "1", the clock number a new clock selects.
QStringList numeros()
{
    QStringList l;
    for (char c = '1'; c <= '9'; ++c)
        l << QString(QChar(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        l << QString(QChar(c));
    for (char c = 'a'; c <= 'z'; ++c)
        l << QString(QChar(c));
    return l;
}

// Zero-padded to three digits: 7 gives "007", 100 gives "100".
QString tresCifras(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar('0')); }

// Position of the item equal to `valor`, both trimmed; -1 when none.
int posicionDe(const QStringList& lista, const QString& valor)
{
    const QString buscado = valor.trimmed();
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].trimmed() == buscado)
            return i;
    return -1;
}

} // namespace

const QStringList& NumerosDeReloj()
{
    static const QStringList l = numeros();
    return l;
}

QStringList ModelosDeReloj()
{
    QStringList l;
    // Stops at the first empty name, so the list position of each name equals the index it was
    // asked with.
    for (std::int16_t i = 0;; ++i) {
        const std::string nombre = NombreModelo(i);
        if (nombre.empty())
            break;
        l << QString::fromStdString(nombre);
    }
    return l;
}

const QStringList& PuertosDeReloj()
{
    static const QStringList l = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"};
    return l;
}

const QStringList& VelocidadesDeReloj()
{
    static const QStringList l = {"300", "600", "1200", "2400", "4800", "9600", "19200"};
    return l;
}

std::vector<int> ProgramasLibres(const TRelojes& relojes)
{
    std::vector<int> libres;
    for (int p = 1; p <= kMaxRelojes; ++p)
        if (relojes[static_cast<std::size_t>(p)].Programa < 1)
            libres.push_back(p);
    return libres;
}

FormReloj CargarFormReloj(const TRelojes& relojes, const TReloj& pedido)
{
    FormReloj f;
    f.numeros = NumerosDeReloj();
    f.modelos = ModelosDeReloj();
    f.puertos = PuertosDeReloj();
    f.velocidades = VelocidadesDeReloj();

    if (pedido.Estado == 2) {
        f.programas << tresCifras(pedido.Programa);
        f.programa = 0;
        f.programaHabilitado = false;
        // A program number out of range leaves every list but programas at -1, so accepting this
        // form fails.
        if (pedido.Programa >= 1 && pedido.Programa <= kMaxRelojes) {
            const TReloj& r = relojes[static_cast<std::size_t>(pedido.Programa)];
            f.numero = posicionDe(f.numeros, QString::fromStdString(r.Numero));
            f.modelo = posicionDe(f.modelos, QString::fromStdString(NombreModelo(r.Modelo)));
            f.puerto = posicionDe(f.puertos, QString::fromStdString(r.Puerto));
            f.velocidad = posicionDe(f.velocidades, QString::fromStdString(r.Velocidad));
        }
        return f;
    }

    for (int p : ProgramasLibres(relojes))
        f.programas << tresCifras(p);
    f.programa = f.programas.isEmpty() ? -1 : 0;
    f.numero = 0;
    f.modelo = f.modelos.isEmpty() ? -1 : 0;
    // indexOf finds positions 1 and 5 of the fixed port and speed lists.
    f.puerto = static_cast<int>(f.puertos.indexOf("COM2"));
    f.velocidad = static_cast<int>(f.velocidades.indexOf("9600"));
    return f;
}

bool AceptarFormReloj(const FormReloj& f, TRelojes& relojes, TReloj& pedido)
{
    pedido.Estado = 1;
    auto elegido = [](const QStringList& lista, int i) { return i >= 0 && i < lista.size(); };
    // A position of -1, or one past the end of its list, counts as no selection.
    if (!elegido(f.programas, f.programa) || !elegido(f.numeros, f.numero) || !elegido(f.modelos, f.modelo) ||
        !elegido(f.puertos, f.puerto) || !elegido(f.velocidades, f.velocidad))
        return false;
    // The item text is the padded number: "007" gives 7.
    const int p = f.programas[f.programa].toInt();
    if (p < 1 || p > kMaxRelojes)
        return false;
    TReloj& r = relojes[static_cast<std::size_t>(p)];
    r.Estado = 1;
    r.Programa = static_cast<std::int16_t>(p);
    r.Numero = f.numeros[f.numero].toStdString();
    r.Modelo = static_cast<std::int16_t>(f.modelo);
    r.Puerto = f.puertos[f.puerto].toStdString();
    // Padded on the right to five characters: "9600" becomes "9600 ", while "19200" stays as it
    // is.
    r.Velocidad = f.velocidades[f.velocidad].leftJustified(5, ' ').toStdString();
    r.Reservado1 = 1;
    return true;
}

void CancelarFormReloj(TReloj& pedido) { pedido.Estado = -1; }

} // namespace q47::core
