#include "app/core/Globals.h"

std::string AppPath;
q47::dao::Database gDb;
q47::dao::Recordset gRs;
TReloj gReloj;
TRelojes gRelojes;
CCfgFile* gCfg = nullptr;
CLogger* gLog = nullptr;
std::string gUser;
std::string gPassword;
