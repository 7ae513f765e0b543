#pragma once
// A temporary folder for a test, removed with everything in it when the object goes, whatever the
// names inside: Qt's own temporary folder cannot remove a name that is not UTF-8 and leaves it behind.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace q47::testing {

// A folder name written in Latin-1, whose bytes are not UTF-8.
inline const std::string kNombreLatin1 = "sueldos de mayo \xf1";

class CarpetaTemporal {
public:
    CarpetaTemporal()
    {
        char plantilla[] = "/tmp/q47-prueba-XXXXXX";
        if (::mkdtemp(plantilla))
            path_ = plantilla;
    }
    ~CarpetaTemporal()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace q47::testing
