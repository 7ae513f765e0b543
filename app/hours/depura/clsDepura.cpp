/*
 * Carries out the purge in steps that must run in order. Confirmar asks about each chosen kind and
 * checks the legajo. Borrar then deletes the old rows in one transaction, and Completar compacts
 * the main database and remakes the work database. Depurar finally moves the configured period
 * start to the chosen day. The form is the only state passed between the steps, and the questions
 * may clear its flags.
 */
#include "app/hours/depura/clsDepura.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/BuscarEmpleado.h"
#include "app/core/CCfgFile.h"
#include "app/core/DbSchema.h"
#include "app/core/Dias.h"
#include "app/hours/CompactarBase.h"
#include "platform/dao/maintenance.h"
#include "platform/dao/recordset.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <filesystem>

namespace q47::hours {

namespace {

// "Yes" is the default button, as for every confirmation of the maintenance windows.
bool Preguntar(const std::string& texto)
{
    // True only when the answer is Yes.
    return ui::Ui::current().message(texto, "Depuración", ui::Icon::Exclamation, ui::Buttons::YesNo,
                                      ui::Answer::Yes) == ui::Answer::Yes;
}

} // namespace

QStringList clsDepura::Legajos() const
{
    QStringList r;
    dao::Recordset rs = db_.openRecordset("SELECT EMPLEG AS C1 FROM EMP", dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        r << QString::fromStdString(rs["C1"].asText());
    return r;
}

bool clsDepura::Confirmar(FormDepura& form) const
{
    const std::string fecha = ui::Regional::current().formatDate(form.DT).toStdString();
    const std::string legajo = form.TxtLegajo.toStdString();
    const bool uno = !legajo.empty();
    // Each chosen kind is asked on its own. A No clears it in the form, so only what was confirmed
    // is deleted.
    if (form.CHKREGISTROS)
        form.CHKREGISTROS = Preguntar("Confirma eliminar los Registros anteriores a " + fecha +
                                      (uno ? " del Legajo " + legajo : std::string()));
    if (form.CHKTARJETAS)
        form.CHKTARJETAS = Preguntar("Confirma eliminar las tarjetas anteriores a " + fecha +
                                     (uno ? " del legajo " + legajo : std::string()));
    // Both kinds were unchosen or refused, so there is nothing to do, and the operator is told.
    if (!form.CHKREGISTROS && !form.CHKTARJETAS) {
        ui::Ui::current().beep();
        ui::Ui::current().message("Debe especificar la depuración de Registros y/o Tarjetas", {}, ui::Icon::Critical);
        return false;
    }
    // A named legajo must match an employee. The questions come first, so a wrong legajo is
    // reported only after them.
    return !uno || core::EmpleadoDeLegajo(db_, legajo, {"Error: Legajo Incorrecto", "Error", ui::Icon::Critical});
}

void clsDepura::Borrar(const FormDepura& form)
{
    // Rows strictly before the day are deleted, so the chosen day itself stays.
    const std::int32_t dia = NumeroDia(form.DT);
    const std::string legajo = form.TxtLegajo.toStdString();
    const bool uno = !legajo.empty();
    const auto borrar = [&](const char* tabla, const char* campoDia, const char* campoLegajo) {
        // For one legajo, the REG delete reads "DELETE FROM REG WHERE REGFEC<? AND REGLEG=?" with
        // the day number and the legajo as parameters; the legajo never enters the SQL text.
        std::string sql = std::string("DELETE FROM ") + tabla + " WHERE " + campoDia + "<?";
        std::vector<dao::Value> p{dia};
        if (uno) {
            sql += std::string(" AND ") + campoLegajo + "=?";
            p.emplace_back(legajo);
        }
        db_.execute(sql, p);
    };
    // Every delete or none.
    dao::Transaction tx(db_);
    if (form.CHKREGISTROS)
        borrar("REG", "REGFEC", "REGLEG");
    if (form.CHKTARJETAS) {
        // Processed days and their notes are always deleted together.
        borrar("AUREG", "XFEC", "LINK");
        borrar("DIARIO", "DIA_FEC", "DIA_LEG");
    }
    tx.commit();
}

void clsDepura::RehacerTrabajo()
{
    const std::string trabajo = FileInFolder(carpeta_, q47db::kWorkDb);
    const std::string plantilla = FileInFolder(carpeta_, q47db::kWorkTemplate);
    // A failure of either path becomes one AppError that names the work database, with the cause
    // below it.
    try {
        if (std::filesystem::exists(plantilla))
            dao::copyDatabaseFile(plantilla, trabajo);
        else
            q47db::WriteWorkTemplate(trabajo);   // the same empty layout, made here
    } catch (const std::exception& e) {
        throw core::AppError("Error: no se pudo preparar la base de trabajo " + std::string(q47db::kWorkDb) + ".\n" +
                             core::DescripcionError(e));
    }
}

// What follows the deletes: the compaction and the work database. Each failure is shown; false when
// any failed.
bool clsDepura::Completar()
{
    const bool compactada = core::MostrarErrores([&] { CompactarBase(db_, q47db::kPurgeTemp); },
                                                 {.prefijo = "Los datos se depuraron, pero no se pudo compactar la base de datos.\n"});
    // RehacerTrabajo runs before `compactada` is tested, so the work database is remade even when
    // the compaction failed.
    return core::MostrarErrores([&] { RehacerTrabajo(); }) && compactada;
}

ResultadoDepuracion clsDepura::Depurar(FormDepura& form, const std::function<void(const QString&)>& mensaje)
{
    // Trimmed and upper-cased here too, so the questions and the deletes use the same legajo
    // whoever filled the form.
    form.TxtLegajo = form.TxtLegajo.trimmed().toUpper();
    if (!Confirmar(form))
        return ResultadoDepuracion::NoHecha;

    mensaje(QStringLiteral("Procesando"));
    // A failed delete clears the progress text before the error shows and returns NoHecha, with
    // the period untouched.
    if (!core::MostrarErrores([&] { Borrar(form); }, {.antes = [&] { mensaje(QString()); }}))
        return ResultadoDepuracion::NoHecha;

    // The rows are gone from here on: what fails now is reported as such and the purge goes on.
    const bool completa = Completar();
    mensaje(QStringLiteral("Proceso Finalizado"));
    // The period start moves even when Completar failed, since the rows are already gone.
    cfg_.Desde = form.DT;
    return completa ? ResultadoDepuracion::Hecha : ResultadoDepuracion::Incompleta;
}

} // namespace q47::hours
