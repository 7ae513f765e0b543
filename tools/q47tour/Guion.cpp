/*
 * Guion runs a queue of steps from a 20 ms timer. Each step has an optional condition and an
 * action. Tic waits until the front step's condition holds on two ticks in a row, gives up after
 * espera seconds, then pops the step and runs its action. Failures go to the Testigo through
 * Fallo. After Detener the queue is empty, and each later tick calls Cerrar, which closes one box,
 * dialog or main window per tick. The free helpers find the modal widget, top-level windows and
 * controls, drive them as a user would, and throw Tropiezo when a control cannot be used.
 */
#include "tools/q47tour/Guion.h"

#include "app/core/AppError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

namespace q47::recorrido {

Guion::Guion(Testigo& testigo, int espera) : testigo_(testigo), espera_(espera)
{
    // Because the timer fires inside the nested event loops of modal dialogs too, steps keep
    // running while a dialog's exec is open.
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &Guion::Tic);
}

void Guion::Agregar(const QString& titulo, std::function<bool()> listo, std::function<void()> accion)
{
    pasos_.push_back({titulo, std::move(listo), std::move(accion)});
}

void Guion::Agregar(const QString& titulo, std::function<void()> accion)
{
    Agregar(titulo, {}, std::move(accion));
}

void Guion::Iniciar()
{
    timer_.start();
}

bool Guion::Verificar(bool condicion, const QString& que)
{
    // A failed check is recorded but the script goes on; only Detener stops it.
    if (!condicion) {
        ++fallos_;
        testigo_.Fallo(actual_, que);
    }
    return condicion;
}

void Guion::Detener(const QString& que)
{
    ++fallos_;
    testigo_.Fallo(actual_, que);
    detenido_ = true;
    // Clearing the queue means no later step runs; Tic checks detenido_ before anything else.
    pasos_.clear();
}

void Guion::Tic()
{
    if (detenido_) {
        Cerrar();
        return;
    }
    if (pasos_.empty())
        return;
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    // desde_ is -1 while the front step has not started waiting; its first tick stamps the time
    // and reports its title.
    if (desde_ < 0) {
        desde_ = ahora;
        actual_ = pasos_.front().titulo;
        testigo_.Paso(actual_);
    }
    try {
        // What a step waits for must hold at two ticks in a row: a dialog that has just closed leaves
        // the one below it in front before the code after its loop has run.
        if (pasos_.front().listo) {
            if (!pasos_.front().listo()) {
                seguidas_ = 0;
                // With espera 10, the step fails once 10000 ms have passed since its first tick.
                if (ahora - desde_ > espera_ * 1000LL)
                    Detener(QStringLiteral("Se esperó en vano (%1 s)").arg(espera_));
                return;
            }
            // The first tick on which the condition holds only counts; the second one runs the
            // action.
            if (++seguidas_ < 2)
                return;
        }
        seguidas_ = 0;
        // The step is taken off the queue before its action runs, so an action that opens a modal
        // dialog, whose loop keeps calling Tic, finds the next step at the front and not this one
        // again.
        const std::function<void()> accion = std::move(pasos_.front().accion);
        pasos_.pop_front();
        desde_ = -1;
        if (accion)
            accion();
    } catch (const std::exception& e) {
        Detener(QString::fromStdString(q47::core::DescripcionError(e)));
    }
}

void Guion::Cerrar()
{
    // As a person leaves a program that went wrong: the box in front is answered with its escape
    // button, a dialog is closed, and once none is left the main window is closed.
    if (QMessageBox* caja = Caja()) {
        // The escape button is preferred; a box without one is ended with result 0.
        if (QAbstractButton* b = caja->escapeButton())
            b->click();
        else
            caja->done(0);
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(Modal())) {
        d->reject();
        return;
    }
    // The main window "FormP" is closed only once no modal widget is left.
    if (QWidget* principal = VentanaLlamada("FormP"))
        principal->close();
}

QString Texto(const QString& s) { return s; }
QString Texto(const std::string& s) { return QString::fromStdString(s); }
QString Texto(const char* s) { return QString::fromUtf8(s); }
QString Texto(long long v) { return QString::number(v); }
// {"a", "b"} gives "[a | b]".
QString Texto(const QStringList& l) { return QLatin1Char('[') + l.join(QStringLiteral(" | ")) + QLatin1Char(']'); }

QWidget* Modal()
{
    QWidget* w = QApplication::activeModalWidget();
    // A hidden active modal widget counts as none.
    return w && w->isVisible() ? w : nullptr;
}

QWidget* ModalLlamado(const char* nombre)
{
    QWidget* w = Modal();
    return w && w->objectName() == QLatin1String(nombre) ? w : nullptr;
}

QMessageBox* Caja()
{
    return qobject_cast<QMessageBox*>(Modal());
}

QWidget* VentanaLlamada(const char* nombre)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(nombre))
            return w;
    return nullptr;
}

QWidget* ControlCualquiera(QWidget* ventana, const char* nombre)
{
    if (!ventana)
        throw Tropiezo(QStringLiteral("No hay ventana para buscar %1").arg(QString::fromLatin1(nombre)));
    auto* w = ventana->findChild<QWidget*>(QString::fromLatin1(nombre));
    if (!w)
        throw Tropiezo(QStringLiteral("%1 no tiene el control %2").arg(ventana->objectName(), QString::fromLatin1(nombre)));
    return w;
}

void Clic(QAbstractButton* boton)
{
    if (!boton->isVisible() || !boton->isEnabled())
        throw Tropiezo(QStringLiteral("El botón %1 («%2») no se puede pulsar").arg(boton->objectName(), boton->text()));
    // A check box is clicked on its box, which is at its left whatever the width the layout gives it.
    const bool casilla = qobject_cast<QCheckBox*>(boton) || qobject_cast<QRadioButton*>(boton);
    // A check box 200 wide and 20 high is clicked at (8, 10); one 10 wide is clicked at (5, 10).
    const QPoint donde = casilla ? QPoint(std::min(8, boton->width() / 2), boton->height() / 2) : boton->rect().center();
    // The click is posted to the event loop, so Clic returns at once. A dialog the click opens
    // then runs its exec from the loop, not inside the step's action.
    QTimer::singleShot(0, boton, [boton, donde] { QTest::mouseClick(boton, Qt::LeftButton, {}, donde); });
}

void Escribir(QLineEdit* caja, const QString& texto)
{
    if (!caja->isVisible() || !caja->isEnabled() || caja->isReadOnly())
        throw Tropiezo(QStringLiteral("No se puede escribir en %1").arg(caja->objectName()));
    caja->setFocus(Qt::OtherFocusReason);
    caja->selectAll();
    // For empty text, all is selected and Delete clears it.
    if (texto.isEmpty())
        QTest::keyClick(caja, Qt::Key_Delete);
    else
        QTest::keyClicks(caja, texto);
}

void Elegir(QComboBox* lista, const QString& texto)
{
    const int i = lista->findText(texto);
    if (i < 0 || !lista->isVisible() || !lista->isEnabled())
        throw Tropiezo(QStringLiteral("%1 no ofrece «%2»").arg(lista->objectName(), texto));
    // setCurrentIndex alone emits neither activated nor textActivated, so both are emitted by
    // hand, as a user's choice would do.
    lista->setCurrentIndex(i);
    emit lista->activated(i);
    emit lista->textActivated(texto);
}

void ElegirQueContenga(QComboBox* lista, const QString& parte)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).contains(parte)) {
            Elegir(lista, lista->itemText(i));
            return;
        }
    throw Tropiezo(QStringLiteral("%1 no ofrece nada con «%2»").arg(lista->objectName(), parte));
}

void Responder(QMessageBox* caja, const QString& boton)
{
    // The button's text must match exactly.
    for (QAbstractButton* b : caja->buttons())
        if (b->text() == boton) {
            Clic(b);
            return;
        }
    throw Tropiezo(QStringLiteral("La caja «%1» no tiene el botón %2").arg(caja->text(), boton));
}

} // namespace q47::recorrido
