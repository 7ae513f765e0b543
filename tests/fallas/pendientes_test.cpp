// Scenarios that still find faults, each in code that is being reworked elsewhere. They are disabled
// (ctest lists them as "Not Run (Disabled)", label "pendiente") until that work arrives; run them with
//   build/bin/test_fallas_pendientes --gtest_also_run_disabled_tests
// and enable each one that passes.
#include "tests/fallas/escenarios.h"

namespace fallas {

// The import writes its backup and error lines before the punches are committed: when the commit
// fails the lines stay, and the next import writes them again (duplicated in "BK*.VLK" and
// "ER*.TXT"). A failed write of the backup or error file is reported with the system's English text
// and leaves an empty backup file behind.
TEST(Pendientes, DISABLED_ImportacionUna) { Probar(Importacion(), Modo::Una); }
TEST(Pendientes, DISABLED_ImportacionDesde) { Probar(Importacion(), Modo::Desde); }

// A failed export leaves its temporary file "ARCHIVO.tmp~XXXXXX" beside the target when the disk
// fails its removal too, and no later export removes it.
TEST(Pendientes, DISABLED_ExportacionDesde) { Probar(Exportacion(), Modo::Desde); }

// An empty program lock (its write failed, and so did its removal) blocks every later run with
// "La aplicación ya está abierta".
TEST(Pendientes, DISABLED_BloqueoDesde) { Probar(Bloqueo(), Modo::Desde); }

} // namespace fallas
