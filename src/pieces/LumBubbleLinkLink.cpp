/*
 * Answers with the link kind and the target it copied when it was made.
 */
#include "LumBubbleLinkLink.h"

LumBubbleLinkLink::LumBubbleLinkLink(const QString& target)
    : targetValue(target)
{
}

LumBubbleLinkLink::~LumBubbleLinkLink() = default;

int LumBubbleLinkLink::type() const
{
    return LinkKind;
}

const QString& LumBubbleLinkLink::value() const
{
    return targetValue;
}
