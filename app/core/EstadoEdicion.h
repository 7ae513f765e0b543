#pragma once
// The edit state of a maintenance window (employees, holidays, users), kept by the window's record
// class as its `Editando` property: the record class adds or updates by it, the window shows its
// buttons and frames by it.

namespace q47::core {

enum class EstadoEdicion : int {
    Consultando = 0,   // browsing the list
    Modificando = 1,   // modifying the record opened from the list
    Agregando = 2,     // adding a new record
};

// The `Editando` property of a record class.
class ConEstadoEdicion {
public:
    EstadoEdicion Editando() const { return editando_; }
    void setEditando(EstadoEdicion estado) { editando_ = estado; }

private:
    EstadoEdicion editando_ = EstadoEdicion::Consultando;
};

} // namespace q47::core
