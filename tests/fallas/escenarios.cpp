/*
 * Defines each scenario by aggregate initialization: a name, PrepararCarpeta as its setup, and a
 * lambda that builds the command line on the folder copy. Failure codes stay at the default {1}
 * unless a third list is given; Bloqueo derives from Opciones.
 */
#include "tests/fallas/escenarios.h"

#include "tests/fallas/carpeta.h"

namespace fallas {

namespace {

// Joins the build folder and the program name, such as Q47_BIN_DIR + "/q47import".
QString Bin(const char* programa) { return QString(Q47_BIN_DIR) + "/" + programa; }
QString Ruta(const fs::path& p) { return QString::fromStdString(p.string()); }

} // namespace

Escenario Importacion()
{
    return {"importacion", PrepararCarpeta,
            [](const fs::path& c) { return QStringList{Bin("q47import"), Ruta(c), Ruta(c / kArchivoFichadas)}; }};
}

Escenario Exportacion()
{
    return {"exportacion", PrepararCarpeta, [](const fs::path& c) {
                return QStringList{Bin("q47export"), Ruta(c), "2024-03-04", "2024-03-08", Ruta(c / kArchivoSueldos)};
            }};
}

Escenario Proceso()
{
    // 3: the period was stored, only the compaction failed (the driver says so).
    return {"proceso", PrepararCarpeta,
            [](const fs::path& c) { return QStringList{Bin("q47proc"), Ruta(c), "2024-03-11", "2024-03-15"}; },
            {1, 3}};
}

Escenario Depuracion()
{
    // 3: the rows were deleted, only what follows failed (the driver says so).
    return {"depuracion", PrepararCarpeta,
            [](const fs::path& c) { return QStringList{Bin("fallas_depura"), Ruta(c), "2024-03-06"}; }, {1, 3}};
}

Escenario Opciones()
{
    return {"opciones", PrepararCarpeta, [](const fs::path& c) { return QStringList{Bin("fallas_opciones"), Ruta(c)}; }};
}

Escenario Bloqueo()
{
    // Copied from Opciones so both share the folder and command; only the name and lock counting
    // differ.
    Escenario e = Opciones();
    e.nombre = "bloqueo";
    e.conBloqueo = true;
    return e;
}

} // namespace fallas
