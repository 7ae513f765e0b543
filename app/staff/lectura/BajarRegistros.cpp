#include "app/staff/lectura/BajarRegistros.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/OrigenFichada.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "platform/dao/dao.h"
#include "platform/text/syserror.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>
#include <utility>

namespace q47::staff {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSinLegajo = "XX";

// Legajo of each card: the employee a seek on the index TRJ finds (the first in index order).
std::unordered_map<std::int32_t, std::string> Legajos(dao::Database& db)
{
    std::unordered_map<std::int32_t, std::string> legajos;
    dao::Recordset emp = db.openRecordset("EMP");
    emp.setIndex("TRJ");
    for (; !emp.eof(); emp.moveNext()) {
        const dao::Value tarjeta = emp.get("EMPTRJ");
        if (!tarjeta.isNull())
            legajos.emplace(static_cast<std::int32_t>(tarjeta.asInt()), emp.get("EMPLEG").asText());
    }
    return legajos;
}

// The punch a repeated one is compared with.
struct UltimaFichada {
    std::int32_t tarjeta = 0;
    std::string lector, reloj;
    std::int64_t momento = 0;   // minutes since a fixed day
};

std::int64_t Momento(const Fichada& f)
{
    const QDate d(f.dia / 10000, f.dia / 100 % 100, f.dia % 100);
    return d.toJulianDay() * 1440 + f.minutos;
}

void Contador(const Descarga& d, int i, int v)
{
    if (d.contador)
        d.contador(i, v);
}

// A failure that a download reports elsewhere, or that does not make it fail: to the day's log, or to
// standard error when there is none.
void RegistrarFalla(const Descarga& d, const std::string& linea)
{
    if (d.log)
        d.log(QString::fromStdString(linea));
    else
        std::fprintf(stderr, "%s\n", linea.c_str());
}

// A failure that ends the download: shown, and written to the day's log with its cause (one line: the
// causes of several files follow each other).
void Fallo(const Descarga& d, const std::exception& e)
{
    q47::core::MostrarError(e);
    d.Registrar(QString::fromStdString("Lectura: " + q47::core::DescripcionError(e)).replace(QLatin1Char('\n'), QStringLiteral("; ")));
}

// After a successful import the file goes; a file that stays is a notice, not a failure. True when it
// is gone.
bool BorrarImportado(const std::string& archivo)
{
    std::error_code ec;
    if (fs::remove(archivo, ec) || !ec)   // removed, or already gone
        return true;
    q47::ui::Ui::current().message("No se pudo borrar el archivo importado " + RutaParaMostrar(archivo) + " (" +
                                       q47::text::systemErrorText(ec) + ")",
                                   {}, q47::ui::Icon::Exclamation);
    return false;
}

// Positions of the fields of REG in its recordset.
struct CamposREG {
    explicit CamposREG(const dao::Recordset& reg)
        : REGTAR(Indice(reg, "REGTAR")), REGHOR(Indice(reg, "REGHOR")), REGFEC(Indice(reg, "REGFEC")),
          REGREL(Indice(reg, "REGREL")), REGLEC(Indice(reg, "REGLEC")), REGDWN(Indice(reg, "REGDWN")),
          REGLEG(Indice(reg, "REGLEG")), REGMNL(Indice(reg, "REGMNL"))
    {
    }
    static int Indice(const dao::Recordset& reg, const char* nombre)
    {
        const int i = reg.fieldIndex(nombre);
        if (i < 0)
            throw q47::core::AppError(std::string("Error: falta el campo ") + nombre + " en la tabla REG");
        return i;
    }
    int REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL;
};

// Whether REG holds a punch already, asked of the index PPAL (card, day, time, clock, reader). A punch
// later than the latest day and time its card holds cannot be stored yet: only the first punch of
// each card, and those not later than what the card holds, need a look into the table. The batch keeps
// other writers out while the download runs.
class Guardadas {
public:
    explicit Guardadas(dao::Recordset& reg) : reg_(reg) {}

    bool Contiene(const Fichada& f)
    {
        auto it = ultima_.find(f.tarjeta);
        if (it == ultima_.end())
            it = ultima_.emplace(f.tarjeta, Ultima(f.tarjeta)).first;
        if (std::make_pair<std::int64_t, std::int64_t>(f.dia, f.minutos) > it->second)
            return false;
        reg_.seek({f.tarjeta, f.dia, f.minutos, f.reloj, f.lector});
        return !reg_.noMatch();
    }

    void Agregada(const Fichada& f)
    {
        auto& ultima = ultima_[f.tarjeta];
        ultima = std::max(ultima, std::make_pair<std::int64_t, std::int64_t>(f.dia, f.minutos));
    }

private:
    using Momento = std::pair<std::int64_t, std::int64_t>;   // day, time
    static constexpr std::int64_t kNinguno = std::numeric_limits<std::int64_t>::min();

    // The day and time of the card's last punch in index order; fields never written sort first.
    Momento Ultima(std::int32_t tarjeta)
    {
        reg_.findLast({{"REGTAR", tarjeta}});
        if (reg_.noMatch())
            return {kNinguno, kNinguno};
        const dao::Value dia = reg_.get("REGFEC"), minutos = reg_.get("REGHOR");
        return {dia.isNull() ? kNinguno : dia.asInt(), dia.isNull() || minutos.isNull() ? kNinguno : minutos.asInt()};
    }

    dao::Recordset& reg_;
    std::unordered_map<std::int32_t, Momento> ultima_;
};

// REG on its index PPAL and the card holders (EMP is read first, by its index LEG's rows).
struct Tablas {
    explicit Tablas(dao::Database& db) : legajos(Legajos(db)), reg(AbrirREG(db)), guardadas(reg), campo(reg) {}
    static dao::Recordset AbrirREG(dao::Database& db)
    {
        dao::Recordset reg = db.openRecordset("REG");
        reg.setIndex("PPAL");
        return reg;
    }
    std::unordered_map<std::int32_t, std::string> legajos;
    dao::Recordset reg;
    Guardadas guardadas;
    CamposREG campo;
};

// The lines a download writes, kept until the punches they name are committed: a backup or error
// file never names a punch that the database may not hold.
class LineasPendientes {
public:
    void Invalida(std::string lineaError) { lineas_.push_back({std::move(lineaError), {}}); }
    void Aceptada(const Fichada& f, bool tambienError)
    {
        lineas_.push_back({tambienError ? LineaErrorAceptada(f) : std::string(), LineaBackup(f)});
    }
    // Hands every line to its file, once.
    void Escribir(ArchivoTexto& errores, ArchivoTexto& backup)
    {
        std::vector<Lineas> lineas = std::move(lineas_);
        lineas_.clear();
        for (const Lineas& l : lineas) {
            if (!l.backup.empty())
                backup.Escribir(l.backup);
            if (!l.error.empty())
                errores.Escribir(l.error);
        }
    }

private:
    struct Lineas {
        std::string error, backup;
    };
    std::vector<Lineas> lineas_;
};

} // namespace

bool EsDuplicado(std::int64_t minutos, int ventana)
{
    return std::llabs(minutos) * 1439 <= static_cast<std::int64_t>(ventana) * 1440;
}

namespace {

// One run of BajarRegistros once its source offers records (steps 5 to 11).
class Bajada {
public:
    Bajada(clsReaderAbs& oRdr, bool pFromFile, const Descarga& d, std::string nombreErrores, std::string backup)
        : oRdr_(oRdr), pFromFile_(pFromFile), d_(d), nombreErrores_(std::move(nombreErrores)), nombreBackup_(std::move(backup)),
          origen_(pFromFile ? OrigenRegistro::Archivo
                            : (d.modelo == 7 ? OrigenRegistro::RelojModelo7 : OrigenRegistro::Reloj)),
          relojModelo7_(RelojModelo7(d.numero)), filtrar_(d.cfg->EliminarDuplicados != 0), ventana_(d.cfg->DiferenciaDuplicado),
          total_(oRdr.prRecords)
    {
    }

    std::int16_t Correr();

private:
    void AbrirArchivos();
    bool Registro(Tablas& t);
    bool Duplicado(const Fichada& f);
    void Guardar(Tablas& t, const Fichada& f);
    // The batch is committed; then, and only then, the lines of its punches go to the files. At the end
    // of an import (`fin`), the imported file goes with them.
    void Confirmar(Tablas& t, bool fin);
    void Deshacer(NotaLectura& nota);

    clsReaderAbs& oRdr_;
    const bool pFromFile_;
    const Descarga& d_;
    const std::string nombreErrores_, nombreBackup_;
    const OrigenRegistro origen_;
    const std::string relojModelo7_;
    const bool filtrar_;
    const int ventana_;
    const int total_;
    ArchivoTexto errores_, backup_;
    LineasPendientes pendientes_;
    std::optional<UltimaFichada> ultima_;
    int grabadas_ = 0, erroneas_ = 0;
};

std::int16_t Bajada::Correr()
{
    using q47::ui::Icon;
    try {
        // 5. Tables. The rows go in as one batch (a source holds at most kMaxLineasArchivo records), which
        // Confirmar ends; should a failure come first, the guard commits what was stored before it.
        Tablas t(*d_.db);
        dao::Batch lote(*d_.db, kMaxLineasArchivo + 1);

        // 6-8. Files and records.
        AbrirArchivos();
        Contador(d_, 3, 0);
        for (int i = 1; i <= total_; ++i) {
            if (!Registro(t)) {
                d_.Registrar(QStringLiteral("Lectura: Error de timeout (registros: %1/%2)").arg(i).arg(total_));
                Confirmar(t, false);
                return 1;
            }
        }

        // 9. End of the source; everything stored and written out before success is reported.
        Contador(d_, 2, erroneas_);
        oRdr_.EndDownload();
        Confirmar(t, true);

        // 10. Invalid records.
        if (erroneas_ > 0) {
            q47::ui::Ui::current().message("Se encontraron " + std::to_string(erroneas_) +
                                               " fichadas erróneas.\nverifique el archivo " + nombreErrores_ +
                                               " para más información",
                                           "Error", Icon::Critical);
            d_.Registrar(QStringLiteral("Registros con errores"));
        }
    } catch (const std::exception& e) {
        // Lines not written yet are dropped: whether their punches were stored cannot be told here.
        errores_.Soltar();
        backup_.Soltar();
        Fallo(d_, e);
        return 1;
    }
    return 0;
}

void Bajada::AbrirArchivos()
{
    const auto abrir = [this](ArchivoTexto& archivo, const std::string& path) {
        const std::string cortada = archivo.Abrir(path);
        if (!cortada.empty())
            d_.Registrar(QString::fromStdString("Lectura: se quitó la línea incompleta \"" + Utf8(cortada) + "\" del final de " +
                                           RutaParaMostrar(path)));
    };
    abrir(errores_, FileInFolder(d_.appPath, nombreErrores_));
    abrir(backup_, FileInFolder(pFromFile_ ? oRdr_.prPath : d_.appPath, nombreBackup_));
}

// Step 8 for one record; false when the source delivered none.
bool Bajada::Registro(Tablas& t)
{
    if (!oRdr_.ReceiveData())
        return false;
    const Fichada f = LeerRegistro(oRdr_.prRawRecord, origen_, relojModelo7_, pFromFile_ ? &oRdr_.prCampos : nullptr);
    if (!f.valida) {
        pendientes_.Invalida(f.lineaError);
        ++erroneas_;
        return true;
    }
    if (Duplicado(f))
        return true;
    if (!t.guardadas.Contiene(f))
        Guardar(t, f);
    pendientes_.Aceptada(f, erroneas_ > 0);
    return true;
}

// A repeated punch of the last kept one's card, reader and clock within the window is dropped; any other
// becomes the last kept punch.
bool Bajada::Duplicado(const Fichada& f)
{
    const std::int64_t momento = Momento(f);
    if (filtrar_ && ultima_ && ultima_->tarjeta == f.tarjeta && ultima_->lector == f.lector && ultima_->reloj == f.reloj &&
        EsDuplicado(momento - ultima_->momento, ventana_))
        return true;
    ultima_ = UltimaFichada{f.tarjeta, f.lector, f.reloj, momento};
    return false;
}

void Bajada::Guardar(Tablas& t, const Fichada& f)
{
    static const std::string sinLegajo = kSinLegajo;
    const auto titular = t.legajos.find(f.tarjeta);
    dao::Recordset& reg = t.reg;
    reg.addNew();
    reg.set(t.campo.REGTAR, f.tarjeta);
    reg.set(t.campo.REGFEC, f.dia);
    reg.set(t.campo.REGHOR, f.minutos);
    reg.set(t.campo.REGREL, f.reloj);
    reg.set(t.campo.REGLEC, f.lector);
    reg.set(t.campo.REGLEG, titular == t.legajos.end() ? sinLegajo : titular->second);
    reg.set(t.campo.REGDWN, 1);
    reg.set(t.campo.REGMNL, core::CodigoOrigen(pFromFile_ ? core::OrigenFichada::Archivo : core::OrigenFichada::Reloj));
    reg.update();
    t.guardadas.Agregada(f);
    Contador(d_, 3, ++grabadas_);
}

void Bajada::Confirmar(Tablas& t, bool fin)
{
    t.reg.close();
    d_.db->endBatch();
    // The punches are committed. Their lines go to the files under a note that takes them back until
    // every file holds them on the disk; a failure of the note itself comes before any line. The
    // deletion of an imported file confirms them as well as the note's removal does.
    const std::string importado = pFromFile_ ? oRdr_.prFileName : std::string();
    NotaLectura nota(FileInFolder(d_.appPath, kNotaLectura));
    nota.Escribir({{errores_.path(), errores_.Tamano()}, {backup_.path(), backup_.Tamano()}}, importado, fin);
    try {
        pendientes_.Escribir(errores_, backup_);
        errores_.Cerrar();
        backup_.Cerrar();
    } catch (const std::exception&) {
        errores_.Soltar();
        backup_.Soltar();
        Deshacer(nota);
        throw;
    }
    const bool borrado = fin && !importado.empty() && BorrarImportado(importado);
    try {
        if (const std::optional<std::string> aviso = nota.Quitar())
            RegistrarFalla(d_, "Lectura: " + *aviso);
    } catch (const std::exception& e) {
        if (!borrado) {
            Deshacer(nota);
            throw;
        }
        // The imported file is gone: the lines stay, and the next download removes the note.
        RegistrarFalla(d_, "Lectura: " + q47::core::DescripcionError(e) + "; se quitará al comenzar la próxima lectura");
    }
}

// The appends of a download that failed are taken back; should the disk refuse that too, the note stays
// and the next download's start takes them back.
void Bajada::Deshacer(NotaLectura& nota)
{
    try {
        if (const std::optional<std::string> aviso = nota.Deshacer())
            RegistrarFalla(d_, "Lectura: " + *aviso);
    } catch (const std::exception& e) {
        RegistrarFalla(d_, "Lectura: " + q47::core::DescripcionError(e) +
                               "; se deshará al comenzar la próxima lectura");
    }
}

// What an earlier download appended without confirming it (it was killed, or its undo failed) is
// taken back before anything else; false, the error shown, when that cannot be done.
bool DeshacerLecturaAnterior(const Descarga& d)
{
    try {
        if (const std::optional<std::string> hecho = NotaLectura::AplicarPendiente(FileInFolder(d.appPath, kNotaLectura)))
            d.Registrar(QString::fromStdString(*hecho));
        return true;
    } catch (const std::exception& e) {
        Fallo(d, e);
        return false;
    }
}

} // namespace

std::int16_t BajarRegistros(clsReaderAbs& oRdr, bool pFromFile, const Descarga& d)
{
    if (!DeshacerLecturaAnterior(d))
        return 1;

    // 1-2. Names of the files this run reads and writes.
    if (pFromFile)
        oRdr.prFileName = ArchivoALeer(oRdr.prFileName);
    const QDate hoy = d.Ahora().date();
    const std::string backup = pFromFile ? NombreBackupImportacion(FechaArchivo(oRdr.prFileName)) : NombreBackupReloj(hoy);

    // 3-4. The source.
    oRdr.prCausa.clear();
    if (oRdr.StartDownLoad() != 0) {
        oRdr.EndDownload();
        return 1;
    }
    if (oRdr.prRecords == 0) {
        q47::ui::Ui::current().message("El reloj NO POSEE Registros", {}, q47::ui::Icon::Critical);
        oRdr.EndDownload();
        if (pFromFile)
            BorrarImportado(oRdr.prFileName);
        return 0;
    }
    return Bajada(oRdr, pFromFile, d, NombreArchivoErrores(hoy), backup).Correr();
}

} // namespace q47::staff
