/*
 * Dialog that shows the employee list, by sector or by legajo, for everyone or for the one typed.
 * The constructor builds the widgets, connects the buttons and calls Form_Load for the texts. F3
 * toggles a pick list whose items elementosF3 reads from EMP. "Ver" builds a Q47R0425, points its
 * tables at VORDAT.MDB, applies the choices through PrepararListado and shows the viewer; any
 * error is reported by MostrarErrores.
 */
#include "app/hours/informes/xPrint.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/ListaF3.h"
#include "app/hours/informes/frmReport.h"
#include "app/hours/informes/layouts/Q47R0425.h"
#include "platform/report/formula.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace q47::hours {

namespace informes {

// Formula names are compared in upper case. Formulas with other names are left alone, and an empty
// nombre sets no selection, so every employee is listed.
void PrepararListado(Q47R0425& listado, bool porSector, const QString& nombre, const QString& empresa, const QString& cuit)
{
    for (int i = 0; i < listado.formulaCount(); ++i) {
        report::FormulaField& f = listado.formula(i);
        const QString n = f.name().toUpper();
        if (n == u"EMPRESA") {
            f.setText(report::formulaLiteral(empresa));
        } else if (n == u"EMPCUIT") {
            f.setText(report::formulaLiteral(QStringLiteral(" Cuit: ") + cuit));
        } else if (n == u"GROUP") {
            if (porSector) {
                f.setText(QStringLiteral("{EMP.EMPSEC}"));
                if (!nombre.isEmpty())
                    listado.setSelectionFormula(QStringLiteral("{EMP.EMPSEC}=") + report::formulaLiteral(nombre));
            } else {
                // prContinuo is set only in the by-legajo case.
                listado.prContinuo = true;
                f.setText(QStringLiteral("{EMP.EMPLEG}"));
                if (!nombre.isEmpty())
                    listado.setSelectionFormula(QStringLiteral("{EMP.EMPLEG}=") + report::formulaLiteral(nombre));
            }
        }
    }
}

} // namespace informes

xPrint::xPrint(dao::Database& db, const CCfgFile& cfg, const std::string& carpeta, QWidget* parent)
    : QDialog(parent), db_(db), cfg_(cfg), carpeta_(carpeta)
{
    setObjectName(QStringLiteral("xPrint"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    frm_ = new QGroupBox(this);
    frm_->setObjectName(QStringLiteral("Frm1"));
    auto* grilla = new QGridLayout(frm_);
    chkSector_ = new QCheckBox(frm_);
    chkSector_->setObjectName(QStringLiteral("ChkSector"));
    chkSector_->setToolTip(QStringLiteral("Active esta opción si quiere listar un sector determinado"));
    lblNom_ = new QLabel(frm_);
    lblNom_->setObjectName(QStringLiteral("LblNom"));
    txtNom_ = new QLineEdit(frm_);
    txtNom_->setObjectName(QStringLiteral("TxtNom"));
    // The typed sector or legajo is at most 20 characters.
    txtNom_->setMaxLength(20);
    txtNom_->setToolTip(QStringLiteral("Pulse F3 para seleccionar de la lista"));
    cmb_ = new QComboBox(frm_);
    cmb_->setObjectName(QStringLiteral("cmb"));
    grilla->addWidget(chkSector_, 0, 0, 1, 2);
    grilla->addWidget(lblNom_, 1, 0);
    grilla->addWidget(txtNom_, 1, 1);
    // The text box and the combo share one cell. ListaF3 receives both and switches between them.
    grilla->addWidget(cmb_, 1, 1);
    grilla->setColumnMinimumWidth(1, 180);
    raiz->addWidget(frm_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdPrint_ = new QPushButton(this);
    cmdPrint_->setObjectName(QStringLiteral("CmdPrint"));
    cmdPrint_->setToolTip(QStringLiteral("Emite el listado"));
    // Neither button becomes the default, so Enter does not trigger one of them.
    cmdPrint_->setAutoDefault(false);
    cmdPsw_ = new QPushButton(this);
    cmdPsw_->setObjectName(QStringLiteral("CmdPsw"));
    cmdPsw_->setToolTip(QStringLiteral("Cancela la emisión"));
    cmdPsw_->setAutoDefault(false);
    botones->addWidget(cmdPrint_);
    botones->addWidget(cmdPsw_);
    raiz->addLayout(botones);

    // The window sees F3 before its controls do.
    listaF3_ = new core::ListaF3(this, txtNom_, cmb_, [this] { return elementosF3(); });
    connect(chkSector_, &QCheckBox::clicked, this, [this] { ChkSector_Click(); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(cmdPsw_, &QPushButton::clicked, this, [this] { CmdPsw_Click(); });

    // Runs after every widget exists, since it sets their texts.
    Form_Load();
}

void xPrint::Form_Load()
{
    cmdPsw_->setText(QStringLiteral("&Salir"));
    cmdPrint_->setText(QStringLiteral("&Ver"));
    setWindowTitle(QStringLiteral("Imprimir"));
    frm_->setTitle(QStringLiteral("Imprimir"));
    lblNom_->setText(QStringLiteral("Legajo"));
    chkSector_->setText(QStringLiteral("Sector"));
    chkSector_->setChecked(false);
}

void xPrint::ChkSector_Click()
{
    lblNom_->setText(chkSector_->isChecked() ? QStringLiteral("Sector") : QStringLiteral("Legajo"));
}

void xPrint::Form_KeyDown_F3()
{
    listaF3_->Alternar();
}

QStringList xPrint::elementosF3() const
{
    // One item per distinct sector, or every legajo in the table's own order.
    const char* sql = chkSector_->isChecked() ? "SELECT EMPSEC AS C1 FROM EMP GROUP BY EMPSEC" : "SELECT EMPLEG AS C1 FROM EMP";
    QStringList items;
    dao::Recordset rs = db_.openRecordset(sql, dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        items << QString::fromStdString(rs.get("C1").asText());
    rs.close();
    return items;
}

void xPrint::CmdPrint_Click()
{
    // The busy pointer and the viewer are gone by the time the message shows.
    core::MostrarErrores([this] { VerListado(); });
}

void xPrint::VerListado()
{
    // Held in an optional so the busy pointer can be dropped early, either inside PrimeraPagina's
    // callback or before the viewer shows.
    std::optional<ui::BusyPointer> ocupado(std::in_place);
    // The typed text is normalized in the box itself, and PrepararListado reads it from there.
    txtNom_->setText(txtNom_->text().trimmed().toUpper());

    frmReport visor(this);
    auto listado = std::make_unique<informes::Q47R0425>(informes::DatosEmpresa::De(cfg_, carpeta_));
    informes::Q47R0425& q47r0425 = *listado;
    // The viewer takes ownership. q47r0425 keeps a reference so the layout can still be set up
    // after the move.
    visor.setReport(std::move(listado));
    informes::UbicarTablas(q47r0425, TextoDeRuta(FileInFolder(carpeta_, "VORDAT.MDB")));
    informes::PrepararListado(q47r0425, chkSector_->isChecked(), txtNom_->text(), cfg_.Empresa, cfg_.CUIT);
    // When PrimeraPagina returns false, the viewer is never shown.
    if (!informes::PrimeraPagina(visor, [&] { ocupado.reset(); }))
        return;
    // Resetting an already empty optional does nothing, so this is harmless after the callback
    // ran.
    ocupado.reset();
    visor.setWindowTitle(QStringLiteral("Empleados"));
    visor.ShowReport();
    // visor is a local, so mostrarVisor must be done with it before this method returns; the
    // default shows it modally.
    mostrarVisor(visor);
}

void xPrint::CmdPsw_Click()
{
    close();
}

} // namespace q47::hours
