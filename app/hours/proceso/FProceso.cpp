/*
 * The processing window, built in code: a period group with two date boxes, a process group with
 * the progress bar and status label, and the Procesar and Salir buttons. Estado decides which
 * controls are enabled. CmdProcesar_Click moves it from Eligiendo to Procesando to Terminado
 * around a synchronous run of clsProceso::Procesar, handing it a Sink that forwards the engine's
 * signals to the label and bar. Because the run pumps window events through Sink::Eventos, clicks,
 * Escape and close requests can arrive mid-run, so each entry point checks estado_ first.
 */
#include "app/hours/proceso/FProceso.h"

#include "app/core/CCfgFile.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace q47::hours {

// The engine's signals shown in the window: the status label repainted at once, the progress bar,
// the beeps, and the pending window events.
class FProceso::Sink final : public ProcesoSink {
public:
    explicit Sink(FProceso& w) : w_(w) {}
    void Mensaje(const std::string& texto) override
    {
        w_.msg_->setText(QString::fromStdString(texto));
        // repaint paints the label now instead of waiting for the event loop, which the run keeps
        // busy.
        w_.msg_->repaint();
    }
    void Progreso(double porcentaje) override
    {
        // Clamped to 0..100, then rounded to the nearest step: 2 of 3 employees gives 66.67, shown
        // as 67.
        w_.prg_->setValue(static_cast<int>(std::lround(std::clamp(porcentaje, 0.0, 100.0))));
    }
    void Beep() override { ui::Ui::current().beep(); }
    // This is where clicks reach the window during a run, which is why every handler checks
    // estado_.
    void Eventos() override { ui::Ui::current().pumpEvents(); }

private:
    FProceso& w_;
};

FProceso::FProceso(dao::Database& db, CCfgFile& cfg, QWidget* parent) : QDialog(parent), proceso_(db, cfg)
{
    setObjectName("FProceso");
    setWindowTitle(QStringLiteral("Tarjeta"));
    setModal(true);
    const QString formato = ui::Regional::current().shortDateFormat();

    frm_[0] = new QGroupBox(QStringLiteral("Período a Procesar"), this);
    frm_[0]->setObjectName("Frm0");
    label1_[0] = new QLabel(QStringLiteral("Desde"), frm_[0]);
    label1_[1] = new QLabel(QStringLiteral("Hasta"), frm_[0]);
    label1_[0]->setObjectName("Label10");
    label1_[1]->setObjectName("Label11");
    desde_ = new ui::DateBox(frm_[0]);
    desde_->setObjectName("Desde");
    desde_->setToolTip(QStringLiteral("Se procesarán los registros posteriores a esta fecha"));
    hasta_ = new ui::DateBox(frm_[0]);
    hasta_->setObjectName("Hasta");
    hasta_->setToolTip(QStringLiteral("Se procesarán los registros anteriores a esta fecha"));
    for (ui::DateBox* d : {desde_, hasta_}) {
        d->setDisplayFormat(formato);
        d->setCalendarPopup(true);
    }
    auto* periodo = new QGridLayout(frm_[0]);
    periodo->addWidget(label1_[0], 0, 0);
    periodo->addWidget(desde_, 0, 1);
    periodo->addWidget(label1_[1], 1, 0);
    periodo->addWidget(hasta_, 1, 1);
    periodo->setColumnStretch(1, 1);

    frm_[1] = new QGroupBox(QStringLiteral("Proceso"), this);
    frm_[1]->setObjectName("Frm1");
    prg_ = new QProgressBar(frm_[1]);
    prg_->setObjectName("Prg");
    prg_->setRange(0, 100);
    prg_->setValue(0);
    msg_ = new QLabel(frm_[1]);
    msg_->setObjectName("Msg");
    msg_->setMinimumWidth(260);
    auto* proceso = new QVBoxLayout(frm_[1]);
    proceso->addWidget(prg_);
    proceso->addWidget(msg_);

    cmdProcesar_ = new QPushButton(QStringLiteral("&Procesar"), this);
    cmdProcesar_->setObjectName("CmdProcesar");
    cmdProcesar_->setToolTip(QStringLiteral("Inicia el procesamiento de registros"));
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir_->setObjectName("CmdSalir");
    cmdSalir_->setToolTip(QStringLiteral("Sale sin procesar los registros"));
    // Without auto-default, a focused button does not become the dialog's default, so Enter does
    // not press it.
    for (QPushButton* b : {cmdProcesar_, cmdSalir_})
        b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdProcesar_);
    botones->addWidget(cmdSalir_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(frm_[0]);
    principal->addWidget(frm_[1]);
    principal->addLayout(botones);

    connect(cmdProcesar_, &QPushButton::clicked, this, &FProceso::CmdProcesar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &FProceso::CmdSalir_Click);

    // The dates start at the configuration's period, which clsProceso::Procesar overwrites after
    // each run.
    desde_->setDate(cfg.Desde);
    hasta_->setDate(cfg.Hasta);
    Aplicar(Estado::Eligiendo);
}

FProceso::~FProceso() = default;

void FProceso::Aplicar(Estado e)
{
    estado_ = e;
    desde_->setEnabled(e == Estado::Eligiendo);
    hasta_->setEnabled(e == Estado::Eligiendo);
    cmdProcesar_->setEnabled(e == Estado::Eligiendo);
    // After a run only Salir stays usable; Procesar is enabled only while choosing, so the window
    // allows one run.
    cmdSalir_->setEnabled(e != Estado::Procesando);
}

void FProceso::CmdProcesar_Click()
{
    // Re-entry guard: a click delivered by pumped events during a run is ignored.
    if (estado_ != Estado::Eligiendo)
        return;
    const auto periodo = ui::confirmedPeriod(*desde_, *hasta_);
    if (!periodo)
        return;
    const auto [desde, hasta] = *periodo;
    // A period of more than 31 days is refused here, with a message, before any state changes.
    if (!proceso_.AceptarPeriodo(desde, hasta))
        return;
    Aplicar(Estado::Procesando);
    prg_->setValue(0);
    Sink sink(*this);
    // Blocks until the engine finishes; the stack Sink outlives every call the engine makes to it.
    const std::int16_t r = proceso_.Procesar(desde, hasta, sink);
    // On failure clsProceso has already shown the reason, and the stale "Procesando" text is
    // cleared.
    if (r != 0)
        msg_->clear();
    // Terminado is set after a failure as well.
    Aplicar(Estado::Terminado);
}

void FProceso::CmdSalir_Click()
{
    if (estado_ != Estado::Procesando)
        accept();
}

// Escape arrives here; refusing it during a run keeps the dialog open.
void FProceso::reject()
{
    if (estado_ != Estado::Procesando)
        QDialog::reject();
}

void FProceso::closeEvent(QCloseEvent* e)
{
    if (estado_ == Estado::Procesando) {
        // A window close during a run is ignored.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace q47::hours
