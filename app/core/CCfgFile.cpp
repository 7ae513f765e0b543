/*
 * Loads and saves the program's settings through the shared IniFile object, one key at a time, and
 * converts the older 52-byte binary record into that profile the first time it is met. LoadCfg
 * reads VERSION first. A nonzero value leads to every key being read and checked against its
 * range, while 0 sends control through ConvertOldCfg, which takes the record's fields, fills the
 * settings the record never held and rewrites the file. SaveCfg wraps Guardar, which writes all
 * keys through writeKeys into a "<name>.new" copy and then moves that copy over the file. The load
 * and the conversion both check numbers against the same rangoDe ranges.
 */
#include "app/core/CCfgFile.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/syserror.h"
#include "sharedobj/IniFile.h"


#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kCommon[] = "COMMON";
constexpr char kHours[] = "HOURS";
// Size of one whole old record. The version and five 16-bit fields fill offsets 0 to 11, ROUND
// takes 12 to 15, the company name 16 to 35, two more 16-bit fields 36 to 39, and three 32-bit
// fields end exactly at 52.
constexpr std::size_t kLegacySize = 52;
// Same value as the TIMEOUTMDM default in LoadCfg; used when there is no old record to take it
// from.
constexpr std::int16_t kDefaultTimeOutModem = 45;

// Number takes the leading number and ignores what follows it, and a value with no number reads as
// 0. Strict needs the whole value, blanks around it aside, to be one number.
enum class Form { Number, Strict };

// Only spaces and tabs count as blanks here; any other whitespace stays in the text.
std::string_view skipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Length of the number (sign, digits, optional decimal part) at the start of `s`; 0 when none.
std::size_t numberLength(std::string_view s)
{
    // Examples: "-12.5kg" gives 5, "3." gives 2 (the dot is kept), ".5" gives 2, and "." or "-"
    // alone give 0.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j, ++fraction;
        // A dot with no digit before or after it is no number, so "." falls through to the digit
        // count, which is 0.
        if (digits + fraction > 0)
            return j;
    }
    // Without a decimal part the number ends after its digits, and a sign with no digit gives 0.
    return digits > 0 ? i : 0;
}

// The value of a number text as numberLength() delimits it; infinity when it is too large.
double valueOf(std::string_view s)
{
    // The sign is taken off first and applied afterwards because from_chars does not accept a
    // leading '+'. Callers pass a non-empty text (parse only calls this when the length is above
    // 0), since front() needs one.
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // On this error from_chars leaves v untouched at 0. Turning it into infinity makes the range
    // check reject a huge value instead of letting it load as 0.
    if (ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    return negative ? -v : v;
}

// The number a value holds in the given form; nothing when a strict value is not a number.
std::optional<double> parse(std::string_view text, Form form)
{
    // Examples: in Number form " 12x" gives 12 and "abc" gives 0. In Strict form " 12 " gives 12,
    // while "12x" or "" give nothing.
    std::string_view t = skipBlanks(text);
    const std::size_t n = numberLength(t);
    if (form == Form::Number)
        return n == 0 ? 0.0 : valueOf(t.substr(0, n));
    // Anything but blanks after the number, or no number at all, makes a strict value fail.
    if (n == 0 || !skipBlanks(t.substr(n)).empty())
        return std::nullopt;
    return valueOf(t.substr(0, n));
}

// The values a numeric setting accepts: its property's range, narrowed where the setting needs it.
// Loading the profile and converting the old record both check here.
struct Rango {
    // Both bounds are inclusive.
    double lo, hi;
    bool contiene(double v) const { return v >= lo && v <= hi; }
};

// By default the range is the full range of the property's type T, for example -32768 to 32767 for
// std::int16_t. ROUND is narrowed to 1 to 60 whatever its type.
template <class T> Rango rangoDe(std::string_view key)
{
    if (key == "ROUND")
        return {1, 60};   // minutes of an hour
    return {static_cast<double>(std::numeric_limits<T>::min()), static_cast<double>(std::numeric_limits<T>::max())};
}

// Builds the part of an error message that names the key, its section and the file.
QString describeKey(const char* section, const char* key, const QString& file)
{
    return QStringLiteral("la clave %1 (sección %2) del archivo de configuración \"%3\"")
        .arg(QString::fromLatin1(key), QString::fromLatin1(section), file);
}

// Little-endian read of two bytes: 2D 00 at `at` gives 45. The caller must make sure at + 1 lies
// inside b.
std::int16_t le16(const std::string& b, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at])
                                     | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::int32_t le32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    // Builds the value from the highest byte down, so the bytes are little-endian: 3C 00 00 00
    // gives 60.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

} // namespace

// An empty `today` falls back to the system date, so tests can pass a fixed date.
CCfgFile::CCfgFile(TalvoCommon::IniFile& ini, std::function<QDate()> today)
    : ini_(ini), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
}

// Only remembers the path and sets the period; the file is first read by LoadCfg.
void CCfgFile::Init(const QString& pFile)
{
    file_ = pFile;
    const QDate today = today_();
    // Example: with today at day 40 of a year, Desde falls on day 10 and Hasta on day 40.
    Desde = today.addDays(-30);
    Hasta = today;
}

void CCfgFile::LoadCfg()
{
    const std::string file = RutaDeTexto(file_);
    const auto text = [&](const char* section, const char* key, const char* def) {
        return QString::fromStdString(ini_.INIRead(section, key, file, def));
    };
    // A value outside its key's range stops the load.
    const auto number = [&](auto& property, const char* section, const char* key, const char* def, Form form) {
        using T = std::remove_reference_t<decltype(property)>;
        // INIRead receives the default text, so a missing key goes through the same parse and
        // range check as a written one.
        const std::string value = ini_.INIRead(section, key, file, def);
        const std::optional<double> v = parse(value, form);
        // Both throws come before the assignment, so the failing property keeps its old value
        // while the properties read before it keep their new ones.
        if (!v)
            throw q47::core::AppError(QStringLiteral("Error: el valor \"%1\" de %2 no es un número.")
                               .arg(QString::fromStdString(value), describeKey(section, key, file_))
                               .toStdString());
        // Rounding comes before the range check. "2.5" gives 2 and "3.5" gives 4. For ROUND,
        // "60.4" becomes 60 and is accepted, while "60.6" becomes 61 and is refused.
        const double rounded = std::nearbyint(*v);   // halves to even
        if (const Rango r = rangoDe<T>(key); !r.contiene(rounded))
            throw q47::core::AppError(QStringLiteral("Error: el valor \"%1\" de %2 está fuera del rango admitido (%3 a %4).")
                               .arg(QString::fromStdString(value), describeKey(section, key, file_))
                               .arg(static_cast<qint64>(r.lo))
                               .arg(static_cast<qint64>(r.hi))
                               .toStdString());
        // The range check keeps the value within T's limits, so this cast does not wrap.
        property = static_cast<T>(rounded);
    };

    // VERSION is strict with default "0". A missing key reads as 0 and leads to the conversion,
    // while a text like "abc" stops the load.
    number(Version, kCommon, "VERSION", "0", Form::Strict);
    if (Version == 0) {
        ConvertOldCfg();
        return;
    }
    // Number form is lenient: "5 sec" reads as 5, and a value with no number reads as 0 and is
    // then range-checked.
    number(RelojActivo, kCommon, "ACTIVE", "1", Form::Number);
    number(LongTarjeta, kCommon, "CARDDIGIT", "5", Form::Number);
    number(LongTouch, kCommon, "TOUCHDIGIT", "4", Form::Number);
    number(TimeOut, kCommon, "TIMEOUT", "5", Form::Number);
    number(TimeOutModem, kCommon, "TIMEOUTMDM", "45", Form::Number);
    number(Redondeo, kCommon, "ROUND", "15", Form::Number);
    number(ModoTouch, kCommon, "TOUCHMODE", "0", Form::Number);
    number(continuo, kCommon, "BLOCKMODE", "0", Form::Number);
    Empresa = text(kCommon, "COMPANY", "SU EMPRESA SRL");
    // UL, TUL and CN must be plain numbers, like VERSION.
    number(UL, kCommon, "UL", "30", Form::Strict);
    number(Tul, kCommon, "TUL", "1", Form::Strict);
    number(Cn, kCommon, "CN", "360", Form::Strict);
    CUIT = text(kCommon, "CUIT", "00-00000000-0");
    // RETRY is read here, but writeKeys has no entry for it.
    number(Retries, kCommon, "RETRY", "5", Form::Number);
    Direccion = text(kCommon, "ADDRESS", "");
    Telefono = text(kCommon, "PHONE", "");
    number(ImprimirDatosEmpresa, kCommon, "PRINTHEADER", "1", Form::Number);
    number(ExcedenteCC, kCommon, "EXCEDCC", "1", Form::Number);
    EXHNO = text(kHours, "SEHNO", "");
    EXHEX1 = text(kHours, "SEHEX1", "");
    EXHEX2 = text(kHours, "SEHEX2", "");
    EXHOFE = text(kHours, "HOFE", "");
    EXHCCH = text(kHours, "CCH", "");
    LastExportFile = text(kCommon, "LEXFILE", "");
    number(EliminarDuplicados, kCommon, "ELDUP", "0", Form::Number);
    number(DiferenciaDuplicado, kCommon, "DIFDUP", "0", Form::Number);
}

// Returns the whole file as raw bytes. A read failure throws, naming the file and the system's
// error text.
std::string CCfgFile::LeerArchivoViejo(const std::filesystem::path& path) const
{
    std::error_code error;
    const auto bytes = q47::profile::readFile(path, error);
    if (!bytes)
        throw q47::core::AppError(QStringLiteral("Error: no se pudo leer el archivo de configuración \"%1\": %2.")
                           .arg(file_, QString::fromStdString(q47::text::systemErrorText(error)))
                           .toStdString());
    return *bytes;
}

void CCfgFile::TomarRegistroViejo(const std::string& record)
{
    // A missing file, or one too short to hold a whole record, counts as version -1.
    const std::int16_t version = record.size() >= kLegacySize ? le16(record, 0) : -1;

    // Only record versions 1 to 3 are taken. Version 0, version 4 and above, and the -1 of a
    // missing or short file all take the defaults below.
    if (version >= 1 && version <= 3) {
        // Each field must lie in the range its key accepts in the profile: a value the next start
        // would refuse is not converted, and the old file stays where it is.
        const auto campo = [&](auto& property, const char* key, std::int64_t value) {
            using T = std::remove_reference_t<decltype(property)>;
            if (const Rango r = rangoDe<T>(key); !r.contiene(static_cast<double>(value)))
                throw q47::core::AppError(
                    QStringLiteral("Error: no se pudo convertir la configuración anterior \"%1\": su campo %2 vale %3, "
                                   "fuera del rango admitido (%4 a %5). El archivo quedó como estaba.")
                        .arg(file_, QString::fromLatin1(key))
                        .arg(value)
                        .arg(static_cast<qint64>(r.lo))
                        .arg(static_cast<qint64>(r.hi))
                        .toStdString());
            property = static_cast<T>(value);
        };
        campo(RelojActivo, "ACTIVE", le16(record, 2));
        campo(LongTarjeta, "CARDDIGIT", le16(record, 4));
        campo(LongTouch, "TOUCHDIGIT", le16(record, 6));
        campo(TimeOut, "TIMEOUT", le16(record, 8));
        campo(TimeOutModem, "TIMEOUTMDM", le16(record, 10));
        // ROUND is the only 32-bit field among the first ones, at offset 12, and it still has to
        // fall within 1 to 60.
        campo(Redondeo, "ROUND", le32(record, 12));
        // The company name is the fixed 20 bytes at offsets 16 to 35.
        std::string company = record.substr(16, 20);
        for (char& c : company)
            if (c == '\0' || c == '\r' || c == '\n')
                c = ' ';   // zero padding reads as blanks; line breaks cannot stand in a profile value
        // The record holds Windows-1252 text, which is turned into UTF-8 before it becomes a
        // QString.
        Empresa = QString::fromStdString(q47::text::cp1252ToUtf8(company));
        campo(ModoTouch, "TOUCHMODE", le16(record, 36));
        campo(continuo, "BLOCKMODE", le16(record, 38));
        // Version 1 records end before UL, TUL and CN, and version 2 adds UL and TUL. Missing
        // fields take the same defaults LoadCfg uses, 30, 1 and 360.
        campo(UL, "UL", version >= 2 ? le32(record, 40) : 30);
        campo(Tul, "TUL", version >= 2 ? le32(record, 44) : 1);
        campo(Cn, "CN", version >= 3 ? le32(record, 48) : 360);
    } else {
        // These defaults match those LoadCfg passes to INIRead for the same keys.
        RelojActivo = 1;
        LongTarjeta = 5;
        LongTouch = 4;
        TimeOut = 5;
        TimeOutModem = kDefaultTimeOutModem;
        Redondeo = 15;
        // Padded with blanks to 20 characters, the width of the record's company field.
        Empresa = QStringLiteral("SU EMPRESA SRL").leftJustified(20, QLatin1Char(' '));
        ModoTouch = 0;
        continuo = 0;
        UL = 30;
        Tul = 1;
        Cn = 360;
    }
}

// Sets what the old record never held. Version 3 is what writeKeys stores and what the next
// LoadCfg finds. The HOURS codes 100 to 104 differ from the empty defaults LoadCfg uses for those
// keys.
void CCfgFile::ValoresSinRegistroViejo()
{
    Version = 3;
    CUIT = QStringLiteral("00-00000000-0");
    Direccion.clear();
    Telefono.clear();
    ImprimirDatosEmpresa = 1;
    Retries = 5;
    ExcedenteCC = 1;
    EXHNO = QStringLiteral("100");
    EXHEX1 = QStringLiteral("101");
    EXHEX2 = QStringLiteral("102");
    EXHOFE = QStringLiteral("103");
    EXHCCH = QStringLiteral("104");
    LastExportFile.clear();
    EliminarDuplicados = 0;
    DiferenciaDuplicado = 0;
}

void CCfgFile::ReemplazarArchivoViejo(const std::filesystem::path& path)
{
    // Keep a copy of the old file as "<name>O", write the converted profile beside it, and only
    // then let the profile take the file's name: whatever happens in between, either the old file
    // or its converted profile is in place.
    const auto fail = [&](const QString& what, const std::error_code& error) {
        // Each failure throws an AppError naming the step, the file and the system's error text.
        throw q47::core::AppError(QStringLiteral("Error: no se pudo %1 \"%2\": %3.")
                           .arg(what, file_, QString::fromStdString(q47::text::systemErrorText(error)))
                           .toStdString());
    };
    // A file marked read-only is not replaced, here as in every save.
    if (q47::profile::isReadOnlyFile(path))
        throw q47::core::AppError(QStringLiteral("Error: el archivo de configuración \"%1\" es de sólo lectura: no se puede "
                                      "convertir a su forma actual. Quítele la marca de sólo lectura.")
                           .arg(file_)
                           .toStdString());
    std::error_code error;
    // overwrite_existing lets a copy left by an earlier conversion be replaced.
    std::filesystem::copy_file(path, path.string() + "O", std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        fail(QStringLiteral("copiar la configuración anterior"), error);
    const std::string converted = path.string() + ".new";
    // Any stale ".new" left by an earlier attempt is removed first. Its error is ignored because
    // the file usually does not exist.
    std::filesystem::remove(converted, error);
    try {
        // Unlike Guardar, any value that cannot be stored stops the conversion, and the
        // half-written ".new" is removed.
        if (const auto valorMalo = writeKeys(converted, file_))
            throw q47::core::AppError(valorMalo->toStdString());
    } catch (const q47::core::AppError&) {
        std::filesystem::remove(converted, error);
        throw;
    }
    // Moving onto the link's target keeps a symbolic link at the path in place and pointing where
    // it did.
    if (!q47::profile::moveFile(converted, q47::profile::followLinks(path), error)) {
        // The reason is copied first because the remove below reuses `error`.
        const std::error_code motivo = error;
        std::filesystem::remove(converted, error);
        fail(QStringLiteral("reemplazar la configuración anterior"), motivo);
    }
}

void CCfgFile::ConvertOldCfg()
{
    const std::filesystem::path path = RutaDeTexto(file_);
    std::error_code error;
    // An error while checking for the file counts as no file, which leads to the defaults.
    const bool exists = std::filesystem::exists(path, error);
    // An empty record has fewer than 52 bytes, so it reads as version -1 and every default is
    // taken.
    TomarRegistroViejo(exists ? LeerArchivoViejo(path) : std::string());
    // This must follow the record, because it sets Version to 3. It must come before the
    // replacement, because writeKeys writes whatever the properties hold at that point.
    ValoresSinRegistroViejo();
    if (exists)
        ReemplazarArchivoViejo(path);   // otherwise the first SaveCfg creates the profile
}

bool CCfgFile::SaveCfg()
{
    // Cleared first so that a successful save leaves no message from an earlier failure.
    lastError_.clear();
    try {
        Guardar();
        return true;
    } catch (const q47::core::AppError& e) {
        lastError_ = QString::fromStdString(e.what());
        return false;
    }
}

// The keys go into a copy of the file beside it ("<name>.new"), which then takes the file's name in
// one step: a save that fails half way leaves the file as it was, never some keys old and some new.
void CCfgFile::Guardar()
{
    namespace fs = std::filesystem;
    // Links are followed, so the save replaces the target file and any link to it stays in place.
    const fs::path destino = q47::profile::followLinks(RutaDeTexto(file_));
    const fs::path copia = destino.string() + ".new";
    const auto fallo = [&](const QString& que, const std::error_code& error) {
        return q47::core::AppError(QStringLiteral("Error: no se pudo %1 el archivo de configuración \"%2\": %3.")
                                       .arg(que, file_, QString::fromStdString(q47::text::systemErrorText(error)))
                                       .toStdString());
    };
    std::error_code error;
    // Stays empty when there is no file yet, so the copy starts as an empty profile.
    std::string actual;
    const bool existe = fs::exists(destino, error);
    if (existe) {
        if (q47::profile::isReadOnlyFile(destino))
            throw q47::core::AppError(QStringLiteral("Error: no se pudo grabar el archivo de configuración \"%1\": es de sólo lectura.")
                                          .arg(file_)
                                          .toStdString());
        const auto bytes = q47::profile::readFile(destino, error);
        if (!bytes)
            throw fallo(QStringLiteral("leer"), error);
        actual = *bytes;
    }
    // The copy starts from the file's current content, so keys and sections that writeKeys does
    // not write, such as RETRY, survive the save.
    if (!q47::profile::replaceFile(copia, actual, error))
        throw fallo(existe ? QStringLiteral("copiar") : QStringLiteral("crear"), error);
    if (existe)
        fs::permissions(copia, fs::status(destino, error).permissions(), error);
    std::optional<QString> valorMalo;
    try {
        valorMalo = writeKeys(copia.string(), file_);
    } catch (const q47::core::AppError&) {
        fs::remove(copia, error);
        throw;
    }
    // The move happens even when a value could not be stored, so every other key still reaches the
    // file.
    if (!q47::profile::moveFile(copia, destino, error)) {
        const std::error_code motivo = error;
        fs::remove(copia, error);
        throw fallo(QStringLiteral("reemplazar"), motivo);
    }
    // The bad value is reported only after the file has been replaced.
    if (valorMalo)
        throw q47::core::AppError(valorMalo->toStdString());
}

std::optional<QString> CCfgFile::writeKeys(const std::string& path, const QString& nombre)
{
    struct Key {
        const char* section;
        const char* key;
        QString value;
    };
    const auto n = [](auto v) { return QString::number(v); };
    // VERSION is always written as "3", whatever the Version property holds.
    const std::vector<Key> keys = {
        {kCommon, "VERSION", QStringLiteral("3")},
        {kCommon, "ACTIVE", n(RelojActivo)},
        {kCommon, "CARDDIGIT", n(LongTarjeta)},
        {kCommon, "TOUCHDIGIT", n(LongTouch)},
        {kCommon, "TIMEOUT", n(TimeOut)},
        {kCommon, "TIMEOUTMDM", n(TimeOutModem)},
        {kCommon, "ROUND", n(Redondeo)},
        {kCommon, "TOUCHMODE", n(ModoTouch)},
        {kCommon, "BLOCKMODE", n(continuo)},
        {kCommon, "COMPANY", Empresa},
        {kCommon, "UL", n(UL)},
        {kCommon, "TUL", n(Tul)},
        {kCommon, "CN", n(Cn)},
        {kCommon, "CUIT", CUIT},
        {kCommon, "ADDRESS", Direccion},
        {kCommon, "PHONE", Telefono},
        {kCommon, "PRINTHEADER", n(ImprimirDatosEmpresa)},
        {kCommon, "EXCEDCC", n(ExcedenteCC)},
        {kHours, "SEHNO", EXHNO},
        {kHours, "SEHEX1", EXHEX1},
        {kHours, "SEHEX2", EXHEX2},
        {kHours, "HOFE", EXHOFE},
        {kHours, "CCH", EXHCCH},
        {kCommon, "LEXFILE", LastExportFile},
        {kCommon, "ELDUP", n(EliminarDuplicados)},
        {kCommon, "DIFDUP", n(DiferenciaDuplicado)},
    };
    // A value that cannot stand on one line fails at its own key and every other key is still
    // written, so that one bad value loses no other setting; the first such key is the one reported.
    // Any other failure is the file's: the save stops there.
    std::optional<QString> primera;
    // Keys are written one call each, in the order of this list.
    for (const Key& k : keys) {
        if (!ini_.INIWrite(k.section, k.key, k.value.toStdString(), path))   // false = written
            continue;
        const QString error = QStringLiteral("Error: no se pudo guardar %1.").arg(describeKey(k.section, k.key, nombre));
        // Example: an ADDRESS holding "a\nb" fails, is recorded, and the loop goes on. A failure
        // on a value with no CR, LF or NUL is taken as a file error and throws at once.
        if (!k.value.contains(QLatin1Char('\r')) && !k.value.contains(QLatin1Char('\n')) && !k.value.contains(QChar(0)))
            throw q47::core::AppError(error.toStdString());
        // Only the first bad value's message is kept and returned; later ones are dropped.
        if (!primera)
            primera = error;
    }
    return primera;
}
