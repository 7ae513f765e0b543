/*
 * Builds the clock dialog from the FormReloj that CargarFormReloj fills from the clock list and
 * the request block. Each of the five combo boxes is created from one list of that form and its
 * chosen index. On Aceptar, Leer collects the combos' indices into a copy of the form and
 * AceptarFormReloj applies it to the list and the request. The dialog closes only when that
 * succeeds. Cancelar passes the request to CancelarFormReloj before rejecting.
 */
#include "app/core/opciones/fReloj.h"

#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace q47::core {

namespace {

// Non-editable, so the box can only hold one of the listed items. The index is set after the items
// are added, because an empty combo cannot select an entry.
QComboBox* lista(const char* nombre, const QStringList& items, int elegido, QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setEditable(false);
    c->addItems(items);
    c->setCurrentIndex(elegido);
    return c;
}

} // namespace

fReloj::fReloj(TRelojes& relojes, TReloj& pedido, QWidget* parent)
    : QDialog(parent), relojes_(relojes), pedido_(pedido)
{
    ui::BusyPointer ocupado;
    setObjectName("fReloj");
    setWindowTitle(QStringLiteral("Reloj"));

    // Loaded before any widget exists, because every combo below takes its items and initial index
    // from form_.
    form_ = CargarFormReloj(relojes_, pedido_);

    auto* frm = new QGroupBox(QStringLiteral("General"), this);
    frm->setObjectName("Frm");
    cmbPrg_ = lista("CmbPrg", form_.programas, form_.programa, frm);
    // The program choice can be locked, as decided by CargarFormReloj from the request.
    cmbPrg_->setEnabled(form_.programaHabilitado);
    cmbNumero_ = lista("CmbNumero", form_.numeros, form_.numero, frm);
    cmbModelo_ = lista("CmbModelo", form_.modelos, form_.modelo, frm);
    cmbPuerto_ = lista("CmbPuerto", form_.puertos, form_.puerto, frm);
    cmbVelocidad_ = lista("CmbVelocidad", form_.velocidades, form_.velocidad, frm);

    auto* grid = new QGridLayout(frm);
    const std::pair<const char*, const char*> etiquetas[] = {{"LblPrg", "Programa"},
                                                             {"LblNumero", "Reloj"},
                                                             {"LblModelo", "Modelo"},
                                                             {"LblPuerto", "Puerto"},
                                                             {"LblVelocidad", "Velocidad"}};
    QComboBox* cajas[] = {cmbPrg_, cmbNumero_, cmbModelo_, cmbPuerto_, cmbVelocidad_};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(etiquetas[i].second), frm);
        l->setObjectName(etiquetas[i].first);
        // The label is linked as the buddy of the combo in its row, and both go in the same grid
        // row.
        l->setBuddy(cajas[i]);
        grid->addWidget(l, i, 0);
        grid->addWidget(cajas[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* confirma = new QPushButton(QStringLiteral("&Aceptar"), this);
    confirma->setObjectName("Confirma");
    confirma->setDefault(true);
    auto* cancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancela->setObjectName("cancela");
    connect(confirma, &QPushButton::clicked, this, &fReloj::Confirma_Click);
    connect(cancela, &QPushButton::clicked, this, &fReloj::cancela_Click);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(confirma);
    botones->addWidget(cancela);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frm);
    v->addLayout(botones);
    setMinimumWidth(280);
}

FormReloj fReloj::Leer() const
{
    // Starts from a copy of form_ so the item lists travel unchanged; only the five chosen indices
    // come from the widgets.
    FormReloj f = form_;
    f.programa = cmbPrg_->currentIndex();
    f.numero = cmbNumero_->currentIndex();
    f.modelo = cmbModelo_->currentIndex();
    f.puerto = cmbPuerto_->currentIndex();
    f.velocidad = cmbVelocidad_->currentIndex();
    return f;
}

void fReloj::Confirma_Click()
{
    // When the form is refused, the error is shown and the dialog stays open so the choice can be
    // corrected.
    if (!AceptarFormReloj(Leer(), relojes_, pedido_)) {
        ui::Ui::current().message("Error: Faltan datos", "Error", ui::Icon::Critical);
        return;
    }
    accept();
}

void fReloj::cancela_Click()
{
    // Runs before reject, so the request block is updated before the caller sees the dialog
    // rejected.
    CancelarFormReloj(pedido_);
    reject();
}

} // namespace q47::core
