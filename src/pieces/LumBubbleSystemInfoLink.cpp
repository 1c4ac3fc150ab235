/*
 * Keeps the shown text and the key apart: value(), the base's virtual call, gives the key, while
 * text() gives the wording.
 */
#include "LumBubbleSystemInfoLink.h"

LumBubbleSystemInfoLink::LumBubbleSystemInfoLink(const QString& text, const QString& key)
    : shownText(text)
    , keyValue(key)
{
}

LumBubbleSystemInfoLink::~LumBubbleSystemInfoLink() = default;

int LumBubbleSystemInfoLink::type() const
{
    return SystemInfoKind;
}

const QString& LumBubbleSystemInfoLink::value() const
{
    return keyValue;
}

const QString& LumBubbleSystemInfoLink::text() const
{
    return shownText;
}
