#pragma once
// The holiday calendar: table FER, one row per holiday keyed by the day ("YYYYmmdd" in FERCOD).
// Works on a plain form that the window FRMFER fills and reads, so it runs without widgets.

#include "app/core/EstadoEdicion.h"
#include "platform/dao/database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace q47::staff {

// The detail fields of the holiday window.
struct FormFER {
    QDateTime TXTFERFEC;   // the date picker (day and the time of day it held)
    QString TxtFERDES;     // description, at most 30 characters
    // The key (FERCOD) of the holiday opened for modification, set by LoadFields: a modification
    // is saved under it whatever day the picker shows. Empty: the picker's day.
    QString FERCOD;
};

// One row of the calendar as the list shows it.
struct FilaFER {
    QDateTime FERFEC;
    QString FERDES;
    QString FERCOD;
};

// Its `Editando` property is the edit state of the holiday window.
class clsFER : public core::ConEstadoEdicion {
public:
    explicit clsFER(dao::Database& db) : db_(db) {}

    // The whole calendar in day order.
    std::vector<FilaFER> CargarLista() const;
    // Deletes the holiday of the day of pCode; only while browsing. "Fecha no encontrada" when absent.
    bool Borrar(const QDate& pCode);
    // Reads the holiday of the day of pDate into the form, its key included; false (no message) when
    // absent. A stored date that is empty or no date shows the key's day.
    bool LoadFields(const QDate& pDate, FormFER& form) const;
    // Adds (state Agregando) the holiday of the form's day, or updates the holiday of the form's key
    // (FERCOD, which a modification never changes); the first failing check (a description with a
    // control character or a character Windows-1252 cannot hold, then the day) shows its message and
    // nothing is written.
    bool SaveFields(const FormFER& form);

    // True when the calendar holds the day of pDate (its time of day does not count). Reads the
    // table afresh on every call.
    bool isFeriado(const QDate& pDate) const;

    // For a processing run: reads the holidays from desde to hasta once, so the run asks its days
    // without going back to the table (the calendar cannot change while a run lasts).
    void CargarPeriodo(const QDate& desde, const QDate& hasta);
    bool isFeriadoCargado(std::int32_t numeroDia) const { return periodo_.count(numeroDia) > 0; }

    static QString Codigo(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

private:
    dao::Database& db_;
    std::unordered_set<std::int32_t> periodo_;
};

} // namespace q47::staff
