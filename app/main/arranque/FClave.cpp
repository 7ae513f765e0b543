/*
 * Builds the login dialog in a grid: the icon, two label and field rows, and two buttons. Each
 * button's click goes to Cmd_Click with its index. Accepting normalizes both fields into gUser and
 * gPassword. Every rejection path goes through reject, which fills both with blanks.
 */
#include "app/main/arranque/FClave.h"

#include "app/core/Frc.h"
#include "app/core/Globals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q47::app {

FClave::FClave(QWidget* parent) : QDialog(parent)
{
    setObjectName("FClave");
    // No title text. An empty title would be filled with the program's name by Qt on its way to the
    // window manager; a single blank is shown as it is: an empty title bar.
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(core::Frc::get().icon());

    auto* grid = new QGridLayout(this);
    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    Image1_->setPixmap(core::Frc::get().icon().pixmap(48, 48));
    Image1_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The icon spans rows 0 and 1 of column 0, beside both fields.
    grid->addWidget(Image1_, 0, 0, 2, 1);

    const char* rotulos[2] = {"Usuario", "Clave"};
    const int largos[2] = {kLargoUsuario, kLargoClave};
    for (int i = 0; i < 2; ++i) {
        Lbl_[i] = new QLabel(QString::fromUtf8(rotulos[i]), this);
        Lbl_[i]->setObjectName(QStringLiteral("Lbl%1").arg(i));
        QFont negrita = Lbl_[i]->font();
        negrita.setBold(true);
        Lbl_[i]->setFont(negrita);
        Txt_[i] = new QLineEdit(this);
        Txt_[i]->setObjectName(QStringLiteral("Txt%1").arg(i));
        // The typed length is capped at the width the text is stored in: 30 for the user, 20 for
        // the password.
        Txt_[i]->setMaxLength(largos[i]);
        Txt_[i]->setMinimumWidth(200);
        Lbl_[i]->setBuddy(Txt_[i]);
        grid->addWidget(Lbl_[i], i, 1);
        grid->addWidget(Txt_[i], i, 2);
    }
    Txt_[1]->setEchoMode(QLineEdit::Password);

    auto* botones = new QHBoxLayout();
    botones->addStretch();
    const char* captions[2] = {"&Aceptar", "&Cancelar"};
    for (int i = 0; i < 2; ++i) {
        Cmd_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        Cmd_[i]->setObjectName(QStringLiteral("Cmd%1").arg(i));
        // Auto-default is off for both buttons and only Aceptar is the default, so Enter always
        // accepts.
        Cmd_[i]->setAutoDefault(false);
        botones->addWidget(Cmd_[i]);
        // The lambda captures i by value, so each button passes its own index.
        connect(Cmd_[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    Cmd_[0]->setDefault(true);
    grid->addLayout(botones, 2, 0, 1, 3);
    // The dialog is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
}

std::string FClave::Normalizar(const QString& texto, int ancho)
{
    // leftJustified pads with blanks up to ancho and does not cut. With ancho 30, a text that
    // NormalizarTexto makes "JUAN" becomes "JUAN" followed by 26 blanks.
    return QString::fromStdString(NormalizarTexto(texto.toStdString(), ancho)).leftJustified(ancho, ' ').toStdString();
}

void FClave::Cmd_Click(int index)
{
    if (index == 0) {
        // The globals are written before accept, so they are ready when exec returns to the
        // caller.
        gUser = Normalizar(Txt_[0]->text(), kLargoUsuario);
        gPassword = Normalizar(Txt_[1]->text(), kLargoClave);
        accept();
    } else {
        reject();
    }
}

// QDialog sends Cancelar, Escape and the close box through reject, so all three clear both texts
// to blanks of the full width.
void FClave::reject()
{
    gUser = std::string(kLargoUsuario, ' ');
    gPassword = std::string(kLargoClave, ' ');
    QDialog::reject();
}

} // namespace q47::app
