/*
 * Builds the main window in two stages. The constructor assembles the widgets: clock bar, gradient
 * panel with company name and lines, command buttons, clock labels, and a status bar with a
 * one-second timer. Cargar then fills them from gCfg and gRelojes. The clock bar's current item
 * picks the recorder: MostrarRelojActual shows its texts, hands its settings to the shared clock
 * control, stores the item in gCfg->RelojActivo and enables or disables the recorder commands.
 * Every command button goes through btnMnu_Click, which opens the window kVentanas builds or runs
 * the erase or exit itself, while enCurso_ blocks re-entry; closing runs Terminar once.
 */
#include "app/main/principal/FormP.h"

#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/Frc.h"
#include "app/core/Globals.h"
#include "app/core/PiezasVentana.h"
#include "app/core/Tarjeta.h"
#include "app/core/opciones/Fconfig.h"
#include "app/core/usuarios/FrmUsu.h"
#include "app/hours/depura/FrmDepura.h"
#include "app/hours/exportacion/FExport.h"
#include "app/hours/informes/FrmTarjeta.h"
#include "app/hours/informes/xPrint.h"
#include "app/hours/modificar/FrmMMD.h"
#include "app/hours/proceso/FProceso.h"
#include "app/main/principal/ButtnBar.h"
#include "app/main/principal/SeleccionReloj.h"
#include "app/main/acerca/co_ABOAbout.h"
#include "app/staff/feriados/FRMFER.h"
#include "app/staff/empleados/FrmEmp.h"
#include "app/staff/fichadas/FrmName.h"
#include "app/staff/lectura/FLeer.h"
#include "app/staff/lectura/FTime.h"
#include "app/staff/reloj/ComandosReloj.h"
#include "clocklink/VelkorTR.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace q47::app {

namespace {

// One button's texts. An '&' in the caption marks its keyboard mnemonic; eventFilter also copies
// the tooltip into the first status panel.
struct DatosComando {
    const char* caption;
    const char* tooltip;
};

// Captions and tooltips by button index.
constexpr std::array<DatosComando, kNumComandos> kComandos = {{
    {"&Configuración", "Opciones del programa"},
    {"&Usuarios", "Usuarios que ingresan al sistema"},
    {"&Empleados", "Datos de los Empleados"},
    {"&Registros", "Permite editar los registros almacenados"},
    {"&Ver Tarjetas", "Procesa los registros y visualiza la tarjeta"},
    {"&Depurar", "Borra las registraciones de un mes dado"},
    {"&Leer Reloj", "Graba en la PC los registros que contiene el reloj"},
    {"&Fecha y Hora", "Actualiza la fecha y hora del reloj"},
    {"&Borrar Reloj", "Borra los registros que contiene el reloj"},
    {"&Salir", "Termina la ejecución del Programa"},
    {"&?", "Acerda de Q47Win..."},
    {"F&eriados", "Definición de días Feriados"},
    {"E&xportar", "Exportar registros a un archivo"},
    {"&Modificar ", "Modificar las horas computadas"},
    {"&Procesar", "Procesar los registros para calcular horas trabajadas"},
}};

using Ventana = std::unique_ptr<QDialog>;

// The configuration object the windows are given; start-up creates it before this window.
CCfgFile& cfg()
{
    // The throw reaches the click inside MostrarErrores in AbrirVentana, so the error is shown and
    // no window opens.
    if (!gCfg)
        throw core::AppError("No hay configuración cargada.");
    return *gCfg;
}

using Fabrica = Ventana (*)(FormP&);

// The window each command opens: shown modal without an owner, discarded when it closes, so the next
// click opens a fresh one. "Borrar Reloj" and "Salir" open none: btnMnu_Click runs them itself.
const std::array<Fabrica, kNumComandos> kVentanas = {
    /* kConfiguracion */ [](FormP& f) -> Ventana {
        // The callback rebuilds the clock bar, so clocks changed in the configuration appear in
        // the bar as soon as the dialog applies them.
        return std::make_unique<core::Fconfig>(cfg(), gRelojes, gReloj, AppPath, [&f] { f.CargarProgramas(); });
    },
    /* kUsuarios  */ [](FormP&) -> Ventana { return std::make_unique<core::FrmUsu>(gDb); },
    /* kEmpleados */ [](FormP&) -> Ventana {
        auto empleados = std::make_unique<staff::FrmEmp>(gDb, core::ModoTarjeta::De(cfg()));
        // "Imprimir": the employee list window, modal over the employee window.
        empleados->AsignarImprimir([](QWidget* padre) {
            // Lives on the stack; exec blocks until the list closes, over the window passed as
            // padre.
            hours::xPrint lista(gDb, cfg(), AppPath, padre);
            lista.exec();
        });
        return empleados;
    },
    /* kRegistros */ [](FormP&) -> Ventana { return std::make_unique<staff::FrmName>(gDb, cfg()); },
    /* kVerTarjetas */ [](FormP&) -> Ventana { return std::make_unique<hours::FrmTarjeta>(gDb, cfg(), AppPath); },
    /* kDepurar   */ [](FormP&) -> Ventana { return std::make_unique<hours::FrmDepura>(gDb, cfg(), AppPath); },
    /* kLeerReloj */ [](FormP& f) -> Ventana {
        // Leer Reloj is enabled only while relojUsable_ holds, which MostrarRelojActual sets only
        // when the current item has a clock with settings.
        return std::make_unique<staff::FLeer>(core::Frc::get().Tr(), *f.RelojActual(), gDb, cfg(), gLog, AppPath);
    },
    /* kFechaHora */ [](FormP&) -> Ventana { return std::make_unique<staff::FTime>(core::Frc::get().Tr()); },
    /* kBorrarReloj   (no window) */ nullptr,
    /* kSalir         (no window) */ nullptr,
    /* kAcercaDe  */ [](FormP&) -> Ventana { return std::make_unique<co_ABOAbout>(); },
    /* kFeriados */ [](FormP&) -> Ventana { return std::make_unique<staff::FRMFER>(gDb); },
    /* kExportar */ [](FormP&) -> Ventana { return std::make_unique<hours::FExport>(gDb, cfg(), AppPath); },
    /* kModificar */ [](FormP&) -> Ventana { return std::make_unique<hours::FrmMMD>(gDb, cfg().Hasta); },
    /* kProcesar  */ [](FormP&) -> Ventana { return std::make_unique<hours::FProceso>(gDb, cfg()); },
};

// The windows DescargarFormularios closes, in its order.
constexpr const char* kFormularios[] = {"FrmUsu",     "FrmEmp", "FrmName", "co_ABOAbout", "FClave",
                                        "Fconfig",    "FLeer",  "fReloj",  "FrmDepura",   "FrmMMD",
                                        "FrmTarjeta", "FTime",  "xPrint"};

// The three commands that talk to the recorder; ActualizarComandos disables them while the
// selected clock is not usable.
bool esDeReloj(int index) { return index == kLeerReloj || index == kFechaHora || index == kBorrarReloj; }

// The fixed status text, shown whenever the pointer is not over a command button.
const char* kTextoVentana = "Q47Win - Control de asistencia del personal";

} // namespace

bool FormP::ComandoDisponible(int index)
{
    if (index < 0 || index >= kNumComandos)
        return false;
    // Every index from 0 to 14 passes: the erase and exit commands by name, and all others through
    // their non-null factory.
    return index == kBorrarReloj || index == kSalir || kVentanas[static_cast<std::size_t>(index)] != nullptr;
}

// Builds the widgets through the SinCargar constructor and then loads; a derived window uses the
// SinCargar path and calls Cargar itself.
FormP::FormP(QWidget* parent) : FormP(parent, SinCargar{})
{
    Cargar();
}

FormP::FormP(QWidget* parent, SinCargar) : QMainWindow(parent)
{
    ArmarVentana();
}

FormP::~FormP() = default;

void FormP::ArmarVentana()
{
    setObjectName("FormP");
    auto* central = new QWidget(this);
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    bbar_ = new ButtnBar(central);
    // The bar never selects on a click, so BBar_Click does the selecting.
    connect(bbar_, &ButtnBar::Click, this, &FormP::BBar_Click);
    h->addWidget(bbar_);
    // Creates p1_, so it must run before p1_ is added to h and before the layout is set on p1_.
    ArmarPanel(central);
    h->addWidget(p1_, 1);
    setCentralWidget(central);

    // Top to bottom: header, then the command grid held to the left by a stretch, then a stretch
    // that keeps everything at the top.
    auto* v = new QVBoxLayout(p1_);
    v->setContentsMargins(16, 10, 16, 10);
    v->setSpacing(0);
    ArmarEncabezado(v);
    ArmarComandos();
    auto* fijo = new QHBoxLayout;
    fijo->addLayout(UbicarComandos());
    fijo->addStretch(1);
    v->addLayout(fijo);
    v->addStretch(1);
    ArmarBarraEstado();

    resize(720, 560);
}

// The panel beside the clock bar, with the look of its company name, lines and command buttons.
void FormP::ArmarPanel(QWidget* central)
{
    p1_ = new QWidget(central);
    p1_->setObjectName("P1");
    p1_->setAttribute(Qt::WA_StyledBackground, true);
    p1_->setMouseTracking(true);
    // The filter on the panel lets eventFilter restore the fixed status text over bare panel;
    // mouse tracking delivers moves without a button held.
    p1_->installEventFilter(this);
    p1_->setStyleSheet(QStringLiteral(
        "QWidget#P1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #eef3f8, stop:1 #d4dfea); }"
        "QLabel#LblEmpresa { color: #14325a; font-size: 22pt; font-weight: bold; }"
        "QLabel[reloj=\"true\"] { color: #14325a; font-weight: bold; padding-left: 6px; }"
        "QFrame[linea=\"true\"] { background: #14325a; }"
        "QPushButton[comando=\"true\"] { color: white; font-weight: bold; text-align: left;"
        "  padding: 4px 10px; border: 2px outset #7d9cc0; border-radius: 3px;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f79a8, stop:1 #2a4d78); }"
        "QPushButton[comando=\"true\"]:pressed { border-style: inset; background: #23446b; }"
        "QPushButton[comando=\"true\"][sobre=\"true\"] { color: #ff3b3b; text-decoration: underline; }"
        "QPushButton[comando=\"true\"]:disabled { color: #56616d; border: 2px solid #aab5c1;"
        "  background: #c5ced8; }"));
}

// The company name over four lines.
void FormP::ArmarEncabezado(QVBoxLayout* v)
{
    lblEmpresa_ = new QLabel(p1_);
    lblEmpresa_->setObjectName("LblEmpresa");
    lblEmpresa_->setMinimumWidth(10);
    v->addWidget(lblEmpresa_);
    v->addSpacing(4);
    // The first line is 3 pixels thick and the other three are 1.
    const int grosor[] = {3, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        auto* linea = new QFrame(p1_);
        linea->setObjectName(QStringLiteral("Line1_%1").arg(i));
        linea->setProperty("linea", true);
        linea->setFixedHeight(grosor[i]);
        v->addWidget(linea);
        v->addSpacing(2);
    }
    v->addSpacing(14);
}

// The fifteen command buttons and the three labels of the selected clock.
void FormP::ArmarComandos()
{
    for (int i = 0; i < kNumComandos; ++i) {
        // Object names run btnMnu0 to btnMnu14 by command index.
        QPushButton* b = core::Boton(QStringLiteral("btnMnu%1").arg(i).toLatin1().constData(),
                                     QString::fromUtf8(kComandos[static_cast<std::size_t>(i)].caption), p1_);
        b->setProperty("comando", true);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        // The about button is small and has no icon; all others share one size and the resource
        // icon.
        if (i == kAcercaDe) {
            b->setFixedSize(36, 34);
        } else {
            b->setFixedSize(170, 34);
            b->setIcon(core::Frc::get().icon());
            b->setIconSize(QSize(16, 16));
        }
        // Every click goes through btnMnu_Click, which rechecks enabled state and enCurso_.
        connect(b, &QPushButton::clicked, this, [this, i] { btnMnu_Click(i); });
        btn_[static_cast<std::size_t>(i)] = b;
    }
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(p1_);
        l->setObjectName(QStringLiteral("LblReloj%1").arg(i));
        l->setProperty("reloj", true);
        l->setFixedWidth(190);
        lblReloj_[static_cast<std::size_t>(i)] = l;
    }
}

// Two columns of buttons, the clock labels beside the three recorder buttons.
QGridLayout* FormP::UbicarComandos()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Rows of the grid. -1 leaves a cell empty; when the left cell is empty the row gets a
    // 12-pixel minimum as a gap, which happens on rows 3 and 7. Row 10 holds the about button on
    // the left and exit on the right.
    const int izquierda[] = {kLeerReloj, kFechaHora, kBorrarReloj, -1, kEmpleados, kFeriados, kRegistros,
                             -1, kProcesar, kVerTarjetas, kAcercaDe};
    const int derecha[] = {kConfiguracion, kDepurar, kUsuarios, -1, kExportar, kModificar, -1,
                           -1, -1, -1, kSalir};
    for (int fila = 0; fila < 11; ++fila) {
        if (izquierda[fila] >= 0)
            grid->addWidget(btn_[static_cast<std::size_t>(izquierda[fila])], fila, 0, Qt::AlignLeft);
        else
            grid->setRowMinimumHeight(fila, 12);
        if (derecha[fila] >= 0)
            grid->addWidget(btn_[static_cast<std::size_t>(derecha[fila])], fila, 2, Qt::AlignLeft);
    }
    // Column 1, rows 0 to 2, puts the labels beside Leer Reloj, Fecha y Hora and Borrar Reloj.
    for (int i = 0; i < 3; ++i)
        grid->addWidget(lblReloj_[static_cast<std::size_t>(i)], i, 1);
    return grid;
}

// Status bar: a text panel, the date and the time.
void FormP::ArmarBarraEstado()
{
    for (int i = 0; i < 3; ++i) {
        panel_[static_cast<std::size_t>(i)] = new QLabel(this);
        panel_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    }
    statusBar()->setObjectName("StatusBar");
    // The text panel stretches over the free width; the date and time stay at the right.
    statusBar()->addWidget(panel_[0], 1);
    statusBar()->addPermanentWidget(panel_[1]);
    statusBar()->addPermanentWidget(panel_[2]);
    panel_[0]->setText(QString::fromUtf8(kTextoVentana));
    reloj_ = new QTimer(this);
    connect(reloj_, &QTimer::timeout, this, &FormP::ActualizarHora);
    // Ticks every second while showing HH:mm, so a new minute appears within a second.
    reloj_->start(1000);
    ActualizarHora();
}

void FormP::ActualizarHora()
{
    panel_[1]->setText(ui::Regional::current().formatDate(QDate::currentDate()));
    panel_[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void FormP::Cargar()
{
    ui::BusyPointer ocupado;
    setWindowIcon(core::Frc::get().icon());
    if (gCfg)
        lblEmpresa_->setText(gCfg->Empresa);
    setWindowTitle(TituloPrograma(Q47_VERSION));
    // Read before CargarProgramas, because it calls MostrarRelojActual, which overwrites
    // gCfg->RelojActivo with the bar's current item.
    const int recordado = gCfg ? gCfg->RelojActivo : 0;
    // From here on a failing step is shown and loading goes on with the next: a clock bar that cannot
    // be filled still leaves a usable window.
    core::MostrarErrores([&] { CargarProgramas(); });
    core::MostrarErrores([&] {
        bbar_->setCurrentItem(ItemInicial(recordado, bbar_->NumItems()));
        MostrarRelojActual(false);
    });
    core::MostrarErrores([&] {
        for (int i = 0; i < kNumComandos; ++i)
            btn_[static_cast<std::size_t>(i)]->setToolTip(QString::fromUtf8(kComandos[static_cast<std::size_t>(i)].tooltip));
    });
    core::MostrarErrores([&] {
        bbar_->setCurrentTab(1);
        bbar_->setCurrentCaption(QStringLiteral("Reloj"));
    });
    // Runs outside the guarded steps, so the buttons match relojUsable_ even when a step failed;
    // the flag stays false if no clock was shown.
    ActualizarComandos();
}

void FormP::CargarProgramas()
{
    // Saves the current item before clearing. RemoveItem(1) drops the last item of tab 1 on each
    // pass until the tab is empty.
    const int recordado = bbar_->CurrentItem();
    while (bbar_->NumItems() > 0)
        bbar_->RemoveItem(1);
    for (int p : ProgramasDefinidos(gRelojes))
        bbar_->AddItem(1, QString::number(p));
    // setCurrentItemPicture acts only on the current item, so each item is made current in turn;
    // the loop ends with the last one current.
    for (int k = 1; k <= bbar_->NumItems(); ++k) {
        bbar_->setCurrentItem(k);
        bbar_->setCurrentItemPicture(core::Frc::get().icon());
    }
    // A remembered position beyond the new end leaves the last item current; either way the clock of
    // the current item is the one shown and addressed.
    if (recordado <= bbar_->NumItems())
        bbar_->setCurrentItem(recordado);
    MostrarRelojActual(false);
}

const TReloj* FormP::RelojActual() const
{
    return RelojDeItem(gRelojes, bbar_->CurrentItem());
}

void FormP::MostrarRelojActual(bool avisar)
{
    const int item = bbar_->CurrentItem();
    const TReloj* reloj = RelojDeItem(gRelojes, item);
    const auto textos = TextosReloj(reloj);
    for (std::size_t i = 0; i < 3; ++i)
        lblReloj_[i]->setText(textos[i]);
    const auto ajustes = reloj ? AjustesDe(*reloj) : std::nullopt;
    // aplicado_ keeps the last usable clock; an unusable one leaves it unchanged.
    relojUsable_ = ajustes.has_value();
    if (ajustes) {
        Aplicar(core::Frc::get().Tr(), *ajustes);
        aplicado_ = ajustes;
    }
    // Only a real item is remembered; an empty bar leaves RelojActivo as it was.
    if (gCfg && item > 0)
        gCfg->RelojActivo = static_cast<std::int16_t>(item);
    ActualizarComandos();
    // Warns only when asked to, as on a bar click, not during loading, and only for a clock whose
    // settings gave nothing.
    if (reloj && !ajustes && avisar)
        ui::Ui::current().message(MensajePuertoInvalido(*reloj), {}, ui::Icon::Critical);
}

void FormP::ActualizarComandos()
{
    for (int i = 0; i < kNumComandos; ++i)
        btn_[static_cast<std::size_t>(i)]->setEnabled(ComandoDisponible(i) && (!esDeReloj(i) || relojUsable_));
}

void FormP::BBar_Click(int iTab, int iItem)
{
    // Ignores clicks while a command runs, after shut-down, on other tabs, or while the bar is
    // empty.
    if (enCurso_ || terminado_ || iTab != 1 || bbar_->CurrentItem() == 0)
        return;
    bbar_->setCurrentItem(iItem);
    // Choosing a clock sets up the clock control, which may be created here for the first time.
    core::MostrarErrores([this] { MostrarRelojActual(true); });
}

void FormP::btnMnu_Click(int index)
{
    // The isEnabled check applies ActualizarComandos' decision to direct calls as well.
    if (enCurso_ || terminado_ || index < 0 || index >= kNumComandos || !btn_[static_cast<std::size_t>(index)]->isEnabled())
        return;
    // Exit returns before enCurso_ is set, because closeEvent refuses to close while a command
    // runs.
    if (index == kSalir) {
        close();
        return;
    }
    // Held through the modal exec, so clicks and close requests handled in the dialog's event loop
    // are ignored.
    enCurso_ = true;
    switch (index) {
    case kBorrarReloj:
        core::MostrarErrores([&] { BorrarReloj(); });
        break;
    case kVerTarjetas:
    case kDepurar:
        // Open command windows are closed before these two open.
        DescargarFormularios();
        AbrirVentana(index);
        break;
    default:
        AbrirVentana(index);
        break;
    }
    // The configuration dialog may change the company name, so the label is refreshed after it
    // closes.
    if (index == kConfiguracion && gCfg)
        lblEmpresa_->setText(gCfg->Empresa);
    enCurso_ = false;
}

void FormP::AbrirVentana(int index)
{
    const Fabrica fabrica = kVentanas[static_cast<std::size_t>(index)];
    if (!fabrica)
        return;
    core::MostrarErrores([&] {
        // Built inside MostrarErrores, so a cfg() throw is shown. The window is destroyed when the
        // lambda ends after exec returns.
        Ventana ventana = fabrica(*this);
        ventana->setWindowModality(Qt::ApplicationModal);
        ventana->exec();
    });
}

void FormP::BorrarReloj()
{
    auto& ui = ui::Ui::current();
    if (!relojUsable_)
        return;
    // "No" is the default: Enter alone erases nothing (the punches may not be downloaded yet).
    if (ui.message("Confirma Borrar Registros", ui::kProgramTitle, ui::Icon::Question, ui::Buttons::YesNo,
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    bool borrados = false;
    {
        ui::BusyPointer ocupado;
        // The busy pointer covers only the erase, so it is gone before any error message.
        borrados = staff::BorrarRegistros(core::Frc::get().Tr());
    }
    if (!borrados)
        ui.message("Error: No se puedieron borrar los registros", {}, ui::Icon::Critical);
}

void FormP::DescargarFormularios()
{
    // The outer loop keeps kFormularios' order; only visible top-level windows other than this one
    // are closed.
    for (const char* nombre : kFormularios)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->objectName() == QLatin1String(nombre) && w->isVisible())
                w->close();
}

void FormP::closeEvent(QCloseEvent* e)
{
    // A close requested while a command runs is refused.
    if (enCurso_) {
        e->ignore();
        return;
    }
    Terminar();
    e->accept();
}

void FormP::Terminar()
{
    // terminado_ makes the shut-down run only once, even if closing is requested again.
    if (terminado_)
        return;
    terminado_ = true;
    reloj_->stop();
    // The program's state closes the database and saves the configuration, then this window closes the
    // dialogs and the resources, then the state releases the configuration and the log. Every step
    // runs; a failure goes to the day's log.
    const auto ventanas = [this] {
        core::AnotarErrores("Error al cerrar las ventanas", [this] { DescargarFormularios(); });
        core::AnotarErrores("Error al descargar los recursos", [] { core::Frc::Descargar(); });
    };
    // With no program state object, the windows and resources are closed directly.
    if (core::EstadoPrograma* estado = core::EstadoPrograma::Actual())
        estado->Cerrar(core::EstadoPrograma::Guardar::Configuracion, ventanas);
    else
        ventanas();
    core::AnotarErrores("Error al terminar", [] {
        // Handles the queued events before asking the event loop to end.
        QCoreApplication::processEvents();
        QCoreApplication::quit();
    });
}

void FormP::MarcarBoton(QPushButton* b, bool sobre)
{
    // Skips unchanged states; otherwise re-polishes so the [sobre] style rule applies.
    if (b->property("sobre").toBool() == sobre)
        return;
    b->setProperty("sobre", sobre);
    b->style()->unpolish(b);
    b->style()->polish(b);
}

bool FormP::eventFilter(QObject* o, QEvent* e)
{
    // Command buttons are told apart by the "comando" property that ArmarComandos sets.
    if (auto* b = qobject_cast<QPushButton*>(o); b && b->property("comando").toBool()) {
        switch (e->type()) {
        case QEvent::Enter:
            MarcarBoton(b, true);
            panel_[0]->setText(b->toolTip());
            break;
        case QEvent::Leave:
            MarcarBoton(b, false);
            break;
        case QEvent::MouseMove:
            // Moves inside a button rewrite the tooltip, because the panel branch may have reset
            // the text.
            panel_[0]->setText(b->toolTip());
            break;
        default:
            break;
        }
    } else if (o == p1_ && e->type() == QEvent::MouseMove) {
        // A move a button let pass reaches the window too: only the bare window shows the fixed text.
        const QWidget* debajo = p1_->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (!debajo || !debajo->property("comando").toBool())
            panel_[0]->setText(QString::fromUtf8(kTextoVentana));
    }
    // Events are always passed on and never consumed here.
    return QMainWindow::eventFilter(o, e);
}

} // namespace q47::app
