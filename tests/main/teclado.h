#pragma once
// Typing and pasting into a text box as an operator does. Typed text goes key by key (a character
// beyond Latin-1 arrives as the text of a key press, as an input method delivers it); pasted text goes
// to the clipboard, and Ctrl+V in the box replaces what the box held with it.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace q47::testing {

inline void Teclear(QWidget* caja, const QString& texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype n = texto[i].isHighSurrogate() ? 2 : 1;
        const QString c = texto.mid(i, n);
        if (n == 1 && c[0].unicode() < 128)
            QTest::keyClick(caja, c[0].toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_unknown, c, Qt::NoModifier);
        i += n - 1;
    }
}

inline void Pegar(QLineEdit* caja, const QString& texto)
{
    caja->selectAll();
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
}

// A text that reaches a box as a stranger would bring it, and the message that refuses it.
enum class Como { Tecleado, Pegado };
struct TextoRechazado {
    QLineEdit* caja;
    QString texto;
    Como como;
    const char* mensaje;
};

// The box's text replaced by `texto`, typed or pasted.
inline void Entrar(QLineEdit* caja, const QString& texto, Como como)
{
    if (como == Como::Pegado) {
        Pegar(caja, texto);
        return;
    }
    caja->clear();
    Teclear(caja, texto);
}

} // namespace q47::testing
