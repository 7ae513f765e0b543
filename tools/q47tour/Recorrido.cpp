/*
 * Drives the program through three full starts against a simulated time recorder and checks what
 * it shows and stores. The constructor derives every test date from the current month and loads
 * the simulator with punches for those dates. Ejecutar starts the simulator, maps COM1 to it, then
 * runs the first, second and third starts in order, skipping the later ones once the script has
 * stopped. Each start queues its steps in guion_ and then calls Arrancar, which runs the real
 * program and its event loop in the program folder. Comando, Mensaje and Archivo queue the common
 * steps, and Valor, Cuenta and Filas read the databases read-only for the checks.
 */
#include "tools/q47tour/Recorrido.h"

#include "app/core/AppFiles.h"
#include "app/core/DbSchema.h"
#include "app/core/Instalacion.h"
#include "app/main/principal/FormP.h"
#include "app/main/arranque/Main.h"
#include "app/main/arranque/PantallasQt.h"
#include "platform/profile/atomicfile.h"
#include "platform/profile/profile.h"
#include "platform/text/cp1252.h"
#include "platform/ui/regional.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace q47::recorrido {

namespace {

// mes is a first of the month, so the result falls on day 1 to 7. If day 1 is a Monday it is
// returned as is.
QDate PrimerLunes(const QDate& mes)
{
    QDate d = mes;
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(1);
    return d;
}

// The last Monday-to-Friday day of the month before `mes`.
QDate UltimoHabilAnterior(const QDate& mes)
{
    // Starts at the last day of the previous month and steps back over Saturday and Sunday. If
    // that day is a Sunday, the result is the Friday before it.
    QDate d = mes.addDays(-1);
    while (d.dayOfWeek() > Qt::Friday)
        d = d.addDays(-1);
    return d;
}

// The simulator record has no year. Each field is zero-padded, so hour 8 becomes "08" and card 101
// becomes "00101". The reader is always "20", matching the tail of the import lines.
recsim::Punch Fichada(const QDate& d, int hora, int minuto, int tarjeta)
{
    recsim::Punch p;
    p.reader = "20";
    p.month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')).toStdString();
    p.day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')).toStdString();
    p.hour = QStringLiteral("%1").arg(hora, 2, 10, QLatin1Char('0')).toStdString();
    p.minute = QStringLiteral("%1").arg(minuto, 2, 10, QLatin1Char('0')).toStdString();
    p.card = QStringLiteral("%1").arg(tarjeta, 5, 10, QLatin1Char('0')).toStdString();
    return p;
}

// Runs `sql` on a database file opened read-only, one text per column of each row ("" for null).
std::vector<QStringList> Consultar(const std::string& base, const QString& sql, QString* error)
{
    std::vector<QStringList> filas;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return filas;
    }
    // Waits up to 10 seconds on a locked database instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList fila;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // A null column becomes a null QString, which shows up as an empty field once
                // Filas joins the row.
                fila << (t ? QString::fromUtf8(t) : QString());
            }
            filas.push_back(fila);
        }
        if (rc != SQLITE_DONE)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

} // namespace

Recorrido::Recorrido(Testigo& testigo, OpcionesRecorrido opciones)
    : testigo_(testigo), opciones_(std::move(opciones)), guion_(testigo)
{
    // The folder gets a trailing separator so Ruta can append file names directly.
    if (!opciones_.carpeta.empty())
        opciones_.carpeta = CarpetaConBarra(opciones_.carpeta);
    if (opciones_.salidas.empty())
        opciones_.salidas = QDir::cleanPath(QString::fromStdString(opciones_.carpeta) + QStringLiteral("/../salidas")).toStdString();
    std::filesystem::create_directories(opciones_.salidas);
    opciones_.salidas = CarpetaConBarra(opciones_.salidas);

    const QDate hoy = QDate::currentDate();
    // mes_ is the first day of the month before the current one. The test week starts at its first
    // Monday, the holiday is that week's Wednesday, and anterior_ is the last weekday of the month
    // before mes_.
    mes_ = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
    lunes_ = PrimerLunes(mes_);
    feriado_ = lunes_.addDays(2);
    anterior_ = UltimoHabilAnterior(mes_);

    // Order matters: PasosEmpleados and the list checks use these entries by position. QTime(0, 0)
    // in the last field means the dialog's default is kept.
    empleados_ = {
        {QStringLiteral("1001"), QStringLiteral("GÓMEZ, ANA"), QStringLiteral("ADMINISTRACIÓN"), 101, QTime(0, 0)},
        {QStringLiteral("1002"), QStringLiteral("PÉREZ, LUIS"), QStringLiteral("PLANTA"), 102, QTime(2, 0)},
        {QStringLiteral("1003"), QStringLiteral("RUIZ, MARTA"), QStringLiteral("PLANTA"), 103, QTime(0, 0)},
        {QStringLiteral("1004"), QStringLiteral("SOSA, JUAN"), QStringLiteral("PLANTA"), 104, QTime(0, 0)},
    };

    // An empty value here makes Ejecutar fail before anything is started.
    palabraInicial_ = QString::fromStdString(
        profile::readString(core::CarpetaInstalacion() + core::kArchivoInstalacion, "INSTALACION", "CUENTAINICIAL", ""));

    // The recorder: an "Ardel" (model 0) with number 2 (the default clock of a new installation is
    // number 1), holding the first days of the month:
    //   ANA (101)    Monday and Tuesday 08:00-16:00, the holiday Wednesday 08:00-12:00
    //   LUIS (102)   Monday 07:00-17:00, Tuesday 08:00-16:00
    //   MARTA (103)  Monday 08:00-16:00, Tuesday 08:00-12:00 and 13:00-17:00
    recsim::Config cfg;
    cfg.transport = recsim::Transport::Pty;
    cfg.model = 0;
    cfg.address = "2";
    sim_ = std::make_unique<recsim::RecorderSim>(cfg);
    const QDate martes = lunes_.addDays(1);
    // Sixteen punches: 6 for card 101, 4 for 102 and 6 for 103. This is the count the reading step
    // expects.
    sim_->setPunches({
        Fichada(lunes_, 8, 0, 101), Fichada(lunes_, 16, 0, 101), Fichada(martes, 8, 0, 101), Fichada(martes, 16, 0, 101),
        Fichada(feriado_, 8, 0, 101), Fichada(feriado_, 12, 0, 101),
        Fichada(lunes_, 7, 0, 102), Fichada(lunes_, 17, 0, 102), Fichada(martes, 8, 0, 102), Fichada(martes, 16, 0, 102),
        Fichada(lunes_, 8, 0, 103), Fichada(lunes_, 16, 0, 103), Fichada(martes, 8, 0, 103), Fichada(martes, 12, 0, 103),
        Fichada(martes, 13, 0, 103), Fichada(martes, 17, 0, 103),
    });
}

Recorrido::~Recorrido() = default;

int Recorrido::Fallos() const
{
    return guion_.Fallos();
}

// Returns false without running any start when there is no bootstrap account or the simulator
// fails to start. Once the simulator is running, it is stopped after the starts whatever their
// outcome, and the result is true only when no check failed.
bool Recorrido::Ejecutar()
{
    if (palabraInicial_.isEmpty()) {
        testigo_.Fallo(QStringLiteral("Preparación"), QStringLiteral("La instalación no tiene cuenta inicial: ") +
                                                          QString::fromStdString(core::CarpetaInstalacion()) + QLatin1String(core::kArchivoInstalacion));
        return false;
    }
    std::string error;
    if (!sim_->start(&error)) {
        testigo_.Fallo(QStringLiteral("Preparación"), QStringLiteral("El simulador no arrancó: ") + QString::fromStdString(error));
        return false;
    }
    // The port map of the program folder sends "COM1" to the simulator's pseudo-terminal.
    std::ofstream(Ruta("Q47PORT.INI"), std::ios::binary) << "[PUERTOS]\r\nCOM1=" << sim_->devicePath() << "\r\n";

    guion_.Iniciar();
    PrimerArranque();
    if (!guion_.Detenido())
        SegundoArranque();
    if (!guion_.Detenido())
        TercerArranque();
    sim_->stop();
    return guion_.Fallos() == 0;
}

// Runs one start of the real program from the program folder and restores the previous current
// folder afterwards.
bool Recorrido::Arrancar()
{
    const QString antes = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(opciones_.carpeta));
    bool principal = false;
    {
        app::PantallasQt pantallas([] { return new app::FormP(); });
        // The inner block destroys the start-up objects before the current folder is restored.
        app::Main arranque(pantallas, {});
        principal = arranque.Ejecutar() == app::FinArranque::Principal;
        if (principal)
            QApplication::exec();
    }   // start-up's end closes what is left of the program's state
    QDir::setCurrent(antes);
    // Counted even when the start fails, which is how PasosInicio tells which start it is in.
    ++arranques_;
    if (!principal && !guion_.Detenido())
        guion_.Detener(QStringLiteral("El programa terminó durante el arranque"));
    if (!principal)
        return false;
    // A normal exit with steps still queued means the program closed early. The script is stopped,
    // naming the step it was on.
    if (guion_.Pendiente() && !guion_.Detenido())
        guion_.Detener(QStringLiteral("El programa terminó antes de tiempo, en el paso «%1»").arg(guion_.PasoActual()));
    return true;
}

void Recorrido::Comando(const QString& titulo, int indice)
{
    // Waits until no modal dialog is open and the main window exists. The action throws Tropiezo
    // if the window is gone by the time it runs.
    guion_.Agregar(titulo, [] { return Modal() == nullptr && VentanaLlamada("FormP"); }, [indice] {
        auto* principal = qobject_cast<app::FormP*>(VentanaLlamada("FormP"));
        if (!principal)
            throw Tropiezo(QStringLiteral("No está la ventana principal"));
        Clic(principal->btnMnu(indice));
    });
}

void Recorrido::Mensaje(const QString& titulo, const QString& texto, const QString& boton, int icono)
{
    guion_.Agregar(titulo, [] { return Caja() != nullptr; }, [this, texto, boton, icono, titulo] {
        QMessageBox* caja = Caja();
        // The expected text is a prefix of the box's text. A mismatch is recorded as a failure and
        // then thrown, so the box is not answered.
        if (!guion_.Verificar(caja->text().startsWith(texto),
                              QStringLiteral("Se esperaba el mensaje «%1», se vio «%2»").arg(texto, caja->text())))
            throw Tropiezo(QStringLiteral("Mensaje inesperado"));
        // A negative icono skips the icon check. Otherwise the box's QMessageBox::Icon value must
        // equal it.
        if (icono >= 0)
            guion_.Igual(static_cast<int>(caja->icon()), icono, QStringLiteral("Icono de «%1»").arg(texto));
        Foto(titulo, caja);
        Responder(caja, boton);
    });
}

// Queues three steps: move to the file's folder and pick a matching type filter, type the name,
// then press Open or Save once it is enabled.
void Recorrido::Archivo(const QString& titulo, const QString& ruta)
{
    const auto dialogo = [] { return qobject_cast<QFileDialog*>(ModalLlamado("FileDialog")); };
    const auto aceptar = [dialogo]() -> QPushButton* {
        QFileDialog* d = dialogo();
        auto* botones = d ? d->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
        if (!botones)
            return nullptr;
        return botones->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    };
    const QFileInfo destino(ruta);
    guion_.Agregar(titulo, [dialogo] { return dialogo() != nullptr; }, [this, dialogo, destino, titulo] {
        Foto(titulo, dialogo());
        // The operator goes to the file's folder and picks the file type that shows the file.
        QFileDialog* d = dialogo();
        if (QDir(d->directory()) != destino.absoluteDir())
            d->setDirectory(destino.absolutePath());
        if (d->acceptMode() == QFileDialog::AcceptOpen) {
            for (const QString& filtro : d->nameFilters()) {
                // Takes the patterns inside the parentheses: "Texto (*.txt *.TXT)" gives "*.txt
                // *.TXT", which is split and matched against the file name.
                const QString patrones = filtro.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
                if (QDir::match(patrones.split(QLatin1Char(' '), Qt::SkipEmptyParts), destino.fileName())) {
                    Elegir(Control<QComboBox>(d, "fileTypeCombo"), filtro);
                    break;
                }
            }
        }
    });
    // Once the dialog has read the folder (an existing file has to be in its list), the name is typed.
    guion_.Agregar(titulo + QStringLiteral(" (nombre)"), [dialogo, destino] {
        QFileDialog* d = dialogo();
        if (!d)
            return false;
        // A save dialog needs no existing file, so the name can be typed at once.
        if (d->acceptMode() == QFileDialog::AcceptSave)
            return true;
        auto* modelo = d->findChild<QFileSystemModel*>();
        return modelo && modelo->index(destino.absoluteFilePath()).isValid();
    }, [dialogo, destino] { Control<QLineEdit>(dialogo(), "fileNameEdit")->setText(destino.fileName()); });
    guion_.Agregar(titulo + QStringLiteral(" (aceptar)"), [aceptar] {
        QPushButton* b = aceptar();
        return b && b->isEnabled();
    }, [aceptar] { Clic(aceptar()); });
}

void Recorrido::Foto(const QString& nombre, QWidget* ventana)
{
    testigo_.Ventana(nombre, ventana);
}

// Plain concatenation. It relies on the constructor leaving carpeta empty or ending in a
// separator.
std::string Recorrido::Ruta(const std::string& nombre) const
{
    return opciones_.carpeta + nombre;
}

QString Recorrido::Valor(const QString& sql, const char* base) const
{
    const QStringList f = Filas(sql, base);
    // With no rows the result is "(ninguna fila)". With an error and no rows, it is the "ERROR: "
    // line.
    return f.isEmpty() ? QStringLiteral("(ninguna fila)") : f.first();
}

long long Recorrido::Cuenta(const QString& sql) const
{
    // Text that is not a number, such as "(ninguna fila)" or an error line, converts to 0.
    return Valor(sql).toLongLong();
}

QStringList Recorrido::Filas(const QString& sql, const char* base) const
{
    QString error;
    // A null base means the main database file.
    const auto filas = Consultar(Ruta(base ? base : q47db::kMainDb), sql, &error);
    QStringList r;
    for (const QStringList& f : filas)
        r << f.join(QLatin1Char('|'));
    // An error is appended after any rows read, so comparisons of row lists fail visibly.
    if (!error.isEmpty())
        r << QStringLiteral("ERROR: ") + error;
    return r;
}

QString Recorrido::Pdf(const QString& archivo) const
{
    QProcess p;
    // pdftotext writes to standard output because of "-". The wait is capped at 120 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return QStringLiteral("(pdftotext no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::string Texto1252(const std::string& ruta)
{
    std::error_code error;
    const auto bytes = profile::readFile(ruta, error);
    // A missing or unreadable file gives an empty string. Otherwise the Windows-1252 bytes are
    // converted to UTF-8.
    return bytes ? text::cp1252ToUtf8(*bytes) : std::string();
}

QString Recorrido::Fecha(const QDate& d) const
{
    // Uses the current regional date format, the same one the program's lists show.
    return ui::Regional::current().formatDate(d);
}

} // namespace q47::recorrido
