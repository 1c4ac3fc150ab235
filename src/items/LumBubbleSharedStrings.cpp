#include "LumBubbleSharedStrings.h"

#include <QSet>

namespace {
// Never destroyed: messages may still be made while statics go at exit.
QSet<QString>& pool()
{
    static QSet<QString>* const strings = new QSet<QString>;
    return *strings;
}

QSet<QString>& timePool()
{
    static QSet<QString>* const strings = new QSet<QString>;
    return *strings;
}

QString sharedIn(QSet<QString>& strings, int limit, const QString& s)
{
    // Nothing to share: the empty buffers are Qt's own.
    if (s.isEmpty())
        return s;
    const auto found = strings.constFind(s);
    if (found != strings.constEnd())
        return *found;
    if (strings.size() >= limit)
        strings.clear();
    const QString exact(s.constData(), s.size());
    strings.insert(exact);
    return exact;
}
} // namespace

QString LumBubbleSharedStrings::shared(const QString& s)
{
    return sharedIn(pool(), Limit, s);
}

int LumBubbleSharedStrings::count()
{
    return pool().size();
}

QString LumBubbleSharedStrings::sharedTime(const QString& s)
{
    return sharedIn(timePool(), TimeLimit, s);
}

int LumBubbleSharedStrings::timeCount()
{
    return timePool().size();
}
