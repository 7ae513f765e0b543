/*
 * Builds the reading window around lectura_, which keeps the form's state: the two check boxes,
 * the read button's text and enabling, and four counters. DescargaDelPrograma gathers the
 * database, configuration, log, program folder and recorder model and number into the Descarga
 * that lectura_ runs with. The widgets mirror lectura_.form: lectura_ calls onEstado and
 * onContador, which copy form values into them, while check box toggles write straight back into
 * the form. The read button asks for a file only when no download runs and the file box is
 * checked, and the window refuses to close while a download runs.
 */
#include "app/staff/lectura/FLeer.h"

#include "app/core/AppFiles.h"
#include "app/core/CLogger.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace q47::staff {

Descarga DescargaDelPrograma(dao::Database& db, CCfgFile& cfg, CLogger* log, const std::string& carpeta,
                             const TReloj& reloj)
{
    Descarga d;
    d.db = &db;
    d.cfg = &cfg;
    // Without a logger d.log stays empty, so Descarga::Registrar writes nothing.
    if (log)
        d.log = [log](const QString& linea) { log->log(linea); };
    d.appPath = CarpetaConBarra(carpeta);
    d.modelo = reloj.Modelo;
    d.numero = reloj.Numero;
    return d;
}

FLeer::FLeer(rexalx::VelkorTR& tr, const TReloj& reloj, dao::Database& db, CCfgFile& cfg, CLogger* log,
             const std::string& carpeta, QWidget* parent)
    : FLeer(DescargaDelPrograma(db, cfg, log, carpeta, reloj), &tr, parent)
{
}

FLeer::FLeer(Descarga descarga, rexalx::VelkorTR* tr, QWidget* parent)
    : QDialog(parent), lectura_(std::move(descarga), tr)
{
    Construir();
    // The callbacks are set after Construir, because they touch the widgets, and before Cargar, so
    // any state Cargar reports reaches them.
    lectura_.onEstado = [this] { Mostrar(); };
    lectura_.onContador = [this](int i) { MostrarContador(i); };
    lectura_.Cargar();
    // Every counter is drawn once after loading, whether or not Cargar reported it.
    for (int i = 0; i < 4; ++i)
        MostrarContador(i);
}

FLeer::~FLeer() = default;

void FLeer::Construir()
{
    setObjectName("FLeer");
    setWindowTitle(QStringLiteral("Lectura de Registros"));
    setModal(true);
    setMinimumWidth(280);

    frm_ = new QGroupBox(QStringLiteral("Leer Registros"), this);
    frm_->setObjectName("Frm");
    chkArchivo_ = new QCheckBox(QStringLiteral("Archivo"), frm_);
    chkArchivo_->setObjectName("ChkArchivo");
    chkArchivo_->setToolTip(QStringLiteral("Pulse aqui si desea leer los registros desde un archivo"));
    chkEliminarDuplicados_ = new QCheckBox(QStringLiteral("Ignorar Duplicados"), frm_);
    chkEliminarDuplicados_->setObjectName("ChkEliminarDuplicados");
    chkEliminarDuplicados_->setToolTip(QStringLiteral("Pulse aqui si desea ignorar las lecturas duplicadas"));

    // Each row holds object name, title and tooltip; the row index is the counter index the
    // download reports (0 available, 1 read, 2 invalid, 3 stored).
    static const char* const titulos[4][3] = {
        {"LblTotal", "Total", "Total de registros disponibles"},
        {"LblLeidas", "Leídas", "Registros leidos"},
        {"LblError", "Erroneas", "Registros con error"},
        {"LblGrabadas", "Grabadas", "Registros incorporados al sistema"},
    };
    auto* grilla = new QGridLayout;
    const QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < 4; ++i) {
        auto* titulo = new QLabel(QString::fromUtf8(titulos[i][1]), frm_);
        titulo->setObjectName(QString::fromLatin1(titulos[i][0]));
        auto* contador = new QLabel(frm_);
        contador->setObjectName(QStringLiteral("LblC_%1").arg(i));
        contador->setFont(fija);
        contador->setToolTip(QString::fromUtf8(titulos[i][2]));
        contador->setFrameShape(QFrame::Panel);
        contador->setFrameShadow(QFrame::Sunken);
        contador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for six fixed-width digits plus 8 pixels for the sunken frame.
        contador->setMinimumWidth(QFontMetrics(fija).horizontalAdvance(QStringLiteral("000000")) + 8);
        grilla->addWidget(titulo, i, 0);
        grilla->addWidget(contador, i, 1);
        lblTitulo_[static_cast<std::size_t>(i)] = titulo;
        lblC_[static_cast<std::size_t>(i)] = contador;
    }
    grilla->setColumnStretch(2, 1);

    confLeer_ = new QPushButton(frm_);
    confLeer_->setObjectName("ConfLeer");
    confLeer_->setToolTip(QStringLiteral("Inicia la lectura de registros"));
    // With auto-default off on both buttons, Enter presses neither.
    confLeer_->setAutoDefault(false);
    cancLeer_ = new QPushButton(QStringLiteral("&Salir"), frm_);
    cancLeer_->setObjectName("CancLeer");
    cancLeer_->setToolTip(QStringLiteral("Cancela la lectura de registros"));
    cancLeer_->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(confLeer_);
    botones->addWidget(cancLeer_);

    // Everything, the buttons too, sits inside the frame.
    auto* cajaFrm = new QVBoxLayout(frm_);
    cajaFrm->addWidget(chkArchivo_);
    cajaFrm->addWidget(chkEliminarDuplicados_);
    cajaFrm->addLayout(grilla);
    cajaFrm->addLayout(botones);

    auto* caja = new QVBoxLayout(this);
    caja->addWidget(frm_);

    connect(confLeer_, &QPushButton::clicked, this, [this] { ConfLeer_Click(); });
    connect(cancLeer_, &QPushButton::clicked, this, [this] { close(); });
    // Mostrar's setChecked emits toggled only on a change, and that change stores the same value
    // back, so the two never loop.
    connect(chkArchivo_, &QCheckBox::toggled, this, [this](bool on) { lectura_.form.ChkArchivo = on; });
    connect(chkEliminarDuplicados_, &QCheckBox::toggled, this,
            [this](bool on) { lectura_.form.ChkEliminarDuplicados = on; });
}

void FLeer::Mostrar()
{
    const FormLeer& f = lectura_.form;
    chkArchivo_->setChecked(f.ChkArchivo);
    chkEliminarDuplicados_->setChecked(f.ChkEliminarDuplicados);
    confLeer_->setText(QString::fromStdString(f.ConfLeer));
    confLeer_->setEnabled(f.ConfLeerHabilitado);
    cancLeer_->setEnabled(f.CancLeerHabilitado);
}

void FLeer::MostrarContador(int i)
{
    QLabel* l = lblC_[static_cast<std::size_t>(i)];
    // Zero-padded to five digits: 42 shows as "00042"; larger values simply grow wider.
    l->setText(QStringLiteral("%1").arg(lectura_.form.LblC[static_cast<std::size_t>(i)], 5, 10, QLatin1Char('0')));
    // repaint draws at once rather than at the event loop's next turn; a hidden window is skipped.
    if (isVisible())
        l->repaint();
}

void FLeer::ConfLeer_Click()
{
    // The file is asked for here; a click while a download runs only asks it to stop.
    std::optional<std::string> archivo;
    if (!lectura_.Leyendo() && lectura_.form.ChkArchivo)
        archivo = PedirArchivo();
    lectura_.ConfLeer_Click(archivo);
}

std::optional<std::string> FLeer::PedirArchivo()
{
    ui::FileDialog dialogo;
    dialogo.title = "Abrir";
    dialogo.folder = lectura_.descarga().appPath;
    dialogo.fileName = kNombreArchivos;
    dialogo.filter = kFiltroArchivos;
    std::optional<std::string> archivo = ui::Ui::current().openFile(dialogo);
    // The preset name given back unchanged is no file chosen.
    if (archivo && std::filesystem::path(*archivo).filename() == kNombreArchivos)
        return std::nullopt;
    return archivo;
}

void FLeer::reject()
{
    // While a download runs the window stays: its command must end first.
    if (lectura_.Leyendo())
        return;
    QDialog::reject();
}

void FLeer::closeEvent(QCloseEvent* e)
{
    // The title bar's close is held back by the same check as Escape in reject.
    if (lectura_.Leyendo()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace q47::staff
