/*
 * Builds the frameless splash window. It loads the picture from the resource file, places the
 * name, version, progress, location and origin labels at fixed spots, and centres the window on
 * the primary screen. Imagen, TextoUbicacion and TextoOrigen are static, so the About box can
 * reuse the same picture and texts.
 */
#include "app/main/acerca/frmSplash.h"

#include "app/main/acerca/Rotulo.h"
#include "app/main/acerca/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

// Qt requires Q_INIT_RESOURCE to be used outside any namespace, so it is wrapped in this global
// helper.
static void iniciarRecursos()
{
    Q_INIT_RESOURCE(q47main);
}

namespace q47::app {

QPixmap frmSplash::Imagen()
{
    // The resource is registered before the path is read, so the picture loads even when nothing
    // else has registered it.
    iniciarRecursos();
    return QPixmap(QStringLiteral(":/q47/splash.png"));
}

QString frmSplash::TextoUbicacion() { return QStringLiteral("Buenos Aires - República Argentina"); }
QString frmSplash::TextoOrigen() { return QStringLiteral("Industria Argentina"); }

// SplashScreen together with FramelessWindowHint shows the window with no title bar or border.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imagen_(Imagen())
{
    setObjectName("frmSplash");
    setFixedSize(imagen_.size());

    const QColor azul(0x1d, 0x4e, 0x89), gris(0x33, 0x33, 0x33), blanco(Qt::white);
    Label1_ = Rotulo(this, "Label1", QStringLiteral("Sistema para Control de Tiempo y Asistencia"), QRect(20, 142, 440, 28),
                     Qt::AlignCenter, azul, 13, true);
    LblNumber_ = Rotulo(this, "LblNumber", TextoVersionSplash(VersionPrograma()), QRect(330, 104, 110, 22),
                        Qt::AlignRight | Qt::AlignVCenter, azul, 10, true);
    // Lblmsg_ starts empty and is later filled by setMessage.
    Lblmsg_ = Rotulo(this, "Lblmsg", QString(), QRect(20, 200, 440, 24), Qt::AlignCenter, gris, 10);
    lblCompany_ = Rotulo(this, "lblCompany", TextoUbicacion(), QRect(16, 270, 260, 34), Qt::AlignLeft | Qt::AlignVCenter, blanco, 9);
    lblOrigen_ = Rotulo(this, "lblOrigen", TextoOrigen(), QRect(284, 270, 180, 34), Qt::AlignRight | Qt::AlignVCenter, blanco, 9);

    // When there is no primary screen, the window stays where it is. Otherwise its centre goes to
    // the centre of the free area: a 480 x 317 picture on a free area of (0,0,1920,1040) gives
    // centres (959,519) and (239,158), so the window moves to (720,361).
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void frmSplash::setMessage(const QString& Msg)
{
    Lblmsg_->setText(Msg);
    // repaint draws at once rather than waiting for the event loop, which start-up's blocking work
    // would otherwise hold up.
    Lblmsg_->repaint();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, imagen_);
}

} // namespace q47::app
