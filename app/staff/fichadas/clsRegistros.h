#pragma once
// The punch editor's work on table REG: the month of one employee's punches, punches entered by hand,
// deletion of one punch, and the reassignment of the month's unassigned punches ("XX") to the
// employees who hold those cards now. Works on a plain form that the window FrmName fills and reads.

#include "platform/dao/database.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <string>
#include <vector>

class CCfgFile;

namespace q47::staff {

// Legajo of the punches whose card no employee held when they were stored.
inline constexpr const char* kLegajoNoAsignado = "XX";
// The last entry of the employee box.
QString EntradaNoAsignados();

// One punch of the list, with the key of its own row.
struct FilaRegistro {
    long long clave = 0;   // the row's identity in REG
    std::int32_t REGTAR = 0;
    std::int32_t REGFEC = 0;
    std::int32_t REGHOR = 0;
    std::string REGREL;
    std::string REGLEC;
    std::int32_t REGMNL = 0;   // core::OrigenFichada
};

// The list columns of one punch: Fecha, Hora, Reloj, Lector, Tarjeta, Tipo.
struct TextosRegistro {
    QString Fecha, Hora, Reloj, Lector, Tarjeta, Tipo;
};

// The detail fields of a punch entered by hand.
struct FormRegistro {
    QDate TXTFec;
    QTime TxtHor;
    QString TxtRel;   // clock code, 2 characters
    QString TxtLec;   // reader code, 2 characters
};

class clsRegistros {
public:
    // `cfg` gives the card display (ModoTouch, LongTarjeta, LongTouch).
    clsRegistros(dao::Database& db, const CCfgFile& cfg) : db_(db), cfg_(cfg) {}

    // "Visualizar": the legajo becomes the one shown. An employee's legajo must be in EMP: otherwise
    // "Legajo Incorrecto" is shown, false is returned and nothing changes. For "XX" the card of the
    // employee shown before is kept.
    bool Visualizar(const QString& legajo);
    const QString& Legajo() const { return legajo_; }
    std::int32_t Tarjeta() const { return tarjeta_; }
    bool NoAsignados() const;
    // A punch can be entered by hand only for an employee: not before one is shown, not for "XX"
    // (the punch would carry another employee's card and go to them at the next reassignment).
    bool PuedeAgregar() const { return !legajo_.isEmpty() && !NoAsignados(); }

    // The punches of the legajo shown whose day lies from the 1st to the 31st of the month of `mes`,
    // by day and time.
    std::vector<FilaRegistro> CargarRegistros(const QDate& mes) const;
    TextosRegistro Textos(const FilaRegistro& f) const;

    // Adds a manual punch (REGMNL core::OrigenFichada::Manual) for the employee shown. The codes
    // are trimmed in the form; a clock code that is not two printable Windows-1252 characters (as a
    // punch file line holds them: no blank, control character or undefined byte) shows "Reloj
    // Incorrecto", such a reader code "Lector Incorrecto", and nothing is written. False when nothing
    // was written.
    bool Agregar(FormRegistro& form);
    // Deletes exactly the row of the list entry, as long as it is still the punch the entry shows.
    // False when it is gone.
    bool Borrar(const FilaRegistro& f);
    // Gives every unassigned punch of the month of `mes` whose card an employee holds to that
    // employee, all in one statement; returns how many.
    long long Reasignar(const QDate& mes);

private:
    dao::Database& db_;
    const CCfgFile& cfg_;
    QString legajo_;
    std::int32_t tarjeta_ = 0;
};

} // namespace q47::staff
