#pragma once
// Process-wide state: one instance of each for the whole run, shared by every window and class.

#include "app/core/TReloj.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

#include <string>

class CCfgFile;
class CLogger;

// Program folder (the current directory at start-up), ending in "/".
extern std::string AppPath;
// The open main database "VORDAT.MDB".
extern q47::dao::Database gDb;
// One shared recordset variable.
extern q47::dao::Recordset gRs;
// Record buffer of the clock list and parameter block of the clock definition dialog
// (Estado: 1 add or confirmed, 2 edit, -1 cancelled; Programa: the program number edited).
extern TReloj gReloj;
// The clock list, slots 0..100 (slot 0 stays empty).
extern TRelojes gRelojes;
// The configuration object and the daily log (created by start-up, released at shut-down).
extern CCfgFile* gCfg;
extern CLogger* gLog;
// Login user name (30 characters) and password (20 characters), upper case, blank-padded.
extern std::string gUser;
extern std::string gPassword;
