/*
 * Builds the frameless splash window from the resource picture. A local helper, Rotulo, creates
 * each label with its geometry, font and colour, and the constructor then sets the label's text.
 * The window is centred on the primary screen. Imagen, TextoUbicacion and TextoOrigen are static,
 * so other windows can reuse the picture and texts. setMessage repaints the progress line at once.
 */
#include "app/main/frmSplash.h"

#include "app/main/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

// Qt requires Q_INIT_RESOURCE to be used outside any namespace, hence this global helper.
static void iniciarRecursos()
{
    Q_INIT_RESOURCE(q47main);
}

namespace q47::app {

namespace {

// Creates a child label of padre at a fixed rectangle, with the given point size and boldness. Its
// text colour is set through the palette's WindowText role, which QLabel paints its text with. The
// text is left for the caller to set.
QLabel* Rotulo(QWidget* padre, const char* nombre, const QRect& lugar, Qt::Alignment alineacion, const QColor& color, int puntos,
               bool negrita = false)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setGeometry(lugar);
    l->setAlignment(alineacion);
    QFont f = l->font();
    f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

} // namespace

QPixmap frmSplash::Imagen()
{
    iniciarRecursos();
    // The resource is registered before the path is read, so the picture loads even on the first
    // call.
    return QPixmap(QStringLiteral(":/q47/splash.png"));
}

QString frmSplash::TextoUbicacion() { return QStringLiteral("Buenos Aires - República Argentina"); }
QString frmSplash::TextoOrigen() { return QStringLiteral("Industria Argentina"); }

// SplashScreen together with FramelessWindowHint gives a window with no title bar or border.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imagen_(Imagen())
{
    setObjectName("frmSplash");
    // The window takes the picture's size, so paintEvent's single drawPixmap covers it.
    setFixedSize(imagen_.size());

    const QColor azul(0x1d, 0x4e, 0x89), gris(0x33, 0x33, 0x33), blanco(Qt::white);
    Label1_ = Rotulo(this, "Label1", QRect(20, 142, 440, 28), Qt::AlignCenter, azul, 13, true);
    Label1_->setText(QStringLiteral("Sistema para Control de Tiempo y Asistencia"));
    LblNumber_ = Rotulo(this, "LblNumber", QRect(330, 104, 110, 22), Qt::AlignRight | Qt::AlignVCenter, azul, 10, true);
    LblNumber_->setText(TextoVersionSplash(VersionPrograma()));
    Lblmsg_ = Rotulo(this, "Lblmsg", QRect(20, 200, 440, 24), Qt::AlignCenter, gris, 10);
    // The progress line starts empty.
    Lblmsg_->setText(QString());
    lblCompany_ = Rotulo(this, "lblCompany", QRect(16, 270, 260, 34), Qt::AlignLeft | Qt::AlignVCenter, blanco, 9);
    lblCompany_->setText(TextoUbicacion());
    lblOrigen_ = Rotulo(this, "lblOrigen", QRect(284, 270, 180, 34), Qt::AlignRight | Qt::AlignVCenter, blanco, 9);
    lblOrigen_->setText(TextoOrigen());

    // When there is no primary screen the window stays put. Otherwise its centre moves to the
    // centre of the free area. With a 480 x 317 picture on (0,0,1920,1040), that gives (959,519)
    // minus (239,158), which is (720,361).
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void frmSplash::setMessage(const QString& Msg)
{
    Lblmsg_->setText(Msg);
    // repaint paints at once, because start-up's blocking work keeps the event loop from running.
    Lblmsg_->repaint();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, imagen_);
}

} // namespace q47::app
