#pragma once
// "Reloj": the clock definition dialog. Adds a clock to, or edits one clock of, the clock list it is
// given; the request and the answer travel in the parameter block (see DefinicionReloj.h).

#include "app/core/opciones/DefinicionReloj.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace q47::core {

class fReloj : public QDialog {
    Q_OBJECT
public:
    fReloj(TRelojes& relojes, TReloj& pedido, QWidget* parent = nullptr);

    QComboBox* CmbPrg() const { return cmbPrg_; }
    QComboBox* CmbNumero() const { return cmbNumero_; }
    QComboBox* CmbModelo() const { return cmbModelo_; }
    QComboBox* CmbPuerto() const { return cmbPuerto_; }
    QComboBox* CmbVelocidad() const { return cmbVelocidad_; }

    void Confirma_Click();
    void cancela_Click();

private:
    FormReloj Leer() const;

    TRelojes& relojes_;
    TReloj& pedido_;
    FormReloj form_;
    QComboBox* cmbPrg_ = nullptr;
    QComboBox* cmbNumero_ = nullptr;
    QComboBox* cmbModelo_ = nullptr;
    QComboBox* cmbPuerto_ = nullptr;
    QComboBox* cmbVelocidad_ = nullptr;
};

} // namespace q47::core
