/*
 * Builds the purge dialog and hands its contents to clsDepura. The check boxes, legajo box and
 * date are copied into a FormDepura. The purge may change that form, trimming the legajo or
 * clearing a kind answered No. The widgets are set back from the form while the purge shows
 * progress and again after it returns. The dialog closes with accept only when rows were deleted.
 */
#include "app/hours/depura/FrmDepura.h"

#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/ListaF3.h"
#include "platform/ui/regional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace q47::hours {

FrmDepura::FrmDepura(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent)
    : QDialog(parent), depura_(db, cfg, carpeta)
{
    setObjectName("FrmDepura");
    setWindowTitle(QStringLiteral("Depuración"));
    setModal(true);

    frm_ = new QGroupBox(QStringLiteral("Depurar"), this);
    frm_->setObjectName("Frm");
    chkRegistros_ = new QCheckBox(QStringLiteral("Registros"), frm_);
    chkRegistros_->setObjectName("CHKREGISTROS");
    chkRegistros_->setToolTip(QStringLiteral("Borra las registraciones existentes en la base de datos"));
    chkTarjetas_ = new QCheckBox(QStringLiteral("Tarjeta"), frm_);
    chkTarjetas_->setObjectName("CHKTARJETAS");
    chkTarjetas_->setToolTip(QStringLiteral("Borra los datos referentes al procesamiento"));
    lbl_[0] = new QLabel(QStringLiteral("Legajo"), frm_);
    lbl_[0]->setObjectName("Lbl0");
    txtLegajo_ = new QLineEdit(frm_);
    txtLegajo_->setObjectName("TxtLegajo");
    txtLegajo_->setMaxLength(10);
    txtLegajo_->setToolTip(QStringLiteral(
        "Selecciones si desea borrar los datos referentes a un legajo en particular (F3 para Listar)"));
    cmb_ = new QComboBox(frm_);
    cmb_->setObjectName("cmb");
    lbl_[2] = new QLabel(QStringLiteral("Fecha"), frm_);
    lbl_[2]->setObjectName("Lbl2");
    dt_ = new ui::DateBox(frm_);
    dt_->setObjectName("DT");
    dt_->setToolTip(QStringLiteral("Los datos anteriores a esta fecha cerán eliminados"));
    dt_->setDisplayFormat(ui::Regional::current().shortDateFormat());
    dt_->setCalendarPopup(true);
    // Starts on the working period's first day, which a purge that deletes rows moves to the
    // chosen day.
    dt_->setDate(cfg.Desde);

    auto* grilla = new QGridLayout(frm_);
    grilla->addWidget(chkRegistros_, 0, 0, 1, 2);
    grilla->addWidget(chkTarjetas_, 1, 0, 1, 2);
    grilla->addWidget(lbl_[0], 2, 0);
    grilla->addWidget(txtLegajo_, 2, 1);
    grilla->addWidget(cmb_, 2, 1);   // in the box's place, shown by F3
    grilla->addWidget(lbl_[2], 3, 0);
    grilla->addWidget(dt_, 3, 1);
    grilla->setColumnStretch(1, 1);

    msg_ = new QLabel(this);
    msg_->setObjectName("Msg");
    msg_->setMinimumWidth(240);
    cmdProcesar_ = new QPushButton(QStringLiteral("&Depurar"), this);
    cmdProcesar_->setObjectName("CmdProcesar");
    cmdProcesar_->setToolTip(QStringLiteral("Inicia la depuración"));
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir_->setObjectName("CmdSalir");
    cmdSalir_->setToolTip(QStringLiteral("Cancela la depuración"));
    // No button is auto-default, so Enter in a field does not start the purge.
    for (QPushButton* b : {cmdProcesar_, cmdSalir_})
        b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(msg_, 1);
    botones->addWidget(cmdProcesar_);
    botones->addWidget(cmdSalir_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(frm_);
    principal->addLayout(botones);

    // The F3 list gets the legajos of EMP through depura_.
    lista_ = new core::ListaF3(this, txtLegajo_, cmb_, [this] { return depura_.Legajos(); });

    connect(cmdProcesar_, &QPushButton::clicked, this, &FrmDepura::CmdProcesar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &FrmDepura::CmdSalir_Click);
}

FrmDepura::~FrmDepura() = default;

void FrmDepura::CmdProcesar_Click()
{
    // The box shows the legajo the purge works with before the questions name it.
    txtLegajo_->setText(txtLegajo_->text().trimmed().toUpper());
    // An empty result means the date was not accepted, and nothing is done.
    const std::optional<QDate> dia = dt_->confirmedDate();
    if (!dia)
        return;
    // The form is a copy: the purge works on it, not on the widgets.
    FormDepura form{chkRegistros_->isChecked(), chkTarjetas_->isChecked(), txtLegajo_->text(), *dia};
    bool hecho = false;
    // An exception out of Depurar is shown by MostrarErrores and leaves hecho false, so the window
    // stays open.
    core::MostrarErrores([&] {
        // Once the rows are deleted the window closes; a failure after that was already shown.
        hecho = ResultadoDepuracion::NoHecha != depura_.Depurar(form, [this, &form](const QString& texto) {
            // The box and the check boxes show what the purge works with before it starts.
            txtLegajo_->setText(form.TxtLegajo);
            chkRegistros_->setChecked(form.CHKREGISTROS);
            chkTarjetas_->setChecked(form.CHKTARJETAS);
            msg_->setText(texto);
            // repaint draws the text at once, because the purge runs inside this handler without
            // returning to the event loop.
            msg_->repaint();
        });
    });
    // The widgets take the form's final state even when nothing was deleted, so a kind answered No
    // appears unchecked.
    txtLegajo_->setText(form.TxtLegajo);
    chkRegistros_->setChecked(form.CHKREGISTROS);
    chkTarjetas_->setChecked(form.CHKTARJETAS);
    // Hecha and Incompleta both close the window; NoHecha keeps it open for another try.
    if (hecho)
        accept();
}

void FrmDepura::CmdSalir_Click()
{
    reject();
}

} // namespace q47::hours
