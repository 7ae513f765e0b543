#pragma once
// A file's bytes read or written whole, for tests that compare files byte for byte. A file that
// cannot be read reads as empty.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace q47::testing {

inline std::string LeerArchivo(const std::filesystem::path& archivo)
{
    std::ifstream in(archivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace q47::testing
