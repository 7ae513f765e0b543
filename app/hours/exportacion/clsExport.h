#pragma once
// What the payroll export window does, over a plain form that the window FExport fills and reads, so
// it runs without widgets: the remembered period and file when the window opens, the save dialog, and
// the checks, questions and messages around one export.

#include "app/hours/exportacion/TablaConceptos.h"
#include "platform/dao/database.h"

#include <QDate>
#include <QString>

#include <string>

class CCfgFile;

namespace q47::hours {

// The fields of the export window.
struct FormExport {
    QDate DT0;                 // "Desde": first day of the period
    QDate DT1;                 // "Hasta": last day of the period
    QString Archivo;           // "Archivo de Exportación"
    bool ChkDetallado = false; // "Detallado": the detailed layout; otherwise the summary
};

class clsExport {
public:
    // `db` and `cfg` must outlive this object; `carpeta` is the program folder, ending in "/" (its own
    // files are never overwritten by an export).
    clsExport(dao::Database& db, CCfgFile& cfg, std::string carpeta) : db_(db), cfg_(cfg), carpeta_(std::move(carpeta)) {}

    // Opening the window: the remembered period and last file, the detailed box unchecked, the
    // concept codes of the configuration as they are now.
    void Cargar(FormExport& form);
    // "&Aceptar": checks (a name, without control characters, that is none of the program folder's
    // own files), asks before replacing an existing file, writes it, and reports. True when the file
    // was written (the period and the file name are then remembered and the window closes).
    bool Aceptar(FormExport& form);

    // 1 while an export runs, else 0.
    int Ocupado() const { return ocupado_; }

private:
    dao::Database& db_;
    CCfgFile& cfg_;
    std::string carpeta_;
    CodigosExportacion codigos_;
    int ocupado_ = 0;
};

} // namespace q47::hours
