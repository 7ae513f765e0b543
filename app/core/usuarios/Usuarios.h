#pragma once
// The users who may log in: table USU, one row per user name (USUNOM, index PPAL) with the password in
// hash form (USUPSW). The logic of the user window FrmUsu, on a plain form that the window fills and
// reads, so it runs without widgets. The table always keeps at least one user.

#include "app/core/EstadoEdicion.h"
#include "platform/dao/database.h"

#include <QString>
#include <QStringList>

namespace q47::core {

// The detail fields of the user window.
struct FormUsu {
    QString TxtNom;       // user name, at most 30 characters
    QString TxtPsw[2];    // password and its verification, at most 20 characters each
};

// Its `Editando` property is the edit state of the user window.
class Usuarios : public ConEstadoEdicion {
public:
    explicit Usuarios(dao::Database& db) : db_(db) {}

    // The user names in stored order.
    QStringList CargarUsuarios() const;
    // Reads the user of that name into the form (name only; both password boxes empty). False, with
    // no message, when there is none.
    bool LoadFields(const QString& nombre, FormUsu& form) const;
    // Adds (state Agregando) or updates the user of the form. The name is trimmed and upper-cased in the
    // form first; the first failing check shows its message and nothing is written. A modification
    // with both password boxes empty keeps the stored password.
    bool SaveFields(FormUsu& form);
    // Deletes the user of that name unless it is the last one.
    bool Borrar(const QString& nombre);

private:
    dao::Database& db_;
};

} // namespace q47::core
