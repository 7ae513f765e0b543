#include "app/staff/lectura/Lectura.h"

#include "app/core/AppFiles.h"
#include "app/core/ArchivosPropios.h"
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "clocklink/VelkorTR.h"
#include "platform/text/names.h"
#include "platform/ui/ui.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace q47::staff {

namespace {

bool MismoArchivo(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

} // namespace

Lectura::Lectura(Descarga descarga, rexalx::VelkorTR* tr) : d_(std::move(descarga)), tr_(tr)
{
    d_.contador = [this](int i, int v) {
        form.LblC[static_cast<std::size_t>(i)] = v;
        if (onContador)
            onContador(i);
    };
}

Lectura::~Lectura() = default;

void Lectura::Cargar()
{
    form.ChkEliminarDuplicados = d_.cfg->EliminarDuplicados != 0;
    leyendo_ = 0;
    Estado();
}

void Lectura::Estado()
{
    if (onEstado)
        onEstado();
}

void Lectura::Inactivo()
{
    form.ConfLeer = "&Aceptar";
    form.CancLeerHabilitado = true;
    leyendo_ = 0;
    oRdr_.reset();
    Estado();
}

// What an import may not read: it would read, append to and then delete it. Backup files are refused
// by name, and so is the backup file this import would write; of the program's other files (its
// databases, configuration, logs, ... core::ArchivoDelPrograma), clock backup and error files of
// earlier days may be read back, today's error file not.
bool Lectura::Rechazar(const std::string& archivo, const std::string& carpeta)
{
    using core::ClaseArchivo;
    using q47::ui::Icon;
    const std::string nombre = fs::path(archivo).filename().string();
    const std::optional<core::ArchivoPropio> propio = core::ArchivoDelPrograma(d_.appPath, archivo);
    const auto es = [&propio](ClaseArchivo clase) { return propio && propio->clase == clase; };
    std::string mensaje;
    if ((nombre.size() >= 2 && q47::text::sameAsciiName(nombre.substr(0, 2), "BK")) || es(ClaseArchivo::BackupImportacion) ||
        MismoArchivo(archivo, FileInFolder(carpeta, NombreBackupImportacion(FechaArchivo(archivo)))))
        mensaje = "No se puede leer un archivo de backup";
    else if (es(ClaseArchivo::ErroresLectura) && q47::text::sameAsciiName(propio->nombre, NombreArchivoErrores(d_.Ahora().date())))
        mensaje = "No se puede leer el archivo de errores de la lectura";
    else if (es(ClaseArchivo::Estado))
        mensaje = "No se puede leer " + propio->Descripcion();
    if (mensaje.empty())
        return false;
    q47::ui::Ui::current().message(mensaje, {}, Icon::Critical);
    return true;
}

// Step 2: a new record source, the accept button turned into the cancel button.
void Lectura::Iniciar()
{
    d_.cfg->EliminarDuplicados = form.ChkEliminarDuplicados ? 1 : 0;
    oRdr_ = std::make_unique<clsReaderAbs>(tr_, *d_.cfg, d_.log);
    oRdr_->EvDownload = [this](int total, int actual) {
        form.LblC[0] = total;
        form.LblC[1] = actual;
        if (onContador) {
            onContador(0);
            onContador(1);
        }
    };
    if (tr_)
        tr_->setCancelActivity(false);
    form.ConfLeer = "&Cancelar";
    form.CancLeerHabilitado = false;
    leyendo_ = 1;
    Estado();
}

ResultadoLectura Lectura::ConfLeer_Click(const std::optional<std::string>& archivo)
{
    if (leyendo_) {
        if (oRdr_)
            oRdr_->Cancelar();
        else if (tr_)
            tr_->setCancelActivity(true);
        form.ConfLeer = "&Aceptar";
        Estado();
        return ResultadoLectura::PedidoCancelar;
    }

    Iniciar();
    const bool desdeArchivo = form.ChkArchivo;
    std::int16_t r;
    if (desdeArchivo) {
        ResultadoLectura sinLeer = ResultadoLectura::Inactiva;
        const std::optional<std::int16_t> importada = Importar(archivo, sinLeer);
        if (!importada)
            return sinLeer;
        r = *importada;
    } else {
        oRdr_->prFromFile = false;
        q47::ui::BusyPointer ocupado;
        r = BajarRegistros(*oRdr_, false, d_);
    }

    const std::string causa = oRdr_->prCausa;
    oRdr_.reset();
    leyendo_ = 0;
    form.ConfLeerHabilitado = false;
    form.CancLeerHabilitado = true;
    if (r != 0) {
        Estado();
        MostrarFalla(desdeArchivo, causa);
        return ResultadoLectura::Fallida;
    }
    form.ConfLeer = "&Aceptar";
    if (tr_)
        tr_->setCancelActivity(false);
    Estado();
    return ResultadoLectura::Hecha;
}

// Step 3: the chosen file is imported unless there is none or it may not be read; then nothing runs
// and `r` says why.
std::optional<std::int16_t> Lectura::Importar(const std::optional<std::string>& elegido, ResultadoLectura& r)
{
    // The one name that is checked, read, dated and deleted.
    const std::string archivo = elegido ? ArchivoALeer(*elegido) : std::string();
    if (NoExiste(archivo)) {
        Inactivo();
        r = ResultadoLectura::Inactiva;
        return std::nullopt;
    }
    const std::string padre = fs::path(archivo).parent_path().string();
    const std::string carpeta = CarpetaConBarra(padre.empty() ? d_.appPath : padre);
    oRdr_->prFromFile = true;
    oRdr_->prFileName = archivo;
    oRdr_->prPath = carpeta;
    if (Rechazar(archivo, carpeta)) {
        Inactivo();
        r = ResultadoLectura::Rechazada;
        return std::nullopt;
    }
    q47::ui::BusyPointer ocupado;
    return BajarRegistros(*oRdr_, true, d_);
}

// The window's failure message, with the source's cause on a line of its own (also in the day's log).
void Lectura::MostrarFalla(bool desdeArchivo, const std::string& causa)
{
    std::string mensaje = desdeArchivo ? "No se pudo leer el archivo" : "Error: No se pudieron bajar los registros";
    if (!causa.empty()) {
        d_.Registrar(QString::fromStdString("Lectura: " + causa));
        mensaje += "\n" + causa;
    }
    q47::ui::Ui::current().message(mensaje, {}, q47::ui::Icon::Critical);
}

} // namespace q47::staff
