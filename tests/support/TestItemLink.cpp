/*
 * Keeps the kind and text it was built with; value() refers into the link, so it must not outlive
 * it.
 */
#include "TestItemLink.h"

namespace lumtest {

TestItemLink::TestItemLink(int kind, const QString& value)
    : kind(kind)
    , text(value)
{
}

int TestItemLink::type() const
{
    return kind;
}

const QString& TestItemLink::value() const
{
    return text;
}

} // namespace lumtest
