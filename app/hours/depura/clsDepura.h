#pragma once
// The purge: punches (REG) and/or processed days (AUREG) with their notes (DIARIO) dated before a
// day, for every employee or one legajo; then the main database is compacted, the report work
// database made anew, and the working period starts on that day. Works on a plain form that the
// window FrmDepura fills and reads.

#include "platform/dao/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class CCfgFile;

namespace q47::hours {

struct FormDepura {
    bool CHKREGISTROS = false;   // purge punches
    bool CHKTARJETAS = false;    // purge processed days and notes
    QString TxtLegajo;           // one legajo, or empty for every employee
    QDate DT;                    // the first day that stays
};

// How a purge ended.
enum class ResultadoDepuracion {
    NoHecha,      // stopped before deleting, or a delete failed: nothing deleted, the period unchanged
    Hecha,        // deleted, compacted and the work database made anew
    Incompleta    // deleted, but the compaction or the work database failed (and was shown)
};

class clsDepura {
public:
    // `carpeta`: the program folder, where "TARINF.MDB" and its template "Q47BDB.Q47" are.
    clsDepura(dao::Database& db, CCfgFile& cfg, std::string carpeta)
        : db_(db), cfg_(cfg), carpeta_(std::move(carpeta)) {}

    // The whole purge. The legajo is trimmed and upper-cased in the form, each chosen kind is
    // confirmed (an answer No clears its check box), then the deletes run in one transaction.
    // `mensaje` shows the progress text. Once the rows are deleted the window closes (Hecha or
    // Incompleta) and the period starts on the chosen day; a failure after the deletes is shown and
    // makes the purge Incompleta, never Hecha.
    ResultadoDepuracion Depurar(FormDepura& form, const std::function<void(const QString&)>& mensaje);

    // The F3 list: the legajos of EMP in stored order.
    QStringList Legajos() const;

private:
    bool Confirmar(FormDepura& form) const;
    void Borrar(const FormDepura& form);
    void RehacerTrabajo();
    bool Completar();

    dao::Database& db_;
    CCfgFile& cfg_;
    std::string carpeta_;
};

} // namespace q47::hours
