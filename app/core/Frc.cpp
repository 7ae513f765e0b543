/*
 * Builds the program's one shared resource holder on the first request. Building it loads the Qt
 * resources, creates the clock control and profile-file components by their identities, checks
 * their concrete types and hooks the clock's waits to the UI event pump. Descargar destroys the
 * holder, and a later get builds a new one.
 */
#include "app/core/Frc.h"

#include "app/core/AppError.h"
#include "clocklink/RexalX.h"
#include "clocklink/VelkorTR.h"
#include "platform/ui/ui.h"
#include "sharedobj/IniFile.h"
#include "sharedobj/TalvoCommon.h"

#include <QtGlobal>

static void iniciarRecursos()
{
    Q_INIT_RESOURCE(q47core);
}

namespace q47::core {

namespace {
std::unique_ptr<Frc>& instancia()
{
    // A function-local static, so get, existe and Descargar all work on the same holder, which is
    // created only on demand.
    static std::unique_ptr<Frc> frc;
    return frc;
}
} // namespace

Frc& Frc::get()
{
    auto& frc = instancia();
    if (!frc)
        frc.reset(new Frc());
    return *frc;
}

bool Frc::existe()
{
    return instancia() != nullptr;
}

void Frc::Descargar()
{
    instancia().reset();
}

Frc::Frc() : hand_(Qt::PointingHandCursor)
{
    iniciarRecursos();
    tr_ = rexalx::CreateObject("REXALX.VelkorTR");
    ini_ = TalvoCommon::CreateObject("TalvoCommon.IniFile");
    if (!tr_ || !dynamic_cast<rexalx::VelkorTR*>(tr_.get()) || !ini_ ||
        !dynamic_cast<TalvoCommon::IniFile*>(ini_.get()))
        throw AppError("No se pudieron crear los componentes del programa (reloj y archivo de configuración).");
    // The clock control's waits keep the windows responsive: a cancel button and the progress of a
    // download are served while a recorder command runs.
    Tr().SetPump([] { q47::ui::Ui::current().pumpEvents(); });
    logo_ = QImage(QStringLiteral(":/q47/logo.png"));
    icon_ = QIcon(QStringLiteral(":/q47/icon.png"));
}

Frc::~Frc() = default;

rexalx::VelkorTR& Frc::Tr()
{
    // The constructor throws unless the object is this concrete type, so the downcast matches the
    // object held; the same holds for Ini.
    return *static_cast<rexalx::VelkorTR*>(tr_.get());
}

TalvoCommon::IniFile& Frc::Ini()
{
    return *static_cast<TalvoCommon::IniFile*>(ini_.get());
}

} // namespace q47::core
