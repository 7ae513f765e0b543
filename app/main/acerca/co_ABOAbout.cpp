/*
 * Builds the About dialog on top of the splash picture, with labels placed by Rotulo at fixed
 * spots. The icon and the link label send their mouse events to eventFilter. A left-button release
 * on either one opens the site through Escritorio, and the pointer entering or moving over the
 * link underlines it. paintEvent draws the picture under everything, and the system-information
 * button and "Aceptar" close or act through their clicked signals.
 */
#include "app/main/acerca/co_ABOAbout.h"

#include "app/core/Frc.h"
#include "app/main/acerca/Escritorio.h"
#include "app/main/acerca/Rotulo.h"
#include "app/main/acerca/Version.h"
#include "app/main/acerca/frmSplash.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace q47::app {

// fondo_ is set in the initializer list, so the picture is loaded before setFixedSize reads its
// size.
co_ABOAbout::co_ABOAbout(QWidget* parent) : QDialog(parent), fondo_(frmSplash::Imagen())
{
    setObjectName("co_ABOAbout");
    setWindowTitle(QStringLiteral("Acerca de ..."));
    const QIcon icono = core::Frc::get().icon();
    setWindowIcon(icono);
    // The dialog is exactly the picture's size, so paintEvent's single drawPixmap at 0,0 covers it
    // with no gaps or scaling.
    setFixedSize(fondo_.size());
    setMouseTracking(true);

    const QColor azul(0x1d, 0x4e, 0x89), gris(0x33, 0x33, 0x33), blanco(Qt::white);

    picIcon_ = new QLabel(this);
    picIcon_->setObjectName("picIcon");
    picIcon_->setPixmap(icono.pixmap(40, 40));
    picIcon_->setGeometry(16, 16, 40, 40);
    picIcon_->setCursor(core::Frc::get().hand());
    picIcon_->setToolTip(QString::fromUtf8(kSitioWeb));
    // The filter sends the icon's mouse events to eventFilter, where a left click opens the site.
    picIcon_->installEventFilter(this);

    lblVersion_ = Rotulo(this, "lblVersion", TextoVersionAbout(VersionPrograma()), QRect(280, 104, 160, 22),
                         Qt::AlignRight | Qt::AlignVCenter, azul, 10, true);

    Label2_ = Rotulo(this, "Label2", QStringLiteral("www.q47win.example"), QRect(140, 142, 200, 22), Qt::AlignCenter, azul, 10);
    Label2_->setCursor(core::Frc::get().hand());
    // Mouse tracking makes MouseMove arrive with no button held, so eventFilter can underline the
    // link while the pointer moves over it.
    Label2_->setMouseTracking(true);
    Label2_->installEventFilter(this);

    lblDisclaimer_ = Rotulo(this, "lblDisclaimer",
                            QStringLiteral("Advertencia: este programa está protegido por las leyes de derechos de autor y por "
                                           "los tratados internacionales. Su reproducción o distribución no autorizadas, totales "
                                           "o parciales, pueden dar lugar a sanciones civiles y penales."),
                            QRect(24, 172, 432, 70), Qt::AlignLeft | Qt::AlignTop, gris, 8);
    lblDisclaimer_->setWordWrap(true);

    Label3_ = Rotulo(this, "Label3", frmSplash::TextoUbicacion(), QRect(14, 256, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, blanco, 9);
    Label1_ = Rotulo(this, "Label1", frmSplash::TextoOrigen(), QRect(14, 282, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, blanco, 9);

    cmdSysInfo_ = new QPushButton(QStringLiteral("&Info. del sistema..."), this);
    cmdSysInfo_->setObjectName("cmdSysInfo");
    cmdSysInfo_->setGeometry(240, 268, 140, 30);
    // With auto-default off, this button does not become the default when it has focus, so Enter
    // keeps going to cmdOK_.
    cmdSysInfo_->setAutoDefault(false);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &co_ABOAbout::StartSysInfo);

    cmdOK_ = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setGeometry(388, 268, 80, 30);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
}

void co_ABOAbout::StartSysInfo()
{
    Escritorio& escritorio = Escritorio::actual();
    const QString programa = escritorio.ProgramaInfoSistema();
    // An empty program name skips IniciarPrograma because of short-circuit evaluation. A failed
    // start leads to the same message.
    if (programa.isEmpty() || !escritorio.IniciarPrograma(programa))
        q47::ui::Ui::current().message("Información del sistema no disponible");
}

void co_ABOAbout::AbrirSitio() { Escritorio::actual().AbrirEnlace(QUrl(QString::fromUtf8(kSitioWeb))); }

void co_ABOAbout::Subrayar(bool si)
{
    QFont f = Label2_->font();
    // Returning early here keeps setFont from running on every MouseMove while the font is already
    // underlined.
    if (f.underline() == si)
        return;
    f.setUnderline(si);
    Label2_->setFont(f);
}

bool co_ABOAbout::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == Label2_ || obj == picIcon_) {
        // The site opens on the release of the left button only. Returning true stops the label
        // from handling the click itself.
        if (ev->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton) {
            AbrirSitio();
            return true;
        }
        // Both events underline the link, so it is underlined even when Enter was missed and the
        // first event seen is a move.
        if (obj == Label2_ && (ev->type() == QEvent::Enter || ev->type() == QEvent::MouseMove))
            Subrayar(true);
        if (obj == Label2_ && ev->type() == QEvent::Leave)
            Subrayar(false);
    }
    // Events this filter does not consume go on to QDialog's own filter.
    return QDialog::eventFilter(obj, ev);
}

void co_ABOAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, fondo_);
}

} // namespace q47::app
