#pragma once
// Typing rules of a text box whose value goes to one of the program's Windows-1252 files.
//
// - At most `maximo` characters can be typed or pasted (the excess of what was just inserted is
//   dropped, as a box limit does), but a longer value the program puts in with Mostrar stays whole:
//   opening and accepting a dialog never cuts a stored value. Shortening it is always possible.
// - Characters that Windows-1252 cannot hold are refused at entry: they are dropped and the operator
//   is told with a message.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace q47::core {

// The first character of `texto` that Windows-1252 cannot hold; empty when every one can.
QString CaracterNoWindows1252(const QString& texto);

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
