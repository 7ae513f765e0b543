#include "app/core/opciones/LimiteEntrada.h"

#include "platform/text/cp1252.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QMetaObject>

#include <algorithm>

namespace q47::core {

namespace {

bool cabeEnWindows1252(const QString& caracter)
{
    if (caracter.size() == 1 && caracter[0].isSurrogate())
        return false;
    const std::string utf8 = caracter.toStdString();
    return text::cp1252ToUtf8(text::utf8ToCp1252(utf8)) == utf8;
}

// Length in QChars of the character starting at `i` (2 for a surrogate pair).
qsizetype largoCaracter(const QString& t, qsizetype i)
{
    return t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

QString CaracterNoWindows1252(const QString& texto)
{
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = largoCaracter(texto, i);
        const QString c = texto.mid(i, n);
        if (!cabeEnWindows1252(c))
            return c;
        i += n;
    }
    return {};
}

LimiteEntrada::LimiteEntrada(QLineEdit* caja, int maximo)
    : QValidator(caja), caja_(caja), maximo_(maximo), permitido_(maximo)
{
    caja_->setValidator(this);
}

void LimiteEntrada::Mostrar(const QString& texto)
{
    permitido_ = std::max<qsizetype>(maximo_, texto.size());
    caja_->setText(texto);
}

QValidator::State LimiteEntrada::validate(QString& texto, int& pos) const
{
    QString rechazado;
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = largoCaracter(texto, i);
        if (cabeEnWindows1252(texto.mid(i, n))) {
            i += n;
            continue;
        }
        if (rechazado.isEmpty())
            rechazado = texto.mid(i, n);
        texto.remove(i, n);
        if (pos > i)
            pos -= static_cast<int>(std::min<qsizetype>(n, pos - i));
    }
    const qsizetype exceso = texto.size() - permitido_;
    if (exceso > 0) {
        // Drop the excess of what was just inserted, just before the cursor.
        const qsizetype desde = std::max<qsizetype>(0, pos - exceso);
        const qsizetype quitar = std::min<qsizetype>(exceso, pos - desde);
        texto.remove(desde, quitar);
        pos = static_cast<int>(desde);
        if (texto.size() > permitido_)
            texto.truncate(permitido_);
    }
    permitido_ = std::max<qsizetype>(maximo_, texto.size());
    if (!rechazado.isEmpty()) {
        const std::string mensaje = "Error: El carácter \"" + rechazado.toStdString() + "\" no está permitido.";
        QMetaObject::invokeMethod(
            const_cast<LimiteEntrada*>(this),
            [mensaje] { ui::Ui::current().message(mensaje, {}, ui::Icon::Critical); }, Qt::QueuedConnection);
    }
    return Acceptable;
}

} // namespace q47::core
