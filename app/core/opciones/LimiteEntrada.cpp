/*
 * Caps typing at maximo_ while a longer value shown through Mostrar stays whole. permitido_ is the
 * live ceiling: Mostrar raises it before setText, and each validate resets it to the larger of
 * maximo_ and the box's current length, so deleting brings it back down toward maximo_.
 */
#include "app/core/opciones/LimiteEntrada.h"

#include <QLineEdit>

#include <algorithm>

namespace q47::core {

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
    const qsizetype exceso = texto.size() - permitido_;
    if (exceso > 0) {
        // Drop the excess of what was just inserted, just before the cursor.
        const qsizetype desde = std::max<qsizetype>(0, pos - exceso);
        // Only characters before the cursor are removed. Example: permitido_ 10, text of 13,
        // cursor 8: exceso 3, desde 5, quitar 3, so characters 5 to 7 go and the cursor lands on
        // 5.
        const qsizetype quitar = std::min<qsizetype>(exceso, pos - desde);
        texto.remove(desde, quitar);
        pos = static_cast<int>(desde);
        if (texto.size() > permitido_)
            texto.truncate(permitido_);
    }
    permitido_ = std::max<qsizetype>(maximo_, texto.size());
    return Acceptable;
}

} // namespace q47::core
