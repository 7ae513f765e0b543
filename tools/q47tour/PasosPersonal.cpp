// The road's people and punches: employees, the holiday, the recorder's clock, the download, the
// punch file and the reassignment of the unknown card's punches.
#include "tools/q47tour/Recorrido.h"

#include "app/main/principal/FormP.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace q47::recorrido {

namespace {

// Trimmed text of one column for every top-level row, in row order.
QStringList Columna(QTreeWidget* lista, int columna)
{
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(columna).trimmed();
    return r;
}

// The four labels LblC_0 to LblC_3 in that order. The expected values elsewhere show the third
// counts rejected lines and the fourth counts stored punches: an import of 9 lines with 1 bad line
// reads 9, 9, 1, 8.
QStringList Contadores(QWidget* d)
{
    QStringList r;
    for (int i = 0; i < 4; ++i)
        r << Control<QLabel>(d, QStringLiteral("LblC_%1").arg(i).toLatin1().constData())->text();
    return r;
}

// The reading of the window has ended: the window offers no new reading and can be closed.
bool LecturaTerminada()
{
    QWidget* d = ModalLlamado("FLeer");
    // Done means ConfLeer is disabled while CancLeer is enabled. A missing window or button keeps
    // the step waiting.
    return d && !d->findChild<QPushButton*>("ConfLeer")->isEnabled() && d->findChild<QPushButton*>("CancLeer")->isEnabled();
}

QString Linea(int tarjeta, const QDate& d, const QString& hora)
{
    // One line of the import format: the card without padding, the date as dd/MM/yyyy, the time,
    // then the fixed fields "01 20". For card 101 at 08:00 this gives "101 dd/MM/yyyy 08:00 01
    // 20".
    return QStringLiteral("%1 %2 %3 01 20").arg(tarjeta).arg(d.toString(QStringLiteral("dd/MM/yyyy")), hora);
}

} // namespace

// yaHabia is the number of employees already listed. New employees are added in the order given,
// and the last step compares the list against the first n entries of empleados_, so callers must
// pass them in empleados_ order.
void Recorrido::PasosEmpleados(const std::vector<Empleado>& nuevos, int yaHabia)
{
    Comando(QStringLiteral("Empleados"), app::kEmpleados);
    guion_.Agregar(QStringLiteral("Empleados"), [] { return ModalLlamado("FrmEmp") != nullptr; }, [this, yaHabia] {
        QWidget* d = ModalLlamado("FrmEmp");
        guion_.Igual(Control<QTreeWidget>(d, "Lst")->topLevelItemCount(), yaHabia, QStringLiteral("Empleados en la lista"));
        Foto(QStringLiteral("empleados"), d);
    });
    int n = yaHabia;
    for (const Empleado& e : nuevos) {
        // n is raised before the lambdas capture it, so each employee's save step waits for its
        // own count. With yaHabia 3 and one new employee, that step waits for 4 rows.
        ++n;
        guion_.Agregar(QStringLiteral("Agregar a ") + e.nombre, [] { return ModalLlamado("FrmEmp") != nullptr; }, [] {
            Clic(Control<QPushButton>(ModalLlamado("FrmEmp"), "CmdNuevo"));
        });
        guion_.Agregar(QStringLiteral("Datos de ") + e.nombre, [] {
            QWidget* d = ModalLlamado("FrmEmp");
            return d && d->findChild<QLineEdit*>("TxtLeg")->isEnabled();
        }, [this, e, n] {
            QWidget* d = ModalLlamado("FrmEmp");
            // A new record must default to «Calcular Horas» checked and 08:00 normal hours.
            guion_.Igual(Control<QCheckBox>(d, "CHKHORAS")->isChecked(), true, QStringLiteral("«Calcular Horas» de un empleado nuevo"));
            guion_.Igual(Control<QTimeEdit>(d, "EMPHONO")->time().toString(QStringLiteral("HH:mm")), QStringLiteral("08:00"),
                         QStringLiteral("«Normales» de un empleado nuevo"));
            Escribir(Control<QLineEdit>(d, "TxtTrj"), QString::number(e.tarjeta));
            Escribir(Control<QLineEdit>(d, "TxtLeg"), e.legajo);
            Escribir(Control<QLineEdit>(d, "TxtNom"), e.nombre);
            Escribir(Control<QLineEdit>(d, "TxtSec"), e.sector);
            // A zero or invalid extrasA keeps the dialog's default. Only LUIS sets 02:00.
            if (e.extrasA.isValid() && e.extrasA != QTime(0, 0))
                Control<QTimeEdit>(d, "EMPHOEX")->setTime(e.extrasA);
            // Only the very first employee of the tour gets a screenshot of the filled form.
            if (n == 1)
                Foto(QStringLiteral("empleado-nuevo"), d);
            Clic(Control<QPushButton>(d, "CmdEditar"));
        });
        guion_.Agregar(e.nombre + QStringLiteral(" guardado"), [n] {
            QWidget* d = ModalLlamado("FrmEmp");
            return d && d->findChild<QTreeWidget*>("Lst")->topLevelItemCount() == n;
        }, [this, e] {
            // The columns are joined with '|'. For ANA the expected row is "GÓMEZ,
            // ANA|ADMINISTRACIÓN|101|1|1", with EMPCAL and EMPEXT both 1 for every new employee.
            guion_.Igual(Valor(QStringLiteral("SELECT EMPNOM || '|' || EMPSEC || '|' || EMPTRJ || '|' || EMPCAL || '|' || EMPEXT "
                                              "FROM EMP WHERE EMPLEG='%1'").arg(e.legajo)),
                         QStringLiteral("%1|%2|%3|1|1").arg(e.nombre, e.sector).arg(e.tarjeta),
                         QStringLiteral("Fila de ") + e.legajo);
        });
    }
    guion_.Agregar(QStringLiteral("Lista de empleados"), [] { return ModalLlamado("FrmEmp") != nullptr; }, [this, n] {
        QWidget* d = ModalLlamado("FrmEmp");
        QStringList legajos, tarjetas;
        for (int i = 0; i < n; ++i) {
            legajos << empleados_[static_cast<std::size_t>(i)].legajo;
            // The list shows cards padded to five digits, so 101 is expected as "00101".
            tarjetas << QStringLiteral("%1").arg(empleados_[static_cast<std::size_t>(i)].tarjeta, 5, 10, QLatin1Char('0'));
        }
        auto* lista = Control<QTreeWidget>(d, "Lst");
        guion_.Igual(Columna(lista, 0), legajos, QStringLiteral("Legajos de la lista"));
        guion_.Igual(Columna(lista, 2), tarjetas, QStringLiteral("Tarjetas de la lista"));
        Foto(QStringLiteral("empleados-lista"), d);
        Clic(Control<QPushButton>(d, "CmdPsw"));
    });
}

void Recorrido::PasosFeriado()
{
    Comando(QStringLiteral("Feriados"), app::kFeriados);
    guion_.Agregar(QStringLiteral("Feriados"), [] { return ModalLlamado("FRMFER") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FRMFER");
        Foto(QStringLiteral("feriados"), d);
        Clic(Control<QPushButton>(d, "CmdNuevo"));
    });
    guion_.Agregar(QStringLiteral("Feriado nuevo"), [] {
        QWidget* d = ModalLlamado("FRMFER");
        return d && d->findChild<QLineEdit*>("TxtFERDES")->isEnabled();
    }, [this] {
        QWidget* d = ModalLlamado("FRMFER");
        // feriado_ is the Wednesday of the first full week of the test month, the day on which ANA
        // has a short 08:00-12:00 shift.
        Control<QDateTimeEdit>(d, "TXTFERFEC")->setDate(feriado_);
        Escribir(Control<QLineEdit>(d, "TxtFERDES"), QStringLiteral("FERIADO NACIONAL"));
        Foto(QStringLiteral("feriado-nuevo"), d);
        Clic(Control<QPushButton>(d, "CmdEditar"));
    });
    guion_.Agregar(QStringLiteral("Feriado guardado"), [] {
        QWidget* d = ModalLlamado("FRMFER");
        // Waits for exactly one row, since the holiday table starts empty.
        return d && d->findChild<QTreeWidget*>("Lst")->topLevelItemCount() == 1;
    }, [this] {
        QWidget* d = ModalLlamado("FRMFER");
        auto* lista = Control<QTreeWidget>(d, "Lst");
        // The list shows the date in the current regional format, which Fecha reproduces.
        guion_.Igual(QStringList({lista->topLevelItem(0)->text(0), lista->topLevelItem(0)->text(1)}),
                     QStringList({Fecha(feriado_), QStringLiteral("FERIADO NACIONAL")}), QStringLiteral("Feriado de la lista"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM FER")), 1, QStringLiteral("Feriados guardados"));
        Foto(QStringLiteral("feriados-lista"), d);
        Clic(Control<QPushButton>(d, "CmdPsw"));
    });
}

void Recorrido::PasosFechaHora()
{
    Comando(QStringLiteral("Fecha y Hora"), app::kFechaHora);
    guion_.Agregar(QStringLiteral("Fecha y hora del reloj"), [] { return ModalLlamado("FTime") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FTime");
        // The dialog must propose today's date.
        guion_.Igual(Control<QDateEdit>(d, "DT_1")->date().toString(Qt::ISODate), QDate::currentDate().toString(Qt::ISODate),
                     QStringLiteral("Fecha propuesta"));
        Foto(QStringLiteral("fecha-hora"), d);
        Clic(Control<QPushButton>(d, "ConfTime"));
    });
    // Runs once the dialog has closed and the orders have gone out to the simulator.
    guion_.Agregar(QStringLiteral("Reloj puesto en hora"), [] { return Modal() == nullptr; }, [this] {
        // The clock control sends the order three times, half a second apart, with the same data.
        const auto ordenes = sim_->setTimeLog();
        guion_.Igual(static_cast<long>(ordenes.size()), 3L, QStringLiteral("Órdenes de puesta en hora recibidas"));
        const auto reloj = sim_->clock();
        // Seconds are dropped, and the set clock must be within ten minutes (600 seconds) of the
        // current time in either direction.
        const QDateTime puesto(QDate(reloj.year, reloj.month, reloj.day), QTime(reloj.hour, reloj.minute));
        guion_.Verificar(std::llabs(puesto.secsTo(QDateTime::currentDateTime())) < 600,
                         QStringLiteral("El reloj quedó en ") + puesto.toString(Qt::ISODate));
    });
}

void Recorrido::PasosLectura()
{
    Comando(QStringLiteral("Leer Reloj"), app::kLeerReloj);
    guion_.Agregar(QStringLiteral("Lectura del reloj"), [] { return ModalLlamado("FLeer") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FLeer");
        // All four counters read "00000" before a reading.
        guion_.Igual(Contadores(d), QStringList(4, QStringLiteral("00000")), QStringLiteral("Contadores antes de leer"));
        Foto(QStringLiteral("lectura"), d);
        Clic(Control<QPushButton>(d, "ConfLeer"));
    });
    guion_.Agregar(QStringLiteral("Registros leídos"), LecturaTerminada, [this] {
        QWidget* d = ModalLlamado("FLeer");
        // The simulator holds 16 punches and all of them belong to known cards. By legajo that is
        // ANA 6, LUIS 4 and MARTA 6, and REGLEG 'XX' marks punches with no employee.
        guion_.Igual(Contadores(d), QStringList({QStringLiteral("00016"), QStringLiteral("00016"), QStringLiteral("00000"), QStringLiteral("00016")}),
                     QStringLiteral("Contadores de la lectura"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG")), 16, QStringLiteral("Fichadas guardadas"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG WHERE REGLEG='XX'")), 0, QStringLiteral("Fichadas sin empleado"));
        guion_.Igual(Filas(QStringLiteral("SELECT REGLEG, COUNT(*) FROM REG GROUP BY REGLEG ORDER BY REGLEG")),
                     QStringList({QStringLiteral("1001|6"), QStringLiteral("1002|4"), QStringLiteral("1003|6")}),
                     QStringLiteral("Fichadas por legajo"));
        // The backup file is named BF plus today's date as yyMMdd and must hold one line per
        // punch.
        const std::string backup = Ruta("BF" + QDate::currentDate().toString(QStringLiteral("yyMMdd")).toStdString() + ".vlk");
        const std::string lineas = Texto1252(backup);
        guion_.Igual(static_cast<long>(std::count(lineas.begin(), lineas.end(), '\n')), 16L, QStringLiteral("Líneas del respaldo ") + QString::fromStdString(backup));
        Foto(QStringLiteral("lectura-terminada"), d);
        Clic(Control<QPushButton>(d, "CancLeer"));
    });
}

// Nine lines in all. Card 102's 25:10 line must be rejected, leaving 8 to store: 2 of ANA on
// Thursday, 4 of card 104 and 2 of ANA on anterior_.
void Recorrido::PasosImportacion()
{
    // A punch file of the maker's earlier collection software: Thursday of ANA and of the new card 104
    // (nobody holds it yet), Friday of 104, a day of the month before, and one line with an impossible
    // time.
    const QDate jueves = lunes_.addDays(3), viernes = lunes_.addDays(4);
    const QStringList lineas = {
        Linea(101, jueves, QStringLiteral("08:00")),  Linea(101, jueves, QStringLiteral("16:00")),
        Linea(104, jueves, QStringLiteral("08:00")),  Linea(102, jueves, QStringLiteral("25:10")),
        Linea(104, jueves, QStringLiteral("16:00")),  Linea(104, viernes, QStringLiteral("08:00")),
        Linea(104, viernes, QStringLiteral("16:00")), Linea(101, anterior_, QStringLiteral("08:00")),
        Linea(101, anterior_, QStringLiteral("16:00")),
    };
    const QString archivo = QString::fromStdString(Ruta("fichadas.txt"));
    // The file is written by a queued step, so it is created only when the tour reaches this
    // point. Lines end in CRLF, and so does the last one.
    guion_.Agregar(QStringLiteral("Archivo de fichadas"), [lineas, archivo] {
        std::ofstream(archivo.toStdString(), std::ios::binary) << lineas.join(QStringLiteral("\r\n")).toStdString() << "\r\n";
    });
    // The same «Leer Reloj» button opens the reading dialog, and the ChkArchivo box switches it to
    // reading from a file.
    Comando(QStringLiteral("Leer Reloj (archivo)"), app::kLeerReloj);
    guion_.Agregar(QStringLiteral("Lectura de un archivo"), [] { return ModalLlamado("FLeer") != nullptr; }, [] {
        Clic(Control<QCheckBox>(ModalLlamado("FLeer"), "ChkArchivo"));
    });
    guion_.Agregar(QStringLiteral("Archivo elegido"), [] {
        QWidget* d = ModalLlamado("FLeer");
        return d && d->findChild<QCheckBox*>("ChkArchivo")->isChecked();
    }, [this] {
        QWidget* d = ModalLlamado("FLeer");
        Foto(QStringLiteral("lectura-archivo"), d);
        Clic(Control<QPushButton>(d, "ConfLeer"));
    });
    Archivo(QStringLiteral("Abrir el archivo de fichadas"), archivo);
    // The error file uses ddMMyy, unlike the backup's yyMMdd.
    const QString errores = QStringLiteral("ER") + QDate::currentDate().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT");
    Mensaje(QStringLiteral("Fichadas erróneas"), QStringLiteral("Se encontraron 1 fichadas erróneas.\nverifique el archivo ") + errores,
            QStringLiteral("Aceptar"), QMessageBox::Critical);
    guion_.Agregar(QStringLiteral("Archivo leído"), LecturaTerminada, [this, archivo, errores, jueves] {
        QWidget* d = ModalLlamado("FLeer");
        guion_.Igual(Contadores(d), QStringList({QStringLiteral("00009"), QStringLiteral("00009"), QStringLiteral("00001"), QStringLiteral("00008")}),
                     QStringLiteral("Contadores de la importación"));
        // 24 is the 16 earlier punches plus the 8 valid imported lines. Card 104's 4 lines are
        // stored as 'XX' because no employee holds it yet.
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG")), 24, QStringLiteral("Fichadas guardadas"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG WHERE REGLEG='XX' AND REGTAR=104")), 4,
                     QStringLiteral("Fichadas de la tarjeta desconocida"));
        // A file that was imported successfully must be removed from its folder.
        guion_.Verificar(!std::filesystem::exists(archivo.toStdString()), QStringLiteral("El archivo importado sigue ahí"));
        const std::string error = Texto1252(Ruta(errores.toStdString()));
        // The rejected line must appear verbatim in the error file.
        guion_.Verificar(error.find(Linea(102, jueves, QStringLiteral("25:10")).toStdString()) != std::string::npos,
                         QStringLiteral("La línea errónea no está en ") + errores + QStringLiteral(": ") + QString::fromStdString(error));
        Foto(QStringLiteral("lectura-archivo-terminada"), d);
        Clic(Control<QPushButton>(d, "CancLeer"));
    });
}

void Recorrido::PasosReasignar()
{
    Comando(QStringLiteral("Registros"), app::kRegistros);
    guion_.Agregar(QStringLiteral("Registros no asignados"), [] { return ModalLlamado("FrmName") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FrmName");
        Foto(QStringLiteral("registros"), d);
        ElegirQueContenga(Control<QComboBox>(d, "CmbLeg"), QStringLiteral("REGISTROS NO ASIGNADOS"));
        // Only the test month is listed, so just card 104's four unassigned punches are expected.
        Control<QDateEdit>(d, "FltMes")->setDate(mes_);
        Clic(Control<QPushButton>(d, "CmdLeer"));
    });
    guion_.Agregar(QStringLiteral("Fichadas de la tarjeta 104"), [] {
        QWidget* d = ModalLlamado("FrmName");
        return d && d->findChild<QTreeWidget*>("Lst")->topLevelItemCount() > 0;
    }, [this] {
        QWidget* d = ModalLlamado("FrmName");
        auto* lista = Control<QTreeWidget>(d, "Lst");
        guion_.Igual(lista->topLevelItemCount(), 4, QStringLiteral("Fichadas no asignadas del mes"));
        guion_.Igual(Columna(lista, 4), QStringList(4, QStringLiteral("00104")), QStringLiteral("Tarjetas no asignadas"));
        Foto(QStringLiteral("registros-no-asignados"), d);
        Clic(Control<QPushButton>(d, "CmdReasignar"));
    });
    Mensaje(QStringLiteral("Reasignación"), QStringLiteral("Proceso Finalizado\nActualizados: (4)"), QStringLiteral("Aceptar"),
            QMessageBox::Warning);
    guion_.Agregar(QStringLiteral("Fichadas de SOSA"), [] { return ModalLlamado("FrmName") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FrmName");
        // After the message is answered, nothing stays unassigned and card 104's four punches
        // belong to legajo 1004, the employee added after the import.
        guion_.Igual(Control<QTreeWidget>(d, "Lst")->topLevelItemCount(), 0, QStringLiteral("No asignadas tras reasignar"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG WHERE REGLEG='1004'")), 4, QStringLiteral("Fichadas de 1004"));
        ElegirQueContenga(Control<QComboBox>(d, "CmbLeg"), QStringLiteral("SOSA, JUAN"));
        Clic(Control<QPushButton>(d, "CmdLeer"));
    });
    guion_.Agregar(QStringLiteral("Fichadas reasignadas"), [] {
        QWidget* d = ModalLlamado("FrmName");
        return d && d->findChild<QTreeWidget*>("Lst")->topLevelItemCount() > 0;
    }, [this] {
        QWidget* d = ModalLlamado("FrmName");
        auto* lista = Control<QTreeWidget>(d, "Lst");
        // SOSA's Thursday and Friday punches in order, all marked as imported.
        guion_.Igual(Columna(lista, 1), QStringList({QStringLiteral("08:00"), QStringLiteral("16:00"), QStringLiteral("08:00"), QStringLiteral("16:00")}),
                     QStringLiteral("Horas de las fichadas de SOSA"));
        guion_.Igual(Columna(lista, 5), QStringList(4, QStringLiteral("IMPORTADO")), QStringLiteral("Tipo de las fichadas de SOSA"));
        Foto(QStringLiteral("registros-empleado"), d);
        Clic(Control<QPushButton>(d, "CmdSalir"));
    });
}

} // namespace q47::recorrido
