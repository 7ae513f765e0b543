/*
 * Maps each of the five kinds of hours to a slot holding one distinct, non-empty code, and adds
 * minutes into that slot's total. With the codes {"100","200","200","","300"}, the slots are
 * "100", "200" and "300": ExtrasA and ExtrasB both add into the second slot, and Feriado minutes
 * are dropped.
 */
#include "app/hours/exportacion/TablaConceptos.h"

#include "app/core/CCfgFile.h"

namespace q47::hours {

CodigosExportacion LeerCodigosExportacion(const CCfgFile& cfg)
{
    return {cfg.EXHNO.toStdString(), cfg.EXHEX1.toStdString(), cfg.EXHEX2.toStdString(), cfg.EXHOFE.toStdString(),
            cfg.EXHCCH.toStdString()};
}

TablaConceptos::TablaConceptos(const CodigosExportacion& codigos) : tipos_(codigos)
{
    // Every kind starts with no slot, so a kind whose code never gets registered is ignored by
    // SumarHoras.
    slotDeTipo_.fill(-1);
    for (const std::string& c : codigos)
        AgregarCodigo(c);
}

int TablaConceptos::Slot(const std::string& codigo) const
{
    if (codigo.empty())
        return -1;
    for (int s = 0; s < cantidad_; ++s)
        if (codigos_[s] == codigo)
            return s;
    return -1;
}

void TablaConceptos::AgregarCodigo(const std::string& codigo)
{
    if (codigo.empty() || Slot(codigo) >= 0 || cantidad_ == kTiposHoras)
        return;
    codigos_[cantidad_++] = codigo;
    // After each new code, every kind's slot is looked up again, so a later code that matches an
    // earlier kind's code is picked up.
    for (int t = 0; t < kTiposHoras; ++t)
        slotDeTipo_[t] = Slot(tipos_[t]);
}

void TablaConceptos::LimpiarTotales() { totales_.fill(0); }

void TablaConceptos::SumarHoras(TipoHoras tipo, long long minutos)
{
    const int s = slotDeTipo_[static_cast<int>(tipo)];
    if (s >= 0)
        totales_[s] += minutos;
}

} // namespace q47::hours
