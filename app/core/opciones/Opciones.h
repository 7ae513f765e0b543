#pragma once
// The settings the options dialog shows and changes, without widgets: the form its controls fill,
// loading it from the configuration object, the checks of accepting (in their order, with their
// messages), storing, and committing the settings and the clock list together.

#include "app/core/TReloj.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

class CCfgFile;

namespace q47::core {

// Check states as the dialog's check boxes hold them.
enum EstadoCasilla { kSinTildar = 0, kTildada = 1, kIndeterminada = 2 };

// The controls of the frames "General" and "Códigos de Exportación", as their texts and states.
struct FormOpciones {
    QString Empresa, Direccion, Telefono, CUIT;
    int ImprimirDatosEmpresa = kSinTildar;
    int Touch = kSinTildar;
    int Continuo = kSinTildar;
    int ExcedenteCC = kSinTildar;
    QString Redondeo, UL, Tul, DifDup;   // the texts of the numeric boxes
    int CnHora = 0, CnMinuto = 0;        // the night cut-off picker
    std::array<QString, 5> Ex;           // EXHNO, EXHEX1, EXHEX2, EXHOFE, EXHCCH
};

// The steps of loading, in the order the dialog fills its controls: Touch and Continuo, the numeric
// boxes, the texts, the night cut-off picker, the two company checks, the export codes.
enum class PasoCarga { Horario, Numeros, Textos, CorteNocturno, CasillasEmpresa, Codigos };
inline constexpr int kPasosCarga = 6;

// The form as loading fills it from the configuration: Touch and Continuo ticked only when their
// property is 1, numbers formatted "00", texts as stored, the picker at Cn / 60 hours and Cn % 60
// minutes, the other two checks taking their property as the state, the export codes. A night
// cut-off that is no time of day (below 0 or from 1440 on, as a hand-edited file may hold) cannot be
// shown: loading stops there, with the steps before it filled and the rest of the form as it starts.
struct CargaOpciones {
    FormOpciones form;
    int pasos = kPasosCarga;       // steps filled, in order; fewer when one failed
    std::optional<QString> error;  // the failure's text, which names the value and the file to correct
};
CargaOpciones CargarOpciones(const CCfgFile& cfg);

// The whole form, or AppError with the text of the failure that stopped loading.
FormOpciones LeerOpciones(const CCfgFile& cfg);

// The first failing check of accepting, in order, as its message; nothing when all pass. After the
// numbers, each text box as it would be stored: a control character, or a character that Windows-1252
// cannot hold, is refused with the box's message.
std::optional<QString> ValidarOpciones(const FormOpciones& form);

// Stores a validated form into the configuration (Version 3, numbers rounded, Empresa, CUIT and the
// export codes trimmed, Direccion and Telefono as typed, Cn from the picker).
void GuardarOpciones(const FormOpciones& form, CCfgFile& cfg);

// One row of the clock list: program number "000", clock number, model name, port and speed as stored.
struct FilaReloj {
    int programa = 0;
    std::array<QString, 5> textos;
};
// The defined clocks in ascending program number.
std::vector<FilaReloj> FilasRelojes(const TRelojes& relojes);

// Accepting after the checks: stores the form, saves the configuration file and rewrites the clock
// list file with `editados`; then `relojes` (the clock list in use) becomes `editados`. When saving
// either file fails, the configuration goes back to what it was, in memory and in its file (byte for
// byte, as far as the disk lets it: the message then says so too), `relojes` stays as it was, and
// AppError carries the message to show.
void GrabarOpciones(const FormOpciones& form, CCfgFile& cfg, const TRelojes& editados, TRelojes& relojes,
                    const std::string& archivoRelojes);

} // namespace q47::core
