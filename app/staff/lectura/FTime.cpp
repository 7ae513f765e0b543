/*
 * Shows a date box and a time box preset to this computer's current date and time, and on accept
 * writes them to the recorder through GrabarFechaHora on the shared clock control. The flag
 * ocupado_ spans the command. While it is set, both buttons only call Cancelar, which sets
 * cancelado_ and asks the control to stop its activity, and Escape or closing the window is
 * ignored. A failure's cause goes to the day's log and under a critical message. It comes from the
 * control's ErrorInfo and from whether a cancel was asked. Success closes the dialog as accepted.
 */
#include "app/staff/lectura/FTime.h"

#include "app/core/AppError.h"
#include "app/staff/lectura/CausaReloj.h"
#include "app/staff/reloj/ComandosReloj.h"
#include "clocklink/VelkorTR.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace q47::staff {

FTime::FTime(rexalx::VelkorTR& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName("FTime");
    setWindowTitle(QStringLiteral("Cambiar Fecha y Hora"));
    setModal(true);

    frm_ = new QGroupBox(QStringLiteral("Fecha y Hora"), this);
    frm_->setObjectName("Frm");
    label1_ = new QLabel(QStringLiteral("Fecha:"), frm_);
    label1_->setObjectName("Label1");
    dt_ = new ui::DateBox(frm_);
    dt_->setObjectName("DT_1");
    dt_->setCalendarPopup(true);
    dt_->setDisplayFormat(ui::Regional::current().shortDateFormat());
    label2_ = new QLabel(QStringLiteral("Hora:"), frm_);
    label2_->setObjectName("Label2");
    tm_ = new QTimeEdit(frm_);
    tm_->setObjectName("TM");
    tm_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    label1_->setBuddy(dt_);
    label2_->setBuddy(tm_);

    auto* grilla = new QGridLayout(frm_);
    grilla->addWidget(label1_, 0, 0);
    grilla->addWidget(dt_, 0, 1);
    grilla->addWidget(label2_, 1, 0);
    grilla->addWidget(tm_, 1, 1);

    confTime_ = new QPushButton(QStringLiteral("&Aceptar"), frm_);
    confTime_->setObjectName("ConfTime");
    confTime_->setToolTip(QStringLiteral("Cambia la fecha y hora del reloj"));
    confTime_->setAutoDefault(false);
    cancTime_ = new QPushButton(QStringLiteral("&Cancelar"), frm_);
    cancTime_->setObjectName("CancTime");
    cancTime_->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(confTime_);
    botones->addWidget(cancTime_);
    // The buttons sit inside the frame, under the date and the time.
    grilla->addLayout(botones, 2, 0, 1, 2);

    auto* caja = new QVBoxLayout(this);
    caja->addWidget(frm_);

    // The seconds shown here are never sent; only the date, the weekday, the hours and the minutes
    // reach the recorder.
    const QDateTime ahora = QDateTime::currentDateTime();
    dt_->setDate(ahora.date());
    tm_->setTime(ahora.time());

    connect(confTime_, &QPushButton::clicked, this, [this] { ConfTime_Click(); });
    connect(cancTime_, &QPushButton::clicked, this, [this] { CancTime_Click(); });
}

FTime::~FTime() = default;

void FTime::Cancelar()
{
    cancelado_ = true;
    tr_.setCancelActivity(true);
}

void FTime::ConfTime_Click()
{
    // A click that arrives while the command runs, through the event pump below, is a request to
    // stop and never a second command.
    if (ocupado_) {
        Cancelar();
        return;
    }
    const std::optional<QDate> fecha = dt_->confirmedDate();
    // When the date box yields no confirmed date, nothing is sent and the dialog stays open.
    if (!fecha)
        return;
    const QTime hora = tm_->time();
    bool hecho = false;
    {
        // Set before pumping events so that any click handled during the pump goes to Cancelar;
        // cancelado_ is cleared so that a cancel from an earlier attempt does not count.
        ocupado_ = true;
        cancelado_ = false;
        ui::BusyPointer ocupado;
        ui::Ui::current().pumpEvents();
        // A cancel while the pending events ran comes before the command: nothing is sent.
        if (cancelado_) {
            ocupado_ = false;
            return;
        }
        hecho = GrabarFechaHora(tr_, *fecha, hora);
        // Cleared right after the command and before any message, so the dialog can be closed
        // again.
        ocupado_ = false;
    }
    if (!hecho) {
        // The clock control's cause goes to the day's log and under the message.
        const std::string causa = CausaDelReloj(tr_.ErrorInfo(), cancelado_);
        core::AnotarError("Fecha y Hora: " + causa);
        ui::Ui::current().message("Error: No se pudo grabar la fecha\n" + causa, {}, ui::Icon::Critical);
        return;
    }
    accept();
}

void FTime::CancTime_Click()
{
    if (ocupado_) {
        Cancelar();
        return;
    }
    QDialog::reject();
}

void FTime::reject()
{
    // Escape while the command runs is dropped; only the buttons can ask the command to stop.
    if (ocupado_)
        return;
    QDialog::reject();
}

void FTime::closeEvent(QCloseEvent* e)
{
    if (ocupado_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace q47::staff
