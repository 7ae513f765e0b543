#include "app/staff/lectura/BajarRegistros.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace q47::staff {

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

std::string Fecha(const QDate& d, const char* formato)
{
    return d.toString(QString::fromLatin1(formato)).toStdString();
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

void Log(const Descarga& d, const QString& linea)
{
    if (!d.log)
        return;
    try {
        d.log(linea);
    } catch (...) {
        // The log is kept on a best-effort basis.
    }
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

} // namespace

std::string NombreArchivoErrores(const QDate& hoy)
{
    return "ER" + Fecha(hoy, "ddMMyy") + ".TXT";
}

std::string NombreBackupReloj(const QDate& hoy)
{
    return "BF" + Fecha(hoy, "yyMMdd") + ".vlk";
}

std::string NombreBackupImportacion(const QDate& fecha)
{
    return "BK" + Fecha(fecha, "yyMMdd") + ".VLK";
}

bool EsDuplicado(std::int64_t minutos, int ventana)
{
    return std::llabs(minutos) * 1439 <= static_cast<std::int64_t>(ventana) * 1440;
}

std::int16_t BajarRegistros(clsReaderAbs& oRdr, bool pFromFile, const Descarga& d)
{
    using q47::ui::Icon;
    using q47::ui::Ui;

    // 1-2. Names of the files this run writes.
    const QDate fechaImportado = pFromFile ? FechaArchivo(oRdr.prFileName) : QDate();
    const QDate hoy = d.Ahora().date();
    const std::string nombreErrores = NombreArchivoErrores(hoy);

    // 3-4. The source.
    if (oRdr.StartDownLoad() != 0) {
        oRdr.EndDownload();
        return 1;
    }
    const int total = oRdr.prRecords;
    if (total == 0) {
        Ui::current().message("El reloj NO POSEE Registros", {}, Icon::Critical);
        oRdr.EndDownload();
        return 0;
    }

    const OrigenRegistro origen =
        pFromFile ? OrigenRegistro::Archivo : (d.modelo == 7 ? OrigenRegistro::RelojModelo7 : OrigenRegistro::Reloj);
    const std::string relojModelo7 = RelojModelo7(d.numero);
    const bool filtrarDuplicados = d.cfg->EliminarDuplicados != 0;
    const int ventana = d.cfg->DiferenciaDuplicado;
    const std::string sinLegajo = kSinLegajo;

    ArchivoTexto errores, backup;
    try {
        // 5. Tables: the card holders (read once), and REG on its index PPAL. The rows go in as one batch,
        // committed when the download ends, fails or is interrupted (a source holds at most
        // kMaxLineasArchivo records).
        const std::unordered_map<std::int32_t, std::string> legajos = Legajos(*d.db);
        dao::Recordset reg = d.db->openRecordset("REG");
        reg.setIndex("PPAL");
        dao::Batch lote(*d.db, kMaxLineasArchivo + 1);
        Guardadas guardadas(reg);
        const CamposREG campo(reg);

        // 6. Files.
        errores.Abrir(FileInFolder(d.appPath, nombreErrores));
        if (pFromFile)
            backup.Abrir(FileInFolder(oRdr.prPath, NombreBackupImportacion(fechaImportado)));
        else
            backup.Abrir(FileInFolder(d.appPath, NombreBackupReloj(hoy)));

        // 7-8. The records.
        int grabadas = 0, erroneas = 0;
        Contador(d, 3, 0);
        std::optional<UltimaFichada> ultima;
        for (int i = 1; i <= total; ++i) {
            if (!oRdr.ReceiveData()) {
                Log(d, QStringLiteral("Lectura: Error de timeout (registros: %1/%2)").arg(i).arg(total));
                errores.Soltar();
                backup.Soltar();
                return 1;
            }
            const Fichada f = LeerRegistro(oRdr.prRawRecord, origen, relojModelo7, pFromFile ? &oRdr.prCampos : nullptr);
            if (!f.valida) {
                errores.Escribir(f.lineaError);
                ++erroneas;
                continue;
            }
            const std::int64_t momento = Momento(f);
            if (filtrarDuplicados && ultima && ultima->tarjeta == f.tarjeta && ultima->lector == f.lector &&
                ultima->reloj == f.reloj && EsDuplicado(momento - ultima->momento, ventana))
                continue;
            ultima = UltimaFichada{f.tarjeta, f.lector, f.reloj, momento};

            const auto titular = legajos.find(f.tarjeta);
            const std::string& legajo = titular == legajos.end() ? sinLegajo : titular->second;
            if (!guardadas.Contiene(f)) {
                reg.addNew();
                reg.set(campo.REGTAR, f.tarjeta);
                reg.set(campo.REGFEC, f.dia);
                reg.set(campo.REGHOR, f.minutos);
                reg.set(campo.REGREL, f.reloj);
                reg.set(campo.REGLEC, f.lector);
                reg.set(campo.REGLEG, legajo);
                reg.set(campo.REGDWN, 1);
                reg.set(campo.REGMNL, pFromFile ? 1 : 2);
                reg.update();
                guardadas.Agregada(f);
                Contador(d, 3, ++grabadas);
            }
            backup.Escribir(LineaBackup(f));
            if (erroneas > 0)
                errores.Escribir(LineaErrorAceptada(f));
        }

        // 9. End of the source; everything stored and written out before success is reported.
        Contador(d, 2, erroneas);
        oRdr.EndDownload();
        reg.close();
        d.db->endBatch();
        errores.Cerrar();
        backup.Cerrar();

        // 10. Invalid records.
        if (erroneas > 0) {
            Ui::current().message("Se encontraron " + std::to_string(erroneas) + " fichadas erróneas.\nverifique el archivo " +
                                      nombreErrores + " para más información",
                                  "Error", Icon::Critical);
            Log(d, QStringLiteral("Registros con errores"));
        }
    } catch (const std::exception& e) {
        errores.Soltar();
        backup.Soltar();
        Ui::current().message(q47::core::DescripcionError(e), {}, Icon::Critical);
        return 1;
    }
    return 0;
}

} // namespace q47::staff
