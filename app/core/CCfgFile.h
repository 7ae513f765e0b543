#pragma once
// CCfgFile: the program's settings, as public properties, kept in the profile file "Q47WIN.CFG"
// of the program folder (sections COMMON and HOURS; layout in the README).
//
// Start-up creates one object, calls Init with the file's path and then LoadCfg; the options dialog
// and shut-down call SaveCfg. Every key is read and written through the shared IniFile object, one
// key per call; only the older binary form of the file (one 52-byte record) is read directly and
// converted once.
//
// Failures:
//   LoadCfg  throws q47::core::AppError when a value cannot be read as the number its key needs (the
//            message names the file and the key), when a field of the old binary form lies outside
//            the range its key accepts in the profile (the message names the field and its value; the
//            old file stays as it was), or when the old binary form cannot be read, set aside or
//            replaced by its converted profile. Properties read before the failing key keep their
//            new values.
//   SaveCfg  writes the keys into a copy beside the file ("<name>.new") that then replaces the file in
//            one step, so a failed save leaves the file as it was. Returns false when the file cannot
//            be read, copied, written or replaced (the file untouched), or when a value cannot be
//            stored on one line (every other key is still saved); lastError() then says which file
//            and key, in Spanish. Its callers read the result, so the save keeps that form at its edge.

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace TalvoCommon {
class IniFile;
}

class CCfgFile {
public:
    // `ini` is the shared profile-file object and must outlive this one. `today` gives the current
    // date (for the working period); by default the system's.
    explicit CCfgFile(TalvoCommon::IniFile& ini, std::function<QDate()> today = {});

    // Properties, with their key and the default used when the key is absent or empty.
    std::int16_t Version = 0;             // COMMON/VERSION     "0"  (0: no profile yet)
    std::int16_t RelojActivo = 0;         // COMMON/ACTIVE      "1"
    std::int16_t LongTarjeta = 0;         // COMMON/CARDDIGIT   "5"
    std::int16_t LongTouch = 0;           // COMMON/TOUCHDIGIT  "4"
    std::int16_t TimeOut = 0;             // COMMON/TIMEOUT     "5"   seconds
    std::int16_t TimeOutModem = 0;        // COMMON/TIMEOUTMDM  "45"  seconds
    std::int32_t Redondeo = 0;            // COMMON/ROUND       "15"  minutes
    QString Empresa;                      // COMMON/COMPANY     "SU EMPRESA SRL"
    std::int16_t ModoTouch = 0;           // COMMON/TOUCHMODE   "0"
    std::int16_t continuo = 0;            // COMMON/BLOCKMODE   "0"
    std::int32_t UL = 0;                  // COMMON/UL          "30"  minutes
    std::int32_t Tul = 0;                 // COMMON/TUL         "1"   minutes
    std::int32_t Cn = 0;                  // COMMON/CN          "360" minutes after midnight
    QString CUIT;                         // COMMON/CUIT        "00-00000000-0"
    QString Direccion;                    // COMMON/ADDRESS     ""
    QString Telefono;                     // COMMON/PHONE       ""
    std::int16_t ImprimirDatosEmpresa = 0; // COMMON/PRINTHEADER "1"
    std::int16_t Retries = 0;             // COMMON/RETRY       "5"   read, never written
    std::int16_t ExcedenteCC = 0;         // COMMON/EXCEDCC     "1"
    QString EXHNO;                        // HOURS/SEHNO        ""    payroll codes; "" = not exported
    QString EXHEX1;                       // HOURS/SEHEX1       ""
    QString EXHEX2;                       // HOURS/SEHEX2       ""
    QString EXHCCH;                       // HOURS/CCH          ""
    QString EXHOFE;                       // HOURS/HOFE         ""
    QDate Desde;                          // working period, memory only: Init sets today - 30 days
    QDate Hasta;                          // working period, memory only: Init sets today
    QString LastExportFile;               // COMMON/LEXFILE     ""
    std::int16_t EliminarDuplicados = 0;  // COMMON/ELDUP       "0"
    std::int16_t DiferenciaDuplicado = 0; // COMMON/DIFDUP      "0"   minutes

    // Remembers the file's path (a path of bytes that are not UTF-8 as TextoDeRuta gives it) and starts
    // the working period; touches nothing else.
    void Init(const QString& pFile);
    // Loads every property from the file; a file without VERSION (or VERSION 0), or no file at all,
    // goes through the conversion of the old binary form instead. Throws q47::core::AppError.
    void LoadCfg();
    // Writes every stored property (RETRY, Desde and Hasta are never written). False on failure.
    [[nodiscard]] bool SaveCfg();

    const QString& fileName() const { return file_; }
    const QString& lastError() const { return lastError_; }

private:
    // The conversion of the old binary form, in its steps: the old file's bytes, the settings its
    // record holds (or their defaults when there is none), the settings it never held, and the old
    // file replaced by the profile (a copy of it kept as "<name>O").
    void ConvertOldCfg();
    std::string LeerArchivoViejo(const std::filesystem::path& path) const;
    void TomarRegistroViejo(const std::string& record);
    void ValoresSinRegistroViejo();
    void ReemplazarArchivoViejo(const std::filesystem::path& path);
    void Guardar();                          // SaveCfg's work; throws q47::core::AppError
    // Every key into the profile file `path`; the error of the first key whose value cannot be stored
    // (messages name the file `nombre`). Throws q47::core::AppError when the file cannot be written.
    std::optional<QString> writeKeys(const std::string& path, const QString& nombre);

    TalvoCommon::IniFile& ini_;
    std::function<QDate()> today_;
    QString file_;
    QString lastError_;
};
