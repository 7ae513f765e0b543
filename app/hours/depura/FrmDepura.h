#pragma once
// "Depuración": the purge window. Punches and/or processed days before a day, for every employee
// or one legajo (F3 lists the legajos).

#include "app/hours/depura/clsDepura.h"
#include "platform/ui/date_box.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q47::core {
class ListaF3;
}

namespace q47::hours {

class FrmDepura : public QDialog {
    Q_OBJECT
public:
    // On the program's main database, configuration and folder.
    FrmDepura(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent = nullptr);
    ~FrmDepura() override;

    QCheckBox* CHKREGISTROS() const { return chkRegistros_; }
    QCheckBox* CHKTARJETAS() const { return chkTarjetas_; }
    QLineEdit* TxtLegajo() const { return txtLegajo_; }
    QComboBox* cmb() const { return cmb_; }
    ui::DateBox* DT() const { return dt_; }
    QLabel* Msg() const { return msg_; }
    core::ListaF3* Lista() const { return lista_; }

    void CmdProcesar_Click();
    void CmdSalir_Click();

private:
    clsDepura depura_;
    QGroupBox* frm_ = nullptr;
    QCheckBox* chkRegistros_ = nullptr;
    QCheckBox* chkTarjetas_ = nullptr;
    QLabel* lbl_[3] = {nullptr, nullptr, nullptr};
    QLineEdit* txtLegajo_ = nullptr;
    QComboBox* cmb_ = nullptr;
    ui::DateBox* dt_ = nullptr;
    QLabel* msg_ = nullptr;
    QPushButton* cmdProcesar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    core::ListaF3* lista_ = nullptr;
};

} // namespace q47::hours
