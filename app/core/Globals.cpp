/*
 * Defines the process-wide names and the single owner that sets and clears them. The constructor
 * registers itself in g_actual and empties everything; the setters replace the configuration, log
 * and database one at a time. Cerrar tears them down in a fixed order, recording each failure and
 * going on. The destructor calls Cerrar and unregisters the owner, so the names are empty again
 * after any exit from the owner's scope.
 */
#include "app/core/Globals.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"

std::string AppPath;
q47::dao::Database gDb;
q47::dao::Recordset gRs;
TReloj gReloj;
TRelojes gRelojes;
CCfgFile* gCfg = nullptr;
CLogger* gLog = nullptr;
std::string gUser;
std::string gPassword;

namespace q47::core {

namespace {

// The registered owner; constructing another one throws while this is set.
EstadoPrograma* g_actual = nullptr;

void VaciarNombres()
{
    AppPath.clear();
    gRelojes.fill(TReloj{});
    gReloj = TReloj{};
    gUser.clear();
    gPassword.clear();
}

// A batch still open is ended on its own, so that a commit that fails is told: closing would drop it
// without a word.
void CerrarBase()
{
    // The shared recordset is released before the database is closed.
    gRs = {};
    const char* contexto = "Error al cerrar la base de datos";
    if (gDb.isOpen())
        AnotarErrores(contexto, [] {
            if (gDb.inBatch())
                gDb.endBatch();
        });
    AnotarErrores(contexto, [] { gDb.close(); });
    // The handle is replaced even when closing failed, so gDb does not keep the old connection.
    gDb = {};
}

} // namespace

EstadoPrograma::EstadoPrograma()
{
    if (g_actual)
        throw AppError("Error interno: el estado del programa ya tiene quien lo maneje.");
    g_actual = this;
    gDb = {};
    gRs = {};
    gCfg = nullptr;
    gLog = nullptr;
    VaciarNombres();
}

EstadoPrograma::~EstadoPrograma()
{
    Cerrar();
    g_actual = nullptr;
}

EstadoPrograma* EstadoPrograma::Actual() { return g_actual; }

void EstadoPrograma::Carpeta(const std::string& carpeta)
{
    AppPath = CarpetaConBarra(carpeta);
}

CCfgFile& EstadoPrograma::Configuracion(TalvoCommon::IniFile& ini)
{
    // gCfg is cleared before the reset destroys the old object, so it never points at a freed
    // configuration, and it stays null if building the new one throws.
    gCfg = nullptr;
    cfg_ = std::make_unique<CCfgFile>(ini);
    gCfg = cfg_.get();
    return *cfg_;
}

CCfgFile& EstadoPrograma::LeerConfiguracion(TalvoCommon::IniFile& ini, const std::string& archivo)
{
    CCfgFile& cfg = Configuracion(ini);
    cfg.Init(TextoDeRuta(archivo));
    cfg.LoadCfg();
    return cfg;
}

CLogger& EstadoPrograma::AbrirLog(const QString& carpeta)
{
    // Same order as Configuracion: the pointer is cleared before the old log is replaced.
    gLog = nullptr;
    log_ = std::make_unique<CLogger>(carpeta);
    log_->initLog();
    gLog = log_.get();
    return *log_;
}

dao::Database& EstadoPrograma::AbrirBase(const std::string& archivo)
{
    gDb = dao::Database::open(archivo);
    return gDb;
}

void EstadoPrograma::Cerrar(Guardar guardar, const std::function<void()>& antesDeLiberar)
{
    CerrarBase();
    if (guardar == Guardar::Configuracion && cfg_)
        AnotarErrores("Error al grabar la configuración", [this] {
            if (!cfg_->SaveCfg())
                throw AppError(cfg_->lastError().toStdString());
        });
    if (antesDeLiberar)
        AnotarErrores("Error al terminar", antesDeLiberar);
    // Each raw pointer is cleared before its owner is destroyed.
    gCfg = nullptr;
    cfg_.reset();
    gLog = nullptr;
    log_.reset();
    VaciarNombres();
}

} // namespace q47::core
