// Writes the two empty database templates "Q47BDA.Q47" and "Q47BDB.Q47" into the folder given.
#include "app/core/DbSchema.h"
#include "platform/dao/dao_error.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: mktemplates CARPETA\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    try {
        q47db::WriteMainTemplate(dir + q47db::kMainTemplate);
        q47db::WriteWorkTemplate(dir + q47db::kWorkTemplate);
    } catch (const q47::dao::DaoError& e) {
        std::fprintf(stderr, "mktemplates: %s\n", e.description().c_str());
        return 1;
    }
    return 0;
}
