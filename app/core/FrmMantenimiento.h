#pragma once
// Base of the maintenance windows (employees, holidays, users): a list frame and a detail frame in
// the same place, the edit states (EstadoEdicion) kept by the window's record class, and the buttons
// "A&gregar", "Mo&dificar"/"A&ctualizar", "&Cancelar", "&Borrar", "&Salir".
// A window derived from it states its fields, its checks and its record class through the hooks.

#include "app/core/EstadoEdicion.h"

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace q47::core {

// A list row whose texts are fixed when it is made. It keeps them as they are, without the general
// item's per-cell storage, so a long list fills several times faster; other roles work as usual.
class FilaLista : public QTreeWidgetItem {
public:
    explicit FilaLista(QStringList textos) : textos_(std::move(textos)) {}
    QVariant data(int columna, int rol) const override;

private:
    QStringList textos_;
};

// What the buttons and frames show in one edit state.
struct EstadoVentana {
    QString captionEditar;
    bool nuevo = true, cancelar = false, borrar = true;
    bool listaActiva = true;   // list frame active, else the detail frame
};
EstadoVentana EstadoDeEdicion(EstadoEdicion editando);

class FrmMantenimiento : public QDialog {
    Q_OBJECT
public:
    explicit FrmMantenimiento(QWidget* parent = nullptr);

    EstadoEdicion Editando() const;
    QTreeWidget* Lst() const { return lst_; }
    QGroupBox* FrameDetalle() const { return frm_[1]; }
    int ColumnaOrden() const { return columnaOrden_; }
    bool OrdenAscendente() const { return ascendente_; }

    // The pattern's procedures, public so a test can drive them as the window does.
    void IniciarEdicion();
    void FinalizarEdicion();
    void CmdNuevo_Click();
    void CmdEditar_Click();
    void CmdCancelar_Click();
    void CmdBorrar_Click();
    void CmdPsw_Click();
    void Lst_DblClick();
    void Lst_ColumnClick(int columna);

protected:
    // Called by the derived window's constructor: the record class that keeps the edit state,
    // captions, list columns (width fractions of the list), fill and FinalizarEdicion.
    void Abrir(ConEstadoEdicion& registro, const QString& caption, const QString& tituloLista,
               const QStringList& columnas, const std::vector<double>& anchos, const QSize& tamano = QSize(520, 360));
    // Adds a button to the right of the standard row (the employee window's "Imprimir").
    void AgregarBoton(QPushButton* boton);
    // From now on the columns keep the fractions of the list's width given to Abrir as the list is
    // resized, the last one too (it is not stretched to the list's edge).
    void ColumnasProporcionales();

    virtual void CargarLista() = 0;                       // refill Lst from the table
    virtual bool LoadFields(const QString& clave) = 0;   // read the row of the key into the fields
    virtual bool SaveFields() = 0;                        // checks, then add or update
    virtual void Borrar(const QString& clave) = 0;        // delete the row of the key
    virtual void ValoresPorDefecto() {}                   // fields for "A&gregar"
    virtual void LimpiarDetalle() {}                      // detail reset of FinalizarEdicion
    virtual QWidget* CampoClave() const = 0;
    // The field that receives the focus on "A&gregar"; the key field unless the window names another.
    virtual QWidget* CampoFoco() const { return CampoClave(); }
    // The key of a list row: the trimmed text of its first column unless the window keeps it otherwise.
    virtual QString ClaveDeFila(const QTreeWidgetItem* item) const;
    virtual void EntrarEdicion() {}                       // extra steps of IniciarEdicion
    virtual void DespuesDeActualizar() {}                 // after a save has refilled the list
    // Whether the save or delete that just ended changed the rows the list shows, so that the list is
    // filled again (which loses the operator's sort). By default every save and delete does.
    virtual bool ListaCambiada() const { return true; }

    // "¿Confirma la Operación?" with Yes/No, Yes the default, exclamation icon.
    virtual bool Confirmar();

    void closeEvent(QCloseEvent* e) override;

private:
    void Aplicar(const EstadoVentana& e);
    void Proteger(const std::function<void()>& accion);
    QString ClaveSeleccionada() const;
    void Pasar(EstadoEdicion estado);

    ConEstadoEdicion* registro_ = nullptr;
    QGroupBox* frm_[2] = {nullptr, nullptr};
    QTreeWidget* lst_ = nullptr;
    QPushButton* cmdNuevo_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* cmdBorrar_ = nullptr;
    QPushButton* cmdPsw_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
    std::vector<double> anchos_;
    int columnaOrden_ = 0;
    bool ascendente_ = true;

protected:
    QWidget* areaDetalle_ = nullptr;   // the derived window puts its fields here
};

} // namespace q47::core
