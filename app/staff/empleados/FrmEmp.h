#pragma once
// "Empleados": the window in which the operator keeps the employees. All reading, checking and writing
// of EMP is done by its record object clsEmp.

#include "app/core/FrmMantenimiento.h"
#include "app/staff/empleados/clsEmp.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace q47::staff {

class FrmEmp : public core::FrmMantenimiento {
    Q_OBJECT
public:
    // `modo`: the card settings of the configuration (core::ModoTarjeta::De(cfg)), read once here.
    FrmEmp(dao::Database& db, const core::ModoTarjeta& modo, QWidget* parent = nullptr);
    ~FrmEmp() override;

    // What "Imprimir" opens (the employee list window, modal, with this window as its parent). Until
    // one is given the button stays disabled; once given it is enabled in every state.
    void AsignarImprimir(std::function<void(QWidget* padre)> abrir);
    void CmdPrint_Click();

    QLineEdit* TxtTrj() const { return txtTrj_; }
    QLineEdit* TxtLeg() const { return txtLeg_; }
    QLineEdit* TxtCUI() const { return txtCui_; }
    QLineEdit* TxtNom() const { return txtNom_; }
    QLineEdit* TxtSec() const { return txtSec_; }
    QLineEdit* TxtFichadas() const { return txtFichadas_; }
    QCheckBox* CHKEXTRAS() const { return chkExtras_; }
    QCheckBox* CHKHORAS() const { return chkHoras_; }
    QCheckBox* CHKPARTIDO() const { return chkPartido_; }
    QTimeEdit* EMPHONO() const { return horas_[0]; }
    // The nine time pickers in the window's order: "Normales", "Extras A", "Extras B", "Sab. Norm.",
    // "Sab. Ext. A", "Sab. Ext. B", "Dom. Norm.", "Dom. Ext. A", "Dom. Ext. B".
    QTimeEdit* Hora(int i) const { return horas_[i]; }
    static constexpr int kHoras = 9;

protected:
    void CargarLista() override;
    bool LoadFields(const QString& clave) override;
    bool SaveFields() override;
    void Borrar(const QString& clave) override;
    void ValoresPorDefecto() override;
    void LimpiarDetalle() override;
    QWidget* CampoClave() const override;
    QWidget* CampoFoco() const override;
    void DespuesDeActualizar() override;

private:
    void ArmarDetalle();
    FormEmp LeerFormulario() const;
    void MostrarFormulario(const FormEmp& form);

    std::unique_ptr<clsEmp> emp_;
    int posicion_ = 0;   // row (from 1) opened by the last modification
    std::optional<std::int32_t> empHorGuardado_;
    std::function<void(QWidget*)> imprimir_;

    QLabel* lblTrj_ = nullptr;
    QLineEdit* txtTrj_ = nullptr;
    QLineEdit* txtLeg_ = nullptr;
    QLineEdit* txtCui_ = nullptr;
    QLineEdit* txtNom_ = nullptr;
    QLineEdit* txtSec_ = nullptr;
    QLineEdit* txtFichadas_ = nullptr;
    QCheckBox* chkExtras_ = nullptr;
    QCheckBox* chkHoras_ = nullptr;
    QCheckBox* chkPartido_ = nullptr;
    QTimeEdit* horas_[kHoras] = {};
    QPushButton* cmdPrint_ = nullptr;
};

} // namespace q47::staff
