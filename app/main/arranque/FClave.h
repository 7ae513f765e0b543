#pragma once
// FClave: the login dialog. Asks for a user name and a password and hands them to start-up through
// gUser (30 characters) and gPassword (20 characters), each as the user window stores it (blanks
// around removed, upper case, cut to its width: NormalizarTexto) and padded with blanks. It checks
// nothing itself. "&Cancelar", Escape and the close box
// all leave both texts blank, which start-up reads as giving up.

#include "app/core/Password.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace q47::app {

class FClave : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLargoUsuario = ::kLargoUsuario;
    static constexpr int kLargoClave = ::kLargoClave;

    explicit FClave(QWidget* parent = nullptr);

    // A typed text as the dialog hands it on: NormalizarTexto at `ancho`, padded with blanks to `ancho`.
    static std::string Normalizar(const QString& texto, int ancho);

    void Cmd_Click(int index);
    void reject() override;

private:
    QLabel* Lbl_[2];
    QLineEdit* Txt_[2];
    QLabel* Image1_;
    QPushButton* Cmd_[2];
};

} // namespace q47::app
