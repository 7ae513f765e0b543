#pragma once
// "Usuarios": the window in which the operator keeps the users who may log in.

#include "app/core/FrmMantenimiento.h"
#include "app/core/usuarios/Usuarios.h"

#include <memory>

class QLabel;
class QLineEdit;

namespace q47::core {

class FrmUsu : public FrmMantenimiento {
    Q_OBJECT
public:
    explicit FrmUsu(dao::Database& db, QWidget* parent = nullptr);
    ~FrmUsu() override;

    QLineEdit* TxtNom() const { return txtNom_; }
    QLineEdit* TxtPsw(int i) const { return txtPsw_[i]; }

protected:
    void CargarLista() override;
    bool LoadFields(const QString& clave) override;
    bool SaveFields() override;
    void Borrar(const QString& clave) override;
    void LimpiarDetalle() override;
    QWidget* CampoClave() const override;
    bool ListaCambiada() const override { return listaCambiada_; }

private:
    std::unique_ptr<Usuarios> usu_;
    // Only an addition or a delete that deleted changes the list: a modification keeps the name.
    bool listaCambiada_ = false;
    QLabel* lblNom_ = nullptr;
    QLineEdit* txtNom_ = nullptr;
    QLabel* lblPsw_[2] = {nullptr, nullptr};
    QLineEdit* txtPsw_[2] = {nullptr, nullptr};
};

} // namespace q47::core
