#pragma once
// The employee box of the punch and hours editors: one entry per employee, the legajo upper case and
// blank-padded to 10 characters, two blanks, the name; the legajo is read back from the first 10
// characters of the chosen entry.

#include "platform/dao/database.h"

#include <QString>
#include <QStringList>

namespace q47::staff {

QString EntradaEmpleado(const QString& legajo, const QString& nombre);
// One entry per row of EMP, in the table's stored order (read from a snapshot).
QStringList EntradasEmpleados(dao::Database& db);
// The first 10 characters of an entry, trimmed.
QString LegajoDeEntrada(const QString& entrada);

} // namespace q47::staff
