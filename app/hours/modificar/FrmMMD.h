#pragma once
// "Modificación de Datos Procesados": the hours editor. Pages through one employee's processed days
// of a month and corrects a day's settled hours, its hour-bank entry and its note.

#include "app/hours/modificar/clsMMD.h"
#include "platform/ui/date_box.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q47::hours {

class FrmMMD : public QDialog {
    Q_OBJECT
public:
    // On the database `db` (the program's main database); `mes`: the month the picker starts on (the
    // end of the working period).
    FrmMMD(dao::Database& db, const QDate& mes, QWidget* parent = nullptr);
    ~FrmMMD() override;

    // 1 while a day is being edited.
    int Editando() const { return editando_ ? 1 : 0; }
    const clsMMD& Dias() const { return mmd_; }

    QComboBox* CmbLeg() const { return cmbLeg_; }
    ui::DateBox* FltMes() const { return fltMes_; }
    QLineEdit* HR(int i) const { return hr_[i]; }
    QLabel* D(int i) const;   // 6, 7, 8, 9, 10, 14
    QLabel* ES() const { return es_; }
    QLineEdit* TxtObs() const { return txtObs_; }
    QLabel* LblCnt() const { return lblCnt_; }

    // The window's handlers, public so a test drives them as the operator's clicks do.
    void CmdLeer_Click();
    void CmdPrimero_Click();
    void CmdAnterior_Click();
    void CmdSiguiente_Click();
    void CmdUltimo_Click();
    void CmdEditar_Click();
    void CmdCancelar_Click();
    void CmdSalir_Click();
    void D_Click(int index);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's parts, built by Construir in this order.
    void Construir();
    void ArmarDatos();
    void ArmarLiquidacion();
    void ArmarBanco();
    void ArmarObservaciones();
    QHBoxLayout* ArmarBotones();
    void Conectar();
    void MostrarDia();
    void IniciarEdicion();
    void FinalizarEdicion();
    void Navegacion(bool habilitada);
    void Caja(int i, const QString& texto);
    // A navigation step on the query, then the day shown; nothing while editing.
    void Mover(void (clsMMD::*paso)());

    clsMMD mmd_;
    bool editando_ = false;
    bool hayDatos_ = false;

    QComboBox* cmbLeg_ = nullptr;
    ui::DateBox* fltMes_ = nullptr;
    QPushButton* cmdLeer_ = nullptr;
    QGroupBox* fr_[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* es_ = nullptr;
    QLabel* d6_ = nullptr;
    QLabel* d7_ = nullptr;
    QLabel* d8_ = nullptr;
    QLabel* d9_ = nullptr;
    QLabel* d10_ = nullptr;
    QLabel* d14_ = nullptr;
    QLineEdit* hr_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QLineEdit* txtObs_ = nullptr;
    QLabel* lblCnt_ = nullptr;
    QPushButton* cmdPrimero_ = nullptr;
    QPushButton* cmdAnterior_ = nullptr;
    QPushButton* cmdSiguiente_ = nullptr;
    QPushButton* cmdUltimo_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace q47::hours
