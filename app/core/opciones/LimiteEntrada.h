#pragma once
// The length limit of a text box that shows a stored setting: at most `maximo` characters can be typed
// or pasted (the excess of what was just inserted is dropped, as a box limit does), but a longer value
// the program puts in with Mostrar stays whole: opening and accepting a dialog never cuts a stored
// value. Shortening it is always possible. What the box holds is checked when the dialog is accepted.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace q47::core {

class LimiteEntrada : public QValidator {
public:
    // Installs itself as the box's validator.
    LimiteEntrada(QLineEdit* caja, int maximo);

    // Shows a stored value whole, whatever its length.
    void Mostrar(const QString& texto);

    int Maximo() const { return maximo_; }

    State validate(QString& texto, int& pos) const override;

private:
    QLineEdit* caja_;
    int maximo_;
    mutable qsizetype permitido_;
};

} // namespace q47::core
