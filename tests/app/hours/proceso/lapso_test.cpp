// Span measuring and settlement: the table of known cases and properties over every minute pair.
#include "app/core/AppError.h"
#include "app/hours/proceso/Lapso.h"

#include <gtest/gtest.h>

#include <stdexcept>

using q47::hours::AjustarUL;
using q47::hours::Lapso;

namespace {

struct CasoLapso {
    int entra, sale;
    bool redondeo;
    int unidad;
    int esperado;
};

void PrintTo(const CasoLapso& c, std::ostream* os)
{
    *os << "Lapso(" << c.entra << ", " << c.sale << ", " << (c.redondeo ? "True" : "False") << ") R=" << c.unidad;
}

class LapsoTabla : public ::testing::TestWithParam<CasoLapso> {};

TEST_P(LapsoTabla, MideElLapso)
{
    const CasoLapso& c = GetParam();
    EXPECT_EQ(Lapso(c.entra, c.sale, c.redondeo, c.unidad), c.esperado)
        << c.entra << " -> " << c.sale << (c.redondeo ? " redondeando" : "") << " R=" << c.unidad;
}

INSTANTIATE_TEST_SUITE_P(Casos, LapsoTabla, ::testing::Values(
    CasoLapso{480, 1020, true, 15, 540},    // entry on the grid
    CasoLapso{487, 1020, true, 15, 525},    // 08:07 rounded up to 08:15
    CasoLapso{487, 1020, false, 15, 533},
    CasoLapso{480, 495, true, 15, 0},       // not more than R
    CasoLapso{480, 495, false, 15, 0},
    CasoLapso{480, 496, true, 15, 16},
    CasoLapso{500, 500, true, 15, 0},       // equal times, off the grid
    CasoLapso{470, 600, true, 15, 120},     // 07:50 rounded up to 08:00
    CasoLapso{1380, 60, true, 15, 120},     // across midnight
    CasoLapso{1430, 5, false, 15, 15},      // short-span rule does not apply across midnight
    CasoLapso{1430, 5, true, 15, 5},        // 23:50 rounded to 24:00
    CasoLapso{600, 480, false, 15, 1320},   // earlier exit is the next day
    CasoLapso{478, 600, true, 7, 117},      // minute 58 becomes 63: the grid starts every hour
    CasoLapso{1439, 1439, true, 60, 0},
    CasoLapso{0, 1439, true, 1, 1439}));

struct CasoAjuste {
    int lapso, tolerancia, unidad, esperado;
};

void PrintTo(const CasoAjuste& c, std::ostream* os)
{
    *os << "AjustarUL(" << c.lapso << ", " << c.tolerancia << ", " << c.unidad << ")";
}

class AjustarULTabla : public ::testing::TestWithParam<CasoAjuste> {};

TEST_P(AjustarULTabla, LiquidaEnUnidades)
{
    const CasoAjuste& c = GetParam();
    EXPECT_EQ(AjustarUL(c.lapso, static_cast<std::int16_t>(c.tolerancia), static_cast<std::int16_t>(c.unidad)),
              c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, AjustarULTabla, ::testing::Values(
    CasoAjuste{479, 1, 30, 480},   // the tolerance reaches the next unit
    CasoAjuste{478, 1, 30, 450},
    CasoAjuste{0, 1, 30, 0},
    CasoAjuste{0, 30, 30, 30},     // a tolerance equal to the unit lifts an empty span
    CasoAjuste{547, 1, 30, 540},
    CasoAjuste{59, 0, 60, 0},
    CasoAjuste{1439, 0, 1, 1439}));

// Over every pair of punch times and a spread of units: never negative, equal times 0, the
// rounded entry never lengthens the span, and every settlement is a multiple of the unit.
TEST(LapsoPropiedades, SobreTodosLosParesDeMinutos)
{
    for (int unidad : {1, 7, 15, 60}) {
        for (int e = 0; e < 1440; ++e) {
            for (int s = 0; s < 1440; ++s) {
                const int conRedondeo = Lapso(e, s, true, unidad);
                const int sinRedondeo = Lapso(e, s, false, unidad);
                ASSERT_GE(conRedondeo, 0);
                ASSERT_GE(sinRedondeo, 0);
                if (e == s) {
                    ASSERT_EQ(conRedondeo, 0);
                    ASSERT_EQ(sinRedondeo, 0);
                }
                if (e <= s && s - e <= unidad) {
                    ASSERT_EQ(conRedondeo, 0);
                }
                if (e < s && s - e > unidad) {
                    ASSERT_EQ(sinRedondeo, s - e);
                    ASSERT_GT(conRedondeo, 0);
                    ASSERT_LE(conRedondeo, sinRedondeo);
                    ASSERT_GT(conRedondeo, sinRedondeo - unidad);
                }
                if (e > s) {
                    ASSERT_EQ(sinRedondeo, s + 1440 - e);
                }
            }
        }
    }
    for (int unidad = 1; unidad <= 60; ++unidad)
        for (int tol = 0; tol <= unidad; ++tol)
            for (int lapso = 0; lapso < 1440 + 60; ++lapso) {
                const int r = AjustarUL(lapso, static_cast<std::int16_t>(tol), static_cast<std::int16_t>(unidad));
                ASSERT_EQ(r % unidad, 0);
                ASSERT_LE(r, lapso + tol);
                ASSERT_GT(r, lapso + tol - unidad);
            }
}

TEST(LapsoUnidades, UnaUnidadMenorQueUnoSeRechaza)
{
    EXPECT_THROW(Lapso(480, 600, true, 0), q47::core::AppError);
    EXPECT_THROW(Lapso(480, 600, false, -15), q47::core::AppError);
    EXPECT_THROW(AjustarUL(480, 1, 0), q47::core::AppError);
    EXPECT_THROW(AjustarUL(480, 1, -30), q47::core::AppError);
}

} // namespace

#include "app/core/CCfgFile.h"
#include "app/hours/proceso/Procesar.h"
#include "sharedobj/IniFile.h"

namespace {

// A run takes the rounding unit of the configuration as it is when the run starts.
TEST(LapsoConfiguracion, LeeElRedondeoEnCadaLlamada)
{
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.Redondeo = 7;
    EXPECT_EQ(Lapso(478, 600, true, q47::hours::LeerConfigProceso(cfg).Redondeo), 117);
    cfg.Redondeo = 15;
    EXPECT_EQ(Lapso(487, 1020, true, q47::hours::LeerConfigProceso(cfg).Redondeo), 525);
}

} // namespace
