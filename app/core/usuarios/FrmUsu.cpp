/*
 * Builds the user window on the FrmMantenimiento frame: one name box and two masked password
 * boxes. All table work goes through a Usuarios object that the window owns. The overrides move
 * data between those boxes and a FormUsu. listaCambiada_ records whether the last save or delete
 * changed the set of names shown in the list.
 */
#include "app/core/usuarios/FrmUsu.h"

#include "app/core/Password.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace q47::core {

FrmUsu::FrmUsu(dao::Database& db, QWidget* parent) : FrmMantenimiento(parent)
{
    setObjectName("FrmUsu");
    usu_ = std::make_unique<Usuarios>(db);

    auto* form = new QFormLayout(areaDetalle_);
    lblNom_ = new QLabel(QStringLiteral("Nombre"), areaDetalle_);
    lblNom_->setObjectName("LblNom");
    txtNom_ = new QLineEdit(areaDetalle_);
    txtNom_->setObjectName("TxtNom");
    // The box limits follow the constants from Password.h.
    txtNom_->setMaxLength(kLargoUsuario);
    form->addRow(lblNom_, txtNom_);
    const QString captions[2] = {QStringLiteral("Clave"), QStringLiteral("Verificación")};
    for (int i = 0; i < 2; ++i) {
        lblPsw_[i] = new QLabel(captions[i], areaDetalle_);
        lblPsw_[i]->setObjectName(QStringLiteral("LblPsw%1").arg(i));
        txtPsw_[i] = new QLineEdit(areaDetalle_);
        txtPsw_[i]->setObjectName(QStringLiteral("TxtPsw%1").arg(i));
        txtPsw_[i]->setMaxLength(kLargoClave);
        txtPsw_[i]->setEchoMode(QLineEdit::Password);
        txtPsw_[i]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*"
        form->addRow(lblPsw_[i], txtPsw_[i]);
    }
    setTabOrder(txtNom_, txtPsw_[0]);
    setTabOrder(txtPsw_[0], txtPsw_[1]);

    // Called last, once the detail widgets it works with already exist.
    Abrir(*usu_, QStringLiteral("Usuarios"), QStringLiteral("Usuarios"), {QStringLiteral("Nombre")}, {1.0});
}

FrmUsu::~FrmUsu() = default;

void FrmUsu::CargarLista()
{
    Lst()->clear();
    QList<QTreeWidgetItem*> items;
    for (const QString& nombre : usu_->CargarUsuarios())
        items.append(new FilaLista({nombre}));
    Lst()->addTopLevelItems(items);
    // Selects the first user, if there is one, so the detail shows a record right away.
    if (Lst()->topLevelItemCount() > 0)
        Lst()->setCurrentItem(Lst()->topLevelItem(0));
}

bool FrmUsu::LoadFields(const QString& clave)
{
    FormUsu form;
    if (!usu_->LoadFields(clave, form))
        return false;
    txtNom_->setText(form.TxtNom);
    // The password boxes always load empty; the stored value is never shown.
    txtPsw_[0]->clear();
    txtPsw_[1]->clear();
    return true;
}

bool FrmUsu::SaveFields()
{
    FormUsu form;
    form.TxtNom = txtNom_->text();
    form.TxtPsw[0] = txtPsw_[0]->text();
    form.TxtPsw[1] = txtPsw_[1]->text();
    // The box shows the name as it is stored, also after a refusal or a failure.
    try {
        const bool ok = usu_->SaveFields(form);
        // SaveFields may have normalized the name in the form, and the box is updated with that
        // stored form.
        txtNom_->setText(form.TxtNom);
        // Only an addition that succeeded adds a name; an update leaves the list as it was.
        listaCambiada_ = ok && Editando() == EstadoEdicion::Agregando;
        return ok;
    } catch (...) {
        txtNom_->setText(form.TxtNom);
        throw;
    }
}

void FrmUsu::Borrar(const QString& clave)
{
    // False when deleting the last user is refused or when no user has that name; in either case
    // the list stays as it was.
    listaCambiada_ = usu_->Borrar(clave);
}

void FrmUsu::LimpiarDetalle()
{
    txtNom_->clear();
    txtPsw_[0]->clear();
    txtPsw_[1]->clear();
}

QWidget* FrmUsu::CampoClave() const
{
    return txtNom_;
}

} // namespace q47::core
