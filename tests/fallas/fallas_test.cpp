// Every file-system call of each command fails in turn (see arnes.h); one test per command and mode.
// The commands whose faults are not mended yet are in pendientes_test.cpp.
#include "tests/fallas/escenarios.h"

namespace fallas {

TEST(Fallas, ProcesoUna) { Probar(Proceso(), Modo::Una); }
TEST(Fallas, ProcesoDesde) { Probar(Proceso(), Modo::Desde); }
TEST(Fallas, DepuracionUna) { Probar(Depuracion(), Modo::Una); }
TEST(Fallas, DepuracionDesde) { Probar(Depuracion(), Modo::Desde); }
TEST(Fallas, OpcionesUna) { Probar(Opciones(), Modo::Una); }
TEST(Fallas, OpcionesDesde) { Probar(Opciones(), Modo::Desde); }
TEST(Fallas, BloqueoUna) { Probar(Bloqueo(), Modo::Una); }
TEST(Fallas, ExportacionUna) { Probar(Exportacion(), Modo::Una); }

} // namespace fallas
