#pragma once
// The program's version as its windows show it.

#include <QString>

namespace q47::app {

struct Version {
    int major = 0, minor = 0, revision = 0;
};

// The version this program was built as.
Version VersionPrograma();

// The splash window's form: major, ".", then minor and revision one after the other (3.1.6: "3.16").
QString TextoVersionSplash(const Version& v);
// The About box's form: "Versión 3.1.6".
QString TextoVersionAbout(const Version& v);

} // namespace q47::app
