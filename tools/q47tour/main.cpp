// q47tour [FOLDER]: runs an operator's first month on the real program (see Recorrido.h) on the
// display it is given, and leaves in FOLDER (default "tour") a picture of every window it passed
// ("NN-name.png", with "NN-name.txt" beside it: title, default button, Tab order), the program folder
// it used ("programa") and the files it wrote ("salidas"). Prints each step with its time and every
// check that failed; exits 0 when all held, 1 otherwise.
#include "app/core/AppError.h"
#include "app/main/arranque/Espanol.h"
#include "platform/ui/application.h"
#include "tools/q47tour/Fotos.h"
#include "tools/q47tour/Recorrido.h"

#include <QDir>

#include <cstdio>

namespace {

class TestigoTour final : public q47::recorrido::TestigoFotos {
public:
    using TestigoFotos::TestigoFotos;
    void Paso(const QString& titulo) override
    {
        std::printf("%7.1f s  %s\n", double(Milisegundos()) / 1000.0, titulo.toUtf8().constData());
        std::fflush(stdout);
    }
    void Fallo(const QString& paso, const QString& que) override
    {
        ++fallos;
        std::fprintf(stderr, "FALLO en «%s»: %s\n", paso.toUtf8().constData(), que.toUtf8().constData());
    }
    int fallos = 0;
};

} // namespace

int main(int argc, char** argv)
{
    q47::ui::Application app(argc, argv);
    q47::ui::Application::setErrorHandler(q47::core::ErrorNoControlado);
    q47::app::PonerEspanol(app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        std::fprintf(stderr, "uso: q47tour [CARPETA]\n");
        return 2;
    }
    const QString carpeta = QDir(args.size() == 2 ? args[1] : QStringLiteral("tour")).absolutePath();
    const QString programa = carpeta + QStringLiteral("/programa"), salidas = carpeta + QStringLiteral("/salidas");
    for (const QString& d : {programa, salidas}) {
        QDir(d).removeRecursively();
        QDir().mkpath(d);
    }
    QDir fotos(carpeta);
    for (const QString& f : fotos.entryList({QStringLiteral("*.png"), QStringLiteral("*.txt")}, QDir::Files))
        fotos.remove(f);

    TestigoTour testigo(carpeta);
    q47::recorrido::Recorrido recorrido(testigo, {programa.toStdString(), salidas.toStdString()});
    const bool bien = recorrido.Ejecutar();
    std::printf("Recorrido %s en %.1f s: %d ventanas fotografiadas en %s, %d fallos.\n", bien ? "completo" : "con fallos",
                double(testigo.Milisegundos()) / 1000.0, testigo.Fotos(), carpeta.toUtf8().constData(), recorrido.Fallos());
    return bien ? 0 : 1;
}
