/*
 * Answers with the picture kind and the path it copied when it was made.
 */
#include "LumBubbleImageLink.h"

LumBubbleImageLink::LumBubbleImageLink(const QString& path)
    : pathValue(path)
{
}

LumBubbleImageLink::~LumBubbleImageLink() = default;

int LumBubbleImageLink::type() const
{
    return ImageKind;
}

const QString& LumBubbleImageLink::value() const
{
    return pathValue;
}
