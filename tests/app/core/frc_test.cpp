/*
 * Checks that Frc is created lazily as a single instance: the first get() builds it with its two
 * components, logo, icon and hand cursor, and Descargar() releases it until the next get().
 */
#include "app/core/Frc.h"

#include "clocklink/VelkorTR.h"
#include "sharedobj/IniFile.h"

#include <gtest/gtest.h>

namespace {

using q47::core::Frc;

TEST(Frc, CreatedOnFirstUseWithItsComponentsAndPicturesAndReleasedAtShutDown)
{
    // Starts with no instance, whatever an earlier test left.
    Frc::Descargar();
    EXPECT_FALSE(Frc::existe());
    Frc& frc = Frc::get();
    EXPECT_TRUE(Frc::existe());
    EXPECT_EQ(&frc, &Frc::get());
    EXPECT_EQ(frc.Tr().identity().progId, "REXALX.VelkorTR");
    EXPECT_EQ(frc.Ini().identity().progId, "TalvoCommon.IniFile");
    EXPECT_FALSE(frc.ImgLogo().isNull());
    EXPECT_FALSE(frc.icon().isNull());
    EXPECT_EQ(frc.hand().shape(), Qt::PointingHandCursor);

    Frc::Descargar();
    EXPECT_FALSE(Frc::existe());
    Frc::get();
    EXPECT_TRUE(Frc::existe());   // a new one at the next use
    Frc::Descargar();
}

} // namespace
