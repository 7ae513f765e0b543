#include "app/staff/lectura/BajarRegistros.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <QFileInfo>

#include <cstdlib>
#include <optional>

namespace q47::staff {

namespace {

constexpr const char* kSinLegajo = "XX";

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

QDate FechaArchivo(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() ? info.lastModified().date() : QDate();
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

    ArchivoTexto errores, backup;
    try {
        // 5. Tables.
        dao::Recordset emp = d.db->openRecordset("EMP");
        emp.setIndex("TRJ");
        dao::Recordset reg = d.db->openRecordset("REG");
        reg.setIndex("PPAL");
        dao::Batch lote(*d.db);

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

            emp.seek({f.tarjeta});
            const std::string legajo = emp.noMatch() ? std::string(kSinLegajo) : emp.get("EMPLEG").asText();
            reg.seek({f.tarjeta, f.dia, f.minutos, f.reloj, f.lector});
            if (reg.noMatch()) {
                reg.addNew();
                reg.set("REGTAR", f.tarjeta);
                reg.set("REGFEC", f.dia);
                reg.set("REGHOR", f.minutos);
                reg.set("REGREL", f.reloj);
                reg.set("REGLEC", f.lector);
                reg.set("REGLEG", legajo);
                reg.set("REGDWN", 1);
                reg.set("REGMNL", pFromFile ? 1 : 2);
                reg.update();
                Contador(d, 3, ++grabadas);
            }
            backup.Escribir(LineaBackup(f));
            if (erroneas > 0)
                errores.Escribir(LineaErrorAceptada(f));
        }

        // 9. End of the source; everything stored and written out before success is reported.
        Contador(d, 2, erroneas);
        oRdr.EndDownload();
        emp.close();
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
