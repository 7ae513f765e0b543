// The splash window and the About box, offscreen.
#include "app/main/acerca/Escritorio.h"
#include "app/main/acerca/Version.h"
#include "app/main/acerca/co_ABOAbout.h"
#include "app/main/acerca/frmSplash.h"
#include "platform/ui/scripted_ui.h"

#include "tests/main/hijo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace q47::app;
using q47test::Hijo;

namespace {

// --- frmSplash and version texts -------------------------------------------------------------------

TEST(Version, TextosDeLaVentanaInicialYDelAcercaDe)
{
    // The expected texts show how the two formats differ: the splash puts a dot only after the
    // major number, so {3,1,6} gives "3.16" and {3,1,12} gives "3.112", while the About text
    // separates all three parts.
    EXPECT_EQ(TextoVersionSplash({3, 1, 6}), "3.16");
    EXPECT_EQ(TextoVersionSplash({3, 1, 12}), "3.112");
    EXPECT_EQ(TextoVersionAbout({3, 1, 12}), "Versión 3.1.12");
    const Version v = VersionPrograma();
    // Rebuilds the dotted version from the fields of VersionPrograma and compares it with the
    // Q47_VERSION macro the build defines.
    EXPECT_EQ(QString("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision), QString(Q47_VERSION));
}

TEST(frmSplash, CargaSuImagenYSuVersionConElMensajeVacio)
{
    frmSplash s;
    // Both the window and its image are expected at 480 by 317.
    EXPECT_EQ(s.size(), QSize(480, 317));
    EXPECT_EQ(frmSplash::Imagen().size(), QSize(480, 317));
    EXPECT_EQ(Hijo<QLabel>(s, "Label1")->text(), "Sistema para Control de Tiempo y Asistencia");
    EXPECT_EQ(Hijo<QLabel>(s, "LblNumber")->text(), TextoVersionSplash(VersionPrograma()));
    // Lblmsg starts out empty and only gets text through setMessage.
    EXPECT_TRUE(Hijo<QLabel>(s, "Lblmsg")->text().isEmpty());
    EXPECT_FALSE(Hijo<QLabel>(s, "lblCompany")->text().isEmpty());
}

// Counts the paint events a widget receives.
class ContadorPintura : public QObject {
public:
    int n = 0;
    // Returning false lets every event still reach the label, so counting does not change how it
    // paints.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

TEST(frmSplash, SetMessagePintaElTextoEnElMomento)
{
    frmSplash s;
    s.show();
    // Showing the window and processing events first lets its initial paints happen before the
    // counter is installed; otherwise they would be counted and the check would pass without
    // setMessage painting anything.
    QApplication::processEvents();
    QLabel* msg = Hijo<QLabel>(s, "Lblmsg");
    ContadorPintura contador;
    msg->installEventFilter(&contador);
    s.setMessage("Cargando relojes...");
    // Painted inside the call, without going back to the event loop.
    EXPECT_GE(contador.n, 1);
    EXPECT_EQ(msg->text(), "Cargando relojes...");
}

// --- co_ABOAbout -----------------------------------------------------------------------------------

class EscritorioGuion : public Escritorio {
public:
    // Each hook records the call instead of acting on the desktop, and IniciarPrograma answers
    // with arranca so a test can make a launch succeed or fail.
    void AbrirEnlace(const QUrl& url) override { enlaces.push_back(url); }
    QString ProgramaInfoSistema() override { return programa; }
    bool IniciarPrograma(const QString& ruta) override
    {
        iniciados.push_back(ruta);
        return arranca;
    }
    std::vector<QUrl> enlaces;
    std::vector<QString> iniciados;
    QString programa;
    bool arranca = true;
};

TEST(co_ABOAbout, MuestraLaVersionYSusBotones)
{
    co_ABOAbout a;
    EXPECT_EQ(a.windowTitle(), "Acerca de ...");
    EXPECT_EQ(Hijo<QLabel>(a, "lblVersion")->text(), TextoVersionAbout(VersionPrograma()));
    EXPECT_EQ(Hijo<QPushButton>(a, "cmdOK")->text(), "Aceptar");
    EXPECT_EQ(Hijo<QPushButton>(a, "cmdSysInfo")->text(), "&Info. del sistema...");
    EXPECT_EQ(Hijo<QLabel>(a, "Label2")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Hijo<QLabel>(a, "picIcon")->pixmap().isNull());
    EXPECT_EQ(a.size(), QSize(480, 317));
}

TEST(co_ABOAbout, ElEnlaceYElIconoAbrenElSitio)
{
    EscritorioGuion e;
    // While uso lives, the dialog's desktop calls go to e.
    EscritorioEnUso uso(e);
    co_ABOAbout a;
    a.show();
    QTest::mouseClick(Hijo<QLabel>(a, "Label2"), Qt::LeftButton);
    QTest::mouseClick(Hijo<QLabel>(a, "picIcon"), Qt::LeftButton);
    // ASSERT stops the test here, so the indexing below never runs on a shorter vector.
    ASSERT_EQ(e.enlaces.size(), 2u);
    EXPECT_EQ(e.enlaces[0], QUrl(co_ABOAbout::kSitioWeb));
    EXPECT_EQ(e.enlaces[1], QUrl(co_ABOAbout::kSitioWeb));
}

TEST(co_ABOAbout, ElEnlaceSeSubrayaMientrasElPunteroEstaEncima)
{
    co_ABOAbout a;
    a.show();
    QLabel* l = Hijo<QLabel>(a, "Label2");
    // The Enter and Leave events are sent straight to the label, so no pointer has to move.
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(l, &entra);
    EXPECT_TRUE(l->font().underline());
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(l, &sale);
    EXPECT_FALSE(l->font().underline());
}

TEST(co_ABOAbout, InformacionDelSistema)
{
    q47::ui::ScriptedUi ui;
    // While usar lives, message boxes are recorded in ui instead of being shown.
    q47::ui::ScopedUi usar(ui);
    EscritorioGuion e;
    EscritorioEnUso uso(e);
    co_ABOAbout a;

    // With no system information program given, the result is one Ok message and no launch.
    a.StartSysInfo();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Información del sistema no disponible");
    EXPECT_EQ(ui.messages()[0].buttons, q47::ui::Buttons::Ok);
    EXPECT_TRUE(e.iniciados.empty());

    // Clearing the recorded messages makes the counts below start again from zero.
    ui.clear();
    e.programa = "/usr/bin/hardinfo";
    QTest::mouseClick(Hijo<QPushButton>(a, "cmdSysInfo"), Qt::LeftButton);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(e.iniciados, (std::vector<QString>{"/usr/bin/hardinfo"}));

    // The click above added no message, so the single message expected next can only come from the
    // failed launch.
    e.arranca = false;
    a.StartSysInfo();
    EXPECT_EQ(ui.messages().size(), 1u);
}

} // namespace
