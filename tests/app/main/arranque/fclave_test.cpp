// The login dialog, offscreen.
#include "app/core/Globals.h"
#include "app/core/Password.h"
#include "app/main/arranque/FClave.h"

#include "tests/main/hijo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace q47::app;
using q47test::Hijo;

namespace {

TEST(FClave, MuestraSusCamposConSusLimites)
{
    FClave d;
    // No title text: one blank, which a window manager shows as an empty title bar. (An empty title
    // reaches the window manager as the program's name: Qt fills it in.)
    EXPECT_EQ(d.windowTitle(), " ");
    EXPECT_EQ(Hijo<QLabel>(d, "Lbl0")->text(), "Usuario");
    EXPECT_EQ(Hijo<QLabel>(d, "Lbl1")->text(), "Clave");
    EXPECT_TRUE(Hijo<QLabel>(d, "Lbl0")->font().bold());
    EXPECT_EQ(Hijo<QLineEdit>(d, "Txt0")->maxLength(), 30);
    EXPECT_EQ(Hijo<QLineEdit>(d, "Txt1")->maxLength(), 20);
    EXPECT_EQ(Hijo<QLineEdit>(d, "Txt1")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Hijo<QPushButton>(d, "Cmd0")->text(), "&Aceptar");
    EXPECT_EQ(Hijo<QPushButton>(d, "Cmd1")->text(), "&Cancelar");
    EXPECT_TRUE(Hijo<QPushButton>(d, "Cmd0")->isDefault());
    EXPECT_NE(Hijo<QLabel>(d, "Image1")->pixmap().isNull(), true);
    EXPECT_TRUE(Hijo<QLineEdit>(d, "Txt0")->text().isEmpty());
}

TEST(FClave, AceptarEntregaLosTextosRecortadosEnMayusculasYRellenados)
{
    FClave d;
    d.show();
    Hijo<QLineEdit>(d, "Txt0")->setText(QStringLiteral("  ana peña "));
    QTest::keyClicks(Hijo<QLineEdit>(d, "Txt1"), "secreta");
    QTest::mouseClick(Hijo<QPushButton>(d, "Cmd0"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gUser, "ANA PEÑA" + std::string(22, ' '));
    EXPECT_EQ(gPassword, "SECRETA" + std::string(13, ' '));
}

TEST(FClave, EnterEnLaClaveAcepta)
{
    FClave d;
    d.show();
    QTest::keyClicks(Hijo<QLineEdit>(d, "Txt0"), "luis");
    QTest::keyClicks(Hijo<QLineEdit>(d, "Txt1"), "x");
    QTest::keyClick(Hijo<QLineEdit>(d, "Txt1"), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gUser.substr(0, 5), "LUIS ");
}

TEST(FClave, CancelarEscapeYElCierreDejanAmbosTextosEnBlanco)
{
    const std::vector<std::pair<const char*, std::function<void(FClave&)>>> formas = {
        {"&Cancelar", [](FClave& d) { QTest::mouseClick(d.findChild<QPushButton*>("Cmd1"), Qt::LeftButton); }},
        {"Escape", [](FClave& d) { QTest::keyClick(d.findChild<QLineEdit*>("Txt0"), Qt::Key_Escape); }},
        {"cierre de la ventana", [](FClave& d) { d.close(); }},
    };
    q47::core::EstadoPrograma estado;   // the login texts are the program's state, emptied at its end
    for (const auto& [que, cerrar] : formas) {
        gUser = "ANTES";
        gPassword = "ANTES";
        FClave d;
        d.show();
        QTest::keyClicks(d.findChild<QLineEdit*>("Txt0"), "ana");
        cerrar(d);
        EXPECT_FALSE(d.isVisible()) << que;
        EXPECT_EQ(d.result(), QDialog::Rejected) << que;
        EXPECT_EQ(gUser, std::string(30, ' ')) << que;
        EXPECT_EQ(gPassword, std::string(20, ' ')) << que;
    }
}

// What the dialog delivers for a typed password is what the user window hashed for the same typing:
// upper-casing may lengthen it past the box ("ß" gives "SS"); both cut it alike.
TEST(FClave, LaClaveEntregadaEsLaQueGuardoLaVentanaDeUsuarios)
{
    const QString ss = QStringLiteral("ß");
    for (const QString& tecleada : {ss + "abcdefghijklmnopqrs", "abcdefghijklmnopqrs" + ss, QString(20, ss[0]),
                                    ss + "abcdefghijklmnopq r", QStringLiteral(" clave ")}) {
        const std::string guardada = HashPassword(tecleada.toStdString());   // as the user window stores it
        FClave d;
        d.show();
        Hijo<QLineEdit>(d, "Txt0")->setText(QStringLiteral("ana"));
        Hijo<QLineEdit>(d, "Txt1")->setText(tecleada);
        QTest::mouseClick(Hijo<QPushButton>(d, "Cmd0"), Qt::LeftButton);
        EXPECT_EQ(QString::fromStdString(gPassword).size(), 20) << tecleada.toStdString();
        EXPECT_TRUE(CheckPassword(QString::fromStdString(gPassword).trimmed().toStdString(), guardada))
            << tecleada.toStdString() << " -> " << gPassword;
    }
}

TEST(FClave, NormalizarCortaYRellena)
{
    EXPECT_EQ(FClave::Normalizar(" abc ", 5), "ABC  ");
    EXPECT_EQ(FClave::Normalizar("abcdefgh", 5), "ABCDE");
    EXPECT_EQ(FClave::Normalizar("", 3), "   ");
    EXPECT_EQ(QString::fromStdString(FClave::Normalizar("ñandú", 30)).size(), 30);
}

} // namespace
