/*
 * Turns an exported field's formula into its column heading, and loads a picture object's image
 * from a file.
 */
#include "platform/report/reportobject.h"

#include <QImageReader>

namespace q47::report {

QString FieldObject::column() const
{
    if (!column_.isEmpty())
        return column_;
    // "{TABLE.FIELD}" gives FIELD, "{@NAME}" gives NAME; anything else the object's name.
    const QString f = formula_.trimmed();
    // Only one braced term counts. "{A}+{B}" holds two "{", and "{.X}" has nothing before its dot,
    // so both fall to the object's name.
    if (f.startsWith(u'{') && f.endsWith(u'}') && f.count(u'{') == 1) {
        QString inner = f.mid(1, f.size() - 2);
        if (inner.startsWith(u'@'))
            return inner.mid(1);
        const qsizetype dot = inner.indexOf(u'.');
        if (dot > 0)
            return inner.mid(dot + 1);
    }
    return name();
}

bool PictureObject::setPicture(const QString& file)
{
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    picture_ = image;
    return true;
}

} // namespace q47::report
