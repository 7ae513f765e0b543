#include "platform/report/reporterror.h"
#include "platform/report/tablereader.h"

namespace q47::report {

std::shared_ptr<TableReader> defaultTableReader()
{
    throw ReportError(ErrData, QStringLiteral("No hay acceso a la base de datos."));
}

} // namespace q47::report
