// The road's hours: the month processed, one day corrected, the reports to PDF, the payroll files,
// the purge, and the last start that finds everything still there.
#include "tools/q47tour/Recorrido.h"

#include "app/core/DbSchema.h"
#include "app/main/principal/ButtnBar.h"
#include "app/main/principal/FormP.h"
#include "platform/ui/regional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace q47::recorrido {

namespace {

// Makes the first top-level row whose first column equals `texto` exactly the current and selected
// one. Child rows are not searched. When no row matches, the Tropiezo stops the script, since a
// person could not pick that report type either.
void ElegirFila(QTreeWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto) {
            lista->setCurrentItem(lista->topLevelItem(i));
            lista->topLevelItem(i)->setSelected(true);
            return;
        }
    throw Tropiezo(QStringLiteral("%1 no tiene la fila «%2»").arg(lista->objectName(), texto));
}

// The text of a PDF with runs of blanks made one, so figures are found whatever the column widths.
QString Compacto(const QString& texto)
{
    // Only spaces and tabs are merged; newlines stay, so the totals report can still be split into
    // lines afterwards. For example, "07:00     17:00" becomes "07:00 17:00", which the checks
    // then match.
    return QString(texto).replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

// An hours figure in a payroll file: hundredths of an hour with the regional decimal separator.
QString Horas(int minutos)
{
    // Rounds to the nearest hundredth by adding half of 60 before the integer division. For
    // example, 450 minutes gives 45030/60 = 750, written "7" + separator + "50"; 30 minutes gives
    // 3030/60 = 50, so "0" + separator + "50"; 20 minutes gives 2030/60 = 33. The hundredths are
    // zero-padded to two digits, so 5 shows as "05".
    const int centesimos = (minutos * 100 + 30) / 60;
    return QStringLiteral("%1%2%3")
        .arg(centesimos / 100)
        .arg(ui::Regional::current().decimalSeparator())
        .arg(centesimos % 100, 2, 10, QLatin1Char('0'));
}

// Builds one summary line exactly as the export is expected to write it: employee number padded to
// 9, code to 5, hours to 7. For example, ("1002", "900", 30) gives five blanks, "1002", two
// blanks, "900", three blanks and "0" + separator + "50". Padding never truncates, so a longer
// field shifts everything after it. The whole list is compared with Igual, so one space off fails
// the file.
QString LineaResumen(const QString& legajo, const QString& codigo, int minutos)
{
    return legajo.rightJustified(9) + codigo.rightJustified(5) + Horas(minutos).rightJustified(7);
}

// Same layout as the summary line, with the day in the regional date format, padded to 10, placed
// between the code and the hours.
QString LineaDetalle(const QString& legajo, const QString& codigo, const QDate& d, int minutos)
{
    return legajo.rightJustified(9) + codigo.rightJustified(5) + ui::Regional::current().formatDate(d).rightJustified(10) +
           Horas(minutos).rightJustified(7);
}

// Reads a payroll file as the lines the export produced. Lines are split only on CRLF, so a file
// with bare LF endings would come back as one long line and fail the comparison.
QStringList LineasArchivo(const std::string& ruta)
{
    const QString texto = QString::fromStdString(Texto1252(ruta));
    QStringList l = texto.split(QStringLiteral("\r\n"));
    // The final CRLF leaves one empty piece at the end; dropping it keeps the line count equal to
    // the number of records. An empty file yields an empty list.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

// Queues the monthly processing run and then checks, straight from the database, what it wrote for
// each employee and day.
void Recorrido::PasosProceso()
{
    // When `mes_` is the first of a month, this is that month's last day. For example, March 1
    // gives April 1, then March 31.
    const QDate fin = mes_.addMonths(1).addDays(-1);
    Comando(QStringLiteral("Procesar"), app::kProcesar);
    // Waits only for the processing dialog. The click is posted, so this step returns at once and
    // the next step can poll the dialog while it works.
    guion_.Agregar(QStringLiteral("Procesar el mes"), [] { return ModalLlamado("FProceso") != nullptr; }, [this, fin] {
        QWidget* d = ModalLlamado("FProceso");
        Control<QDateEdit>(d, "Desde")->setDate(mes_);
        Control<QDateEdit>(d, "Hasta")->setDate(fin);
        Foto(QStringLiteral("proceso"), d);
        Clic(Control<QPushButton>(d, "CmdProcesar"));
    });
    // The run counts as finished only when the message reads "Proceso Finalizado" and the exit
    // button is enabled again. Either one alone could be seen while work is still going on.
    guion_.Agregar(QStringLiteral("Mes procesado"), [] {
        QWidget* d = ModalLlamado("FProceso");
        return d && d->findChild<QLabel*>("Msg")->text() == QLatin1String("Proceso Finalizado") &&
               d->findChild<QPushButton*>("CmdSalir")->isEnabled();
    }, [this] {
        QWidget* d = ModalLlamado("FProceso");
        guion_.Igual(Control<QProgressBar>(d, "Prg")->value(), 100, QStringLiteral("Barra de progreso al terminar"));
        const int dias = mes_.daysInMonth();
        // AUREG holds one row per employee per day of the month, for every day, worked or not:
        // four employees in a 31-day month give 124 rows.
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUREG")), 4 * dias, QStringLiteral("Días procesados"));
        // Joins seven columns of one employee's day with '|', so a whole day is compared as one
        // string. Times with no value read "  :  ". The last two fields are the holiday and
        // absence flags.
        const auto dia = [this](const QString& legajo, const QDate& d) {
            return Valor(QStringLiteral("SELECT ES || '|' || TOHN || '|' || TOHE || '|' || HOFE || '|' || CCH || '|' || FERIADO || '|' || AUS "
                                        "FROM AUREG WHERE LINK='%1' AND XFEC=%2").arg(legajo).arg(Dia(d)));
        };
        // Derived from `lunes_` by offset, so `lunes_` is taken to be a Monday in the month
        // processed; `feriado_` is a separate date.
        const QDate martes = lunes_.addDays(1), jueves = lunes_.addDays(3), viernes = lunes_.addDays(4);
        guion_.Igual(dia(QStringLiteral("1001"), lunes_), QStringLiteral("08:00 16:00|08:00|  :  |  :  |  :  |0|0"), QStringLiteral("ANA el lunes"));
        guion_.Igual(dia(QStringLiteral("1001"), feriado_), QStringLiteral("08:00 12:00|  :  |  :  |04:00|  :  |1|0"), QStringLiteral("ANA el feriado"));
        guion_.Igual(dia(QStringLiteral("1001"), jueves), QStringLiteral("08:00 16:00|08:00|  :  |  :  |  :  |0|0"), QStringLiteral("ANA el jueves"));
        guion_.Igual(dia(QStringLiteral("1002"), lunes_), QStringLiteral("07:00 17:00|08:00|02:00|  :  |  :  |0|0"), QStringLiteral("LUIS el lunes"));
        // On a holiday LUIS has no punches: the punch field is empty and only the holiday flag is
        // 1. On Thursday the absence flag carries the day instead.
        guion_.Igual(dia(QStringLiteral("1002"), feriado_), QStringLiteral("|  :  |  :  |  :  |  :  |1|0"), QStringLiteral("LUIS el feriado"));
        guion_.Igual(dia(QStringLiteral("1002"), jueves), QStringLiteral("|  :  |  :  |  :  |  :  |0|1"), QStringLiteral("LUIS ausente el jueves"));
        guion_.Igual(dia(QStringLiteral("1003"), martes), QStringLiteral("08:00 12:00-13:00 17:00|08:00|  :  |  :  |  :  |0|0"),
                     QStringLiteral("MARTA el martes"));
        guion_.Igual(dia(QStringLiteral("1004"), viernes), QStringLiteral("08:00 16:00|08:00|  :  |  :  |  :  |0|0"), QStringLiteral("SOSA el viernes"));
        // Expected totals in minutes: normal hours are ANA's 24 h plus 16 h for each of the other
        // three, 1440 + 2880 = 4320. The 120 minutes are LUIS's two extra hours and the 240 are
        // ANA's four holiday hours. The hour bank is still 0 before the correction.
        guion_.Igual(Valor(QStringLiteral("SELECT SUM(XTOHN) || '|' || SUM(XTOHE) || '|' || SUM(xHOFE) || '|' || SUM(XCCH) FROM AUREG")),
                     QStringLiteral("%1|120|240|0").arg(24 * 60 + 16 * 60 * 3), QStringLiteral("Sumas del mes"));
        // The processing must not leave its work file behind after it ends.
        guion_.Verificar(!std::filesystem::exists(Ruta("PROCESO.TMP")), QStringLiteral("Quedó PROCESO.TMP"));
        Foto(QStringLiteral("proceso-terminado"), d);
        Clic(Control<QPushButton>(d, "CmdSalir"));
    });
}

// Opens the hours editor on LUIS and walks forward day by day to `lunes_`. Later steps then find
// his Monday on screen. Used both for the correction and for the check after the restart.
void Recorrido::PasosLunesDeLuis(const QString& titulo, bool mesPropuesto)
{
    Comando(QStringLiteral("Modificar"), app::kModificar);
    guion_.Agregar(titulo, [] { return ModalLlamado("FrmMMD") != nullptr; }, [this, titulo, mesPropuesto] {
        QWidget* d = ModalLlamado("FrmMMD");
        ElegirQueContenga(Control<QComboBox>(d, "CmbLeg"), QStringLiteral("PÉREZ, LUIS"));
        auto* mes = Control<QDateEdit>(d, "FltMes");
        // Only month and year are compared, because the editor is expected to propose the working
        // period left by processing. After a restart the month is set by hand instead.
        if (mesPropuesto)
            guion_.Igual(mes->date().toString(QStringLiteral("MM/yyyy")), mes_.toString(QStringLiteral("MM/yyyy")),
                         QStringLiteral("Mes propuesto por el editor de horas"));
        else
            mes->setDate(mes_);
        Foto(titulo, d);
        Clic(Control<QPushButton>(d, "CmdLeer"));
    });
    // One step per day before `lunes_`: step k waits until the date label shows day k+1 and then
    // posts "next". For example, with `lunes_` on the 6th there are five steps, for the 1st
    // through the 5th. When `lunes_` is the 1st there are none. Waiting on the label keeps a click
    // from being posted before the previous day has loaded.
    for (int k = 0; k + 1 < lunes_.day(); ++k) {
        const QString fecha = Fecha(mes_.addDays(k));
        guion_.Agregar(QStringLiteral("Día ") + fecha, [fecha] {
            QWidget* d = ModalLlamado("FrmMMD");
            return d && d->findChild<QLabel*>("D8")->text() == fecha;
        }, [] { Clic(Control<QPushButton>(ModalLlamado("FrmMMD"), "CmdSiguiente")); });
    }
}

void Recorrido::PasosCorreccion()
{
    // The editor starts from the working period the processing left: the month of the road.
    PasosLunesDeLuis(QStringLiteral("Horas de LUIS"), true);
    // The label comparison needs the same text that Fecha produces, so the date is formatted once
    // outside the lambda and captured.
    const QString lunes = Fecha(lunes_);
    guion_.Agregar(QStringLiteral("El lunes de LUIS"), [lunes] {
        QWidget* d = ModalLlamado("FrmMMD");
        return d && d->findChild<QLabel*>("D8")->text() == lunes;
    }, [this] {
        QWidget* d = ModalLlamado("FrmMMD");
        // Before correcting, the day must show what processing produced: the punches, 8 normal
        // hours and 2 extra.
        guion_.Igual(QStringList({Control<QLabel>(d, "ES")->text(), Control<QLineEdit>(d, "HR0")->text(), Control<QLineEdit>(d, "HR1")->text()}),
                     QStringList({QStringLiteral("07:00 17:00"), QStringLiteral("08:00"), QStringLiteral("02:00")}),
                     QStringLiteral("El lunes de LUIS procesado"));
        // The same button switches the editor into edit mode and, when pressed again, saves; the
        // next step waits for the hours box to become editable.
        Clic(Control<QPushButton>(d, "CmdEditar"));
    });
    guion_.Agregar(QStringLiteral("Corregir las horas normales"), [] {
        QWidget* d = ModalLlamado("FrmMMD");
        return d && d->findChild<QLineEdit*>("HR0")->isEnabled();
    }, [this] {
        QWidget* d = ModalLlamado("FrmMMD");
        // "7:3" is typed as a person might. The saved day is expected to read 07:30, which is 30
        // minutes under the 08:00 that processing produced.
        Escribir(Control<QLineEdit>(d, "HR0"), QStringLiteral("7:3"));
        Escribir(Control<QLineEdit>(d, "TxtObs"), QStringLiteral("SALIÓ ANTES POR UN TRÁMITE"));
        Foto(QStringLiteral("modificar-editando"), d);
        Clic(Control<QPushButton>(d, "CmdEditar"));
    });
    // The two questions are answered in this order: first removing hours from the payroll, then
    // booking the difference to the hour bank. Each Mensaje step handles the next message box in
    // turn.
    Mensaje(QStringLiteral("Horas quitadas"), QStringLiteral("Se han quitado horas a la liquidación. Continúa?"), QStringLiteral("&Sí"),
            QMessageBox::Question);
    Mensaje(QStringLiteral("Diferencia a la cuenta corriente"), QStringLiteral("¿Desea computar como Cta. Cte. de horas la diferencia?"),
            QStringLiteral("&Sí"), QMessageBox::Question);
    // The hours box going read-only again is the sign that the save finished and edit mode ended.
    guion_.Agregar(QStringLiteral("Corrección guardada"), [] {
        QWidget* d = ModalLlamado("FrmMMD");
        return d && !d->findChild<QLineEdit*>("HR0")->isEnabled();
    }, [this] {
        QWidget* d = ModalLlamado("FrmMMD");
        guion_.Igual(QStringList({Control<QLineEdit>(d, "HR0")->text(), Control<QLabel>(d, "D10")->text(), Control<QLineEdit>(d, "HR4")->text()}),
                     QStringList({QStringLiteral("07:30"), QStringLiteral("+"), QStringLiteral("00:30")}), QStringLiteral("Día corregido"));
        // Each figure is kept twice, as text and as minutes: 07:30 matches 450 = 7·60 + 30, and
        // +00:30 in the bank matches 30.
        guion_.Igual(Valor(QStringLiteral("SELECT TOHN || '|' || XTOHN || '|' || CCH || '|' || XCCH FROM AUREG WHERE LINK='1002' AND XFEC=%1").arg(Dia(lunes_))),
                     QStringLiteral("07:30|450|+00:30|30"), QStringLiteral("Fila corregida"));
        guion_.Igual(Valor(QStringLiteral("SELECT DIA_OBS FROM DIARIO WHERE DIA_LEG='1002' AND DIA_FEC=%1").arg(Dia(lunes_))),
                     QStringLiteral("SALIÓ ANTES POR UN TRÁMITE"), QStringLiteral("Nota del día"));
        Foto(QStringLiteral("modificar-guardado"), d);
        Clic(Control<QPushButton>(d, "CmdSalir"));
    });
}

void Recorrido::PasosInformes()
{
    // The card report is exported to PDF first. The check that follows has no wait condition, so
    // it runs as soon as the export steps are done.
    PasosInforme(QStringLiteral("Normal"), QString::fromStdString(opciones_.salidas) + QStringLiteral("tarjetas.pdf"));
    guion_.Agregar(QStringLiteral("Tarjetas en PDF"), [this] {
        const QString t = Compacto(Pdf(QString::fromStdString(opciones_.salidas) + QStringLiteral("tarjetas.pdf")));
        // The note is checked as two separate pieces, so it still passes if the card breaks it
        // across lines.
        for (const QString& e : {QStringLiteral("METALÚRGICA DEL SUR"), QStringLiteral("Período: %1 - %2").arg(Fecha(mes_), Fecha(mes_.addMonths(1).addDays(-1))),
                                 QStringLiteral("07:00 17:00"), QStringLiteral("08:00 12:00-13:00 17:00"),
                                 QStringLiteral("SALIÓ ANTES POR UN"), QStringLiteral("TRÁMITE")})
            guion_.Verificar(t.contains(e), QStringLiteral("Las tarjetas no muestran «%1»").arg(e));
        // Each employee's card ends with the period's totals: normal, extra A, extra B, holiday, bank.
        const struct {
            const char* legajo;
            const char* nombre;
            const char* totales;
        } tarjetas[] = {
            {"1001", "GÓMEZ, ANA", "24:00 00:00 00:00 04:00 +00:00"},
            {"1002", "PÉREZ, LUIS", "15:30 02:00 00:00 00:00 +00:30"},
            {"1003", "RUIZ, MARTA", "16:00 00:00 00:00 00:00 +00:00"},
            {"1004", "SOSA, JUAN", "16:00 00:00 00:00 00:00 +00:00"},
        };
        // Splitting on the label leaves one piece per card, starting with the employee number;
        // when several pieces match, the last one wins. When none does, `pagina` stays empty, both
        // checks report a failure and the script goes on.
        const QStringList paginas = t.split(QStringLiteral("Legajo: "));
        for (const auto& e : tarjetas) {
            QString pagina;
            for (const QString& p : paginas)
                if (p.startsWith(QString::fromLatin1(e.legajo)))
                    pagina = p;
            guion_.Verificar(pagina.contains(QString::fromUtf8(e.nombre)), QStringLiteral("No hay tarjeta de ") + QString::fromUtf8(e.nombre));
            guion_.Verificar(pagina.contains(QStringLiteral("Totales del período ") + QString::fromUtf8(e.totales)),
                             QStringLiteral("Totales de la tarjeta de %1 (se esperaba «%2»)").arg(QString::fromUtf8(e.nombre), QString::fromUtf8(e.totales)));
        }
    });
    PasosInforme(QStringLiteral("Totales x Empleado"), QString::fromStdString(opciones_.salidas) + QStringLiteral("totales.pdf"));
    guion_.Agregar(QStringLiteral("Totales en PDF"), [this] {
        const QString t = Compacto(Pdf(QString::fromStdString(opciones_.salidas) + QStringLiteral("totales.pdf")));
        // One line per employee: worked time, normal, extra A, extra B, holiday, hour bank.
        const QStringList lineas = t.split(QLatin1Char('\n'));
        // Returns the first line naming the employee, trimmed, or an empty string. The failure
        // messages then show the line that was actually found.
        const auto linea = [&](const QString& nombre) {
            for (const QString& l : lineas)
                if (l.contains(nombre))
                    return l.trimmed();
            return QString();
        };
        guion_.Verificar(linea(QStringLiteral("GÓMEZ, ANA")).contains(QStringLiteral("024:00")) &&
                             linea(QStringLiteral("GÓMEZ, ANA")).contains(QStringLiteral("004:00")),
                         QStringLiteral("Totales de ANA: ") + linea(QStringLiteral("GÓMEZ, ANA")));
        // LUIS's line reflects the correction: 15:30 normal (16:00 minus the half hour), 2:00
        // extra and 0:30 in the bank.
        guion_.Verificar(linea(QStringLiteral("PÉREZ, LUIS")).contains(QStringLiteral("015:30 002:00")) &&
                             linea(QStringLiteral("PÉREZ, LUIS")).contains(QStringLiteral("000:30")),
                         QStringLiteral("Totales de LUIS: ") + linea(QStringLiteral("PÉREZ, LUIS")));
        guion_.Verificar(linea(QStringLiteral("RUIZ, MARTA")).contains(QStringLiteral("016:00")), QStringLiteral("Totales de MARTA: ") + linea(QStringLiteral("RUIZ, MARTA")));
        guion_.Verificar(linea(QStringLiteral("SOSA, JUAN")).contains(QStringLiteral("016:00")), QStringLiteral("Totales de SOSA: ") + linea(QStringLiteral("SOSA, JUAN")));
        // The grand total of normal hours: 24:00 + 15:30 + 16:00 + 16:00 = 71:30.
        guion_.Verificar(t.contains(QStringLiteral("071:30")), QStringLiteral("El total general de horas normales (071:30) no está"));
        // The report also leaves its totals in the INF table of the work database, in the same
        // three-digit hour format the PDF shows.
        guion_.Igual(Filas(QStringLiteral("SELECT LEG, HN, HE, HOFE, CCH FROM INF ORDER BY LEG"), q47db::kWorkDb),
                     QStringList({QStringLiteral("1001|024:00|000:00|004:00|000:00"), QStringLiteral("1002|015:30|002:00|000:00|000:30"),
                                  QStringLiteral("1003|016:00|000:00|000:00|000:00"), QStringLiteral("1004|016:00|000:00|000:00|000:00")}),
                     QStringLiteral("Tabla de trabajo de los totales"));
    });
}

// Runs one report from the cards dialog: checks the proposed period, picks the report type, opens
// the viewer, exports through the file dialog and closes both windows.
void Recorrido::PasosInforme(const QString& tipo, const QString& archivo)
{
    const QDate fin = mes_.addMonths(1).addDays(-1);
    Comando(QStringLiteral("Ver Tarjetas: ") + tipo, app::kVerTarjetas);
    guion_.Agregar(QStringLiteral("Elegir ") + tipo, [] { return ModalLlamado("FrmTarjeta") != nullptr; }, [this, tipo, fin] {
        QWidget* d = ModalLlamado("FrmTarjeta");
        guion_.Igual(QStringList({Control<QDateEdit>(d, "Desde")->date().toString(Qt::ISODate), Control<QDateEdit>(d, "Hasta")->date().toString(Qt::ISODate)}),
                     QStringList({mes_.toString(Qt::ISODate), fin.toString(Qt::ISODate)}), QStringLiteral("Período propuesto"));
        ElegirFila(Control<QTreeWidget>(d, "LstTipo"), tipo);
        Foto(QStringLiteral("tarjetas-") + tipo, d);
        Clic(Control<QPushButton>(d, "CmdVer"));
    });
    guion_.Agregar(QStringLiteral("Visor de ") + tipo, [] { return ModalLlamado("frmReport") != nullptr; }, [this, tipo] {
        QWidget* d = ModalLlamado("frmReport");
        Foto(QStringLiteral("visor-") + tipo, d);
        // This toolbar button starts the export; the Archivo steps then answer the file dialog it
        // opens with `archivo`.
        Clic(Control<QToolButton>(d, "Tb0"));
    });
    Archivo(QStringLiteral("Exportar ") + tipo, archivo);
    guion_.Agregar(QStringLiteral("Cerrar el visor de ") + tipo, [archivo] {
        // A missing file reports size 0, so this waits until the viewer is still open and the
        // export has actually written something.
        return ModalLlamado("frmReport") != nullptr && QFileInfo(archivo).size() > 0;
    }, [] { ModalLlamado("frmReport")->close(); });
    guion_.Agregar(QStringLiteral("Salir de Tarjetas"), [] { return ModalLlamado("FrmTarjeta") != nullptr; }, [] {
        Clic(Control<QPushButton>(ModalLlamado("FrmTarjeta"), "CmdSalir"));
    });
}

// Runs the payroll export, summary or detailed, and compares the file it writes line by line with
// what the processed and corrected month should give.
void Recorrido::PasosExportacion(bool detallado, const QString& archivo)
{
    const QDate fin = mes_.addMonths(1).addDays(-1);
    const QString nombre = detallado ? QStringLiteral("exportar-detallado") : QStringLiteral("exportar");
    Comando(QStringLiteral("Exportar"), app::kExportar);
    guion_.Agregar(QStringLiteral("Exportar"), [] { return ModalLlamado("FExport") != nullptr; }, [this, detallado, nombre] {
        QWidget* d = ModalLlamado("FExport");
        auto* chk = Control<QCheckBox>(d, "ChkDetallado");
        // The box is toggled only when its state differs, and through a click, so the dialog
        // reacts exactly as it would to a person.
        if (chk->isChecked() != detallado)
            Clic(chk);
        Foto(nombre, d);
        Clic(Control<QPushButton>(d, "CmdFile"));
    });
    Archivo(QStringLiteral("Archivo de exportación"), archivo);
    guion_.Agregar(QStringLiteral("Archivo elegido"), [archivo] {
        QWidget* d = ModalLlamado("FExport");
        // The path shown in the dialog is the proof that the file dialog was answered; the export
        // is not started before that.
        return d && d->findChild<QLineEdit*>("Archivo")->text() == archivo;
    }, [this, fin, nombre] {
        QWidget* d = ModalLlamado("FExport");
        guion_.Igual(QStringList({Control<QDateEdit>(d, "DT0")->date().toString(Qt::ISODate), Control<QDateEdit>(d, "DT1")->date().toString(Qt::ISODate)}),
                     QStringList({mes_.toString(Qt::ISODate), fin.toString(Qt::ISODate)}), QStringLiteral("Período propuesto"));
        Foto(nombre + QStringLiteral("-listo"), d);
        Clic(Control<QPushButton>(d, "ConfLeer"));
    });
    Mensaje(QStringLiteral("Datos exportados"), QStringLiteral("Se han exportado los datos"), QStringLiteral("Aceptar"), QMessageBox::Information);
    // A successful export closes the window.
    guion_.Agregar(QStringLiteral("Archivo de nómina"), [] { return Modal() == nullptr; }, [this, detallado, archivo] {
        const QDate jueves = lunes_.addDays(3), viernes = lunes_.addDays(4), martes = lunes_.addDays(1);
        QStringList esperado;
        if (!detallado) {
            // One line per employee and code, matching the totals: code 310 carries ANA's four
            // holiday hours, 150 LUIS's two extra hours and 900 his half hour in the bank.
            esperado = {LineaResumen(QStringLiteral("1001"), QStringLiteral("110"), 24 * 60), LineaResumen(QStringLiteral("1001"), QStringLiteral("310"), 4 * 60),
                        LineaResumen(QStringLiteral("1002"), QStringLiteral("110"), 15 * 60 + 30), LineaResumen(QStringLiteral("1002"), QStringLiteral("150"), 2 * 60),
                        LineaResumen(QStringLiteral("1002"), QStringLiteral("900"), 30), LineaResumen(QStringLiteral("1003"), QStringLiteral("110"), 16 * 60),
                        LineaResumen(QStringLiteral("1004"), QStringLiteral("110"), 16 * 60)};
        } else {
            // One line per day and code, ordered by employee and then date. LUIS's Monday yields
            // three lines: 450 minutes normal, 120 extra and 30 to the bank.
            esperado = {LineaDetalle(QStringLiteral("1001"), QStringLiteral("110"), lunes_, 480), LineaDetalle(QStringLiteral("1001"), QStringLiteral("110"), martes, 480),
                        LineaDetalle(QStringLiteral("1001"), QStringLiteral("310"), feriado_, 240), LineaDetalle(QStringLiteral("1001"), QStringLiteral("110"), jueves, 480),
                        LineaDetalle(QStringLiteral("1002"), QStringLiteral("110"), lunes_, 450), LineaDetalle(QStringLiteral("1002"), QStringLiteral("150"), lunes_, 120),
                        LineaDetalle(QStringLiteral("1002"), QStringLiteral("900"), lunes_, 30), LineaDetalle(QStringLiteral("1002"), QStringLiteral("110"), martes, 480),
                        LineaDetalle(QStringLiteral("1003"), QStringLiteral("110"), lunes_, 480), LineaDetalle(QStringLiteral("1003"), QStringLiteral("110"), martes, 480),
                        LineaDetalle(QStringLiteral("1004"), QStringLiteral("110"), jueves, 480), LineaDetalle(QStringLiteral("1004"), QStringLiteral("110"), viernes, 480)};
        }
        // The file is read back with the same CRLF split, so line endings, order and count must
        // all match.
        guion_.Igual(LineasArchivo(archivo.toStdString()), esperado, QStringLiteral("Líneas de ") + archivo);
    });
}

// Purges punches and cards from before the month, answers both confirmations and checks that only
// the earlier data went away.
void Recorrido::PasosDepuracion()
{
    Comando(QStringLiteral("Depurar"), app::kDepurar);
    guion_.Agregar(QStringLiteral("Depurar"), [] { return ModalLlamado("FrmDepura") != nullptr; }, [this] {
        QWidget* d = ModalLlamado("FrmDepura");
        // Two punches from before the month exist before the purge; without them the later zero
        // would prove nothing.
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG WHERE REGFEC<%1").arg(Dia(mes_))), 2,
                     QStringLiteral("Fichadas del mes anterior antes de depurar"));
        // Each option is ticked only when it is off, and through a posted click. Because the click
        // is posted, the state has not changed by the end of this step.
        for (const char* c : {"CHKREGISTROS", "CHKTARJETAS"})
            if (!Control<QCheckBox>(d, c)->isChecked())
                Clic(Control<QCheckBox>(d, c));
        Control<QDateEdit>(d, "DT")->setDate(mes_);
    });
    // So this step waits until both boxes really show checked before starting the purge.
    guion_.Agregar(QStringLiteral("Depurar lo anterior al mes"), [] {
        QWidget* d = ModalLlamado("FrmDepura");
        return d && d->findChild<QCheckBox*>("CHKREGISTROS")->isChecked() && d->findChild<QCheckBox*>("CHKTARJETAS")->isChecked();
    }, [this] {
        QWidget* d = ModalLlamado("FrmDepura");
        Foto(QStringLiteral("depurar"), d);
        Clic(Control<QPushButton>(d, "CmdProcesar"));
    });
    // Both warnings name the cut-off date, so the expected text is built with Fecha on the same
    // `mes_` that was set in the date box.
    Mensaje(QStringLiteral("Confirmar registros"), QStringLiteral("Confirma eliminar los Registros anteriores a ") + Fecha(mes_),
            QStringLiteral("&Sí"), QMessageBox::Warning);
    Mensaje(QStringLiteral("Confirmar tarjetas"), QStringLiteral("Confirma eliminar las tarjetas anteriores a ") + Fecha(mes_),
            QStringLiteral("&Sí"), QMessageBox::Warning);
    // A purge that ends well closes the window.
    guion_.Agregar(QStringLiteral("Depuración terminada"), [] { return Modal() == nullptr; }, [this] {
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG WHERE REGFEC<%1").arg(Dia(mes_))), 0,
                     QStringLiteral("Fichadas del mes anterior tras depurar"));
        // 22 punches of the month survive, and processed days stay at four per day of the month,
        // so the purge touched nothing from `mes_` on.
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG")), 22, QStringLiteral("Fichadas del mes"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUREG")), 4 * mes_.daysInMonth(), QStringLiteral("Días procesados del mes"));
        guion_.Verificar(!std::filesystem::exists(Ruta("DEPURA.TMP")), QStringLiteral("Quedó DEPURA.TMP"));
    });
}

// After the last start, checks that the main window, the database, the output files and the daily
// log still hold everything the earlier steps left.
void Recorrido::PasosComprobacionFinal()
{
    // Waits for no modal dialog and the main window shown, which is the state right after startup.
    guion_.Agregar(QStringLiteral("Todo sigue ahí"), [] { return Modal() == nullptr && VentanaLlamada("FormP"); }, [this] {
        auto* p = qobject_cast<app::FormP*>(VentanaLlamada("FormP"));
        guion_.Igual(p->LblEmpresa()->text(), QStringLiteral("METALÚRGICA DEL SUR"), QStringLiteral("Empresa"));
        guion_.Igual(p->BBar()->NumItems(), 2, QStringLiteral("Relojes en la barra"));
        guion_.Igual(p->LblReloj(0)->text(), QStringLiteral("Reloj 2"), QStringLiteral("Reloj recordado"));
        guion_.Igual(Filas(QStringLiteral("SELECT EMPLEG FROM EMP ORDER BY EMPLEG")),
                     QStringList({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")}),
                     QStringLiteral("Empleados"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM REG")), 22, QStringLiteral("Fichadas"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUREG")), 4 * mes_.daysInMonth(), QStringLiteral("Días procesados"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM FER")), 1, QStringLiteral("Feriados"));
        guion_.Igual(Cuenta(QStringLiteral("SELECT COUNT(*) FROM USU")), 1, QStringLiteral("Usuarios"));
        // These paths are plain string concatenation, so `opciones_.salidas` must end with a path
        // separator, as the PDF paths above also require.
        for (const char* f : {"resumen.txt", "detalle.txt", "tarjetas.pdf", "totales.pdf"})
            guion_.Verificar(std::filesystem::exists(opciones_.salidas + f), QStringLiteral("Falta ") + QString::fromLatin1(f));
        // The daily log: three sessions so far, two of them closed, the user's logins and the
        // refused bootstrap word, which never shows.
        QString log;
        // Every file in the log directory is read and joined; the order does not matter because
        // only counts and presence are checked.
        for (const auto& e : std::filesystem::directory_iterator(Ruta("log")))
            log += QString::fromStdString(Texto1252(e.path().string()));
        // Three sessions were started but only two ended, because the current one is still open.
        guion_.Igual(log.count(QStringLiteral("*** inicio de sesión ***")), 3, QStringLiteral("Sesiones abiertas en el registro diario"));
        guion_.Igual(log.count(QStringLiteral("*** fin de sesión ***")), 2, QStringLiteral("Sesiones cerradas en el registro diario"));
        guion_.Igual(log.count(QStringLiteral("ingreso correcto MARIA")), 2, QStringLiteral("Ingresos del usuario en el registro diario"));
        // The bootstrap word was refused at login and must never be written to the log.
        guion_.Verificar(!log.contains(palabraInicial_), QStringLiteral("La palabra de la cuenta inicial figura en el registro diario"));
    });
    PasosEmpleados({}, 4);
    // After the restart the month is set by hand rather than taken from the editor's proposal.
    PasosLunesDeLuis(QStringLiteral("Horas de LUIS otra vez"), false);
    const QString lunes = Fecha(lunes_);
    guion_.Agregar(QStringLiteral("La corrección sigue ahí"), [lunes] {
        QWidget* d = ModalLlamado("FrmMMD");
        return d && d->findChild<QLabel*>("D8")->text() == lunes;
    }, [this] {
        QWidget* d = ModalLlamado("FrmMMD");
        // The corrected hours, the bank half hour and the note must come back from the database
        // exactly as they were saved before the restart.
        guion_.Igual(QStringList({Control<QLineEdit>(d, "HR0")->text(), Control<QLineEdit>(d, "HR4")->text(), Control<QLineEdit>(d, "TxtObs")->text()}),
                     QStringList({QStringLiteral("07:30"), QStringLiteral("00:30"), QStringLiteral("SALIÓ ANTES POR UN TRÁMITE")}),
                     QStringLiteral("Día corregido tras volver a arrancar"));
        Clic(Control<QPushButton>(d, "CmdSalir"));
    });
}

} // namespace q47::recorrido
