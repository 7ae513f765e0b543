#pragma once
// The report chooser's fixed catalogue of seven time cards and reports, and what each entry gives
// its layout: the database file, the viewer's caption, the record selection and the texts of the
// formula fields (company, tax number, title, grouping key, period and month).

#include "app/hours/informes/layouts/InformeQ47.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <memory>

namespace q47::hours::informes {

enum class Seleccion { Ninguna, DiasProcesados, Registraciones, Ausencias };

struct EntradaCatalogo {
    int numero;                 // 1..7, the row's place in the list
    const char* nombre;         // column "Nombre"
    const char* descripcion;    // column "Descripción"
    const char* layout;         // "Q47R0125" ...
    const char* archivo;        // the file its tables are located at
    const char* titulo;         // the viewer's caption
    Seleccion seleccion;
    const char* formulaTitulo;  // TITULO, or nullptr to leave it as stored
    const char* formulaSector;  // SECTOR, or nullptr
    bool armaINF;               // the work table is rebuilt first
};

const std::array<EntradaCatalogo, 7>& Catalogo();

// A new report object of layout "Q47R0125" .. "Q47R0725" (nullptr for another name).
std::unique_ptr<InformeQ47> CrearInforme(const QString& layout, const DatosEmpresa& datos);

// A day as the eight digits "YYYYmmdd".
QString TextoDia(const QDate& d);

// The entry's record selection for the days D..H (eight digits each), both included; "" for none.
QString FormulaSeleccion(const EntradaCatalogo& e, const QString& D, const QString& H);

// The literals of PERIODO and MES: the period in the short date format, and the month names in upper
// case (one name when the two dates have the same month number, whatever their years).
QString FormulaPeriodo(const QDate& desde, const QDate& hasta);
QString FormulaMes(const QDate& desde, const QDate& hasta);

// The texts of the formula fields the entry sets, by name in upper case; texts typed by the operator
// or kept in the configuration go in as quoted literals.
QHash<QString, QString> TextosFormulas(const EntradaCatalogo& e, const QString& empresa, const QString& cuit,
                                       const QDate& desde, const QDate& hasta);

} // namespace q47::hours::informes
