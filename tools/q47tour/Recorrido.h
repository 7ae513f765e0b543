#pragma once
// An operator's first month on the real program, end to end. The program starts in a fresh program
// folder the way main() starts it (start-up with its splash, database check and login, then the main
// window's event loop) and is driven only through its windows, with a recorder simulator on a
// pseudo-terminal as the recorder on "COM1":
//
//   first start   the database is created, the bootstrap account logs in, a user is created
//   second start  the user logs in; company and export codes; a clock on COM1; three employees;
//                 the month's holiday; the recorder's clock; a download and a punch file (an unknown
//                 card, an invalid line); the unknown card's employee and the reassignment; the month
//                 processed; one day's hours corrected; time cards and totals to PDF; both payroll
//                 files; the months before purged
//   third start   everything is still there
//
// Each step checks what a person would check: the rows, the files, the figures of the reports (read
// back with pdftotext), the counters shown. The month is the last whole calendar month, so the
// recorder's punches (which carry no year) fall in it whatever today is.

#include "tools/q47tour/Guion.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <string>
#include <vector>

namespace recsim {
class RecorderSim;
}

namespace q47::recorrido {

struct OpcionesRecorrido {
    // A folder that exists and is empty: the program folder.
    std::string carpeta;
    // Where payroll files and PDFs go (a folder outside the program folder, as an operator's
    // documents folder); empty: "salidas" in the program folder's parent.
    std::string salidas;
};

// One employee as the operator types it.
struct Empleado {
    QString legajo, nombre, sector;
    int tarjeta = 0;
    QTime extrasA;         // Monday-to-Friday band A quota (the "Normales" quota is 08:00)
};

// A text file the program wrote (Windows-1252), as UTF-8; empty when it cannot be read.
std::string Texto1252(const std::string& ruta);

class Recorrido {
public:
    Recorrido(Testigo& testigo, OpcionesRecorrido opciones);
    ~Recorrido();

    // Runs the road; true when every check held.
    bool Ejecutar();
    int Fallos() const;

private:
    // The three starts of the program, each queued as the steps a person takes, then run.
    void PrimerArranque();
    void SegundoArranque();
    void TercerArranque();
    // Starts the program as main() does and lives in its event loop until it ends; false when it
    // ended during start-up.
    bool Arrancar();

    // Steps by subject (each file of the road adds its own).
    void PasosInicio(bool primeraVez, const QString& usuario, const QString& clave);
    void PasosUsuario();
    void PasosOpciones();
    void PasosEmpleados(const std::vector<Empleado>& nuevos, int yaHabia);
    void PasosFeriado();
    void PasosFechaHora();
    void PasosLectura();
    void PasosImportacion();
    void PasosReasignar();
    void PasosProceso();
    void PasosCorreccion();
    void PasosInformes();
    void PasosInforme(const QString& tipo, const QString& archivo);
    void PasosExportacion(bool detallado, const QString& archivo);
    void PasosDepuracion();
    void PasosComprobacionFinal();
    void PasosSalir();

    // A click on a command of the main window.
    void Comando(const QString& titulo, int indice);
    // Waits for the message box whose text starts with `texto`, checks its icon, shows it to the
    // witness and answers with `boton`.
    void Mensaje(const QString& titulo, const QString& texto, const QString& boton, int icono = -1);
    // Waits for the file dialog, types `ruta` in its name box and accepts it.
    void Archivo(const QString& titulo, const QString& ruta);
    // Shows the window in front to the witness under the picture name `nombre`.
    void Foto(const QString& nombre, QWidget* ventana);

    // Reading the program folder, as a person checks a database or a file with other tools.
    std::string Ruta(const std::string& nombre) const;
    QString Valor(const QString& sql, const char* base = nullptr) const;
    long long Cuenta(const QString& sql) const;
    QStringList Filas(const QString& sql, const char* base = nullptr) const;
    QString Pdf(const QString& archivo) const;
    // Opens the hours editor on LUIS's month and pages to the Monday, as a person does with ">";
    // `mesPropuesto`: the month is the one the editor proposes (checked), otherwise it is chosen.
    void PasosLunesDeLuis(const QString& titulo, bool mesPropuesto);

    // Days of the road.
    int Dia(const QDate& d) const { return d.year() * 10000 + d.month() * 100 + d.day(); }
    QString Fecha(const QDate& d) const;   // as the windows show it

    Testigo& testigo_;
    OpcionesRecorrido opciones_;
    Guion guion_;
    std::unique_ptr<recsim::RecorderSim> sim_;
    QString palabraInicial_;     // the bootstrap word of the installation settings
    QDate mes_;                  // first day of the month of the road
    QDate lunes_;                // its first Monday
    QDate anterior_;             // a working day of the month before
    QDate feriado_;              // the month's holiday (the Wednesday)
    std::vector<Empleado> empleados_;
    int arranques_ = 0;
};

} // namespace q47::recorrido
