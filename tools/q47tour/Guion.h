#pragma once
// The operator's hands. A script is a list of steps; each step waits until the screen shows what it
// needs (a dialog, a message box, a text) and then acts on it as a person would: clicks, typing,
// choices. One timer runs the steps, and it keeps firing inside every modal dialog's own event loop,
// so the script reads as a plain sequence although the program opens its windows modally. Clicks are
// posted, never run inside the timer, so a click that opens a dialog returns at once and the next step
// finds that dialog.
//
// What a step sees and finds wrong goes to a Testigo: the windows it passes (for pictures) and the
// checks that failed. A step that waits in vain, or an action that cannot go on, stops the script:
// the steps left are dropped and every open dialog is closed as a person would close it, until the
// program has ended.

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace q47::recorrido {

// What a run reports.
class Testigo {
public:
    virtual ~Testigo() = default;
    // A step begins.
    virtual void Paso(const QString& titulo) { (void)titulo; }
    // A window is on the screen, ready to be looked at; `nombre` names the picture.
    virtual void Ventana(const QString& nombre, QWidget* ventana)
    {
        (void)nombre;
        (void)ventana;
    }
    // A check failed; the script goes on. `paso` is the step it belongs to.
    virtual void Fallo(const QString& paso, const QString& que) = 0;
};

// An action that cannot go on (a control missing, a step that waited in vain): it stops the script.
struct Tropiezo : std::runtime_error {
    explicit Tropiezo(const QString& que) : std::runtime_error(que.toStdString()) {}
};

class Guion : public QObject {
    Q_OBJECT
public:
    // `espera`: how long a step may wait for what it needs, in seconds (generous: a loaded machine
    // is slow, but never this slow).
    explicit Guion(Testigo& testigo, int espera = 240);

    // Adds a step: once `listo` holds, `accion` runs (a throw of Tropiezo stops the script).
    void Agregar(const QString& titulo, std::function<bool()> listo, std::function<void()> accion);
    // Adds a step that runs as soon as its turn comes.
    void Agregar(const QString& titulo, std::function<void()> accion);

    void Iniciar();
    bool Pendiente() const { return !pasos_.empty(); }
    bool Detenido() const { return detenido_; }
    int Fallos() const { return fallos_; }
    const QString& PasoActual() const { return actual_; }

    // A check of the current step: reported when false; the script goes on.
    bool Verificar(bool condicion, const QString& que);
    template <class A, class B> bool Igual(const A& obtenido, const B& esperado, const QString& que);

    // Stops the script after a fatal failure.
    void Detener(const QString& que);

    Testigo& testigo() { return testigo_; }

private:
    void Tic();
    void Cerrar();

    struct Paso {
        QString titulo;
        std::function<bool()> listo;
        std::function<void()> accion;
    };
    Testigo& testigo_;
    int espera_;
    std::deque<Paso> pasos_;
    QTimer timer_;
    qint64 desde_ = -1;   // when the current step began to wait (ms)
    int seguidas_ = 0;    // ticks in a row at which the current step's condition held
    QString actual_;
    bool detenido_ = false;
    int fallos_ = 0;
};

QString Texto(const QString& s);
QString Texto(const std::string& s);
QString Texto(const char* s);
QString Texto(long long v);
inline QString Texto(int v) { return Texto(static_cast<long long>(v)); }
inline QString Texto(long v) { return Texto(static_cast<long long>(v)); }
inline QString Texto(unsigned long v) { return Texto(static_cast<long long>(v)); }
QString Texto(const QStringList& l);

template <class A, class B> bool Guion::Igual(const A& obtenido, const B& esperado, const QString& que)
{
    const QString o = Texto(obtenido), e = Texto(esperado);
    return Verificar(o == e, que + QStringLiteral(": se esperaba «%1», se vio «%2»").arg(e, o));
}

// --- What a person sees and does --------------------------------------------------------------------

// The modal dialog in front, if any.
QWidget* Modal();
// The modal dialog in front when it is the one named `nombre` (its object name) and is shown.
QWidget* ModalLlamado(const char* nombre);
// The message box in front, if any.
QMessageBox* Caja();
// A shown top-level window named `nombre`.
QWidget* VentanaLlamada(const char* nombre);

// A control of a window by its object name; a missing one stops the script.
template <class T> T* Control(QWidget* ventana, const char* nombre);
QWidget* ControlCualquiera(QWidget* ventana, const char* nombre);

// A click on a shown, enabled button (posted: it runs after the current step, inside whatever loop is
// running then). A hidden or disabled button stops the script: a person could not press it.
void Clic(QAbstractButton* boton);
// Typing into a text box: what it held is selected and typed over.
void Escribir(QLineEdit* caja, const QString& texto);
// Choosing the entry `texto` of a list box.
void Elegir(QComboBox* lista, const QString& texto);
// Choosing the first entry of a list box that holds `parte`.
void ElegirQueContenga(QComboBox* lista, const QString& parte);
// The answer to a message box by the caption of one of its buttons ("&Sí", "Aceptar", ...).
void Responder(QMessageBox* caja, const QString& boton);

template <class T> T* Control(QWidget* ventana, const char* nombre)
{
    QWidget* w = ControlCualquiera(ventana, nombre);
    T* t = qobject_cast<T*>(w);
    if (!t)
        throw Tropiezo(QStringLiteral("El control %1 no es del tipo esperado").arg(QString::fromLatin1(nombre)));
    return t;
}

} // namespace q47::recorrido
