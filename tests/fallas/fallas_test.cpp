// Every file-system call of each command fails in turn (see arnes.h); one test per command and mode.
#include "tests/fallas/escenarios.h"

namespace fallas {

// Each command gets one test per Modo, built the same way, so a failure is reported under the
// command and mode that found it; a new command needs three more lines of this shape.
TEST(Fallas, ImportacionUna) { Probar(Importacion(), Modo::Una); }
TEST(Fallas, ImportacionDesde) { Probar(Importacion(), Modo::Desde); }
TEST(Fallas, ImportacionMuerte) { Probar(Importacion(), Modo::Muerte); }
TEST(Fallas, ExportacionUna) { Probar(Exportacion(), Modo::Una); }
TEST(Fallas, ExportacionDesde) { Probar(Exportacion(), Modo::Desde); }
TEST(Fallas, ExportacionMuerte) { Probar(Exportacion(), Modo::Muerte); }
TEST(Fallas, ProcesoUna) { Probar(Proceso(), Modo::Una); }
TEST(Fallas, ProcesoDesde) { Probar(Proceso(), Modo::Desde); }
TEST(Fallas, ProcesoMuerte) { Probar(Proceso(), Modo::Muerte); }
TEST(Fallas, DepuracionUna) { Probar(Depuracion(), Modo::Una); }
TEST(Fallas, DepuracionDesde) { Probar(Depuracion(), Modo::Desde); }
TEST(Fallas, DepuracionMuerte) { Probar(Depuracion(), Modo::Muerte); }
// Options go through the same Probar as the commands, with Modo::Una, Modo::Desde and Modo::Muerte
// in turn.
TEST(Fallas, OpcionesUna) { Probar(Opciones(), Modo::Una); }
TEST(Fallas, OpcionesDesde) { Probar(Opciones(), Modo::Desde); }
TEST(Fallas, OpcionesMuerte) { Probar(Opciones(), Modo::Muerte); }
// Each test calls its scenario function again, so no two tests share one scenario object.
TEST(Fallas, BloqueoUna) { Probar(Bloqueo(), Modo::Una); }
TEST(Fallas, BloqueoDesde) { Probar(Bloqueo(), Modo::Desde); }
TEST(Fallas, BloqueoMuerte) { Probar(Bloqueo(), Modo::Muerte); }

} // namespace fallas
