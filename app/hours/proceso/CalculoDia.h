#pragma once
// The day computation of the processing engine: table of days, punch assignment, measuring,
// distribution of the settled minutes and the text form of each AUREG row. No database, no window:
// the engine feeds it rows it read and stores the rows it returns.

#include "app/core/Dias.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace q47::hours {

constexpr int kDiasTabla = 31;     // slots of the table of days
constexpr int kFichadasDia = 12;   // punch times kept per day
constexpr int kIntervalos = kFichadasDia - 1;

// Configuration values the computation reads (CCfgFile properties of the same names).
struct ConfigProceso {
    std::int32_t Redondeo = 15;
    std::int32_t UL = 30;
    std::int32_t Tul = 1;
    std::int32_t Cn = 360;
    std::int32_t continuo = 0;      // 1 = block mode
    std::int32_t ExcedenteCC = 1;
    std::int32_t ModoTouch = 0;
    std::int32_t LongTarjeta = 5;
    std::int32_t LongTouch = 4;

    // Empty when the values can be used; otherwise the reason, in the operator's words.
    std::string Validar() const;
};

// The EMP values the computation reads. Null numbers arrive as 0 and null quota texts as "".
struct EmpleadoProceso {
    std::string EMPLEG;
    std::int32_t EMPTRJ = 0;
    std::int32_t EMPHOR = 0;
    std::int32_t EMPFIC = 0;
    std::int32_t EMPEXT = 0;
    std::int32_t EMPPAR = 0;
    std::int32_t EMPCAL = 0;
    std::string EMPSAHNO, EMPSAEX1, EMPSAEX2;
    std::string EMPDOHNO, EMPDOEX1, EMPDOEX2;
    std::string EMPHOEX1, EMPHOEX2;
};

// The quotas of one kind of day, in minutes: normal hours, then the overtime bands A and B.
struct CuposDia {
    std::int32_t normales = 0;
    std::int32_t extrasA = 0;
    std::int32_t extrasB = 0;
};

// An employee's schedule: the quotas of Saturdays, Sundays and the other days.
struct Horario {
    CuposDia sabado;     // EMPSAHNO, EMPSAEX1, EMPSAEX2
    CuposDia domingo;    // EMPDOHNO, EMPDOEX1, EMPDOEX2
    CuposDia semana;     // EMPHOR, EMPHOEX1, EMPHOEX2

    // The quotas of a day by its code ("SAB ", "DOM ", any other for the weekdays).
    const CuposDia& DelDia(const std::string& codigo) const;
};
Horario CargarHorario(const EmpleadoProceso& emp);

// One slot of the table of days.
struct DiaProceso {
    std::int32_t fecha = 0;                  // YYYYMMDD; 0 for a slot beyond the period
    std::string codigo = "XX  ";             // "LUN " ... or "XX  "
    std::array<std::int32_t, kFichadasDia> fichadas{};
    std::int16_t cantidad = 0;               // punch times held
    std::int16_t excedentes = 0;             // punches that did not fit
    bool EnPeriodo() const { return codigo.rfind("XX", 0) != 0; }
};

struct TablaDias {
    std::array<DiaProceso, kDiasTabla> dias;
    int usados = 0;                          // days of the period (0 for a reversed period)

    // Slots for the days desde..hasta. A period of more than 31 days throws core::AppError.
    static TablaDias Armar(const QDate& desde, const QDate& hasta);
    void LimpiarFichadas();
    // Puts one REG punch into its slot (night shift moves early punches to the day before; a punch
    // that finds no slot, or whose minute is outside 0..1439, is dropped).
    void AsignarFichada(const EmpleadoProceso& emp, std::int32_t regfec, std::int32_t reghor, std::int32_t cn);
};

// The values of one AUREG row, in the text form they are stored in.
struct FilaAUREG {
    std::string TAR;
    QDate FEC;
    std::int32_t XFEC = 0;
    std::string DIA;
    std::int16_t ORDEN = 0;
    std::string LINK;
    std::string Error;
    std::int16_t OVER = 0;
    std::int16_t FERIADO = 0;
    std::int16_t AUS = 0;
    std::string ES, DIF;
    std::string TOHN; std::int32_t XTOHN = 0;
    std::string TOHE; std::int32_t XTOHE = 0;
    std::string HOEX2; std::int32_t xHOEX2 = 0;
    std::string CCH; std::int32_t XCCH = 0;
    std::string HORE; std::int32_t XHORE = 0;
    std::string HOFE; std::int32_t xHOFE = 0;
};

// The card text of AUREG.TAR.
std::string TextoTarjeta(std::int32_t tarjeta, const ConfigProceso& cfg);
constexpr std::size_t kLargoTAR = 15;   // characters AUREG.TAR holds

// Holiday test of a day number YYYYMMDD; asked only for days that are computed.
using ConsultaFeriado = std::function<bool(std::int32_t fecha)>;

// Computes one slot of the period for one employee and returns its AUREG row.
FilaAUREG CalcularDia(const DiaProceso& dia, const EmpleadoProceso& emp, const Horario& horario,
                      const ConfigProceso& cfg, const ConsultaFeriado& isFeriado);

// Checks the configuration values and builds the table of days of the period. A value that cannot
// be used or a period of more than 31 days throws core::AppError with the operator's message.
TablaDias PrepararProceso(const QDate& desde, const QDate& hasta, const ConfigProceso& cfg);

// Computes every day of the period for one employee whose punches are in the table, handing each
// row to `grabar` in day order (the row is grabar's to keep). A card text longer than AUREG.TAR holds (the card digits of the
// configuration pad it beyond 15 characters) throws core::AppError naming the legajo and the key.
void CalcularEmpleado(const TablaDias& tabla, const EmpleadoProceso& emp, const ConfigProceso& cfg,
                      const ConsultaFeriado& isFeriado, const std::function<void(FilaAUREG&&)>& grabar);

} // namespace q47::hours
