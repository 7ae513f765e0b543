// The road's starts, the login, the user and the options.
#include "tools/q47tour/Recorrido.h"

#include "app/core/DbSchema.h"
#include "app/main/principal/ButtnBar.h"
#include "app/main/principal/FormP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace q47::recorrido {

namespace {

// Returns null when no window named FormP is present, or when it is not an app::FormP, because
// qobject_cast yields null for a wrong type.
app::FormP* Principal()
{
    return qobject_cast<app::FormP*>(VentanaLlamada("FormP"));
}

// One trimmed text per top-level row of the given column, in row order. An empty tree gives an
// empty list.
QStringList Lista(QTreeWidget* lista, int columna = 0)
{
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(columna).trimmed();
    return r;
}

} // namespace

void Recorrido::PrimerArranque()
{
    // The first start has no user yet, so the bootstrap account read by the constructor serves as
    // both name and password.
    PasosInicio(true, palabraInicial_, palabraInicial_);
    guion_.Agregar(QStringLiteral("Base de datos creada"), [this] {
        // Both database files must exist before any user is made, and USU must start empty.
        guion_.Verificar(std::filesystem::exists(Ruta(q47db::kMainDb)), QStringLiteral("No se creó VORDAT.MDB"));
        guion_.Verificar(std::filesystem::exists(Ruta(q47db::kWorkDb)), QStringLiteral("No se creó TARINF.MDB"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM USU")), 0, QStringLiteral("Usuarios de una base nueva"));
        // A new installation offers the default clock: number 1, an "Ardel" on COM1 at 9600 baud.
        app::FormP* p = Principal();
        // The clock bar shows only the single default clock at this point.
        guion_.Igual(p->BBar()->NumItems(), 1, QStringLiteral("Relojes en la barra de una instalación nueva"));
        guion_.Igual(QStringList({p->LblReloj(0)->text(), p->LblReloj(1)->text(), p->LblReloj(2)->text().trimmed()}),
                     QStringList({QStringLiteral("Reloj 1"), QStringLiteral("Modelo Ardel"), QStringLiteral("COM1 9600")}),
                     QStringLiteral("Reloj de una instalación nueva"));
    });
    // These steps are only queued here. Arrancar runs them while the program is open, and the
    // queued exit step is what ends its event loop.
    PasosUsuario();
    PasosSalir();
    Arrancar();
}

void Recorrido::SegundoArranque()
{
    // The user was stored as MARIA, and this start logs in as "maria" while the third uses
    // "MARIA", so both letter cases are tried.
    PasosInicio(false, QStringLiteral("maria"), QStringLiteral("Clave.2"));
    PasosOpciones();
    // The first three employees go in before any reading. The fourth, holder of card 104, is added
    // only after the import has stored that card's punches as unassigned, so the reassignment has
    // something to move.
    PasosEmpleados({empleados_[0], empleados_[1], empleados_[2]}, 0);
    PasosFeriado();
    PasosFechaHora();
    PasosLectura();
    PasosImportacion();
    PasosEmpleados({empleados_[3]}, 3);
    PasosReasignar();
    PasosProceso();
    PasosCorreccion();
    PasosInformes();
    // opciones_.salidas always ends with a separator, so the file name can be appended directly.
    PasosExportacion(false, QString::fromStdString(opciones_.salidas) + QStringLiteral("resumen.txt"));
    PasosExportacion(true, QString::fromStdString(opciones_.salidas) + QStringLiteral("detalle.txt"));
    PasosDepuracion();
    PasosSalir();
    Arrancar();
}

void Recorrido::TercerArranque()
{
    PasosInicio(false, QStringLiteral("MARIA"), QStringLiteral("Clave.2"));
    PasosComprobacionFinal();
    PasosSalir();
    Arrancar();
}

void Recorrido::PasosInicio(bool primeraVez, const QString& usuario, const QString& clave)
{
    // The splash window once it shows its first progress line.
    guion_.Agregar(QStringLiteral("Presentación"), [] {
        // The splash counts as shown only once its Lblmsg label has some text. A missing window or
        // label keeps the step waiting.
        QWidget* s = VentanaLlamada("frmSplash");
        auto* linea = s ? s->findChild<QLabel*>("Lblmsg") : nullptr;
        return linea && !linea->text().isEmpty();
    },
                   [this] { Foto(QStringLiteral("presentacion"), VentanaLlamada("frmSplash")); });
    // Only a start without a database gets the offer to create one, answered with "&Sí".
    if (primeraVez)
        Mensaje(QStringLiteral("Crear la base de datos"), QStringLiteral("NO SE ENCONTRO LA BASE DE DATOS. DESEA CREARLA"),
                QStringLiteral("&Sí"), QMessageBox::Warning);

    // Queues one login step. Name, password and title are captured by value because the step runs
    // after this method has returned.
    const auto ingresar = [this](const QString& titulo, const QString& u, const QString& c) {
        guion_.Agregar(titulo, [] { return ModalLlamado("FClave") != nullptr; }, [this, u, c, titulo] {
            QWidget* d = ModalLlamado("FClave");
            Escribir(Control<QLineEdit>(d, "Txt0"), u);
            Escribir(Control<QLineEdit>(d, "Txt1"), c);
            // The password field must hide its text in the screenshot taken next.
            guion_.Igual(Control<QLineEdit>(d, "Txt1")->echoMode(), QLineEdit::Password, QStringLiteral("La clave se ve"));
            Foto(titulo, d);
            Clic(Control<QPushButton>(d, "Cmd0"));
        });
    };
    // arranques_ counts finished starts, so a value of 1 means the second start. Only there is the
    // bootstrap account tried again, and it must be refused with "Acceso Denegado" before the real
    // login.
    if (!primeraVez && arranques_ == 1) {
        // Once a user exists, the bootstrap account is refused like any unknown name.
        ingresar(QStringLiteral("Ingreso con la cuenta inicial"), palabraInicial_, palabraInicial_);
        Mensaje(QStringLiteral("Cuenta inicial rechazada"), QStringLiteral("Acceso Denegado"), QStringLiteral("Aceptar"),
                QMessageBox::Critical);
    }
    ingresar(primeraVez ? QStringLiteral("Ingreso con la cuenta inicial") : QStringLiteral("Ingreso del usuario"), usuario,
             clave);

    // The main window is ready once no modal dialog remains over it.
    guion_.Agregar(QStringLiteral("Ventana principal"), [] { return Modal() == nullptr && Principal(); }, [this] {
        app::FormP* p = Principal();
        guion_.Verificar(p->windowTitle().startsWith(QStringLiteral("Q47Win v")), QStringLiteral("Título: ") + p->windowTitle());
        Foto(QStringLiteral("principal"), p);
    });
}

void Recorrido::PasosSalir()
{
    Comando(QStringLiteral("Salir"), app::kSalir);
}

void Recorrido::PasosUsuario()
{
    Comando(QStringLiteral("Usuarios"), app::kUsuarios);
    // Opens the user dialog and presses CmdNuevo to begin a new record.
    guion_.Agregar(QStringLiteral("Usuarios"), [] { return ModalLlamado("FrmUsu") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FrmUsu");
        guion_.Igual(d->windowTitle(), QStringLiteral("Usuarios"), QStringLiteral("Título de la ventana de usuarios"));
        Foto(QStringLiteral("usuarios"), d);
        Clic(Control<QPushButton>(d, "CmdNuevo"));
    });
    // TxtNom becomes enabled once the dialog is in edit mode after CmdNuevo.
    guion_.Agregar(QStringLiteral("Usuario nuevo"), [] {
        QWidget* d = ModalLlamado("FrmUsu");
        return d && d->findChild<QLineEdit*>("TxtNom")->isEnabled();
    }, [this] {
        QWidget* d = ModalLlamado("FrmUsu");
        Escribir(Control<QLineEdit>(d, "TxtNom"), QStringLiteral("maria"));
        Escribir(Control<QLineEdit>(d, "TxtPsw0"), QStringLiteral("Clave.2"));
        Escribir(Control<QLineEdit>(d, "TxtPsw1"), QStringLiteral("Clave.2"));
        Foto(QStringLiteral("usuario-nuevo"), d);
        Clic(Control<QPushButton>(d, "CmdEditar"));
    });
    // A non-empty list means the user record was saved.
    guion_.Agregar(QStringLiteral("Usuario guardado"), [] {
        QWidget* d = ModalLlamado("FrmUsu");
        return d && d->findChild<QTreeWidget*>("Lst")->topLevelItemCount() > 0;
    }, [this] {
        QWidget* d = ModalLlamado("FrmUsu");
        // The name was typed in lower case, but both the list and the USU row must show it in
        // upper case.
        guion_.Igual(Lista(Control<QTreeWidget>(d, "Lst")), QStringList{QStringLiteral("MARIA")}, QStringLiteral("Lista de usuarios"));
        guion_.Igual(Valor(QStringLiteral("SELECT USUNOM FROM USU")), QStringLiteral("MARIA"), QStringLiteral("Usuario guardado"));
        // The stored password must be an Argon2id hash string, never the typed password itself.
        guion_.Verificar(Valor(QStringLiteral("SELECT USUPSW FROM USU")).startsWith(QStringLiteral("$argon2id$")),
                         QStringLiteral("La clave no se guardó como un resumen"));
        Foto(QStringLiteral("usuarios-lista"), d);
        Clic(Control<QPushButton>(d, "CmdPsw"));
    });
}

void Recorrido::PasosOpciones()
{
    Comando(QStringLiteral("Configuración"), app::kConfiguracion);
    guion_.Agregar(QStringLiteral("Configuración"), [] { return ModalLlamado("Fconfig") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("Fconfig");
        Foto(QStringLiteral("configuracion"), d);
        Escribir(Control<QLineEdit>(d, "TxtEmpresa"), QStringLiteral("METALÚRGICA DEL SUR"));
        Escribir(Control<QLineEdit>(d, "TxtDireccion"), QStringLiteral("Av. Mitre 1234, Avellaneda"));
        Escribir(Control<QLineEdit>(d, "TxtTelefono"), QStringLiteral("011 4222-3333"));
        Escribir(Control<QLineEdit>(d, "txtCUIT"), QStringLiteral("30-71234567-9"));
        auto* imprimir = Control<QCheckBox>(d, "ChkImprimirDatosEmpresa");
        // Clicked only when unchecked, so the box ends up checked whatever its start state. The
        // saved file must later hold PRINTHEADER=1.
        if (!imprimir->isChecked())
            Clic(imprimir);
        // The five codes go into Ex0 to Ex4 in order. The later check of Q47WIN.CFG expects
        // SEHNO=110, SEHEX1=150, SEHEX2=200, HOFE=310 and CCH=900.
        const char* codigos[] = {"110", "150", "200", "310", "900"};
        for (int i = 0; i < 5; ++i)
            Escribir(Control<QLineEdit>(d, QStringLiteral("Ex%1").arg(i).toLatin1().constData()), QString::fromLatin1(codigos[i]));
        Clic(Control<QPushButton>(d, "Cmd0"));   // "A&gregar" a clock
    });
    guion_.Agregar(QStringLiteral("Reloj nuevo"), [] { return ModalLlamado("fReloj") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("fReloj");
        // With one clock already present, the dialog must propose program 002.
        guion_.Igual(Control<QComboBox>(d, "CmbPrg")->currentText(), QStringLiteral("002"), QStringLiteral("Programa propuesto"));
        // Number 2 matches the simulator's address "2".
        Elegir(Control<QComboBox>(d, "CmbNumero"), QStringLiteral("2"));
        Elegir(Control<QComboBox>(d, "CmbModelo"), QStringLiteral("Ardel"));
        Elegir(Control<QComboBox>(d, "CmbPuerto"), QStringLiteral("COM1"));
        Elegir(Control<QComboBox>(d, "CmbVelocidad"), QStringLiteral("9600"));
        Foto(QStringLiteral("reloj-nuevo"), d);
        Clic(Control<QPushButton>(d, "Confirma"));
    });
    guion_.Agregar(QStringLiteral("Configuración aceptada"), [] { return ModalLlamado("Fconfig") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("Fconfig");
        auto* lista = Control<QTreeWidget>(d, "Lst");
        // Two clocks: the default one from installation plus the one just added.
        guion_.Igual(lista->topLevelItemCount(), 2, QStringLiteral("Relojes en la lista"));
        Foto(QStringLiteral("configuracion-completa"), d);
        Clic(Control<QPushButton>(d, "Confirmar"));
    });
    guion_.Agregar(QStringLiteral("Reloj en la barra"), [] { return Modal() == nullptr && Principal(); }, [this] {
        app::FormP* p = Principal();
        guion_.Igual(p->LblEmpresa()->text(), QStringLiteral("METALÚRGICA DEL SUR"), QStringLiteral("Empresa en la ventana principal"));
        guion_.Igual(p->BBar()->NumItems(), 2, QStringLiteral("Relojes en la barra"));
        // The file is converted from Windows-1252 to UTF-8, so "Ú" in the company name can match
        // the UTF-8 literals below.
        const std::string cfg = Texto1252(Ruta("Q47WIN.CFG"));
        for (const char* clave : {"COMPANY=METALÚRGICA DEL SUR", "SEHNO=110", "SEHEX1=150", "SEHEX2=200", "HOFE=310", "CCH=900",
                                  "CUIT=30-71234567-9", "PRINTHEADER=1"})
            guion_.Verificar(cfg.find(clave) != std::string::npos, QStringLiteral("Q47WIN.CFG sin %1").arg(QString::fromUtf8(clave)));
        guion_.Verificar(std::filesystem::exists(Ruta("Q47WIN.REL")), QStringLiteral("No se grabó Q47WIN.REL"));
        // The bar button for clock 2 is pressed only when the bar holds two items. Otherwise the
        // count check above has already recorded the failure.
        if (p->BBar()->NumItems() == 2)
            Clic(p->BBar()->ItemButton(2));
    });
    guion_.Agregar(QStringLiteral("Reloj elegido"), [] { return Modal() == nullptr && Principal(); }, [this] {
        app::FormP* p = Principal();
        guion_.Igual(QStringList({p->LblReloj(0)->text(), p->LblReloj(1)->text(), p->LblReloj(2)->text().trimmed()}),
                     QStringList({QStringLiteral("Reloj 2"), QStringLiteral("Modelo Ardel"), QStringLiteral("COM1 9600")}),
                     QStringLiteral("Reloj mostrado"));
        // Reading the recorder must be enabled once a clock is selected.
        guion_.Igual(p->btnMnu(app::kLeerReloj)->isEnabled(), true, QStringLiteral("«Leer Reloj» habilitado"));
        Foto(QStringLiteral("principal-con-reloj"), p);
    });
}

} // namespace q47::recorrido
