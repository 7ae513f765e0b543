#pragma once
// The program's hidden resources: one object, created on first use and released at shut-down, that
// owns the shared clock control `Tr` (all recorder traffic goes through it), the shared profile-file
// object `Ini` (the configuration reads and writes through it), the built-in report logo, the hand
// cursor of link labels and the program icon.

#include <QCursor>
#include <QIcon>
#include <QImage>

#include <memory>

namespace q47::component {
class Dispatch;
}
namespace rexalx {
class VelkorTR;
}
namespace TalvoCommon {
class IniFile;
}

namespace q47::core {

class Frc {
public:
    // The one instance, created at the first call (after Descargar, a new one).
    static Frc& get();
    // True while an instance exists.
    static bool existe();
    // Shut-down: releases the clock control and the profile-file object.
    static void Descargar();

    rexalx::VelkorTR& Tr();
    TalvoCommon::IniFile& Ini();
    const QImage& ImgLogo() const { return logo_; }
    const QCursor& hand() const { return hand_; }
    const QIcon& icon() const { return icon_; }

    ~Frc();

private:
    Frc();

    // Both components are created by their identity, as a late-bound host would.
    std::unique_ptr<q47::component::Dispatch> tr_;
    std::unique_ptr<q47::component::Dispatch> ini_;
    QImage logo_;
    QCursor hand_;
    QIcon icon_;
};

} // namespace q47::core
