/*
 * The employee window, built on FrmMantenimiento. It moves data between its widgets and a FormEmp,
 * and hands all reading, checking and writing to clsEmp. Two pieces of state cross calls.
 * empHorGuardado_ holds a stored "Normales" quota that the picker cannot show; MostrarFormulario
 * sets it, LeerFormulario carries it to saving, and a change of the picker or LimpiarDetalle drops
 * it. posicion_ remembers the row opened by LoadFields, so DespuesDeActualizar can select it again
 * after the list is refilled.
 */
#include "app/staff/empleados/FrmEmp.h"

#include "app/core/AppError.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace q47::staff {

namespace {

const QString kCuilVacio = QStringLiteral("00-00000000-0");

struct Picker {
    const char* etiqueta;   // object name of its label
    const char* nombre;     // object name of the picker
    const char* caption;
};
// The order here must match HorasDe and the indices of horas_. Entry 0 is "Normales", which the
// window treats on its own through EMPHONO and empHorGuardado_.
const Picker kPickers[FrmEmp::kHoras] = {
    {"Label1", "EMPHONO", "Normales"},      {"Label10", "EMPHOEX", "Extras A"},
    {"Label2", "EMPHOEX2", "Extras B"},     {"Label3", "EMPSAHNO", "Sab. Norm."},
    {"Label4", "EMPSAEX1", "Sab. Ext. A"},  {"Label5", "EMPSAEX2", "Sab. Ext. B"},
    {"Label6", "EMPDOHNO", "Dom. Norm."},   {"Label7", "EMPDOEX1", "Dom. Ext. A"},
    {"Label8", "EMPDOEX2", "Dom. Ext. B"},
};

// The card box limit: the configured digits; none when the setting is 0 or less.
int LimiteTarjeta(const core::ModoTarjeta& modo)
{
    // 32767 is QLineEdit's default maximum length. Example: 5 digits gives 5, and 0 gives 32767.
    return modo.Digitos() > 0 ? modo.Digitos() : 32767;
}

// The form's pickers in the window's order.
std::array<QTime*, FrmEmp::kHoras> HorasDe(FormEmp& f)
{
    // Same order as kPickers, so pointer i pairs with horas_[i].
    return {&f.EMPHONO, &f.EMPHOEX, &f.EMPHOEX2, &f.EMPSAHNO, &f.EMPSAEX1,
            &f.EMPSAEX2, &f.EMPDOHNO, &f.EMPDOEX1, &f.EMPDOEX2};
}

} // namespace

FrmEmp::FrmEmp(dao::Database& db, const core::ModoTarjeta& modo, QWidget* parent) : FrmMantenimiento(parent)
{
    setObjectName("FrmEmp");
    // emp_ is created before the detail area and before Abrir, which is handed *emp_.
    emp_ = std::make_unique<clsEmp>(db, modo);
    ArmarDetalle();

    cmdPrint_ = new QPushButton(QStringLiteral("Imprimir"), this);
    cmdPrint_->setObjectName("CmdPrint");
    // Stays disabled until AsignarImprimir gives an action.
    cmdPrint_->setEnabled(false);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    AgregarBoton(cmdPrint_);

    // Form_Load.
    lblTrj_->setText(modo.touch ? QStringLiteral("Touch") : QStringLiteral("Tarjeta"));
    // These are the start values shown before Abrir fills the list.
    txtTrj_->setMaxLength(LimiteTarjeta(modo));
    horas_[0]->setTime(QTime(8, 0));
    txtFichadas_->setText(QStringLiteral("2"));
    txtCui_->setText(kCuilVacio);
    Abrir(*emp_, QStringLiteral("Empleados"), QStringLiteral("Empleados"),
          {QStringLiteral("Legajo"), QStringLiteral("Nombre"), QStringLiteral("Tarjeta")}, {0.2, 0.6, 0.2},
          QSize(720, 400));
    ColumnasProporcionales();
}

FrmEmp::~FrmEmp() = default;

void FrmEmp::ArmarDetalle()
{
    // The layout is installed on areaDetalle_, and the two columns share the width 3 to 2.
    auto* columnas = new QHBoxLayout(areaDetalle_);
    auto* izq = new QGridLayout;
    auto* der = new QGridLayout;
    columnas->addLayout(izq, 3);
    columnas->addSpacing(16);
    columnas->addLayout(der, 2);

    auto etiqueta = [this](const char* nombre, const QString& caption) {
        auto* l = new QLabel(caption, areaDetalle_);
        l->setObjectName(nombre);
        return l;
    };
    // setMaxLength limits only what is typed and set. TxtTrj's 5 here is replaced by LimiteTarjeta
    // in the constructor.
    auto caja = [this](const char* nombre, int largo) {
        auto* t = new QLineEdit(areaDetalle_);
        t->setObjectName(nombre);
        t->setMaxLength(largo);
        return t;
    };
    auto marca = [this](const char* nombre, const QString& caption) {
        auto* c = new QCheckBox(caption, areaDetalle_);
        c->setObjectName(nombre);
        return c;
    };

    lblTrj_ = etiqueta("LblTrj", QStringLiteral("Tarjeta"));
    txtTrj_ = caja("TxtTrj", 5);
    txtLeg_ = caja("TxtLeg", 10);
    txtCui_ = caja("TxtCUI", 13);
    txtNom_ = caja("TxtNom", 40);
    txtSec_ = caja("TxtSec", 20);
    txtFichadas_ = caja("TxtFichadas", 1);
    txtFichadas_->setMaximumWidth(40);
    chkExtras_ = marca("CHKEXTRAS", QStringLiteral("Hace Extras"));
    chkHoras_ = marca("CHKHORAS", QStringLiteral("Calcular Horas"));
    chkPartido_ = marca("CHKPARTIDO", QStringLiteral("Nocturno"));

    izq->addWidget(lblTrj_, 0, 0);
    izq->addWidget(txtTrj_, 0, 1);
    izq->addWidget(etiqueta("LblLeg", QStringLiteral("Legajo")), 1, 0);
    izq->addWidget(txtLeg_, 1, 1);
    izq->addWidget(etiqueta("LblCui", QStringLiteral("CUIL")), 1, 2);
    izq->addWidget(txtCui_, 1, 3);
    izq->addWidget(etiqueta("LblNom", QStringLiteral("Nombre")), 2, 0);
    izq->addWidget(txtNom_, 2, 1, 1, 3);
    izq->addWidget(etiqueta("LblSec", QStringLiteral("Sector")), 3, 0);
    izq->addWidget(txtSec_, 3, 1, 1, 3);
    izq->addWidget(etiqueta("LblFichadas", QStringLiteral("Mínimo de Fichadas")), 4, 0);
    izq->addWidget(txtFichadas_, 4, 1);
    izq->addWidget(chkExtras_, 5, 1, 1, 3);
    izq->addWidget(chkHoras_, 6, 1, 1, 3);
    izq->addWidget(chkPartido_, 7, 1, 1, 3);
    izq->setRowStretch(8, 1);

    // Index i ties horas_[i] to kPickers[i] and to grid row i.
    for (int i = 0; i < kHoras; ++i) {
        horas_[i] = new QTimeEdit(areaDetalle_);
        horas_[i]->setObjectName(kPickers[i].nombre);
        horas_[i]->setDisplayFormat(QStringLiteral("HH:mm"));
        horas_[i]->setTime(QTime(0, 0));
        der->addWidget(etiqueta(kPickers[i].etiqueta, QString::fromUtf8(kPickers[i].caption)), i, 0);
        der->addWidget(horas_[i], i, 1);
    }
    der->setRowStretch(kHoras, 1);

    // A stored "Normales" quota the picker cannot show is kept until the operator changes the picker.
    connect(horas_[0], &QTimeEdit::timeChanged, this, [this] {
        if (empHorGuardado_) {
            empHorGuardado_.reset();
            horas_[0]->setToolTip({});
        }
    });

    // Tab order: the left column top to bottom, then the nine pickers.
    QWidget* orden[] = {txtTrj_, txtLeg_, txtCui_, txtNom_, txtSec_, txtFichadas_, chkExtras_, chkHoras_, chkPartido_};
    for (std::size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    setTabOrder(chkPartido_, horas_[0]);
    for (int i = 1; i < kHoras; ++i)
        setTabOrder(horas_[i - 1], horas_[i]);
}

void FrmEmp::CargarLista()
{
    // All items are built first and added in one call after the list is cleared.
    const std::vector<FilaEmp> filas = emp_->CargarLista();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(filas.size()));
    for (const FilaEmp& f : filas)
        items.append(new core::FilaLista({f.legajo, f.nombre, f.tarjeta}));
    Lst()->clear();
    Lst()->addTopLevelItems(items);
    // The first row is selected only when the list has rows.
    if (!items.isEmpty())
        Lst()->setCurrentItem(items.first());
}

bool FrmEmp::LoadFields(const QString& clave)
{
    QTreeWidgetItem* fila = Lst()->currentItem();
    // The row position counts from 1; with no current row it is 1. It is updated even if the load
    // below fails.
    posicion_ = fila ? Lst()->indexOfTopLevelItem(fila) + 1 : 1;
    FormEmp form;
    if (!emp_->LoadFields(clave, form))
        return false;
    MostrarFormulario(form);
    return true;
}

void FrmEmp::MostrarFormulario(const FormEmp& form)
{
    // A stored card longer than the configured digits is shown whole, so saving keeps it.
    txtTrj_->setMaxLength(std::max(LimiteTarjeta(emp_->Modo()), static_cast<int>(form.TxtTrj.size())));
    txtTrj_->setText(form.TxtTrj);
    txtLeg_->setText(form.TxtLeg);
    txtCui_->setText(form.TxtCUI);
    txtNom_->setText(form.TxtNom);
    txtSec_->setText(form.TxtSec);
    txtFichadas_->setText(form.TxtFichadas);
    chkExtras_->setChecked(form.CHKEXTRAS);
    chkHoras_->setChecked(form.CHKHORAS);
    chkPartido_->setChecked(form.CHKPARTIDO);
    // A copy is made because HorasDe needs a non-const FormEmp to hand out pointers.
    FormEmp copia = form;
    const auto horas = HorasDe(copia);
    for (int i = 0; i < kHoras; ++i) {
        // The blocker is scoped to each iteration, so setTime reaches no timeChanged handler,
        // including the one that drops empHorGuardado_.
        const QSignalBlocker quieto(horas_[i]);
        horas_[i]->setTime(*horas[static_cast<std::size_t>(i)]);
    }
    // This is set after the pickers are filled, so a quota the picker cannot show stays in force.
    empHorGuardado_ = form.EMPHORGuardado;
    horas_[0]->setToolTip(empHorGuardado_ ? QStringLiteral("Se conserva el valor guardado mientras no se cambie")
                                          : QString());
}

FormEmp FrmEmp::LeerFormulario() const
{
    FormEmp form;
    form.TxtTrj = txtTrj_->text();
    form.TxtLeg = txtLeg_->text();
    form.TxtCUI = txtCui_->text();
    form.TxtNom = txtNom_->text();
    form.TxtSec = txtSec_->text();
    form.TxtFichadas = txtFichadas_->text();
    form.CHKEXTRAS = chkExtras_->isChecked();
    form.CHKHORAS = chkHoras_->isChecked();
    form.CHKPARTIDO = chkPartido_->isChecked();
    const auto horas = HorasDe(form);
    for (int i = 0; i < kHoras; ++i)
        *horas[static_cast<std::size_t>(i)] = horas_[i]->time();
    // Carrying the kept quota here lets Validar save it unchanged instead of the 00:00 shown.
    form.EMPHORGuardado = empHorGuardado_;
    return form;
}

bool FrmEmp::SaveFields()
{
    // clsEmp::SaveFields takes this form by reference and writes back the trimmed, upper-cased
    // texts, which normalizadas then shows.
    FormEmp form = LeerFormulario();
    // The boxes show the texts as they are stored, also after a refusal or a failure.
    auto normalizadas = [&] {
        txtLeg_->setText(form.TxtLeg);
        txtCui_->setText(form.TxtCUI);
        txtNom_->setText(form.TxtNom);
        txtSec_->setText(form.TxtSec);
    };
    // The boxes are refreshed on success, on refusal and on an exception; the exception is then
    // rethrown to the caller.
    try {
        const bool ok = emp_->SaveFields(form);
        normalizadas();
        return ok;
    } catch (...) {
        normalizadas();
        throw;
    }
}

void FrmEmp::Borrar(const QString& clave)
{
    emp_->Borrar(clave);
}

void FrmEmp::ValoresPorDefecto()
{
    // Defaults for a new record: 2 punches, the empty CUIL, both checks on, "Nocturno" off and
    // Normales 08:00.
    FormEmp form;
    form.TxtFichadas = QStringLiteral("2");
    form.TxtCUI = kCuilVacio;
    form.CHKHORAS = true;
    form.CHKEXTRAS = true;
    form.CHKPARTIDO = false;
    form.EMPHONO = QTime(8, 0);
    // This zeroes the eight other pickers. EMPHORGuardado stays empty, so the tooltip is cleared.
    clsEmp::setDefaultHours(form);
    // Name, card, section and legajo were emptied when the window last returned to browsing.
    form.TxtTrj = txtTrj_->text();
    form.TxtLeg = txtLeg_->text();
    form.TxtNom = txtNom_->text();
    form.TxtSec = txtSec_->text();
    // MostrarFormulario also sets the card limit again, using the current card text's length as a
    // floor.
    MostrarFormulario(form);
}

void FrmEmp::LimpiarDetalle()
{
    // Only name, card, section and legajo are emptied; CUIL, punches, checks and pickers keep
    // their values.
    txtNom_->clear();
    txtTrj_->clear();
    txtSec_->clear();
    txtLeg_->clear();
    // Undoes any longer limit set to show a long stored card.
    txtTrj_->setMaxLength(LimiteTarjeta(emp_->Modo()));
    empHorGuardado_.reset();
    horas_[0]->setToolTip({});
}

QWidget* FrmEmp::CampoClave() const
{
    return txtLeg_;
}

QWidget* FrmEmp::CampoFoco() const
{
    return txtTrj_;
}

void FrmEmp::DespuesDeActualizar()
{
    // The row opened by the last modification, at its place in the refilled list.
    if (posicion_ > 0 && Lst()->topLevelItemCount() >= posicion_)
        Lst()->setCurrentItem(Lst()->topLevelItem(posicion_ - 1));
}

void FrmEmp::AsignarImprimir(std::function<void(QWidget*)> abrir)
{
    // Passing an empty function disables the button again.
    imprimir_ = std::move(abrir);
    cmdPrint_->setEnabled(static_cast<bool>(imprimir_));
}

void FrmEmp::CmdPrint_Click()
{
    // The list window is modal; the caller releases it when it closes, so each click starts afresh.
    if (imprimir_)
        core::MostrarErrores([this] { imprimir_(this); });
}

} // namespace q47::staff
