#pragma once
// The employees: table EMP, the key table of the system. One row per legajo (EMPLEG) and one employee
// per card identifier (EMPTRJ). The record logic of the employee window FrmEmp, on a plain form that
// the window fills and reads, so it runs without widgets.

#include "app/core/EstadoEdicion.h"
#include "app/core/Tarjeta.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>
#include <vector>

namespace q47::staff {

// The detail fields of the employee window, named as its controls.
struct FormEmp {
    QString TxtTrj;        // card or touch-key identifier
    QString TxtLeg;        // legajo, at most 10 characters
    QString TxtCUI;        // CUIL, at most 13 characters
    QString TxtNom;        // name, at most 40 characters
    QString TxtSec;        // section, at most 20 characters
    QString TxtFichadas;   // minimum punches per working day, 1 character
    bool CHKEXTRAS = false;    // "Hace Extras"
    bool CHKHORAS = false;     // "Calcular Horas"
    bool CHKPARTIDO = false;   // "Nocturno"
    QTime EMPHONO{0, 0};   // "Normales"
    QTime EMPHOEX{0, 0};   // "Extras A"
    QTime EMPHOEX2{0, 0};  // "Extras B"
    QTime EMPSAHNO{0, 0};  // "Sab. Norm."
    QTime EMPSAEX1{0, 0};  // "Sab. Ext. A"
    QTime EMPSAEX2{0, 0};  // "Sab. Ext. B"
    QTime EMPDOHNO{0, 0};  // "Dom. Norm."
    QTime EMPDOEX1{0, 0};  // "Dom. Ext. A"
    QTime EMPDOEX2{0, 0};  // "Dom. Ext. B"
    // A stored "Normales" quota that the picker cannot show (more than 23 hours, under an hour, or
    // negative): kept as stored while it is set. The window clears it when the operator changes
    // "Normales"; the picker shows 00:00 meanwhile.
    std::optional<std::int32_t> EMPHORGuardado;
};

// One row of the employee list.
struct FilaEmp {
    QString legajo;
    QString nombre;
    QString tarjeta;   // list form of the card
};

// Its `Editando` property is the edit state of the employee window.
class clsEmp : public core::ConEstadoEdicion {
public:
    clsEmp(dao::Database& db, const core::ModoTarjeta& modo) : db_(db), modo_(modo) {}

    const core::ModoTarjeta& Modo() const { return modo_; }

    // Every employee in legajo order.
    std::vector<FilaEmp> CargarLista() const;
    // Deletes the employee of the legajo pCode; only while browsing, and only when no punch (REG) and
    // no processed day (AUREG) refers to it. The refusals show their message.
    bool Borrar(const QString& pCode);
    // Reads the employee of the legajo pEmp into the form; false, with no message and the form
    // untouched, when there is none. A "Normales" quota the picker cannot show is announced.
    bool LoadFields(const QString& pEmp, FormEmp& form) const;
    // Checks the form and adds (state Agregando) or updates the employee. The legajo, name, section and
    // CUIL boxes are trimmed and upper-cased in the form first, whatever follows; the first failing
    // check shows its message and nothing is written.
    bool SaveFields(FormEmp& form);
    // The eight schedule pickers other than "Normales" at 00:00.
    static void setDefaultHours(FormEmp& form);

    // "Normales" as the picker shows a stored EMPHOR: values below 50 are whole hours of older data,
    // others minutes. Nothing when the picker cannot show it.
    static std::optional<QTime> NormalesDeEMPHOR(std::int32_t empHor);
    // A picker as stored ("HH:MM") and a stored "HH:MM" text as a picker ("  :  " gives 00:00).
    static QString getTimeField(const QTime& t);
    static QTime setTimeField(const QString& texto);

private:
    // What SaveFields writes besides the form's boxes, once the form passed its checks.
    struct Guardado {
        std::int32_t tarjeta = 0;
        QString tecleado;          // the card as typed, trimmed
        double fichadas = 0;
        std::int32_t normales = 0; // EMPHOR
    };
    // SaveFields' checks of the form, in their order; the first that fails shows its message.
    std::optional<Guardado> Validar(FormEmp& form) const;
    // True when another legajo holds the card.
    bool TarjetaAjena(std::int32_t tarjeta, const QString& legajo) const;
    // The row of the legajo ready for editing, or a new one while adding; nothing, with the message
    // shown, when the legajo is missing (editing) or already taken (adding).
    std::optional<dao::Recordset> FilaAGuardar(const QString& legajo);
    void Escribir(dao::Recordset& rs, const FormEmp& form, const Guardado& g) const;

    dao::Database& db_;
    core::ModoTarjeta modo_;
};

} // namespace q47::staff
