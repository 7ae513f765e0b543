/*
 * Dialog for viewing and editing an employee's processed days for one month. The operator picks a
 * legajo and a month, and CmdLeer_Click asks mmd_ for the days. The arrows move mmd_'s current
 * day, and MostrarDia copies that day into the labels and boxes. The first press of Editar enters
 * editing; the second gathers the boxes into a FormMMD and saves it through mmd_.Guardar.
 * editando_ and hayDatos_ decide what is enabled: while editing, the filter, navigation and Salir
 * are off. Every way of closing cancels a pending edit first.
 */
#include "app/hours/modificar/FrmMMD.h"

#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/PiezasVentana.h"
#include "app/staff/EntradasEmpleado.h"
#include "app/staff/FiltroLegajoMes.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace q47::hours {

namespace {

QLabel* Rotulo(const QString& texto, QWidget* padre)
{
    return new QLabel(texto, padre);
}

// A value label: sunken, as the day's read-only data.
QLabel* Valor(const char* nombre, const QString& ayuda, QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setToolTip(ayuda);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

} // namespace

// No employee is selected at first (index −1), so Visualizar beeps until one is picked. The edit
// frames start disabled and navigation off.
FrmMMD::FrmMMD(dao::Database& db, const QDate& mes, QWidget* parent) : QDialog(parent), mmd_(db)
{
    setObjectName("FrmMMD");
    Construir();
    fltMes_->setDate(mes);
    core::MostrarErrores([&] { cmbLeg_->addItems(staff::EntradasEmpleados(db)); });
    cmbLeg_->setCurrentIndex(-1);
    FinalizarEdicion();
    Navegacion(false);
}

FrmMMD::~FrmMMD() = default;

// Only 6, 7, 8, 9, 10 and 14 name a label. Any other index gives null.
QLabel* FrmMMD::D(int i) const
{
    switch (i) {
    case 6: return d6_;
    case 7: return d7_;
    case 8: return d8_;
    case 9: return d9_;
    case 10: return d10_;
    case 14: return d14_;
    default: return nullptr;
    }
}

void FrmMMD::Construir()
{
    setWindowTitle(QStringLiteral("Modificación de Datos Procesados"));
    setModal(true);

    const staff::FiltroLegajoMes filtro =
        staff::CrearFiltroLegajoMes(this, QStringLiteral("Seleccione el empleado a visualizar"),
                                    QStringLiteral("Seleccione el mes a editar"), QStringLiteral("&Visualizar"));
    cmbLeg_ = filtro.CmbLeg;
    fltMes_ = filtro.FltMes;
    cmdLeer_ = filtro.CmdLeer;
    ArmarDatos();
    ArmarLiquidacion();
    ArmarBanco();
    ArmarObservaciones();

    auto* horas = new QHBoxLayout;
    // fr_: 0 is the processed data, 1 the observations, 2 the settlement and 3 the hour bank.
    horas->addWidget(fr_[2], 1);
    horas->addWidget(fr_[3]);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtro.fila);
    principal->addWidget(fr_[0]);
    principal->addLayout(horas);
    principal->addWidget(fr_[1]);
    principal->addLayout(ArmarBotones());
    Conectar();
}

// The day as processing left it.
void FrmMMD::ArmarDatos()
{
    fr_[0] = new QGroupBox(QStringLiteral("Datos Resultantes del Proceso"), this);
    fr_[0]->setObjectName("Fr0");
    d8_ = Valor("D8", QStringLiteral("Fecha de cálculo"), fr_[0]);
    d7_ = Valor("D7", QStringLiteral("Día de la semana correspondiente a esta fecha"), fr_[0]);
    d6_ = Valor("D6", QStringLiteral("Número de tarjeta/touch utilizado"), fr_[0]);
    d9_ = Valor("D9", {}, fr_[0]);
    es_ = Valor("ES", QStringLiteral("Fichadas realizadas por el empleado"), fr_[0]);
    es_->setMinimumWidth(360);
    auto* datos = new QGridLayout(fr_[0]);
    datos->addWidget(Rotulo(QStringLiteral("Fecha"), fr_[0]), 0, 0);
    datos->addWidget(d8_, 0, 1);
    datos->addWidget(Rotulo(QStringLiteral("Dia"), fr_[0]), 0, 2);
    datos->addWidget(d7_, 0, 3);
    datos->addWidget(Rotulo(QStringLiteral("Tarjeta/Touch"), fr_[0]), 0, 4);
    datos->addWidget(d6_, 0, 5);
    datos->addWidget(Rotulo(QStringLiteral("Error"), fr_[0]), 1, 0);
    datos->addWidget(d9_, 1, 1, 1, 5);
    datos->addWidget(Rotulo(QStringLiteral("E1-S1.............EN-SN"), fr_[0]), 2, 0, 1, 6);
    datos->addWidget(es_, 3, 0, 1, 6);
}

// The settlement; the fifth box, the hour bank's, goes to its own frame.
void FrmMMD::ArmarLiquidacion()
{
    fr_[2] = new QGroupBox(QStringLiteral("Liquidación de Horas"), this);
    fr_[2]->setObjectName("Fr2");
    d14_ = Valor("D14", QStringLiteral("Horas realmente trabajadas"), fr_[2]);
    const char* const ayudas[] = {"Horas normales", "Horas extras al 50%", "Horas extras al 100%", "Horas en feriado",
                                  "Cuenta corriente de horas"};
    for (int i = 0; i < 5; ++i) {
        // hr_[4] starts as a child of the dialog and ArmarBanco moves it into fr_[3].
        // ArmarLiquidacion must therefore run first.
        hr_[i] = new QLineEdit(i < 4 ? fr_[2] : static_cast<QWidget*>(this));
        hr_[i]->setObjectName(QStringLiteral("HR%1").arg(i));
        hr_[i]->setToolTip(QString::fromUtf8(ayudas[i]));
        // Typed lengths: 5 for the four hour boxes, 6 for the bank.
        hr_[i]->setMaxLength(i < 4 ? 5 : 6);
        hr_[i]->setText(QString::fromLatin1(kHoraVacia));
        hr_[i]->setMaximumWidth(80);
    }
    auto* liquidacion = new QGridLayout(fr_[2]);
    const char* const rotulos[] = {"Horas Reales", "THN", "Extras A", "Extras B", "Hs. Feriado"};
    for (int i = 0; i < 5; ++i)
        liquidacion->addWidget(Rotulo(QString::fromUtf8(rotulos[i]), fr_[2]), 0, i);
    liquidacion->addWidget(d14_, 1, 0);
    for (int i = 0; i < 4; ++i)
        liquidacion->addWidget(hr_[i], 1, i + 1);
}

// The hour bank: its sign is a label that a click toggles.
void FrmMMD::ArmarBanco()
{
    fr_[3] = new QGroupBox(QStringLiteral("Cuenta Corriente de Horas"), this);
    fr_[3]->setObjectName("Fr3");
    hr_[4]->setParent(fr_[3]);
    d10_ = new QLabel(QStringLiteral("+"), fr_[3]);
    d10_->setObjectName("D10");
    d10_->setToolTip(QStringLiteral("Seleccione si son +/- (hs a favor o en contra)"));
    d10_->setAlignment(Qt::AlignCenter);
    d10_->setFrameShape(QFrame::StyledPanel);
    d10_->setFrameShadow(QFrame::Raised);
    // Its height matches the bank box, so the sign and the value line up.
    d10_->setFixedSize(28, hr_[4]->sizeHint().height());
    d10_->setCursor(Qt::PointingHandCursor);
    // Clicks on the sign reach eventFilter, which toggles it.
    d10_->installEventFilter(this);
    auto* banco = new QHBoxLayout(fr_[3]);
    banco->addWidget(d10_);
    banco->addWidget(hr_[4]);
    banco->addStretch(1);
}

void FrmMMD::ArmarObservaciones()
{
    fr_[1] = new QGroupBox(QStringLiteral("Observaciones"), this);
    fr_[1]->setObjectName("Fr1");
    txtObs_ = new QLineEdit(fr_[1]);
    txtObs_->setObjectName("TxtObs");
    txtObs_->setToolTip(QStringLiteral("Texto libre para agregar comentarios"));
    txtObs_->setMaxLength(100);
    auto* obs = new QVBoxLayout(fr_[1]);
    obs->addWidget(txtObs_);
}

QHBoxLayout* FrmMMD::ArmarBotones()
{
    cmdPrimero_ = core::Boton("CmdPrimero", QStringLiteral("|<"), this, QStringLiteral("Primero"));
    cmdAnterior_ = core::Boton("CmdAnterior", QStringLiteral("&<"), this, QStringLiteral("Anterior"));
    cmdSiguiente_ = core::Boton("CmdSiguiente", QStringLiteral("&>"), this, QStringLiteral("Siguiente"));
    cmdUltimo_ = core::Boton("CmdUltimo", QStringLiteral(">|"), this, QStringLiteral("Ultimo"));
    for (QPushButton* b : {cmdPrimero_, cmdAnterior_, cmdSiguiente_, cmdUltimo_})
        b->setMaximumWidth(40);
    lblCnt_ = new QLabel(this);
    lblCnt_->setObjectName("LblCnt");
    lblCnt_->setMinimumWidth(40);
    cmdEditar_ = core::Boton("CmdEditar", QStringLiteral("&Editar"), this, QStringLiteral("Modificar datos"));
    cmdCancelar_ = core::Boton("CmdCancelar", QStringLiteral("&Cancelar"), this, QStringLiteral("No grabar los cambios"));
    cmdSalir_ = core::Boton("CmdSalir", QStringLiteral("&Salir"), this, QStringLiteral("Salir"));
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {cmdPrimero_, cmdAnterior_, cmdSiguiente_, cmdUltimo_})
        botones->addWidget(b);
    botones->addWidget(lblCnt_);
    botones->addStretch(1);
    botones->addWidget(cmdEditar_);
    botones->addWidget(cmdCancelar_);
    botones->addWidget(cmdSalir_);
    return botones;
}

void FrmMMD::Conectar()
{
    connect(cmdLeer_, &QPushButton::clicked, this, &FrmMMD::CmdLeer_Click);
    connect(cmdPrimero_, &QPushButton::clicked, this, &FrmMMD::CmdPrimero_Click);
    connect(cmdAnterior_, &QPushButton::clicked, this, &FrmMMD::CmdAnterior_Click);
    connect(cmdSiguiente_, &QPushButton::clicked, this, &FrmMMD::CmdSiguiente_Click);
    connect(cmdUltimo_, &QPushButton::clicked, this, &FrmMMD::CmdUltimo_Click);
    connect(cmdEditar_, &QPushButton::clicked, this, &FrmMMD::CmdEditar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmMMD::CmdCancelar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &FrmMMD::CmdSalir_Click);
}

// The buttons that work on the query: enabled once a query found days, never while editing.
void FrmMMD::Navegacion(bool habilitada)
{
    // The flag is stored so that IniciarEdicion and FinalizarEdicion can reapply it. Editar stays
    // enabled while editing, because it is then the save button.
    hayDatos_ = habilitada;
    const bool activa = habilitada && !editando_;
    for (QPushButton* b : {cmdPrimero_, cmdAnterior_, cmdSiguiente_, cmdUltimo_})
        b->setEnabled(activa);
    cmdEditar_->setEnabled(habilitada);
}

void FrmMMD::IniciarEdicion()
{
    editando_ = true;
    cmdEditar_->setText(QStringLiteral("A&ctualizar"));
    cmdCancelar_->setEnabled(true);
    cmdSalir_->setEnabled(false);
    cmdLeer_->setEnabled(false);
    cmbLeg_->setEnabled(false);
    fltMes_->setEnabled(false);
    // Observations, settlement and bank become editable. fr_[0] always stays read-only.
    for (int i : {1, 2, 3})
        fr_[i]->setEnabled(true);
    txtObs_->setEnabled(true);
    Navegacion(hayDatos_);
}

void FrmMMD::FinalizarEdicion()
{
    editando_ = false;
    cmdEditar_->setText(QStringLiteral("&Editar"));
    cmdCancelar_->setEnabled(false);
    cmdSalir_->setEnabled(true);
    cmdLeer_->setEnabled(true);
    cmbLeg_->setEnabled(true);
    fltMes_->setEnabled(true);
    for (int i : {1, 2, 3})
        fr_[i]->setEnabled(false);
    txtObs_->setEnabled(false);
    Navegacion(hayDatos_);
}

void FrmMMD::Caja(int i, const QString& texto)
{
    // A stored value longer than the box allows for typing is still shown whole.
    hr_[i]->setMaxLength(std::max(i < 4 ? 5 : 6, static_cast<int>(texto.size())));
    hr_[i]->setText(texto);
}

void FrmMMD::MostrarDia()
{
    // Never overwrites what is being typed. Without a current day nothing changes.
    if (editando_ || !mmd_.HayDia())
        return;
    lblCnt_->clear();
    const DiaMMD& d = mmd_.Dia();
    es_->setText(QString::fromStdString(d.ES));
    d6_->setText(QString::fromStdString(d.TAR));
    d7_->setText(QString::fromStdString(d.DIA));
    // An invalid date shows as blank.
    d8_->setText(d.FEC.isValid() ? ui::Regional::current().formatDate(d.FEC) : QString());
    d9_->setText(QString::fromStdString(d.Error));
    d14_->setText(QString::fromStdString(d.HORE));
    const FormMMD form = mmd_.Form();
    for (int i = 0; i < 5; ++i)
        Caja(i, form.HR[static_cast<std::size_t>(i)]);
    d10_->setText(form.signo);
    txtObs_->setText(form.TxtObs);
}

void FrmMMD::CmdLeer_Click()
{
    if (editando_)
        return;
    Navegacion(false);
    if (cmbLeg_->currentIndex() < 0) {
        ui::Ui::current().beep();
        return;
    }
    // Without a confirmed month nothing is read.
    const std::optional<QDate> mes = fltMes_->confirmedDate();
    if (!mes)
        return;
    // Starts as LegajoIncorrecto so that, if Consultar fails and MostrarErrores reports it, the
    // method stops as it does for a wrong legajo.
    auto r = clsMMD::Consulta::LegajoIncorrecto;
    core::MostrarErrores([&] { r = mmd_.Consultar(staff::LegajoDeEntrada(cmbLeg_->currentText()), *mes); });
    if (r == clsMMD::Consulta::LegajoIncorrecto)
        return;
    // "0" marks a query that found no days. Otherwise the count label is cleared.
    lblCnt_->setText(r == clsMMD::Consulta::SinDatos ? QStringLiteral("0") : QString());
    if (r == clsMMD::Consulta::SinDatos)
        return;
    Navegacion(true);
    core::MostrarErrores([&] { MostrarDia(); });
}

// Applies one of clsMMD's moves to the current day and shows the result. It is ignored while
// editing or with no data.
void FrmMMD::Mover(void (clsMMD::*paso)())
{
    if (editando_ || !hayDatos_)
        return;
    (mmd_.*paso)();
    core::MostrarErrores([&] { MostrarDia(); });
}

void FrmMMD::CmdPrimero_Click() { Mover(&clsMMD::Primero); }
void FrmMMD::CmdAnterior_Click() { Mover(&clsMMD::Anterior); }
void FrmMMD::CmdSiguiente_Click() { Mover(&clsMMD::Siguiente); }
void FrmMMD::CmdUltimo_Click() { Mover(&clsMMD::Ultimo); }

void FrmMMD::CmdEditar_Click()
{
    if (!mmd_.HayDia() || !hayDatos_)
        return;
    // The first press only enters editing. The next one saves.
    if (!editando_) {
        IniciarEdicion();
        txtObs_->setFocus();
        return;
    }
    FormMMD form;
    for (int i = 0; i < 5; ++i)
        form.HR[static_cast<std::size_t>(i)] = hr_[i]->text();
    form.signo = d10_->text();
    form.TxtObs = txtObs_->text();
    bool guardado = false;
    core::MostrarErrores([&] {
        // A check or an answer that stops the save leaves the boxes as typed.
        FormMMD normal = form;
        // Before each question the boxes show the values Guardar is working with, so the operator
        // sees what is being asked about.
        const auto preguntar = [&](PreguntaMMD p) {
            for (int i = 0; i < 5; ++i)
                Caja(i, normal.HR[static_cast<std::size_t>(i)]);
            return PreguntarAlOperador(p);
        };
        guardado = mmd_.Guardar(normal, preguntar);
        // The boxes take the checked values when saved, or when Guardar changed them. Otherwise
        // they keep what was typed.
        if (guardado || normal.HR != form.HR)
            for (int i = 0; i < 5; ++i)
                Caja(i, normal.HR[static_cast<std::size_t>(i)]);
    });
    // A failed or refused save stays in edit mode.
    if (!guardado)
        return;
    FinalizarEdicion();
    core::MostrarErrores([&] { MostrarDia(); });
}

void FrmMMD::CmdCancelar_Click()
{
    if (!editando_)
        return;
    FinalizarEdicion();
    core::MostrarErrores([&] { MostrarDia(); });
}

void FrmMMD::CmdSalir_Click()
{
    // Drops a pending edit before closing; outside editing CmdCancelar_Click returns at once.
    CmdCancelar_Click();
    accept();
}

void FrmMMD::D_Click(int index)
{
    // Only the bank's sign toggles, and only while editing with its frame enabled.
    if (index != 10 || !editando_ || !fr_[3]->isEnabled())
        return;
    d10_->setText(d10_->text() == QLatin1String("-") ? QStringLiteral("+") : QStringLiteral("-"));
}

bool FrmMMD::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on the sign is consumed here; every other event goes on as usual.
    if (watched == d10_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        D_Click(10);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closing by the close box or Escape drops a pending edit first, as "&Salir" does.
void FrmMMD::reject()
{
    CmdCancelar_Click();
    QDialog::reject();
}

void FrmMMD::closeEvent(QCloseEvent* e)
{
    // Like reject: a pending edit is dropped before the window closes.
    CmdCancelar_Click();
    QDialog::closeEvent(e);
}

} // namespace q47::hours
