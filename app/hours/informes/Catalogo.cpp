/*
 * Holds the fixed list of seven reports and turns an entry and a period into what its layout
 * needs: the report object, the record selection formula and the texts of the formula fields.
 * Entries 3 and 5 share the layout Q47R0325 and the work file TARINF.MDB. They differ only in
 * their title and in the SECTOR grouping formula, and they are the only entries that rebuild INF
 * first. Every other entry reads VORDAT.MDB and selects by processed days, by registrations or by
 * absences.
 */
#include "app/hours/informes/Catalogo.h"

#include "app/hours/informes/layouts/Q47R0125.h"
#include "app/hours/informes/layouts/Q47R0225.h"
#include "app/hours/informes/layouts/Q47R0325.h"
#include "app/hours/informes/layouts/Q47R0425.h"
#include "app/hours/informes/layouts/Q47R0525.h"
#include "app/hours/informes/layouts/Q47R0625.h"
#include "app/hours/informes/layouts/Q47R0725.h"
#include "platform/report/formula.h"
#include "platform/ui/regional.h"

namespace q47::hours::informes {

const std::array<EntradaCatalogo, 7>& Catalogo()
{
    // The static array is built on the first call, and every call returns a reference to that same
    // array.
    static const std::array<EntradaCatalogo, 7> catalogo = {{
        {1, "Normal", "Presentación similar a tarjeta Q47", "Q47R0125", "VORDAT.MDB", "Tarjeta", Seleccion::DiasProcesados,
         nullptr, nullptr, false},
        {2, "Detalle", "Tarjeta Q47 extendida", "Q47R0225", "VORDAT.MDB", "Detallado", Seleccion::DiasProcesados, nullptr,
         nullptr, false},
        {3, "Totales x Empleado", "Total de hs trabajadas por empleado", "Q47R0325", "TARINF.MDB", "Totales", Seleccion::Ninguna,
         "'Totales Por Empleado'", "if {INF.NOM}<>'' then ''", true},
        {4, "Estadístico", "Tarjeta con datos específicos como diferencias entre registros", "Q47R0525", "VORDAT.MDB",
         "Estadística", Seleccion::DiasProcesados, nullptr, nullptr, false},
        {5, "Total x Sector", "Total de hs trabajadas en un sector dado", "Q47R0325", "TARINF.MDB", "Totales x  Sector",
         Seleccion::Ninguna, "'Totales Por Sector'", "{INF.SEC}", true},
        {6, "Registraciones", "Registros realizados en el período", "Q47R0625", "VORDAT.MDB", "Registraciones",
         Seleccion::Registraciones, "'Registraciones'", nullptr, false},
        {7, "Ausentes", "Empleados ausentes en el período", "Q47R0725", "VORDAT.MDB", "Ausentes", Seleccion::Ausencias,
         "'Listado de Ausentes'", nullptr, false},
    }};
    return catalogo;
}

std::unique_ptr<InformeQ47> CrearInforme(const QString& layout, const DatosEmpresa& datos)
{
    if (layout == u"Q47R0125")
        return std::make_unique<Q47R0125>(datos);
    if (layout == u"Q47R0225")
        return std::make_unique<Q47R0225>(datos);
    if (layout == u"Q47R0325")
        return std::make_unique<Q47R0325>(datos);
    if (layout == u"Q47R0425")
        return std::make_unique<Q47R0425>(datos);
    if (layout == u"Q47R0525")
        return std::make_unique<Q47R0525>(datos);
    if (layout == u"Q47R0625")
        return std::make_unique<Q47R0625>(datos);
    if (layout == u"Q47R0725")
        return std::make_unique<Q47R0725>(datos);
    // Any other name gives nullptr, which the caller must check before using the report.
    return nullptr;
}

QString TextoDia(const QDate& d)
{
    // The 5th of March comes out as the four-digit year followed by "0305".
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString FormulaSeleccion(const EntradaCatalogo& e, const QString& D, const QString& H)
{
    // D and H go in unquoted, so XFEC is compared with them as eight-digit numbers. Both ends are
    // included.
    const QString dias = QStringLiteral("{AUREG.XFEC}>=") + D + QStringLiteral(" AND {AUREG.XFEC}<=") + H;
    switch (e.seleccion) {
    case Seleccion::Ninguna: return {};
    case Seleccion::DiasProcesados: return dias;
    case Seleccion::Registraciones: return QStringLiteral("{REG.REGFEC}>=") + D + QStringLiteral(" AND {REG.REGFEC}<=") + H;
    // Absences reuse the processed-day range and keep only the rows whose AUS is above zero.
    // Registraciones filters REG.REGFEC instead of AUREG.
    case Seleccion::Ausencias: return dias + QStringLiteral(" AND {AUREG.AUS}>0");
    }
    // Reached only for a value outside the four listed selections, which then has no selection.
    return {};
}

QString FormulaPeriodo(const QDate& desde, const QDate& hasta)
{
    const ui::Regional& r = ui::Regional::current();
    return report::formulaLiteral(r.formatDate(desde) + QStringLiteral(" - ") + r.formatDate(hasta));
}

QString FormulaMes(const QDate& desde, const QDate& hasta)
{
    const ui::Regional& r = ui::Regional::current();
    const QString primero = r.monthName(desde.month()).toUpper();
    // Only the month numbers are compared. A period covering months 3 to 5 gives the two
    // upper-case names joined by "/", and the months in between are not named.
    if (desde.month() == hasta.month())
        return report::formulaLiteral(primero);
    return report::formulaLiteral(primero + u'/' + r.monthName(hasta.month()).toUpper());
}

QHash<QString, QString> TextosFormulas(const EntradaCatalogo& e, const QString& empresa, const QString& cuit,
                                       const QDate& desde, const QDate& hasta)
{
    QHash<QString, QString> t;
    t.insert(QStringLiteral("EMPRESA"), report::formulaLiteral(empresa));
    // The " Cuit: " prefix is added before quoting, so the formula shows " Cuit: " followed by the
    // number.
    t.insert(QStringLiteral("EMPCUIT"), report::formulaLiteral(QStringLiteral(" Cuit: ") + cuit));
    // The catalogue's TITULO and SECTOR texts are already formula source, quoted or not, so they
    // go in as they are. A null entry adds no key, and the layout keeps its stored formula.
    if (e.formulaTitulo)
        t.insert(QStringLiteral("TITULO"), QString::fromUtf8(e.formulaTitulo));
    if (e.formulaSector)
        t.insert(QStringLiteral("SECTOR"), QString::fromUtf8(e.formulaSector));
    t.insert(QStringLiteral("PERIODO"), FormulaPeriodo(desde, hasta));
    t.insert(QStringLiteral("MES"), FormulaMes(desde, hasta));
    return t;
}

} // namespace q47::hours::informes
