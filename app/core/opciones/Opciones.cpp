/*
 * Converts the configuration object into the options form and back, and commits the form together
 * with the clock list. CargarOpciones turns stored numbers into two-digit texts and Cn into an
 * hour and a minute, stopping early when Cn is not a time of day. ValidarOpciones checks the form
 * in a fixed order and GuardarOpciones writes it back. GrabarOpciones runs GuardarOpciones, saves
 * the configuration and then the clock list. When either save fails, it puts back both the
 * in-memory properties (CopiaCfg) and the file's bytes (ArchivoGuardado). FilasRelojes builds the
 * list rows of the defined clocks.
 */
#include "app/core/opciones/Opciones.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/Helpers.h"
#include "app/core/TextoAdmitido.h"

#include "platform/profile/atomicfile.h"
#include "platform/text/syserror.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>

namespace q47::core {

namespace {

constexpr std::int32_t kMinutosDelDia = 24 * 60;

// Pads the absolute value to at least two digits and then puts the sign back in front. Examples: 5
// gives "05", -3 gives "-03", 123 stays "123".
QString dosCifras(long v)
{
    const QString cifras = QStringLiteral("%1").arg(std::labs(v), 2, 10, QChar('0'));
    return v < 0 ? QStringLiteral("-") + cifras : cifras;
}

double valor(const QString& texto) { return Val(texto.toStdString()); }

// Rounds to the nearest integer under the current rounding mode, which by default sends halves to
// even: "2.5" gives 2 and "3.5" gives 4.
long redondeado(const QString& texto) { return std::lrint(valor(texto)); }

// The bytes of the configuration file before the dialog saved it, to put back when committing fails.
class ArchivoGuardado {
public:
    explicit ArchivoGuardado(std::string ruta) : ruta_(std::move(ruta))
    {
        std::error_code error;
        bytes_ = profile::readFile(ruta_, error);
        // Any read error other than "no such file" still counts as existing. For example, a
        // permission error leaves bytes_ empty and existia_ true, so Restaurar later reports that
        // the file could not be read instead of deleting it.
        existia_ = bytes_ || error != std::errc::no_such_file_or_directory;
    }
    // Puts the file back as it was when it changed since; "" when done, else why not.
    std::string Restaurar() const
    {
        std::error_code error;
        const auto ahora = profile::readFile(ruta_, error);
        // When the content is unchanged there is nothing to put back. Two failed reads of a file
        // that existed do not count as unchanged and go on to the checks below.
        if (ahora == bytes_ && (ahora || !existia_))
            return {};
        // The file did not exist before, so restoring means removing it. remove returning false
        // with no error means there was nothing to remove, which also counts as done.
        if (!existia_)
            return std::filesystem::remove(profile::followLinks(ruta_), error) || !error ? std::string()
                                                                                       : text::systemErrorText(error);
        if (!bytes_)
            return "no se pudo leer \"" + ruta_ + "\" antes de grabarlo";
        return profile::replaceFile(ruta_, *bytes_, error) ? std::string() : text::systemErrorText(error);
    }

private:
    std::string ruta_;
    std::optional<std::string> bytes_;
    bool existia_ = true;
};

// The properties the dialog changes, to put them back when committing fails.
struct CopiaCfg {
    // Holds every property that GuardarOpciones writes, so Restaurar undoes exactly what storing
    // the form changed.
    explicit CopiaCfg(const CCfgFile& c)
        : Version(c.Version), Redondeo(c.Redondeo), UL(c.UL), Tul(c.Tul), Cn(c.Cn), Empresa(c.Empresa),
          CUIT(c.CUIT), Direccion(c.Direccion), Telefono(c.Telefono), ModoTouch(c.ModoTouch),
          continuo(c.continuo), ImprimirDatosEmpresa(c.ImprimirDatosEmpresa), ExcedenteCC(c.ExcedenteCC),
          EXHNO(c.EXHNO), EXHEX1(c.EXHEX1), EXHEX2(c.EXHEX2), EXHOFE(c.EXHOFE), EXHCCH(c.EXHCCH),
          DiferenciaDuplicado(c.DiferenciaDuplicado)
    {
    }
    void Restaurar(CCfgFile& c) const
    {
        c.Version = Version;
        c.Redondeo = Redondeo;
        c.UL = UL;
        c.Tul = Tul;
        c.Cn = Cn;
        c.Empresa = Empresa;
        c.CUIT = CUIT;
        c.Direccion = Direccion;
        c.Telefono = Telefono;
        c.ModoTouch = ModoTouch;
        c.continuo = continuo;
        c.ImprimirDatosEmpresa = ImprimirDatosEmpresa;
        c.ExcedenteCC = ExcedenteCC;
        c.EXHNO = EXHNO;
        c.EXHEX1 = EXHEX1;
        c.EXHEX2 = EXHEX2;
        c.EXHOFE = EXHOFE;
        c.EXHCCH = EXHCCH;
        c.DiferenciaDuplicado = DiferenciaDuplicado;
    }

    std::int16_t Version;
    std::int32_t Redondeo, UL, Tul, Cn;
    QString Empresa, CUIT, Direccion, Telefono;
    std::int16_t ModoTouch, continuo, ImprimirDatosEmpresa, ExcedenteCC;
    QString EXHNO, EXHEX1, EXHEX2, EXHOFE, EXHCCH;
    std::int16_t DiferenciaDuplicado;
};

// Only 1 and 2 pass through as states; any other stored value, such as 5 or -1, shows as unticked.
int comoCasilla(int propiedad) { return propiedad == kTildada || propiedad == kIndeterminada ? propiedad : kSinTildar; }

} // namespace

CargaOpciones CargarOpciones(const CCfgFile& cfg)
{
    CargaOpciones carga;
    FormOpciones& f = carga.form;
    // Only exactly 1 ticks the box, so a stored 2 shows unticked. The two company checks below
    // keep 2 as indeterminate.
    f.Touch = cfg.ModoTouch == 1 ? kTildada : kSinTildar;
    f.Continuo = cfg.continuo == 1 ? kTildada : kSinTildar;
    f.UL = dosCifras(cfg.UL);
    f.Tul = dosCifras(cfg.Tul);
    f.Redondeo = dosCifras(cfg.Redondeo);
    f.DifDup = dosCifras(cfg.DiferenciaDuplicado);
    f.Empresa = cfg.Empresa;
    f.Direccion = cfg.Direccion;
    f.Telefono = cfg.Telefono;
    f.CUIT = cfg.CUIT;
    // The picker shows a time of day; a value it cannot show would be stored back as another one.
    if (cfg.Cn < 0 || cfg.Cn >= kMinutosDelDia) {
        carga.pasos = static_cast<int>(PasoCarga::CorteNocturno);
        carga.error = QStringLiteral("Error: El corte para horarios nocturnos de Q47WIN.CFG (CN=%1) no es una hora del "
                                     "día (0 a %2 minutos, 00:00 a 23:59).\nEsta ventana no puede mostrar ese valor: "
                                     "corríjalo en \"Q47WIN.CFG\" (clave CN de la sección COMMON).")
                          .arg(cfg.Cn)
                          .arg(kMinutosDelDia - 1);
        return carga;
    }
    // Example: Cn 1395 shows as 23 hours and 15 minutes.
    f.CnHora = cfg.Cn / 60;
    f.CnMinuto = cfg.Cn % 60;
    f.ImprimirDatosEmpresa = comoCasilla(cfg.ImprimirDatosEmpresa);
    f.ExcedenteCC = comoCasilla(cfg.ExcedenteCC);
    f.Ex = {cfg.EXHNO, cfg.EXHEX1, cfg.EXHEX2, cfg.EXHOFE, cfg.EXHCCH};
    return carga;
}

FormOpciones LeerOpciones(const CCfgFile& cfg)
{
    CargaOpciones carga = CargarOpciones(cfg);
    if (carga.error)
        throw AppError(carga.error->toStdString());
    return std::move(carga.form);
}

std::optional<QString> ValidarOpciones(const FormOpciones& f)
{
    // The range checks run on the unrounded values, so a UL of "1.4" passes and is then stored as
    // 1 by GuardarOpciones.
    const double redondeo = valor(f.Redondeo), ul = valor(f.UL), tul = valor(f.Tul), dif = valor(f.DifDup);
    if (redondeo < 1 || redondeo > 60)
        return QStringLiteral("Error: Redondeo Incorrecto(1 A 60)");
    if (ul < 1 || ul > 60)
        return QStringLiteral("Unidad de Liq. Errónea(1 a 60 min)");
    if (tul < 0 || tul > 60)
        return QStringLiteral("Tolerancia para Unidad de Liq. Erróneo(1 a 60 min)");
    // Tolerance may not exceed the liquidation unit: UL 15 with Tul 20 is refused, while Tul 0 is
    // allowed.
    if (tul > ul)
        return QStringLiteral("Tolerancia(1 a 60 min)");
    if (dif < 0 || dif > 30)
        return QStringLiteral("Diferencia(1 a 30 min)");
    // The texts as GuardarOpciones stores them: they go to the configuration file, the report headers
    // and the payroll files.
    if (const char* mensaje = TextoNoAdmitido({
            {f.Empresa.trimmed(), "Error: La Empresa tiene caracteres no admitidos"},
            {f.Direccion, "Error: La Dirección tiene caracteres no admitidos"},
            {f.Telefono, "Error: El Teléfono tiene caracteres no admitidos"},
            {f.CUIT.trimmed(), "Error: El CUIT tiene caracteres no admitidos"},
            {f.Ex[0].trimmed(), "Error: El código de exportación Hs. Norm. tiene caracteres no admitidos"},
            {f.Ex[1].trimmed(), "Error: El código de exportación Ext. A tiene caracteres no admitidos"},
            {f.Ex[2].trimmed(), "Error: El código de exportación Ext. B tiene caracteres no admitidos"},
            {f.Ex[3].trimmed(), "Error: El código de exportación Hs. Feriado tiene caracteres no admitidos"},
            {f.Ex[4].trimmed(), "Error: El código de exportación Cta. Cte. Hs. tiene caracteres no admitidos"},
        }))
        return QString::fromUtf8(mensaje);
    return std::nullopt;
}

void GuardarOpciones(const FormOpciones& f, CCfgFile& cfg)
{
    // Storing always sets Version to 3, whatever version the file was loaded with.
    cfg.Version = 3;
    cfg.Redondeo = static_cast<std::int32_t>(redondeado(f.Redondeo));
    cfg.UL = static_cast<std::int32_t>(redondeado(f.UL));
    cfg.Tul = static_cast<std::int32_t>(redondeado(f.Tul));
    cfg.Empresa = f.Empresa.trimmed();
    cfg.CUIT = f.CUIT.trimmed();
    // Example: the picker at 23:15 stores 1395, the inverse of the split in CargarOpciones.
    cfg.Cn = f.CnHora * 60 + f.CnMinuto;
    cfg.ModoTouch = static_cast<std::int16_t>(f.Touch);
    cfg.continuo = static_cast<std::int16_t>(f.Continuo);
    cfg.ImprimirDatosEmpresa = static_cast<std::int16_t>(f.ImprimirDatosEmpresa);
    cfg.ExcedenteCC = static_cast<std::int16_t>(f.ExcedenteCC);
    cfg.Direccion = f.Direccion;
    cfg.Telefono = f.Telefono;
    cfg.EXHNO = f.Ex[0].trimmed();
    cfg.EXHEX1 = f.Ex[1].trimmed();
    cfg.EXHEX2 = f.Ex[2].trimmed();
    cfg.EXHOFE = f.Ex[3].trimmed();
    cfg.EXHCCH = f.Ex[4].trimmed();
    cfg.DiferenciaDuplicado = static_cast<std::int16_t>(redondeado(f.DifDup));
}

std::vector<FilaReloj> FilasRelojes(const TRelojes& relojes)
{
    std::vector<FilaReloj> filas;
    // The list is indexed by program number from 1, so index 0 is never read. Undefined entries
    // are skipped, which keeps the rows in ascending program order.
    for (int p = 1; p <= kMaxRelojes; ++p) {
        const TReloj& r = relojes[static_cast<std::size_t>(p)];
        if (!RelojDefinido(r))
            continue;
        // The program number is padded to three digits, so 7 shows as "007".
        filas.push_back({p,
                         {QStringLiteral("%1").arg(p, 3, 10, QChar('0')), QString::fromStdString(r.Numero),
                          QString::fromStdString(NombreModelo(r.Modelo)), QString::fromStdString(r.Puerto),
                          QString::fromStdString(r.Velocidad)}});
    }
    return filas;
}

void GrabarOpciones(const FormOpciones& f, CCfgFile& cfg, const TRelojes& editados, TRelojes& relojes,
                    const std::string& archivoRelojes)
{
    // Both snapshots are taken before GuardarOpciones touches cfg or the file, so they hold the
    // state from before accepting.
    const CopiaCfg antes(cfg);
    const ArchivoGuardado archivo(RutaDeTexto(cfg.fileName()));
    // Both files or neither: the configuration goes back to what it was, in memory and on disk.
    auto deshacer = [&](std::string mensaje) {
        antes.Restaurar(cfg);
        if (const std::string problema = archivo.Restaurar(); !problema.empty())
            mensaje += "\nTampoco se pudo volver a la configuración anterior: " + problema;
        throw AppError(mensaje);
    };
    GuardarOpciones(f, cfg);
    // The configuration is saved first. A failure of the clock list afterwards therefore needs the
    // file restore as well, not just the in-memory copy.
    if (!cfg.SaveCfg())
        deshacer((QStringLiteral("Error: No se pudo grabar la configuración.\n") + cfg.lastError()).toStdString());
    try {
        GuardarRelojes(archivoRelojes, editados);
    } catch (const std::exception& e) {
        deshacer("Error: No se pudo grabar la lista de relojes.\n" + DescripcionError(e));
    }
    // Reached only when both saves succeeded; on any failure the throw inside deshacer leaves
    // relojes untouched.
    relojes = editados;
}

} // namespace q47::core
