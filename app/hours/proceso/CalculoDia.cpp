#include "app/hours/proceso/CalculoDia.h"

#include "app/core/AppError.h"
#include "app/core/Helpers.h"
#include "app/core/Tarjeta.h"
#include "app/hours/proceso/Lapso.h"

#include <cstdio>

namespace q47::hours {

namespace {

const char* const kCodigos[] = {"LUN ", "MAR ", "MIE ", "JUE ", "VIE ", "SAB ", "DOM "};
const std::string kHoraVacia = "  :  ";

std::string TextoHoras(std::int32_t v)
{
    return v != 0 ? MinutosAHora(v, "00") : kHoraVacia;
}

// CCH holds six characters, a sign and "HH:MM": a bank of 100 hours or more (6000 minutes on) does
// not fit and reads "+99:99"; the minutes stay whole in XCCH.
std::string TextoBanco(std::int32_t v)
{
    if (v > 99 * 60 + 59)
        return "+99:99";
    if (v == 0)
        return kHoraVacia;
    return "+" + MinutosAHora(v, "00");
}

std::string Cortar(std::string s, std::size_t n)
{
    if (s.size() > n)
        s.resize(n);
    return s;
}

} // namespace

std::string ConfigProceso::Validar() const
{
    if (Redondeo < 1 || Redondeo > 60)
        return "Error: la unidad de redondeo (ROUND) debe estar entre 1 y 60 minutos";
    if (UL < 1 || UL > 32767)
        return "Error: la unidad de liquidación (UL) debe estar entre 1 y 32767 minutos";
    if (Tul < -32768 || Tul > 32767)
        return "Error: la tolerancia de liquidación (TUL) está fuera de rango";
    return {};
}

Horario CargarHorario(const EmpleadoProceso& emp)
{
    Horario h;
    h.sabado = {HoraAMinutos(emp.EMPSAHNO), HoraAMinutos(emp.EMPSAEX1), HoraAMinutos(emp.EMPSAEX2)};
    h.domingo = {HoraAMinutos(emp.EMPDOHNO), HoraAMinutos(emp.EMPDOEX1), HoraAMinutos(emp.EMPDOEX2)};
    // Counts below 60 are whole hours kept from older data; a quota of 0 or less is no quota (and
    // is not multiplied, which could go below the 32-bit range).
    h.semana.normales = emp.EMPHOR <= 0 ? 0 : emp.EMPHOR < 60 ? emp.EMPHOR * 60 : emp.EMPHOR;
    h.semana.extrasA = HoraAMinutos(emp.EMPHOEX1);
    h.semana.extrasB = HoraAMinutos(emp.EMPHOEX2);
    return h;
}

const CuposDia& Horario::DelDia(const std::string& codigo) const
{
    if (codigo.rfind("SAB", 0) == 0)
        return sabado;
    if (codigo.rfind("DOM", 0) == 0)
        return domingo;
    return semana;
}

TablaDias TablaDias::Armar(const QDate& desde, const QDate& hasta)
{
    if (!desde.isValid() || !hasta.isValid())
        throw core::AppError("Error: el período de procesamiento no es válido");
    TablaDias t;
    if (hasta < desde)
        return t;
    if (desde.daysTo(hasta) + 1 > kDiasTabla)
        throw core::AppError("El período de procesamiento no puede ser mayor a 1 mes");
    int k = 0;
    for (QDate d = desde; d <= hasta; d = d.addDays(1), ++k) {
        t.dias[k].fecha = NumeroDia(d);
        t.dias[k].codigo = kCodigos[d.dayOfWeek() - 1];
    }
    t.usados = k;
    t.LimpiarFichadas();
    return t;
}

void TablaDias::LimpiarFichadas()
{
    for (auto& d : dias) {
        d.fichadas.fill(-1);
        d.cantidad = 0;
        d.excedentes = 0;
    }
}

void TablaDias::AsignarFichada(const EmpleadoProceso& emp, std::int32_t regfec, std::int32_t reghor,
                               std::int32_t cn)
{
    int k = -1;
    for (int i = 0; i < usados; ++i) {
        if (dias[i].fecha == regfec) {
            k = i;
            break;
        }
    }
    // A minute outside the day is left out like a punch of a day that does not exist.
    if (k < 0 || reghor < 0 || reghor >= 1440)
        return;
    if (emp.EMPPAR != 0 && reghor < cn) {
        if (k == 0)
            return;   // belongs to the day before the period
        --k;
    }
    DiaProceso& dia = dias[k];
    if (dia.cantidad < kFichadasDia)
        dia.fichadas[dia.cantidad++] = reghor;
    else
        ++dia.excedentes;
}

std::string TextoTarjeta(std::int32_t tarjeta, const ConfigProceso& cfg)
{
    const bool touch = cfg.ModoTouch == 1;
    return core::TextoTarjetaLista(tarjeta, touch, touch ? cfg.LongTouch : cfg.LongTarjeta);
}

namespace {

// What the computation of a day gives, before it is written as an AUREG row.
struct HorasDia {
    std::int32_t normal = 0, bandaA = 0, bandaB = 0, feriadoHoras = 0, real = 0, banco = 0;
    std::array<std::int32_t, kIntervalos> intervalos{};
    std::string error;
    bool feriado = false;
    bool ausente = false;
};

// The intervals between punches, the worked time of the pairs after the settlement unit (returned)
// and the real time in `h`. Continuous mode counts from the first punch to the last.
std::int32_t Intervalos(const DiaProceso& dia, const ConfigProceso& cfg, HorasDia& h)
{
    std::int32_t S = 0;
    const int n = dia.cantidad;
    const auto& p = dia.fichadas;
    if (cfg.continuo == 1) {
        for (int j = 0; j < n - 1; ++j)
            h.intervalos[j] = Lapso(p[j], p[j + 1], true, cfg.Redondeo);
        S = AjustarUL(Lapso(p[0], p[n - 1], true, cfg.Redondeo), static_cast<std::int16_t>(cfg.Tul),
                      static_cast<std::int16_t>(cfg.UL));
        h.real = Lapso(p[0], p[n - 1], false, cfg.Redondeo);
    } else {
        for (int j = 0; j < n - 1; ++j) {
            h.intervalos[j] = Lapso(p[j], p[j + 1], true, cfg.Redondeo);
            if (j % 2 == 0) {   // pairs (p1,p2), (p3,p4), ...
                S += AjustarUL(h.intervalos[j], static_cast<std::int16_t>(cfg.Tul),
                               static_cast<std::int16_t>(cfg.UL));
                h.real += Lapso(p[j], p[j + 1], false, cfg.Redondeo);
            }
        }
    }
    return S;
}

// The worked time S shared out: the normal quota, the extra bands A and B (when the employee earns
// extras), what is left to the bank; on a holiday all of it counts as holiday hours.
void RepartirHoras(std::int32_t S, const CuposDia& cupos, const EmpleadoProceso& emp, const ConfigProceso& cfg,
                   HorasDia& h)
{
    const std::int32_t QN = cupos.normales, QA = cupos.extrasA, QB = cupos.extrasB;
    if (S < QN && !h.feriado)
        h.error += " HORA";
    if (QN > 0) {
        if (S > QN) { h.normal = QN; S -= QN; } else { h.normal = S; S = 0; }
    }
    if (emp.EMPEXT == 1) {
        if (QA > 0 && S > 0) {
            if (S > QA) { h.bandaA = QA; S -= QA; } else { h.bandaA = S; S = 0; }
        }
        if (QB > 0 && S > 0) {
            if (S > QB) { h.bandaB = QB; S -= QB; } else { h.bandaB = S; S = 0; }
        }
    }
    if (cfg.ExcedenteCC == 1 && S > 0)
        h.banco = S;
    if (h.feriado) {
        h.feriadoHoras = h.normal + h.bandaA + h.bandaB;
        h.normal = h.bandaA = h.bandaB = 0;
    }
}

// A day of the period for an employee whose hours are computed.
HorasDia Calcular(const DiaProceso& dia, const EmpleadoProceso& emp, const Horario& horario, const ConfigProceso& cfg,
                  const ConsultaFeriado& isFeriado)
{
    HorasDia h;
    const CuposDia& cupos = horario.DelDia(dia.codigo);
    const int n = dia.cantidad;
    h.feriado = isFeriado(dia.fecha);
    if (n < emp.EMPFIC && !h.feriado && cupos.normales > 0)
        h.error = "CANT";
    std::int32_t S = 0;
    if (n % 2 == 1)
        h.error += " PARI";
    else if (n > 0)
        S = Intervalos(dia, cfg, h);
    if (S > 0)
        RepartirHoras(S, cupos, emp, cfg, h);
    h.ausente = (cupos.normales > 0 || cupos.extrasA > 0 || cupos.extrasB > 0) && n == 0 && !h.feriado;
    return h;
}

// The punches as ES shows them: "HH:MM HH:MM-HH:MM HH:MM ...".
std::string TextoEntradasSalidas(const DiaProceso& dia)
{
    std::string es;
    for (int j = 0; j < dia.cantidad; ++j) {
        if (j > 0)
            es += (j % 2 == 1) ? " " : "-";
        es += MinutosAHora(dia.fichadas[j], "00");
    }
    return Cortar(std::move(es), 255);
}

// The intervals as DIF shows them, up to the first empty one.
std::string TextoDiferencias(const std::array<std::int32_t, kIntervalos>& intervalos)
{
    std::string dif;
    for (int j = 0; j < kIntervalos && intervalos[j] != 0; ++j) {
        if (j > 0)
            dif += ' ';
        dif += MinutosAHora(intervalos[j], "00");
    }
    return Cortar(std::move(dif), 255);
}

} // namespace

FilaAUREG CalcularDia(const DiaProceso& dia, const EmpleadoProceso& emp, const Horario& horario,
                      const ConfigProceso& cfg, const ConsultaFeriado& isFeriado)
{
    const bool calculado = dia.EnPeriodo() && emp.EMPCAL == 1;
    const HorasDia h = calculado ? Calcular(dia, emp, horario, cfg, isFeriado) : HorasDia{};

    FilaAUREG f;
    f.TAR = TextoTarjeta(emp.EMPTRJ, cfg);
    f.FEC = FechaDeNumero(dia.fecha);
    f.XFEC = dia.fecha;
    f.DIA = dia.codigo;
    f.ORDEN = static_cast<std::int16_t>(dia.fecha % 100);
    f.LINK = emp.EMPLEG;
    f.Error = h.error;
    f.Error.resize(30, ' ');
    f.OVER = dia.excedentes;
    f.FERIADO = h.feriado ? 1 : 0;
    f.AUS = h.ausente ? 1 : 0;
    f.ES = TextoEntradasSalidas(dia);
    f.DIF = TextoDiferencias(h.intervalos);

    f.TOHN = TextoHoras(h.normal);  f.XTOHN = h.normal;
    f.TOHE = TextoHoras(h.bandaA);  f.XTOHE = h.bandaA;
    f.HOEX2 = TextoHoras(h.bandaB); f.xHOEX2 = h.bandaB;
    f.CCH = TextoBanco(h.banco);    f.XCCH = h.banco;
    f.HORE = TextoHoras(h.real);    f.XHORE = h.real;
    f.HOFE = TextoHoras(h.feriadoHoras); f.xHOFE = h.feriadoHoras;
    return f;
}

TablaDias PrepararProceso(const QDate& desde, const QDate& hasta, const ConfigProceso& cfg)
{
    const std::string motivo = cfg.Validar();
    if (!motivo.empty())
        throw core::AppError(motivo);
    return TablaDias::Armar(desde, hasta);
}

void CalcularEmpleado(const TablaDias& tabla, const EmpleadoProceso& emp, const ConfigProceso& cfg,
                      const ConsultaFeriado& isFeriado, const std::function<void(FilaAUREG&&)>& grabar)
{
    if (tabla.usados == 0)
        return;
    const std::string tarjeta = TextoTarjeta(emp.EMPTRJ, cfg);
    if (tarjeta.size() > kLargoTAR)
        throw core::AppError("el texto de tarjeta " + tarjeta + " del legajo " + emp.EMPLEG + " tiene " +
                             std::to_string(tarjeta.size()) + " caracteres, más de los " + std::to_string(kLargoTAR) +
                             " que se guardan: revise los dígitos de " +
                             (cfg.ModoTouch == 1 ? "touch (TOUCHDIGIT)" : "tarjeta (CARDDIGIT)") + " de la configuración");
    const Horario horario = CargarHorario(emp);
    for (int k = 0; k < tabla.usados; ++k)
        grabar(CalcularDia(tabla.dias[k], emp, horario, cfg, isFeriado));
}

} // namespace q47::hours
