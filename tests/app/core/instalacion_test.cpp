// The installation folder: templates used when the program folder has none, and the bootstrap word.
#include "app/core/Globals.h"
#include "app/core/Instalacion.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace q47::core;

namespace {

// Each test gets two empty temporary folders: one set as the installation folder, the other as the
// program folder through EstadoPrograma, which fills AppPath with it and a trailing slash.
class InstalacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setCarpetaInstalacion(inst_.path().toStdString());
        estado_.Carpeta(prog_.path().toStdString());
    }
    // Clears the installation folder so later tests do not keep a path that QTemporaryDir removes.
    void TearDown() override { setCarpetaInstalacion(""); }
    void Escribir(const std::string& ruta, const std::string& texto) { std::ofstream(ruta, std::ios::binary) << texto; }
    // Each call overwrites Q47INST.INI with one line under [INSTALACION], using CRLF endings.
    void Palabra(const std::string& linea) { Escribir(inst_.path().toStdString() + "/Q47INST.INI", "[INSTALACION]\r\n" + linea + "\r\n"); }

    QTemporaryDir inst_, prog_;
    EstadoPrograma estado_;
};

TEST_F(InstalacionTest, LaPlantillaDeLaCarpetaDelProgramaVaPrimero)
{
    // With no copy in the program folder, the template comes from the installation folder; once
    // AppPath holds one, that copy wins.
    EXPECT_EQ(ArchivoPlantilla("Q47BDA.Q47"), inst_.path().toStdString() + "/Q47BDA.Q47");
    Escribir(AppPath + "Q47BDA.Q47", "propia");
    EXPECT_EQ(ArchivoPlantilla("Q47BDA.Q47"), AppPath + "Q47BDA.Q47");
}

TEST_F(InstalacionTest, LaCuentaInicialEsLaPalabraDeLaInstalacion)
{
    struct Caso {
        const char* linea;
        const char* usuario;
        const char* clave;
        bool entra;
    };
    // Blanks around user and password are ignored, case is not (otra1 accepts OTRA1), a prefix
    // like KD8TR is refused, and an empty word or a missing key admits nobody, empty pairs
    // included.
    for (const Caso c : {Caso{"CUENTAINICIAL=KD8TRX", "KD8TRX", "KD8TRX", true},
                         Caso{"CUENTAINICIAL=KD8TRX", "  KD8TRX                      ", "KD8TRX              ", true},
                         Caso{"CUENTAINICIAL=KD8TRX", "KD8TRX", "KD8TRY", false},
                         Caso{"CUENTAINICIAL=KD8TRX", "ADMIN", "KD8TRX", false},
                         Caso{"CUENTAINICIAL=KD8TRX", "KD8TR", "KD8TR", false},
                         Caso{"CUENTAINICIAL=otra1", "OTRA1", "OTRA1", true},
                         Caso{"CUENTAINICIAL=", "", "", false},
                         Caso{"; sin cuenta", "", "", false},
                         Caso{"; sin cuenta", "KD8TRX", "KD8TRX", false}}) {
        Palabra(c.linea);
        EXPECT_EQ(EsCuentaInicial(c.usuario, c.clave), c.entra) << c.linea << " / " << c.usuario << " / " << c.clave;
        // EsPalabraInicial looks only at the user: it holds wherever the account is accepted, and
        // also for user KD8TRX when only the password is wrong.
        EXPECT_EQ(EsPalabraInicial(c.usuario), c.entra || (std::string(c.linea) == "CUENTAINICIAL=KD8TRX" &&
                                                            std::string(c.usuario) == "KD8TRX"))
            << c.linea << " / " << c.usuario;
    }
}

TEST_F(InstalacionTest, SinArchivoNoHayCuentaInicial)
{
    // No Q47INST.INI in the installation folder at all.
    EXPECT_FALSE(EsCuentaInicial("KD8TRX", "KD8TRX"));
    EXPECT_FALSE(EsCuentaInicial("", ""));
}

} // namespace
