#include "LumBubbleSharedStrings.h"

#include <QSet>

namespace {
// Never destroyed: messages may still be made while statics go at exit.
QSet<QString>& pool()
{
    static QSet<QString>* const strings = new QSet<QString>;
    return *strings;
}
} // namespace

QString LumBubbleSharedStrings::shared(const QString& s)
{
    // Nothing to share: the empty buffers are Qt's own.
    if (s.isEmpty())
        return s;
    QSet<QString>& strings = pool();
    const auto found = strings.constFind(s);
    if (found != strings.constEnd())
        return *found;
    if (strings.size() >= Limit)
        strings.clear();
    const QString exact(s.constData(), s.size());
    strings.insert(exact);
    return exact;
}

int LumBubbleSharedStrings::count()
{
    return pool().size();
}
