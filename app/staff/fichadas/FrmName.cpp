/*
 * Runs the punch editor dialog over a clsRegistros built from the database and the configuration.
 * The operator picks an employee entry and a month, Visualizar is asked for that legajo, and
 * CargarRegistros fills the list and keeps its rows in filas_ in the same order, so a list index
 * also indexes filas_. Adding is a two-step mode held in agregando_: the first click on the edit
 * button enables and prefills the detail controls, and the second hands them to Agregar.
 * AplicarEstado sets the buttons from that mode and from clsRegistros, so it is rerun when
 * agregando_ changes and after Visualizar.
 */
#include "app/staff/fichadas/FrmName.h"

#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/PiezasVentana.h"
#include "app/staff/EntradasEmpleado.h"
#include "app/staff/FiltroLegajoMes.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q47::staff {

namespace {

// List columns and their widths in twenty-seconds of the list's width: the columns keep these
// proportions within the list's width, so no horizontal scrolling is needed.
const char* const kColumnas[] = {"Fecha", "Hora", "Reloj", "Lector", "Tarjeta", "Tipo"};
// The widths are parts of 22: Fecha gets 4/22, about 18% of the list, and Tarjeta 6/22, about 27%.
// kSumaAnchos must stay the sum of kAnchos, or the fractions no longer fill the list's width.
constexpr int kAnchos[] = {4, 3, 2, 2, 6, 5};
constexpr int kSumaAnchos = 22;

} // namespace

FrmName::FrmName(dao::Database& db, const CCfgFile& cfg, QWidget* parent)
    : QDialog(parent), registros_(db, cfg)
{
    setObjectName("FrmName");
    Construir();

    // The month filter starts on the configuration's Hasta day.
    fltMes_->setDate(cfg.Hasta);
    core::MostrarErrores([&] {
        cmbLeg_->addItems(EntradasEmpleados(db));
        cmbLeg_->addItem(EntradaNoAsignados());
    });
    // No entry is selected at first, so reading is refused with a beep until the operator picks
    // one.
    cmbLeg_->setCurrentIndex(-1);
    // Starts in browse mode, with the detail controls disabled and prefilled.
    FinalizarEdicion();
}

FrmName::~FrmName() = default;

void FrmName::Construir()
{
    setWindowTitle(QStringLiteral("Registros"));
    setModal(true);
    const FiltroLegajoMes filtro = CrearFiltroLegajoMes(this, QStringLiteral("Seleccione el empleado a editar"),
                                                        QStringLiteral("Selecione el mes a editar"),
                                                        QStringLiteral("Visualizar"));
    cmbLeg_ = filtro.CmbLeg;
    fltMes_ = filtro.FltMes;
    cmdLeer_ = filtro.CmdLeer;
    ArmarRegistros();
    ArmarDetalle();

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtro.fila);
    // Stretch 1 gives any extra height to the list group; the detail group and the buttons keep
    // their size.
    principal->addWidget(frm_[0], 1);
    principal->addWidget(frm_[1]);
    principal->addLayout(ArmarBotones());
    // Connections are made last because they need the filter's read button and the buttons built
    // above.
    Conectar();
}

void FrmName::ArmarRegistros()
{
    frm_[0] = new QGroupBox(QStringLiteral("Registros"), this);
    frm_[0]->setObjectName("Frm1");
    lst_ = new QTreeWidget(frm_[0]);
    lst_->setObjectName("Lst");
    lst_->setToolTip(QStringLiteral("Registros existentes para este empleado y mes"));
    lst_->setRootIsDecorated(false);
    lst_->setUniformRowHeights(true);
    lst_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList columnas;
    for (const char* c : kColumnas)
        columnas << QString::fromUtf8(c);
    lst_->setHeaderLabels(columnas);
    std::vector<double> anchos;
    for (int a : kAnchos)
        anchos.push_back(static_cast<double>(a) / kSumaAnchos);
    core::ColumnasProporcionales(lst_, std::move(anchos));
    lst_->setMinimumSize(520, 260);
    lblCnt_ = new QLabel(frm_[0]);
    lblCnt_->setObjectName("LblCnt");
    lblCnt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* registros = new QVBoxLayout(frm_[0]);
    registros->addWidget(lst_);
    registros->addWidget(lblCnt_);
}

void FrmName::ArmarDetalle()
{
    frm_[1] = new QGroupBox(QStringLiteral("Detalle"), this);
    frm_[1]->setObjectName("Frm2");
    const char* const rotulos[] = {"Fecha", "Hora", "Reloj", "Lector"};
    auto* detalle = new QGridLayout(frm_[1]);
    for (int i = 0; i < 4; ++i) {
        lbl_[i] = new QLabel(QString::fromUtf8(rotulos[i]), frm_[1]);
        lbl_[i]->setObjectName(QStringLiteral("Lbl%1").arg(i));
        detalle->addWidget(lbl_[i], 0, i);
    }
    txtFec_ = new ui::DateBox(frm_[1]);
    txtFec_->setObjectName("TXTFec");
    txtFec_->setToolTip(QStringLiteral("Fecha en que se produjo la registración"));
    txtFec_->setDisplayFormat(ui::Regional::current().shortDateFormat());
    txtFec_->setCalendarPopup(true);
    txtHor_ = new QTimeEdit(frm_[1]);
    txtHor_->setObjectName("TxtHor");
    txtHor_->setToolTip(QStringLiteral("Hora de registración"));
    txtHor_->setDisplayFormat(QStringLiteral("HH:mm"));
    txtRel_ = new QLineEdit(frm_[1]);
    txtRel_->setObjectName("TxtRel");
    txtRel_->setToolTip(QStringLiteral("Número de Reloj"));
    txtRel_->setMaxLength(2);
    txtLec_ = new QLineEdit(frm_[1]);
    txtLec_->setObjectName("TxtLec");
    txtLec_->setToolTip(QStringLiteral("Número de Lector (20=E, 21=S)"));
    txtLec_->setMaxLength(2);
    txtFec_->setMinimumWidth(120);
    txtRel_->setMaximumWidth(60);
    txtLec_->setMaximumWidth(60);
    detalle->addWidget(txtFec_, 1, 0);
    detalle->addWidget(txtHor_, 1, 1);
    detalle->addWidget(txtRel_, 1, 2);
    detalle->addWidget(txtLec_, 1, 3);
    detalle->setColumnStretch(4, 1);
}

QHBoxLayout* FrmName::ArmarBotones()
{
    cmdReasignar_ = core::Boton("CmdReasignar", QStringLiteral("&Reasignar"), this);
    cmdEditar_ = core::Boton("CmdEditar", QStringLiteral("A&gregar"), this);
    cmdCancelar_ = core::Boton("CmdCancelar", QStringLiteral("&Cancelar"), this);
    cmdBorrar_ = core::Boton("CmdBorrar", QStringLiteral("&Borrar"), this);
    cmdSalir_ = core::Boton("CmdSalir", QStringLiteral("&Salir"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {cmdReasignar_, cmdEditar_, cmdCancelar_, cmdBorrar_, cmdSalir_})
        botones->addWidget(b);
    return botones;
}

void FrmName::Conectar()
{
    connect(cmdLeer_, &QPushButton::clicked, this, &FrmName::CmdLeer_Click);
    connect(cmdEditar_, &QPushButton::clicked, this, &FrmName::CmdEditar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmName::CmdCancelar_Click);
    connect(cmdBorrar_, &QPushButton::clicked, this, &FrmName::CmdBorrar_Click);
    connect(cmdReasignar_, &QPushButton::clicked, this, &FrmName::CmdReasignar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &FrmName::CmdSalir_Click);
    connect(lst_, &QTreeWidget::itemSelectionChanged, this, &FrmName::Lst_Click);
}

void FrmName::AplicarEstado()
{
    cmdEditar_->setText(agregando_ ? QStringLiteral("A&ctualizar") : QStringLiteral("A&gregar"));
    // While adding, the button confirms the punch and stays enabled; otherwise it is enabled only
    // when clsRegistros allows adding.
    cmdEditar_->setEnabled(agregando_ || registros_.PuedeAgregar());
    cmdCancelar_->setEnabled(agregando_);
    cmdBorrar_->setEnabled(!agregando_);
    cmdLeer_->setEnabled(!agregando_);
    cmdReasignar_->setVisible(registros_.NoAsignados());
    cmdReasignar_->setEnabled(!agregando_);
    DetalleHabilitado(agregando_);
}

void FrmName::DetalleHabilitado(bool habilitado)
{
    txtFec_->setEnabled(habilitado);
    txtHor_->setEnabled(habilitado);
    txtRel_->setEnabled(habilitado);
    txtLec_->setEnabled(habilitado);
}

void FrmName::ValoresDetalle()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    txtFec_->setDate(ahora.date());
    // Seconds are dropped so that the time handed to Agregar is exactly what the HH:mm picker
    // shows.
    txtHor_->setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    // The detail is prefilled with clock 01 and reader 20, the entry reader according to the
    // reader box's tooltip.
    txtRel_->setText(QStringLiteral("01"));
    txtLec_->setText(QStringLiteral("20"));
}

void FrmName::IniciarEdicion()
{
    agregando_ = true;
    // AplicarEstado runs first because a disabled date box cannot take the focus set below.
    AplicarEstado();
    ValoresDetalle();
    txtFec_->setFocus();
}

void FrmName::FinalizarEdicion()
{
    agregando_ = false;
    AplicarEstado();
    ValoresDetalle();
}

void FrmName::CmdLeer_Click()
{
    if (agregando_)
        return;
    if (cmbLeg_->currentIndex() < 0) {
        ui::Ui::current().beep();
        return;
    }
    const std::optional<QDate> mes = fltMes_->confirmedDate();
    if (!mes)
        return;
    core::MostrarErrores([&] {
        // A refusal from Visualizar leaves the buttons and the list as they were.
        if (!registros_.Visualizar(LegajoDeEntrada(cmbLeg_->currentText())))
            return;
        // The buttons are refreshed after Visualizar because AplicarEstado reads PuedeAgregar and
        // NoAsignados from registros_.
        AplicarEstado();
        CargarRegistros(*mes);
    });
}

void FrmName::CargarRegistros(const QDate& mes)
{
    ui::BusyPointer ocupado;
    // The rows are read before the list is cleared, so a read that throws leaves the previous list
    // and filas_ intact.
    std::vector<FilaRegistro> filas = registros_.CargarRegistros(mes);
    lst_->clear();
    filas_ = std::move(filas);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(filas_.size()));
    for (const FilaRegistro& f : filas_) {
        const TextosRegistro t = registros_.Textos(f);
        items << new QTreeWidgetItem(QStringList{t.Fecha, t.Hora, t.Reloj, t.Lector, t.Tarjeta, t.Tipo});
    }
    lst_->addTopLevelItems(items);
    if (!items.isEmpty())
        lst_->setCurrentItem(items.front());
    // Called directly so the counter is also cleared when the list comes back empty and no
    // selection signal fires.
    Lst_Click();
}

void FrmName::Lst_Click()
{
    QTreeWidgetItem* item = lst_->currentItem();
    if (!item || !item->isSelected()) {
        lblCnt_->clear();
        return;
    }
    // Position and count: the third of 12 rows shows "3/12".
    lblCnt_->setText(QStringLiteral("%1/%2").arg(lst_->indexOfTopLevelItem(item) + 1).arg(lst_->topLevelItemCount()));
}

void FrmName::CmdEditar_Click()
{
    if (!agregando_) {
        if (registros_.PuedeAgregar())
            IniciarEdicion();
        return;
    }
    const std::optional<QDate> fecha = txtFec_->confirmedDate();
    if (!fecha)
        return;
    core::MostrarErrores([&] {
        // Agregar may rewrite the clock and reader texts in form; they are copied back whether or
        // not it succeeds, so the boxes show what it checked.
        FormRegistro form{*fecha, txtHor_->time(), txtRel_->text(), txtLec_->text()};
        const bool agregado = registros_.Agregar(form);
        txtRel_->setText(form.TxtRel);
        txtLec_->setText(form.TxtLec);
        if (!agregado)
            return;
        FinalizarEdicion();
        // The list reloads the filter's month, not the month of the punch just added.
        CargarRegistros(fltMes_->date());
    });
}

void FrmName::CmdCancelar_Click()
{
    if (agregando_)
        FinalizarEdicion();
}

void FrmName::CmdBorrar_Click()
{
    if (agregando_)
        return;
    QTreeWidgetItem* item = lst_->currentItem();
    if (!item || !item->isSelected())
        return;
    const int fila = lst_->indexOfTopLevelItem(item);
    // The index must also fall inside filas_, which mirrors the list row for row.
    if (fila < 0 || fila >= static_cast<int>(filas_.size()))
        return;
    // Deletion goes ahead only on a Yes, which is also the dialog's default answer.
    if (ui::Ui::current().message("¿Confirma la Operación?", {}, ui::Icon::Exclamation, ui::Buttons::YesNo,
                                  ui::Answer::Yes) != ui::Answer::Yes)
        return;
    core::MostrarErrores([&] {
        if (registros_.Borrar(filas_[static_cast<std::size_t>(fila)]))
            CargarRegistros(fltMes_->date());
    });
}

void FrmName::CmdReasignar_Click()
{
    if (agregando_ || !registros_.NoAsignados())
        return;
    const std::optional<QDate> mes = fltMes_->confirmedDate();
    if (!mes)
        return;
    long long actualizados = 0;
    bool hecho = false;
    {
        // The busy pointer is scoped to this block so that it is restored before the result
        // message appears.
        ui::BusyPointer ocupado;
        // hecho is MostrarErrores' result; when it is false, neither the count message nor a
        // reload follows.
        hecho = core::MostrarErrores([&] { actualizados = registros_.Reasignar(*mes); }, {.icono = ui::Icon::None});
    }
    if (!hecho)
        return;
    // The count is shown in parentheses: 7 updated punches give "Actualizados: (7)".
    ui::Ui::current().message("Proceso Finalizado\nActualizados: (" + std::to_string(actualizados) + ")", {},
                              ui::Icon::Exclamation);
    core::MostrarErrores([&] { CargarRegistros(*mes); });
}

void FrmName::CmdSalir_Click()
{
    // A pending addition is cancelled before leaving, so the detail returns to browse mode.
    if (agregando_)
        CmdCancelar_Click();
    accept();
}

void FrmName::closeEvent(QCloseEvent* e)
{
    // Closing through the window frame cancels a pending addition just as Salir does.
    if (agregando_)
        CmdCancelar_Click();
    QDialog::closeEvent(e);
}

} // namespace q47::staff
