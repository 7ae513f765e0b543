/*
 * Builds and runs the options dialog. The constructor lays out the clock list, the general
 * settings, the export codes and the buttons, then loads the settings into the controls. Clock
 * commands open the clock definition dialog on relojes_, a copy of the list in use taken at
 * construction, and rebuild the tree from that copy. "&Aceptar" is enabled only after a complete
 * load. It reads the controls into a FormOpciones, validates it, and passes it with both clock
 * lists and the clock file path to GrabarOpciones; the dialog closes only when that succeeds.
 */
#include "app/core/opciones/Fconfig.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/PiezasVentana.h"
#include "app/core/opciones/DefinicionReloj.h"
#include "app/core/opciones/LimiteEntrada.h"
#include "app/core/opciones/fReloj.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q47::core {

namespace {

// mostrar expects the box's validator to be the LimiteEntrada made here, so every box passed to
// mostrar is built by this function.
QLineEdit* caja(const char* nombre, int maximo, const char* ayuda, QWidget* padre)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    new LimiteEntrada(t, maximo);
    if (ayuda)
        t->setToolTip(QString::fromUtf8(ayuda));
    return t;
}

// Sends the text through the box's LimiteEntrada rather than setText; the static cast takes the
// box's validator to be one.
void mostrar(QLineEdit* t, const QString& texto) { static_cast<LimiteEntrada*>(const_cast<QValidator*>(t->validator()))->Mostrar(texto); }

QCheckBox* casilla(const char* nombre, const char* caption, const char* ayuda, QWidget* padre)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), padre);
    c->setObjectName(nombre);
    if (ayuda)
        c->setToolTip(QString::fromUtf8(ayuda));
    return c;
}

QLabel* etiqueta(const char* nombre, const char* texto, QWidget* padre)
{
    auto* l = new QLabel(QString::fromUtf8(texto), padre);
    l->setObjectName(nombre);
    return l;
}

// Check states as the properties hold them (0 unticked, 1 ticked, 2 grayed) and as Qt does.
void ponerCasilla(QCheckBox* c, int estado)
{
    // Tristate is on only for a grayed value, so a box loaded ticked or unticked cannot be clicked
    // into the grayed state.
    c->setTristate(estado == kIndeterminada);
    c->setCheckState(estado == kTildada ? Qt::Checked : estado == kIndeterminada ? Qt::PartiallyChecked : Qt::Unchecked);
}

int leerCasilla(const QCheckBox* c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return kTildada;
    case Qt::PartiallyChecked:
        return kIndeterminada;
    default:
        return kSinTildar;
    }
}

} // namespace

// enUso_ binds to the caller's list, while relojes_, a value member, copies it. The busy pointer
// lasts until the constructor returns, load included.
Fconfig::Fconfig(CCfgFile& cfg, TRelojes& relojes, TReloj& pedido, const std::string& carpeta,
                 std::function<void()> cargarProgramas, QWidget* parent)
    : QDialog(parent), cfg_(cfg), enUso_(relojes), pedido_(pedido), carpeta_(carpeta),
      cargarProgramas_(std::move(cargarProgramas)), relojes_(relojes)
{
    ui::BusyPointer ocupado;
    setObjectName("Fconfig");
    setWindowTitle(QStringLiteral("Configuración"));

    QGroupBox* frmRelojes = ArmarRelojes();
    QGroupBox* frmGeneral = ArmarGeneral();
    QGroupBox* frmExport = ArmarExportacion();
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(frmRelojes, 1);
    izquierda->addWidget(frmExport);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 1);
    cuerpo->addWidget(frmGeneral);
    auto* v = new QVBoxLayout(this);
    v->addLayout(cuerpo);
    v->addLayout(ArmarBotones());

    // Cargar runs last because it fills controls that the Armar steps create.
    Cargar();
}

QGroupBox* Fconfig::ArmarRelojes()
{
    auto* frmRelojes = new QGroupBox(QStringLiteral("Relojes"), this);
    frmRelojes->setObjectName("Frm0");
    lst_ = new QTreeWidget(frmRelojes);
    lst_->setObjectName("Lst");
    lst_->setRootIsDecorated(false);
    lst_->setAllColumnsShowFocus(true);
    lst_->setToolTip(QStringLiteral("Relojes que utilizará con el programa"));
    lst_->setMinimumSize(460, 150);
    // Column widths are fractions of the list's width: 4, 3, 6, 4 and 5 twenty-fourths.
    ColumnasProporcionales(lst_, {4.0 / 24, 3.0 / 24, 6.0 / 24, 4.0 / 24, 5.0 / 24});
    // The buttons are indexed 0, 1 and 2 for Cmd_Click: add, detail and delete. Double-clicking a
    // row does the same as index 1.
    auto* filaCmd = new QHBoxLayout;
    const char* const nombres[] = {"Cmd0", "Cmd1", "Cmd2"};
    const char* const captions[] = {"A&gregar", "Detalle", "&Borrar"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* cmd = Boton(nombres[i], QString::fromUtf8(captions[i]), frmRelojes);
        connect(cmd, &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        filaCmd->addWidget(cmd);
    }
    connect(lst_, &QTreeWidget::itemDoubleClicked, this, [this] { Cmd_Click(1); });
    auto* vRelojes = new QVBoxLayout(frmRelojes);
    vRelojes->addWidget(lst_);
    vRelojes->addLayout(filaCmd);
    return frmRelojes;
}

QGroupBox* Fconfig::ArmarGeneral()
{
    auto* frmGeneral = new QGroupBox(QStringLiteral("General"), this);
    frmGeneral->setObjectName("Frm1");
    txtEmpresa_ = caja("TxtEmpresa", 20, "Es el nombre de la Empresa que aparecerá en los reportes", frmGeneral);
    txtDireccion_ = caja("TxtDireccion", 50, "Dirección de la Empresa (Opcional)", frmGeneral);
    txtTelefono_ = caja("TxtTelefono", 13, "Teléfono de la Empresa (Opcional)", frmGeneral);
    txtCUIT_ = caja("txtCUIT", 13, "CUIT de la Empresa (Opcional)", frmGeneral);
    chkImprimir_ = casilla("ChkImprimirDatosEmpresa", "Imprimir datos de la Empresa",
                           "Se imprimirán Dirección, Teléfono y CUIT de la Empresa en el encabezado de cada reporte",
                           frmGeneral);
    chkTouch_ = casilla("ChkTouch", "Touch", "Los empleados poseen un dispositivo de touch memory en vez de tarjetas",
                        frmGeneral);
    chkContinuo_ = casilla("ChkContinuo", "Horario Contínuo (No considerar cortes)",
                           "El empleado inicia un día y sale al siguiente", frmGeneral);
    chkExcedente_ = casilla("chkExcedenteCC", "Excedente de Horas a Cuenta Corriente", nullptr, frmGeneral);
    txtRedondeo_ = caja("TxtRedondeo", 2, "Unidad de redondeo para utilizar en los cálculos", frmGeneral);
    txtUl_ = caja("TxtUl", 2, "Unidad de liquidación para usar en los cálculos", frmGeneral);
    txtRUL_ = caja("TxtRUL", 2, "Diferencia entre el horario real y teórico que se toma como válido", frmGeneral);
    cn_ = new QTimeEdit(frmGeneral);
    cn_->setObjectName("Cn");
    cn_->setDisplayFormat(QStringLiteral("HH:mm"));
    cn_->setToolTip(QStringLiteral(
        "Especifique desde que hora se puede considerar una fichada como dentro de horario nocturno"));
    txtDifDup_ = caja("txtDifDup", 2, nullptr, frmGeneral);
    // The four short numeric boxes share one fixed width; the text boxes get only minimum widths
    // and can grow.
    for (QLineEdit* corto : {txtRedondeo_, txtUl_, txtRUL_, txtDifDup_})
        corto->setFixedWidth(40);
    txtEmpresa_->setMinimumWidth(200);
    txtDireccion_->setMinimumWidth(280);
    txtTelefono_->setMinimumWidth(140);
    txtCUIT_->setMinimumWidth(140);
    UbicarGeneral(frmGeneral);
    return frmGeneral;
}

void Fconfig::UbicarGeneral(QGroupBox* frmGeneral)
{
    auto* gGeneral = new QGridLayout(frmGeneral);
    int fila = 0;
    // The label goes in column 0 and the control in column 1 of the same row, because fila
    // advances only after the second addWidget. setBuddy makes the label pass focus to its
    // control.
    auto agregar = [&](QLabel* l, QWidget* w) {
        l->setBuddy(w);
        gGeneral->addWidget(l, fila, 0);
        gGeneral->addWidget(w, fila++, 1, Qt::AlignLeft);
    };
    agregar(etiqueta("LblEmpresa", "Empresa", frmGeneral), txtEmpresa_);
    agregar(etiqueta("LblDireccion", "Dirección", frmGeneral), txtDireccion_);
    agregar(etiqueta("LblTelefono", "Teléfono", frmGeneral), txtTelefono_);
    agregar(etiqueta("LblCUIT", "CUIT", frmGeneral), txtCUIT_);
    // Each check box gets a row of its own spanning both columns, between the company texts and
    // the numbers.
    for (QCheckBox* c : {chkImprimir_, chkTouch_, chkContinuo_, chkExcedente_})
        gGeneral->addWidget(c, fila++, 0, 1, 2);
    agregar(etiqueta("Lbl0", "Redondeo", frmGeneral), txtRedondeo_);
    agregar(etiqueta("Lbl1", "Unidad de Liquidación", frmGeneral), txtUl_);
    agregar(etiqueta("Lbl2", "Tolerancia", frmGeneral), txtRUL_);
    agregar(etiqueta("Lbl3", "Corte para Horarios Nocturnos", frmGeneral), cn_);
    agregar(etiqueta("Lbl4", "Dif. en minutos para considerar duplicado", frmGeneral), txtDifDup_);
    gGeneral->setColumnStretch(1, 1);
    // The empty row after the last one takes the extra height, which keeps the controls at the
    // top.
    gGeneral->setRowStretch(fila, 1);
}

QGroupBox* Fconfig::ArmarExportacion()
{
    auto* frmExport = new QGroupBox(QStringLiteral("Códigos de Exportación"), this);
    frmExport->setObjectName("Frm2");
    auto* gExport = new QGridLayout(frmExport);
    const char* etiquetasEx[] = {"Hs. Norm.", "Ext. A", "Ext. B", "Hs. Feriado", "Cta. Cte. Hs."};
    const char* ayudasEx[] = {
        "código de exportación para horas normales(en blanco=no exportar)",
        "código de exportación para horas extras al 50%(en blanco=no exportar)",
        "código de exportación para horas extras al 100%(en blanco=no exportar)",
        "código de exportación para horas trabajadas en dias feriado (en blanco=no exportar)",
        "Código de exportación para cuenta corriente de horas(en blanco=no exportar)"};
    for (int i = 0; i < 5; ++i) {
        const QByteArray nombre = "Ex" + QByteArray::number(i);
        const QByteArray nombreLbl = "lblEx" + QByteArray::number(i);
        // ex is a reference to the array slot, so the box made below is stored in ex_[i]. The
        // boxes are named Ex0..Ex4 and the labels lblEx0..lblEx4, each label above its box in
        // column i.
        QLineEdit*& ex = ex_[static_cast<std::size_t>(i)];
        ex = caja(nombre.constData(), 5, ayudasEx[i], frmExport);
        ex->setFixedWidth(64);
        QLabel* l = etiqueta(nombreLbl.constData(), etiquetasEx[i], frmExport);
        l->setBuddy(ex);
        gExport->addWidget(l, 0, i);
        gExport->addWidget(ex, 1, i);
    }
    return frmExport;
}

QHBoxLayout* Fconfig::ArmarBotones()
{
    confirmar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    confirmar_->setObjectName("Confirmar");
    confirmar_->setToolTip(QStringLiteral("Sale grabando los cambios"));
    confirmar_->setDefault(true);
    // Stays disabled until Cargar has shown every setting; as the default button it also answers
    // Enter.
    confirmar_->setEnabled(false);
    QPushButton* cancelar = Boton("Cancelar", QStringLiteral("&Cancelar"), this, QStringLiteral("sale sin grabar los cambios"));
    connect(confirmar_, &QPushButton::clicked, this, &Fconfig::Confirmar_Click);
    connect(cancelar, &QPushButton::clicked, this, &Fconfig::Cancelar_Click);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(confirmar_);
    botones->addWidget(cancelar);
    return botones;
}

Fconfig::~Fconfig() = default;

void Fconfig::Cargar()
{
    // Column headers and clock rows are set before the options, so they appear even when loading
    // the options fails.
    const auto cargar = [this] {
        lst_->setHeaderLabels({QStringLiteral("Programa"), QStringLiteral("Reloj"), QStringLiteral("Modelo"),
                               QStringLiteral("Puerto"), QStringLiteral("Velocidad")});
        CargarRelojes();
        // Controls fill in order up to a failure, which stops the load with its text: those filled
        // before it stay filled, and "&Aceptar" stays disabled.
        const CargaOpciones carga = CargarOpciones(cfg_);
        MostrarOpciones(carga.form, carga.pasos);
        // Throwing skips the setEnabled below and hands the text to MostrarErrores, which is
        // called with no icon.
        if (carga.error)
            throw AppError(carga.error->toStdString());
        confirmar_->setEnabled(true);
    };
    MostrarErrores(cargar, {.icono = ui::Icon::None});
}

void Fconfig::CargarRelojes()
{
    ui::BusyPointer ocupado;
    // Rebuilt from relojes_, the copy being edited, and not from the list in use. The first row is
    // selected so Detalle and Borrar have a target.
    lst_->clear();
    for (const FilaReloj& fila : FilasRelojes(relojes_)) {
        auto* item = new QTreeWidgetItem(lst_);
        for (int c = 0; c < 5; ++c)
            item->setText(c, fila.textos[static_cast<std::size_t>(c)]);
    }
    if (lst_->topLevelItemCount() > 0)
        lst_->setCurrentItem(lst_->topLevelItem(0));
}

void Fconfig::MostrarOpciones(const FormOpciones& f, int pasos)
{
    // Each step number from 0 to pasos - 1 is cast to a PasoCarga, so only steps whose values lie
    // below pasos fill their controls, and a value without a case fills nothing.
    for (int paso = 0; paso < pasos; ++paso) {
        switch (static_cast<PasoCarga>(paso)) {
        case PasoCarga::Horario:
            ponerCasilla(chkTouch_, f.Touch);
            ponerCasilla(chkContinuo_, f.Continuo);
            break;
        case PasoCarga::Numeros:
            mostrar(txtUl_, f.UL);
            mostrar(txtRUL_, f.Tul);
            mostrar(txtRedondeo_, f.Redondeo);
            mostrar(txtDifDup_, f.DifDup);
            break;
        case PasoCarga::Textos:
            mostrar(txtEmpresa_, f.Empresa);
            mostrar(txtDireccion_, f.Direccion);
            mostrar(txtTelefono_, f.Telefono);
            mostrar(txtCUIT_, f.CUIT);
            break;
        case PasoCarga::CorteNocturno:
            cn_->setTime(QTime(f.CnHora, f.CnMinuto));
            break;
        case PasoCarga::CasillasEmpresa:
            ponerCasilla(chkImprimir_, f.ImprimirDatosEmpresa);
            ponerCasilla(chkExcedente_, f.ExcedenteCC);
            break;
        case PasoCarga::Codigos:
            for (std::size_t i = 0; i < ex_.size(); ++i)
                mostrar(ex_[i], f.Ex[i]);
            break;
        }
    }
}

FormOpciones Fconfig::LeerOpciones() const
{
    // Text is taken as typed, blanks included; checking it is left to ValidarOpciones in
    // Confirmar_Click.
    FormOpciones f;
    f.Empresa = txtEmpresa_->text();
    f.Direccion = txtDireccion_->text();
    f.Telefono = txtTelefono_->text();
    f.CUIT = txtCUIT_->text();
    f.ImprimirDatosEmpresa = leerCasilla(chkImprimir_);
    f.Touch = leerCasilla(chkTouch_);
    f.Continuo = leerCasilla(chkContinuo_);
    f.ExcedenteCC = leerCasilla(chkExcedente_);
    f.Redondeo = txtRedondeo_->text();
    f.UL = txtUl_->text();
    f.Tul = txtRUL_->text();
    f.DifDup = txtDifDup_->text();
    f.CnHora = cn_->time().hour();
    f.CnMinuto = cn_->time().minute();
    for (std::size_t i = 0; i < ex_.size(); ++i)
        f.Ex[i] = ex_[i]->text();
    return f;
}

int Fconfig::ProgramaSeleccionado() const
{
    const QTreeWidgetItem* item = lst_->currentItem();
    // The first column holds the padded program number: "007" gives 7. No current row, or text
    // that is not a number, gives 0.
    return item ? item->text(0).trimmed().toInt() : 0;
}

void Fconfig::AbrirReloj(int estado, int programa)
{
    // The request travels in pedido_. Programa changes only for an edit, so a request for a new
    // clock leaves the previous value there.
    pedido_.Estado = static_cast<std::int16_t>(estado);
    if (estado == 2)
        pedido_.Programa = static_cast<std::int16_t>(programa);
    {
        fReloj dlg(relojes_, pedido_);
        dlg.exec();
    }
    // fReloj answers -1 on cancel. Any other answer may have changed relojes_, so the tree is
    // rebuilt.
    if (pedido_.Estado != -1)
        CargarRelojes();
}

void Fconfig::Cmd_Click(int indice)
{
    auto& ui = ui::Ui::current();
    switch (indice) {
    case 0:
        // Checked before the dialog opens, since a new clock with no free program number could not
        // be accepted.
        if (ProgramasLibres(relojes_).empty()) {
            ui.message("Error: No quedan números de programa libres (1 a 100)", {}, ui::Icon::Critical);
            return;
        }
        AbrirReloj(1, 0);
        return;
    case 1:
        // Without a current row, nothing opens.
        if (lst_->currentItem())
            AbrirReloj(2, ProgramaSeleccionado());
        return;
    case 2: {
        if (lst_->topLevelItemCount() == 0) {
            ui.message("Error: No existen registros", {}, ui::Icon::Exclamation);
            return;
        }
        // The program number is read before the question. A number outside 1..kMaxRelojes, such as
        // 0 when no row is current, marks nothing and only reloads the list.
        const int p = ProgramaSeleccionado();
        if (ui.message("¿Confirma la Operación?", {}, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        if (p >= 1 && p <= kMaxRelojes)
            relojes_[static_cast<std::size_t>(p)].Programa = -1;
        CargarRelojes();
        return;
    }
    default:
        return;
    }
}

void Fconfig::Confirmar_Click()
{
    // A load that failed left the settings unshown: nothing of the dialog can be stored.
    if (!confirmar_->isEnabled())
        return;
    auto& ui = ui::Ui::current();
    const FormOpciones f = LeerOpciones();
    // A validation error keeps the dialog open, with every control as typed.
    if (auto error = ValidarOpciones(f)) {
        ui.message(error->toStdString(), {}, ui::Icon::Critical);
        return;
    }
    // A failed save is shown once the hourglass is gone (it goes as the error leaves the action).
    const bool grabado = MostrarErrores([&] {
        ui::BusyPointer ocupado;
        // GrabarOpciones gets the read settings, the configuration object, the edited copy, the
        // list in use and the path of the clock file in the program folder. A throw from it leaves
        // grabado false and the dialog open.
        GrabarOpciones(f, cfg_, relojes_, enUso_, FileInFolder(carpeta_, kRelojesFile));
        // Rebuilding the clock bar runs in its own MostrarErrores, whose result is ignored, so its
        // failure does not keep the dialog open.
        if (cargarProgramas_)
            MostrarErrores(cargarProgramas_);
    });
    if (grabado)
        accept();
}

// Rejecting drops relojes_ and the typed settings; this path writes neither the list in use nor
// the configuration.
void Fconfig::Cancelar_Click() { reject(); }

} // namespace q47::core
