/*
 * Declares the holiday window, a maintenance window whose overridden hooks delegate to the clsFER
 * it owns. It keeps the FERCOD of the row opened for modification between LoadFields and
 * SaveFields.
 */
#pragma once
// "Feriados": the holiday calendar window.

#include "app/core/FrmMantenimiento.h"
#include "app/staff/feriados/clsFER.h"
#include "platform/ui/date_box.h"

#include <memory>

class QLabel;
class QLineEdit;

namespace q47::staff {

class FRMFER : public core::FrmMantenimiento {
    Q_OBJECT
public:
    explicit FRMFER(dao::Database& db, QWidget* parent = nullptr);
    ~FRMFER() override;

    // The detail controls are exposed so that code outside the window can read or fill them.
    ui::DateBox* TXTFERFEC() const { return txtFerFec_; }
    QLineEdit* TxtFERDES() const { return txtFerDes_; }

protected:
    void CargarLista() override;
    bool LoadFields(const QString& clave) override;
    bool SaveFields() override;
    void Borrar(const QString& clave) override;
    void ValoresPorDefecto() override;
    void LimpiarDetalle() override;
    QWidget* CampoClave() const override;
    QString ClaveDeFila(const QTreeWidgetItem* item) const override;

private:
    dao::Database& db_;
    // Created in the constructor and passed to Abrir; it lives as long as the window.
    std::unique_ptr<clsFER> fer_;
    QLabel* lblFerFec_ = nullptr;
    QLabel* lblFerDes_ = nullptr;
    ui::DateBox* txtFerFec_ = nullptr;
    QLineEdit* txtFerDes_ = nullptr;
    QString claveEditada_;   // FERCOD of the holiday being modified
};

} // namespace q47::staff
