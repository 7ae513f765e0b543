// An operator's first month on the real program: start-up, login, users, options, a clock on COM1
// (the recorder simulator on a pseudo-terminal), employees, a holiday, the recorder's clock, a
// download and a punch file, the reassignment, processing, a correction, reports to PDF, payroll
// files, a purge and a last start that finds everything there. The road is tools/q47tour's; with
// Q47_FOTOS set to a folder, the windows it passes are kept there as pictures.
#include "app/main/arranque/Espanol.h"
#include "tools/q47tour/Fotos.h"
#include "tools/q47tour/Recorrido.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class TestigoPrueba final : public q47::recorrido::TestigoFotos {
public:
    using TestigoFotos::TestigoFotos;
    void Paso(const QString& titulo) override
    {
        pasos << titulo;
        if (std::getenv("Q47_TRAZA"))
            std::printf("%7.1f s  %s\n", double(Milisegundos()) / 1000.0, titulo.toUtf8().constData());
    }
    void Fallo(const QString& paso, const QString& que) override
    {
        ADD_FAILURE() << "en «" << paso.toStdString() << "»: " << que.toStdString();
    }
    QStringList pasos;
};

TEST(FirstMonth, AnOperatorRunsTheFirstMonthThroughTheProgramsWindows)
{
    q47::app::PonerEspanol(*qApp);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programa = dir.filePath(QStringLiteral("programa")), salidas = dir.filePath(QStringLiteral("salidas"));
    ASSERT_TRUE(QDir().mkpath(programa));
    const char* fotos = std::getenv("Q47_FOTOS");
    TestigoPrueba testigo(fotos ? QString::fromLocal8Bit(fotos) : QString());
    q47::recorrido::Recorrido recorrido(testigo, {programa.toStdString(), salidas.toStdString()});
    EXPECT_TRUE(recorrido.Ejecutar());
    std::printf("[ recorrido ] %lld pasos en %.1f s\n", static_cast<long long>(testigo.pasos.size()),
                double(testigo.Milisegundos()) / 1000.0);
}

} // namespace
