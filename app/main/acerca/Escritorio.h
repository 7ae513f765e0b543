#pragma once
// The desktop the program hands web links and programs to. The program uses the system's (the
// desktop's URL opener, a program started detached); tests install a double for the life of an
// EscritorioEnUso.

#include <QString>
#include <QUrl>

namespace q47::app {

class Escritorio {
public:
    virtual ~Escritorio() = default;
    // Opens a web address in the default browser; a failure reports nothing.
    virtual void AbrirEnlace(const QUrl& url) = 0;
    // Path of the system-information program, "" when the machine has none.
    virtual QString ProgramaInfoSistema() = 0;
    // Starts a program in its own window; false when it could not be started.
    virtual bool IniciarPrograma(const QString& ruta) = 0;

    static Escritorio& actual();
};

class EscritorioEnUso {
public:
    explicit EscritorioEnUso(Escritorio& e);
    ~EscritorioEnUso();
    EscritorioEnUso(const EscritorioEnUso&) = delete;
    EscritorioEnUso& operator=(const EscritorioEnUso&) = delete;

private:
    Escritorio* anterior_;
};

} // namespace q47::app
