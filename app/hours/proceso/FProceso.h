#pragma once
// "Tarjeta": the processing window. The operator chooses a period of at most 31 days and runs the
// processing engine over it; the window shows the engine's status text and progress. A run cannot
// be started twice, and the window cannot be closed while it lasts.

#include "app/hours/proceso/clsProceso.h"
#include "platform/ui/date_box.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace q47::hours {

class FProceso : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Eligiendo, Procesando, Terminado };

    // On the program's main database and configuration.
    FProceso(dao::Database& db, CCfgFile& cfg, QWidget* parent = nullptr);
    ~FProceso() override;

    Estado EstadoActual() const { return estado_; }
    ui::DateBox* Desde() const { return desde_; }
    ui::DateBox* Hasta() const { return hasta_; }
    QProgressBar* Prg() const { return prg_; }
    QLabel* Msg() const { return msg_; }

    void CmdProcesar_Click();
    void CmdSalir_Click();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class Sink;
    void Aplicar(Estado e);

    clsProceso proceso_;
    Estado estado_ = Estado::Eligiendo;
    QGroupBox* frm_[2] = {nullptr, nullptr};
    QLabel* label1_[2] = {nullptr, nullptr};
    ui::DateBox* desde_ = nullptr;
    ui::DateBox* hasta_ = nullptr;
    QProgressBar* prg_ = nullptr;
    QLabel* msg_ = nullptr;
    QPushButton* cmdProcesar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace q47::hours
