/*
 * TestigoFotos records each window handed to Ventana while it has a folder: a counter numbers the
 * pictures, the window is grabbed to a PNG, and a text file with the same base name lists its
 * title, size, visible default buttons, focused control and the Tab order that OrdenTab collects
 * by walking the focus chain. Paso records nothing. Nombre labels the controls in that text, and
 * Archivo turns the window's name into the file name.
 */
#include "tools/q47tour/Fotos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QWindow>

namespace q47::recorrido {

namespace {

// The label is the object name, or the class name when there is none, plus a button's text in
// guillemets when it has any.
QString Nombre(const QWidget* w)
{
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" «%1»").arg(b->text());
    return n;
}

// A file name of the picture's name: letters, digits and hyphens.
QString Archivo(const QString& nombre)
{
    QString r;
    // Decomposing first splits an accent from its letter, and the accent is then dropped as a
    // non-ASCII character. "Conexión: datos" becomes "conexion-datos": the colon gives one hyphen,
    // and the blank after it adds none. Any other character, such as a dot, is dropped.
    for (const QChar c : nombre.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toLower();
        else if ((c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char(':')) && !r.endsWith(QLatin1Char('-')))
            r += QLatin1Char('-');
    return r;
}

} // namespace

QStringList OrdenTab(QWidget* ventana)
{
    QStringList orden;
    QWidget* w = ventana;
    // The 500-step cap ends the walk even if the chain never comes back to the window.
    for (int vueltas = 0; vueltas < 500; ++vueltas) {
        w = w->nextInFocusChain();
        // Reaching null or the window itself means the whole chain has been walked.
        if (!w || w == ventana)
            break;
        // A control's inner part that hands its focus to the control (a date box's text) is not a stop.
        if (w->window() == ventana && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            orden << Nombre(w);
    }
    return orden;
}

TestigoFotos::TestigoFotos(QString carpeta) : carpeta_(std::move(carpeta))
{
    if (!carpeta_.isEmpty())
        QDir().mkpath(carpeta_);
    reloj_.start();
}

void TestigoFotos::Paso(const QString& titulo)
{
    (void)titulo;
}

void TestigoFotos::Ventana(const QString& nombre, QWidget* ventana)
{
    if (carpeta_.isEmpty() || !ventana)
        return;
    ++fotos_;
    // With the third picture of a window named "Conexión", the base is "03-conexion", shared by
    // the .png and the .txt.
    const QString base = QDir(carpeta_).filePath(QStringLiteral("%1-%2").arg(fotos_, 2, 10, QLatin1Char('0')).arg(Archivo(nombre)));

    // On a real display the picture is what the screen shows, once the window has been painted there.
    QPixmap foto;
    // Under the X11 platform the picture is taken from the screen, frame included. It waits up to
    // 5 s for the window to be exposed and then 400 ms more for painting. Elsewhere the widget
    // renders itself.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (ventana->windowHandle())
            (void)QTest::qWaitForWindowExposed(ventana->windowHandle(), 5000);
        QTest::qWait(400);
        const QRect marco = ventana->frameGeometry();
        foto = ventana->screen()->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height());
    } else {
        foto = ventana->grab();
    }
    foto.save(base + QStringLiteral(".png"));

    QFile notas(base + QStringLiteral(".txt"));
    if (notas.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream t(&notas);
        t << "Ventana: " << ventana->objectName() << "  título «" << ventana->windowTitle() << "»  " << ventana->width() << "x"
          << ventana->height() << "\n";
        QStringList defecto;
        // Every visible default button is listed, so more than one shows up joined by commas.
        for (QPushButton* b : ventana->findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible())
                defecto << Nombre(b);
        t << "Botón por defecto: " << (defecto.isEmpty() ? QStringLiteral("(ninguno)") : defecto.join(QStringLiteral(", "))) << "\n";
        t << "Foco: " << (QApplication::focusWidget() ? Nombre(QApplication::focusWidget()) : QStringLiteral("(ninguno)")) << "\n";
        t << "Orden de Tab:\n";
        for (const QString& c : OrdenTab(ventana))
            t << "  " << c << "\n";
    }
}

} // namespace q47::recorrido
