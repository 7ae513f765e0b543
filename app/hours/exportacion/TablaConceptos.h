#pragma once
// The concept table of the payroll export: up to five payroll concept codes, each with the minutes
// summed under it for one employee-day (detailed file) or one employee (summary file).
//
// The five kinds of hours go out under the codes of the configuration. An empty code is not exported;
// kinds that share a code (exact text: case and blanks count) share one slot, and their minutes are
// added together. Slots keep the order in which their codes first appear in the kind order.

#include <array>
#include <string>

class CCfgFile;

namespace q47::hours {

// The kinds of hours, in the order of their codes.
enum class TipoHoras { Normales, ExtrasA, ExtrasB, Feriado, CuentaCorriente };
inline constexpr int kTiposHoras = 5;

// Codes by kind: EXHNO, EXHEX1, EXHEX2, EXHOFE, EXHCCH.
using CodigosExportacion = std::array<std::string, kTiposHoras>;
CodigosExportacion LeerCodigosExportacion(const CCfgFile& cfg);

class TablaConceptos {
public:
    // Registers the codes in kind order.
    explicit TablaConceptos(const CodigosExportacion& codigos);

    // Registers one code: an empty code or one present already is not registered again.
    void AgregarCodigo(const std::string& codigo);
    void LimpiarTotales();
    // Adds minutes of one kind to the slot of its code; nothing for a kind whose code is empty.
    void SumarHoras(TipoHoras tipo, long long minutos);

    int Cantidad() const { return cantidad_; }
    const std::string& Codigo(int slot) const { return codigos_[slot]; }
    long long Total(int slot) const { return totales_[slot]; }

private:
    int Slot(const std::string& codigo) const;

    CodigosExportacion tipos_;
    std::array<std::string, kTiposHoras> codigos_;
    std::array<long long, kTiposHoras> totales_{};
    std::array<int, kTiposHoras> slotDeTipo_{};
    int cantidad_ = 0;
};

} // namespace q47::hours
