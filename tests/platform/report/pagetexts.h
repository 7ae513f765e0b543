#pragma once
// The texts a laid-out page prints, in drawing order.

#include "platform/report/pagemodel.h"

#include <QStringList>

namespace q47::report::test {

inline QStringList texts(const Page& page)
{
    QStringList out;
    for (const DrawItem& item : page.items)
        if (const auto* t = std::get_if<DrawText>(&item))
            out << t->text;
    return out;
}

} // namespace q47::report::test
