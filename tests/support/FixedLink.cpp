/*
 * Carries its own copy of the text, which value() returns by reference.
 */
#include "FixedLink.h"

FixedLink::FixedLink(const QString& text)
    : text(text)
{
}

int FixedLink::type() const
{
    return LinkKind;
}

const QString& FixedLink::value() const
{
    return text;
}
