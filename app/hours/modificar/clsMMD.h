#pragma once
// The hours editor's work: the processed days (AUREG) of one employee and month, one day at a time,
// the correction of a day's settled hours and hour-bank entry, and the day's note (DIARIO). Works on
// a plain form that the window FrmMMD fills and reads.

#include "platform/dao/database.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace q47::hours {

// The empty time of a box.
inline constexpr const char* kHoraVacia = "  :  ";

// One processed day as the window shows it.
struct DiaMMD {
    long long clave = 0;   // the row's identity in AUREG
    std::string LINK;
    std::int32_t XFEC = 0;
    QDate FEC;
    std::string ES, TAR, DIA, Error, HORE;
    std::string TOHN, TOHE, HOEX2, HOFE, CCH;
    std::int64_t XTOHN = 0, XTOHE = 0, xHOEX2 = 0, xHOFE = 0, XCCH = 0;
};

// The boxes the operator edits: HR(0..3) normal hours, extra hours A and B, holiday hours; HR(4) the
// magnitude of the hour bank, whose sign is the label D(10) ("+" or "-"); the day's note.
struct FormMMD {
    std::array<QString, 5> HR;
    QString signo = QStringLiteral("+");
    QString TxtObs;
};

// The two questions a save may ask.
enum class PreguntaMMD {
    SeQuitaronHoras,    // "Se han quitado horas a la liquidación. Continúa?"   (default No)
    SeAgregaronHoras,   // "Se han agregado horas a la liquidación. Continúa?"  (default No)
    ComputarDiferencia, // "¿Desea computar como Cta. Cte. de horas la diferencia?" (default Yes)
};
// True for Yes.
using PreguntarMMD = std::function<bool(PreguntaMMD)>;
// The questions as the operator sees them (Yes/No, question icon, the default named above).
bool PreguntarAlOperador(PreguntaMMD p);

// A box the editor accepts: digits, ":", digits, with minutes below 60 once normalized ("8:3" is
// 08:30); or the empty time. `largo` is the most characters the normalized text may have.
bool HoraCorrecta(const QString& texto, int largo);
// The box as it is stored: NormalizarHora's form ("8:3" is 08:30, "  :  " when empty), for hours of
// any number of digits (an hour bank of 100 hours or more).
QString NormalizarCaja(const QString& texto);
// CCH of an hour bank: sign and hours:minutes, "+99:99" / "-99:99" beyond 99:59 (what the field holds).
std::string TextoCCH(std::int64_t xcch);

class clsMMD {
public:
    explicit clsMMD(dao::Database& db) : db_(db) {}

    enum class Consulta { LegajoIncorrecto, SinDatos, ConDatos };
    // The month query: the days of `legajo` from day 01 to day 31 of the month of `mes`, by day. A
    // legajo not in EMP shows "Legajo Incorrecto" and keeps the former query; a month without days
    // shows "NO SE ENCONTRARON DATOS" and leaves an empty query.
    Consulta Consultar(const QString& legajo, const QDate& mes);
    int Cantidad() const { return static_cast<int>(dias_.size()); }
    int Posicion() const { return pos_; }
    bool HayDia() const { return pos_ >= 0 && pos_ < Cantidad(); }
    const DiaMMD& Dia() const { return dias_.at(static_cast<std::size_t>(pos_)); }

    // Navigation: next on the last day beeps and stays; previous on the first stays silently.
    void Primero();
    void Anterior();
    void Siguiente();
    void Ultimo();

    // The boxes of the current day, its note included.
    FormMMD Form() const;
    // What the day added up to when it was shown: XTOHN + XTOHE + xHOEX2 + xHOFE + XCCH.
    std::int64_t TotalAntes() const;

    // Saves the form on the current day. Checks the five boxes ("Hora Incorrecta" at the first that
    // fails), normalizes them in the form, checks the note (no control character, nothing Windows-1252
    // cannot hold), asks the questions when the total changed, then writes the note and the day in
    // one transaction. False when a check or an answer stopped it (nothing written). A database
    // failure throws, and nothing is written either.
    bool Guardar(FormMMD& form, const PreguntarMMD& preguntar);

private:
    void Releer();

    dao::Database& db_;
    std::vector<DiaMMD> dias_;
    int pos_ = -1;
};

} // namespace q47::hours
