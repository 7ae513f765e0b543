/*
 * The report chooser dialog. The constructor builds the period box with two date pickers, the list
 * of reports, a message label and two buttons, then calls Form_Load to fill the texts, the rows
 * from Catalogo() and the dates from cfg_. "&Ver", or a double click on a row, runs VerInforme
 * under CmdVer_Click's error handler. VerInforme builds a frmReport, points its tables at the
 * folder's file, sets the selection and formula texts, rebuilds INF first for entries flagged
 * armaINF, lays out the first page and shows the viewer through mostrarVisor. cfg_ is read when
 * the dialog loads and written only after a viewer has been shown; msg_ carries ArmarINF's
 * progress.
 */
#include "app/hours/informes/FrmTarjeta.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/hours/informes/frmReport.h"
#include "app/hours/informes/ArmarINF.h"
#include "app/hours/informes/Catalogo.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace q47::hours {

using informes::Catalogo;
using informes::EntradaCatalogo;

// The widgets are all created here before Form_Load runs, because Form_Load sets their captions
// and reads the list's minimum width.
FrmTarjeta::FrmTarjeta(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent)
    : QDialog(parent), db_(db), cfg_(cfg), carpeta_(carpeta)
{
    setObjectName(QStringLiteral("FrmTarjeta"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);

    frm_[0] = new QGroupBox(this);
    frm_[0]->setObjectName(QStringLiteral("Frm0"));
    auto* periodo = new QGridLayout(frm_[0]);
    // Both pickers show dates in the regional short format.
    const QString formato = ui::Regional::current().shortDateFormat();
    // i = 0 puts label and "Desde" in grid columns 0 and 1; i = 1 puts label and "Hasta" in
    // columns 2 and 3.
    for (int i = 0; i < 2; ++i) {
        label1_[i] = new QLabel(frm_[0]);
        label1_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        ui::DateBox* picker = new ui::DateBox(frm_[0]);
        picker->setObjectName(i == 0 ? QStringLiteral("Desde") : QStringLiteral("Hasta"));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(formato);
        (i == 0 ? desde_ : hasta_) = picker;
        periodo->addWidget(label1_[i], 0, 2 * i);
        periodo->addWidget(picker, 0, 2 * i + 1);
    }
    desde_->setToolTip(QStringLiteral("Se procesarán los registros posteriores a esta fecha"));
    hasta_->setToolTip(QStringLiteral("Se procesarán los registros anteriores a esta fecha"));
    // Column 4 is empty; its stretch takes the spare width, so the four widgets stay packed to the
    // left.
    periodo->setColumnStretch(4, 1);
    raiz->addWidget(frm_[0]);

    frm_[1] = new QGroupBox(this);
    frm_[1]->setObjectName(QStringLiteral("Frm1"));
    auto* informes = new QVBoxLayout(frm_[1]);
    lstTipo_ = new QTreeWidget(frm_[1]);
    lstTipo_->setObjectName(QStringLiteral("LstTipo"));
    lstTipo_->setToolTip(QStringLiteral("Tipos de informes disponibles"));
    lstTipo_->setRootIsDecorated(false);
    lstTipo_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Form_Load uses this minimum width: a third of it is the least width of the name column, and
    // it only grows from here.
    lstTipo_->setMinimumSize(560, 170);
    informes->addWidget(lstTipo_);
    raiz->addWidget(frm_[1]);

    auto* shape2 = new QFrame(this);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setFrameShape(QFrame::HLine);
    shape2->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(shape2);

    auto* botones = new QHBoxLayout;
    msg_ = new QLabel(this);
    msg_->setObjectName(QStringLiteral("Msg"));
    botones->addWidget(msg_, 1);
    cmdVer_ = new QPushButton(this);
    cmdVer_->setObjectName(QStringLiteral("CmdVer"));
    cmdVer_->setToolTip(QStringLiteral("Ejecuta el informe seleccionado"));
    // Not auto-default, so getting focus does not make this button the one that Enter presses.
    cmdVer_->setAutoDefault(false);
    cmdSalir_ = new QPushButton(this);
    cmdSalir_->setObjectName(QStringLiteral("CmdSalir"));
    cmdSalir_->setToolTip(QStringLiteral("Cancela la emisión de informes"));
    cmdSalir_->setAutoDefault(false);
    botones->addWidget(cmdVer_);
    botones->addWidget(cmdSalir_);
    raiz->addLayout(botones);

    connect(cmdVer_, &QPushButton::clicked, this, [this] { CmdVer_Click(); });
    connect(cmdSalir_, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
    // A double click on a row opens that row's report.
    connect(lstTipo_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* fila) {
        // The row becomes current first, because VerInforme reads the current item and also
        // requires it to be selected.
        lstTipo_->setCurrentItem(fila);
        CmdVer_Click();
    });

    Form_Load();
}

void FrmTarjeta::Form_Load()
{
    setWindowTitle(QStringLiteral("Tarjeta"));
    frm_[0]->setTitle(QStringLiteral("Período a visualizar..."));
    frm_[1]->setTitle(QStringLiteral("Tarjetas/Informes"));
    label1_[0]->setText(QStringLiteral("Desde"));
    label1_[1]->setText(QStringLiteral("Hasta"));
    cmdVer_->setText(QStringLiteral("&Ver"));
    cmdSalir_->setText(QStringLiteral("&Salir"));

    lstTipo_->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Descripción")});
    // Each catalogue entry gets one row, with its number stored as item data. VerInforme reads it
    // back as a 1-based position in Catalogo(), so an entry's number must be its position plus
    // one.
    for (const EntradaCatalogo& e : Catalogo()) {
        auto* fila = new QTreeWidgetItem(lstTipo_);
        fila->setText(0, QString::fromUtf8(e.nombre));
        fila->setText(1, QString::fromUtf8(e.descripcion));
        fila->setData(0, Qt::UserRole, e.numero);
    }
    // Names and descriptions show whole: the name column a third of the list at least, the
    // description filling the rest, and the list as wide as its longest description needs.
    QHeaderView* cabecera = lstTipo_->header();
    cabecera->setStretchLastSection(true);
    lstTipo_->resizeColumnToContents(0);
    lstTipo_->resizeColumnToContents(1);
    const int margen = 16;
    // With the minimum width of 560 the floor is 186. A name column measured at 120 becomes 136
    // with the margin, so the floor of 186 wins.
    const int nombres = std::max(lstTipo_->minimumWidth() / 3, cabecera->sectionSize(0) + margen);
    cabecera->resizeSection(0, nombres);
    // For example, with names at 186, a description section of 400, a frame of 1 and a scroll bar
    // of 17, the total is 186 + 400 + 16 + 2 + 17 = 621. The list's minimum width then rises from
    // 560 to 621.
    const int necesario = nombres + cabecera->sectionSize(1) + margen + 2 * lstTipo_->frameWidth() +
                          lstTipo_->verticalScrollBar()->sizeHint().width();
    lstTipo_->setMinimumWidth(std::max(lstTipo_->minimumWidth(), necesario));

    // The pickers open on the stored working period.
    desde_->setDate(cfg_.Desde);
    hasta_->setDate(cfg_.Hasta);
    // The first row starts current and selected, so "&Ver" works at once. With an empty catalogue
    // topLevelItem(0) is null and no row is current.
    lstTipo_->setCurrentItem(lstTipo_->topLevelItem(0));
}

// Returns true unconditionally, so VerInforme never stops at this check.
bool FrmTarjeta::ValidarDatos()
{
    return true;
}

void FrmTarjeta::CmdSalir_Click()
{
    // Closing skips VerInforme's last steps, so cfg_ keeps its earlier period.
    close();
}

void FrmTarjeta::UbicarTablasReporte(frmReport& visor, const QString& archivo)
{
    // The path is carpeta_ joined with archivo, turned into text, and then set as the location of
    // every table of the viewer's report.
    informes::UbicarTablas(*visor.Report(), TextoDeRuta(FileInFolder(carpeta_, archivo.toStdString())));
}

// D and H are converted with toInt, so an 8-digit day text becomes the number with the same
// digits. The build runs under MostrarErrores, which clears msg_ before any error box is shown.
bool FrmTarjeta::ArmarINF(const QString& D, const QString& H)
{
    const bool armado = core::MostrarErrores(
        [&] {
            informes::ArmarINF(db_, FileInFolder(carpeta_, "TARINF.MDB"), D.toInt(), H.toInt(), [this](const QString& nombre) {
                ui::Ui::current().beep();
                msg_->setText(QStringLiteral("Procesando ") + nombre);
                // The repaint draws the label at once, because the build runs without going back
                // to the event loop between employees.
                msg_->repaint();
            });
        },
        {.antes = [this] { msg_->clear(); }});
    // The label is cleared on both paths, so no stale "Procesando" text is left once the build
    // ends.
    msg_->clear();
    return armado;
}

void FrmTarjeta::CmdVer_Click()
{
    // The busy pointer and the viewer are gone by the time the message shows.
    core::MostrarErrores([this] { VerInforme(); });
}

void FrmTarjeta::VerInforme()
{
    if (!ValidarDatos())
        return;
    QTreeWidgetItem* fila = lstTipo_->currentItem();
    // A row that is current but not selected counts as no choice.
    if (!fila || !fila->isSelected()) {
        ui::Ui::current().message("Debe Elegir una Tarjeta/Informe para Visualizar", "Error", ui::Icon::Critical,
                                  ui::Buttons::OkCancel);
        return;
    }
    // The row's stored number minus one indexes the catalogue; at() checks that index against the
    // catalogue's size.
    const EntradaCatalogo& e = Catalogo().at(std::size_t(fila->data(0, Qt::UserRole).toInt() - 1));
    const auto periodo = ui::confirmedPeriod(*desde_, *hasta_);
    // When confirmedPeriod returns nothing, VerInforme ends without building a report.
    if (!periodo)
        return;
    const auto [desde, hasta] = *periodo;

    // The busy pointer is held in an optional so it can be dropped early: before PrimeraPagina's
    // error box and before the viewer opens. An early return drops it through the destructor.
    std::optional<ui::BusyPointer> ocupado(std::in_place);
    const QString D = informes::TextoDia(desde);
    const QString H = informes::TextoDia(hasta);
    // The viewer is a local modal window; it and the report it owns are destroyed when this method
    // returns.
    frmReport visor(this);
    visor.viewer()->setGroupTreeVisible(false);
    // setReport takes ownership of the new report; its caption is replaced by the entry's title
    // two lines below.
    visor.setReport(informes::CrearInforme(QString::fromLatin1(e.layout), informes::DatosEmpresa::De(cfg_, carpeta_)));
    UbicarTablasReporte(visor, QString::fromLatin1(e.archivo));
    visor.setWindowTitle(QString::fromUtf8(e.titulo));
    const QString seleccion = informes::FormulaSeleccion(e, D, H);
    // An empty selection formula leaves the layout's own record selection unchanged.
    if (!seleccion.isEmpty())
        visor.Report()->setSelectionFormula(seleccion);
    // INF is rebuilt only for entries flagged armaINF. A failed build has already been shown, so
    // the method returns without opening the viewer.
    if (e.armaINF && !ArmarINF(D, H))
        return;
    // The formula fields get the company, its CUIT and the period texts, matched by name in upper
    // case.
    informes::PonerFormulas(*visor.Report(), informes::TextosFormulas(e, cfg_.Empresa, cfg_.CUIT, desde, hasta));
    // If the layout fails, the callback drops the busy pointer before the error box appears.
    if (!informes::PrimeraPagina(visor, [&] { ocupado.reset(); }))
        return;
    // The pointer returns to normal before the operator starts browsing the report.
    ocupado.reset();
    visor.ShowReport();
    // With the default MostrarModal this call blocks until the viewer closes, so the period is
    // stored only afterwards.
    mostrarVisor(visor);

    // The period shown becomes the working period once the viewer is closed.
    cfg_.Desde = desde;
    cfg_.Hasta = hasta;
}

} // namespace q47::hours
