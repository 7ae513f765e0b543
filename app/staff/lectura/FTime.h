#pragma once
// "Cambiar Fecha y Hora": sets the date and time of the recorder selected in the clock bar.
// While the command runs the window does not close and its buttons only ask the command to stop.

#include "platform/ui/date_box.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace rexalx {
class VelkorTR;
}

namespace q47::staff {

class FTime : public QDialog {
    Q_OBJECT
public:
    // `tr` is the shared clock control, set to the recorder of the clock bar.
    explicit FTime(rexalx::VelkorTR& tr, QWidget* parent = nullptr);
    ~FTime() override;

    ui::DateBox* DT() const { return dt_; }
    QTimeEdit* TM() const { return tm_; }
    QPushButton* ConfTime() const { return confTime_; }
    QPushButton* CancTime() const { return cancTime_; }
    bool Ocupado() const { return ocupado_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ConfTime_Click();
    void CancTime_Click();
    void Cancelar();

    rexalx::VelkorTR& tr_;
    bool ocupado_ = false;
    bool cancelado_ = false;
    QGroupBox* frm_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    ui::DateBox* dt_ = nullptr;
    QTimeEdit* tm_ = nullptr;
    QPushButton* confTime_ = nullptr;
    QPushButton* cancTime_ = nullptr;
};

} // namespace q47::staff
