/*
 * Builds the employee box entries from EMP and reads the legajo back from the chosen entry; the
 * two depend on the same 10-character field.
 */
#include "app/staff/EntradasEmpleado.h"

#include "platform/dao/recordset.h"

namespace q47::staff {

QString EntradaEmpleado(const QString& legajo, const QString& nombre)
{
    // leftJustified pads but never cuts: "ab12" becomes "AB12" plus six blanks, then two blanks
    // and the name.
    return legajo.toUpper().leftJustified(10, QLatin1Char(' ')) + QStringLiteral("  ") + nombre;
}

QStringList EntradasEmpleados(dao::Database& db)
{
    QStringList entradas;
    dao::Recordset rs = db.openRecordset("SELECT EMPLEG, EMPNOM FROM EMP", dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        entradas << EntradaEmpleado(QString::fromStdString(rs.get(0).asText()),
                                    QString::fromStdString(rs.get(1).asText()));
    return entradas;
}

QString LegajoDeEntrada(const QString& entrada)
{
    // Trimming takes off the padding that EntradaEmpleado added.
    return entrada.left(10).trimmed();
}

} // namespace q47::staff
