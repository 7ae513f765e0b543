#pragma once
// The scenarios: each command of the program that writes files, on the folder of carpeta.h.

#include "tests/fallas/arnes.h"
#include "tests/main/sanitizers.h"

#include <gtest/gtest.h>

#include <iostream>

namespace fallas {

Escenario Importacion();    // q47import of the punch file
Escenario Exportacion();    // q47export of the first week to the payroll file
Escenario Proceso();        // q47proc of the second week
Escenario Depuracion();     // the purge of everything before 6 March
Escenario Opciones();       // accepting the options dialog: configuration and clock list
Escenario Bloqueo();        // the same with the calls on the program lock "Q47WIN.LCK" counted too

// Runs a scenario in a mode and fails the test on any faulty N, listing them all.
inline void Probar(const Escenario& e, Modo modo)
{
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << q47::testing::kSinFallaIo;
    const Resumen r = Recorrer(e, modo);
    std::cout << Informe(e, modo, r);
    EXPECT_GT(r.llamadas, 0) << Informe(e, modo, r);
    EXPECT_EQ(r.probadas, r.completas + r.fallidas) << Informe(e, modo, r);
}

} // namespace fallas
