/*
 * Reads the program's version from the build-time text Q47_VERSION and formats it two ways, one
 * for the splash window and one for the About box.
 */
#include "app/main/acerca/Version.h"

#include <QStringList>

namespace q47::app {

Version VersionPrograma()
{
    // A part missing from the text gives an empty string, and its toInt is 0. A build text of
    // "3.1" therefore gives major 3, minor 1 and revision 0.
    const QStringList partes = QStringLiteral(Q47_VERSION).split('.');
    Version v;
    v.major = partes.value(0).toInt();
    v.minor = partes.value(1).toInt();
    v.revision = partes.value(2).toInt();
    return v;
}

QString TextoVersionSplash(const Version& v)
{
    // Minor and revision are joined with no dot between them, so version 3.1.6 gives "3.16" and
    // 3.12.0 gives "3.120".
    return QString::number(v.major) + '.' + QString::number(v.minor) + QString::number(v.revision);
}

QString TextoVersionAbout(const Version& v)
{
    return QStringLiteral("Versión %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace q47::app
