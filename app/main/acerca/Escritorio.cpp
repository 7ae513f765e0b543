/*
 * Escritorio::actual returns the double installed by the newest live EscritorioEnUso, otherwise a
 * static system implementation. Each EscritorioEnUso keeps the pointer it replaced and puts it
 * back when destroyed, so nested installs unwind in reverse order.
 */
#include "app/main/acerca/Escritorio.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace q47::app {

namespace {

class EscritorioDelSistema final : public Escritorio {
public:
    void AbrirEnlace(const QUrl& url) override { QDesktopServices::openUrl(url); }

    QString ProgramaInfoSistema() override
    {
        // System-information programs of the common desktops, the most complete first.
        for (const char* nombre : {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"}) {
            const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
            if (!ruta.isEmpty())
                return ruta;
        }
        return {};
    }

    bool IniciarPrograma(const QString& ruta) override { return QProcess::startDetached(ruta, {}); }
};

// One shared slot; nullptr means the system desktop is used.
Escritorio*& enUso()
{
    static Escritorio* e = nullptr;
    return e;
}

} // namespace

Escritorio& Escritorio::actual()
{
    static EscritorioDelSistema sistema;
    return enUso() ? *enUso() : sistema;
}

EscritorioEnUso::EscritorioEnUso(Escritorio& e) : anterior_(enUso()) { enUso() = &e; }
EscritorioEnUso::~EscritorioEnUso() { enUso() = anterior_; }

} // namespace q47::app
