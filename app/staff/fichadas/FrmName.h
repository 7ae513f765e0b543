#pragma once
// "Registros": the punch editor. The punches of one employee and month, punches entered by hand,
// deletion, and the reassignment of the month's unassigned punches.

#include "app/staff/fichadas/clsRegistros.h"
#include "platform/ui/date_box.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

namespace q47::staff {

class FrmName : public QDialog {
    Q_OBJECT
public:
    // On the program's main database and configuration.
    FrmName(dao::Database& db, const CCfgFile& cfg, QWidget* parent = nullptr);
    ~FrmName() override;

    // 1 while a punch is being added.
    int ModoAgregar() const { return agregando_ ? 1 : 0; }
    const clsRegistros& Registros() const { return registros_; }
    // The rows of the list, in list order.
    const std::vector<FilaRegistro>& Filas() const { return filas_; }

    QComboBox* CmbLeg() const { return cmbLeg_; }
    ui::DateBox* FltMes() const { return fltMes_; }
    QTreeWidget* Lst() const { return lst_; }
    QLabel* LblCnt() const { return lblCnt_; }
    ui::DateBox* TXTFec() const { return txtFec_; }
    QTimeEdit* TxtHor() const { return txtHor_; }
    QLineEdit* TxtRel() const { return txtRel_; }
    QLineEdit* TxtLec() const { return txtLec_; }

    // The window's handlers, public so a test drives them as the operator's clicks do.
    void CmdLeer_Click();
    void CmdEditar_Click();
    void CmdCancelar_Click();
    void CmdBorrar_Click();
    void CmdReasignar_Click();
    void CmdSalir_Click();
    void Lst_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The window's parts, built by Construir in this order.
    void Construir();
    void ArmarRegistros();
    void ArmarDetalle();
    QHBoxLayout* ArmarBotones();
    void Conectar();
    // The punches of the month of `mes` into the list.
    void CargarRegistros(const QDate& mes);
    void IniciarEdicion();
    void FinalizarEdicion();
    void DetalleHabilitado(bool habilitado);
    void ValoresDetalle();
    void AplicarEstado();

    clsRegistros registros_;
    std::vector<FilaRegistro> filas_;
    bool agregando_ = false;

    QComboBox* cmbLeg_ = nullptr;
    ui::DateBox* fltMes_ = nullptr;
    QPushButton* cmdLeer_ = nullptr;
    QGroupBox* frm_[2] = {nullptr, nullptr};   // "Registros", "Detalle"
    QTreeWidget* lst_ = nullptr;
    QLabel* lblCnt_ = nullptr;
    QLabel* lbl_[4] = {nullptr, nullptr, nullptr, nullptr};
    ui::DateBox* txtFec_ = nullptr;
    QTimeEdit* txtHor_ = nullptr;
    QLineEdit* txtRel_ = nullptr;
    QLineEdit* txtLec_ = nullptr;
    QPushButton* cmdReasignar_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* cmdBorrar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace q47::staff
