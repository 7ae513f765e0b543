/*
 * Implements the shared list-and-detail maintenance dialog. The constructor builds two overlapping
 * frames and the standard button row, and Abrir binds the dialog to a record object whose edit
 * state drives everything. The button handlers move that state between browsing, modifying and
 * adding, calling the derived window's hooks to load, save, delete and refill. Each state becomes
 * captions, enabled buttons and the visible frame through EstadoDeEdicion and Aplicar. Button and
 * double-click actions run through Proteger, so a failure leaves the window usable.
 */
#include "app/core/FrmMantenimiento.h"

#include "app/core/AppError.h"
#include "app/core/PiezasVentana.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q47::core {

QVariant FilaLista::data(int columna, int rol) const
{
    // Display and edit text come from the fixed list; a column past its end, or any other role,
    // falls back to the base item.
    if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && columna >= 0 && columna < textos_.size())
        return textos_.at(columna);
    return QTreeWidgetItem::data(columna, rol);
}

// Browsing keeps the struct defaults (add and delete on, cancel off, list shown); both editing
// states lock add and delete, enable cancel, show the detail frame and relabel the edit button as
// the save action.
EstadoVentana EstadoDeEdicion(EstadoEdicion editando)
{
    EstadoVentana e;
    if (editando == EstadoEdicion::Consultando) {
        e.captionEditar = QStringLiteral("Mo&dificar");
    } else {
        e.captionEditar = QStringLiteral("A&ctualizar");
        e.nuevo = false;
        e.cancelar = true;
        e.borrar = false;
        e.listaActiva = false;
    }
    return e;
}

FrmMantenimiento::FrmMantenimiento(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    auto* raiz = new QVBoxLayout(this);

    // Both frames share one cell; only the active one is shown and enabled.
    auto* lugar = new QGridLayout;
    frm_[0] = new QGroupBox(this);
    frm_[0]->setObjectName("Frm0");
    frm_[1] = new QGroupBox(QStringLiteral("Detalle"), this);
    frm_[1]->setObjectName("Frm1");
    lugar->addWidget(frm_[0], 0, 0);
    lugar->addWidget(frm_[1], 0, 0);
    raiz->addLayout(lugar, 1);

    lst_ = new QTreeWidget(frm_[0]);
    lst_->setObjectName("Lst");
    lst_->setRootIsDecorated(false);
    lst_->setUniformRowHeights(true);
    lst_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Built-in sorting stays off; Lst_ColumnClick sorts on header clicks so that the column and
    // direction are tracked here and can be reset by Abrir.
    lst_->setSortingEnabled(false);
    lst_->header()->setSectionsClickable(true);
    lst_->header()->setSortIndicatorShown(false);
    auto* listaLayout = new QVBoxLayout(frm_[0]);
    listaLayout->addWidget(lst_);

    areaDetalle_ = new QWidget(frm_[1]);
    auto* detalleLayout = new QVBoxLayout(frm_[1]);
    detalleLayout->addWidget(areaDetalle_);
    detalleLayout->addStretch(1);

    botones_ = new QHBoxLayout;
    auto boton = [this](const char* nombre, const QString& caption) {
        QPushButton* b = Boton(nombre, caption, this);
        botones_->addWidget(b);
        return b;
    };
    cmdNuevo_ = boton("CmdNuevo", QStringLiteral("A&gregar"));
    cmdEditar_ = boton("CmdEditar", QStringLiteral("Mo&dificar"));
    cmdCancelar_ = boton("CmdCancelar", QStringLiteral("&Cancelar"));
    cmdBorrar_ = boton("CmdBorrar", QStringLiteral("&Borrar"));
    cmdPsw_ = boton("CmdPsw", QStringLiteral("&Salir"));
    raiz->addLayout(botones_);

    connect(cmdNuevo_, &QPushButton::clicked, this, [this] { Proteger([this] { CmdNuevo_Click(); }); });
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { Proteger([this] { CmdEditar_Click(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { Proteger([this] { CmdCancelar_Click(); }); });
    connect(cmdBorrar_, &QPushButton::clicked, this, [this] { Proteger([this] { CmdBorrar_Click(); }); });
    // Exit is not wrapped in Proteger; closeEvent cancels any edit in progress first.
    connect(cmdPsw_, &QPushButton::clicked, this, [this] { CmdPsw_Click(); });
    connect(lst_, &QTreeWidget::itemDoubleClicked, this, [this] { Proteger([this] { Lst_DblClick(); }); });
    connect(lst_->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lst_ColumnClick(c); });
}

void FrmMantenimiento::AgregarBoton(QPushButton* boton)
{
    // Tab reaches it right after the button at its left, as it stands in the row, not after the
    // fields the window made before adding it.
    QWidget* anterior = botones_->count() > 0 ? botones_->itemAt(botones_->count() - 1)->widget() : nullptr;
    boton->setParent(this);
    // Auto-default is off so that focusing the added button does not make Enter press it.
    boton->setAutoDefault(false);
    botones_->addWidget(boton);
    if (anterior)
        QWidget::setTabOrder(anterior, boton);
}

void FrmMantenimiento::Abrir(ConEstadoEdicion& registro, const QString& caption, const QString& tituloLista,
                             const QStringList& columnas, const std::vector<double>& anchos, const QSize& tamano)
{
    registro_ = &registro;
    setWindowTitle(caption);
    frm_[0]->setTitle(tituloLista);
    lst_->setColumnCount(static_cast<int>(columnas.size()));
    lst_->setHeaderLabels(columnas);
    anchos_ = anchos;
    resize(tamano);
    // The viewport width is used once it is over 100 pixels; before the dialog is laid out it
    // falls back to the requested width less 60, e.g. 520 gives 460.
    AplicarAnchos(lst_, anchos_, lst_->viewport()->width() > 100 ? lst_->viewport()->width() : tamano.width() - 60);
    CargarLista();
    // Refilling discards any earlier sort, so the tracked column and direction are reset to match:
    // the next click on column 0 sorts it descending.
    columnaOrden_ = 0;
    ascendente_ = true;
    // Puts the record in browsing state, which also sets the buttons, shows the list frame and
    // clears the detail.
    FinalizarEdicion();
}

void FrmMantenimiento::ColumnasProporcionales()
{
    core::ColumnasProporcionales(lst_, anchos_);
}

EstadoEdicion FrmMantenimiento::Editando() const
{
    // Before Abrir binds a record the window counts as browsing, and Pasar does nothing.
    return registro_ ? registro_->Editando() : EstadoEdicion::Consultando;
}

void FrmMantenimiento::Pasar(EstadoEdicion estado)
{
    if (registro_)
        registro_->setEditando(estado);
}

void FrmMantenimiento::Aplicar(const EstadoVentana& e)
{
    cmdEditar_->setText(e.captionEditar);
    cmdNuevo_->setEnabled(e.nuevo);
    cmdCancelar_->setEnabled(e.cancelar);
    cmdBorrar_->setEnabled(e.borrar);
    // Exit stays enabled in every state; closing while editing cancels first.
    cmdPsw_->setEnabled(true);
    // The two frames swap both visibility and enabled state, so only one of them can be reached at
    // a time.
    frm_[0]->setEnabled(e.listaActiva);
    frm_[0]->setVisible(e.listaActiva);
    frm_[1]->setEnabled(!e.listaActiva);
    frm_[1]->setVisible(!e.listaActiva);
}

void FrmMantenimiento::IniciarEdicion()
{
    // Always enters Modificando; CmdNuevo_Click switches to Agregando afterwards.
    Pasar(EstadoEdicion::Modificando);
    Aplicar(EstadoDeEdicion(EstadoEdicion::Modificando));
    EntrarEdicion();
}

void FrmMantenimiento::FinalizarEdicion()
{
    Pasar(EstadoEdicion::Consultando);
    Aplicar(EstadoDeEdicion(EstadoEdicion::Consultando));
    LimpiarDetalle();
}

QString FrmMantenimiento::ClaveSeleccionada() const
{
    // Falls back from the current item to the first selected one and then to the first row, so a
    // list with rows always yields a key; an empty list gives an empty string.
    QTreeWidgetItem* item = lst_->currentItem();
    if (!item) {
        const auto sel = lst_->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    if (!item && lst_->topLevelItemCount() > 0)
        item = lst_->topLevelItem(0);
    return item ? ClaveDeFila(item) : QString();
}

QString FrmMantenimiento::ClaveDeFila(const QTreeWidgetItem* item) const
{
    return item->text(0).trimmed();
}

void FrmMantenimiento::CmdNuevo_Click()
{
    if (Editando() != EstadoEdicion::Consultando)
        return;
    IniciarEdicion();
    // Defaults and focus are set while the state still reads Modificando; only the final Pasar
    // marks the record as Agregando, by which the record class adds rather than updates.
    ValoresPorDefecto();
    // The key field is enabled for a new row; CmdEditar_Click disables it when an existing row is
    // modified.
    if (QWidget* clave = CampoClave())
        clave->setEnabled(true);
    if (QWidget* foco = CampoFoco())
        foco->setFocus();
    Pasar(EstadoEdicion::Agregando);
}

void FrmMantenimiento::CmdEditar_Click()
{
    // In browsing the button opens the selected row; in either edit state the same button saves.
    if (Editando() == EstadoEdicion::Consultando) {
        if (lst_->topLevelItemCount() == 0)
            return;
        // A row that LoadFields cannot read leaves the window browsing.
        if (!LoadFields(ClaveSeleccionada()))
            return;
        IniciarEdicion();
        if (QWidget* clave = CampoClave())
            clave->setEnabled(false);
        return;
    }
    // A failed check or save keeps the detail open for correction.
    if (!SaveFields())
        return;
    // The row is stored: the window goes back to browsing even when refilling the list fails.
    try {
        if (ListaCambiada()) {
            CargarLista();
            DespuesDeActualizar();
        }
    } catch (...) {
        // Returns to browsing before the error is passed on to Proteger.
        CmdCancelar_Click();
        throw;
    }
    FinalizarEdicion();
    if (QWidget* clave = CampoClave())
        clave->setEnabled(true);
}

void FrmMantenimiento::CmdCancelar_Click()
{
    if (Editando() == EstadoEdicion::Consultando)
        return;
    FinalizarEdicion();
    if (QWidget* clave = CampoClave())
        clave->setEnabled(true);
}

void FrmMantenimiento::CmdBorrar_Click()
{
    if (Editando() != EstadoEdicion::Consultando || lst_->topLevelItemCount() == 0)
        return;
    // The key is read before the confirmation dialog, so the row deleted is the one selected when
    // the button was pressed.
    const QString clave = ClaveSeleccionada();
    if (!Confirmar())
        return;
    Borrar(clave);
    // The list is refilled only when the hook reports a change.
    if (ListaCambiada())
        CargarLista();
}

void FrmMantenimiento::Proteger(const std::function<void()>& accion)
{
    // A database failure is shown with its own text; the window stays as it was for another try.
    MostrarErrores(accion);
}

bool FrmMantenimiento::Confirmar()
{
    return ui::Ui::current().message("¿Confirma la Operación?", {}, ui::Icon::Exclamation, ui::Buttons::YesNo,
                                     ui::Answer::Yes) == ui::Answer::Yes;
}

void FrmMantenimiento::CmdPsw_Click()
{
    close();
}

void FrmMantenimiento::closeEvent(QCloseEvent* e)
{
    // Any edit in progress is dropped without saving, and the close is always accepted.
    if (Editando() != EstadoEdicion::Consultando)
        CmdCancelar_Click();
    e->accept();
}

void FrmMantenimiento::Lst_DblClick()
{
    CmdEditar_Click();
}

void FrmMantenimiento::Lst_ColumnClick(int columna)
{
    // Clicking the sorted column flips its direction; another column starts ascending. E.g. with
    // column 0 sorted ascending, clicking 0 gives descending, then clicking 2 gives column 2
    // ascending.
    if (columna == columnaOrden_)
        ascendente_ = !ascendente_;
    else {
        columnaOrden_ = columna;
        ascendente_ = true;
    }
    lst_->sortItems(columna, ascendente_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace q47::core
