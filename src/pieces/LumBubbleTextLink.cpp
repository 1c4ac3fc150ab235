/*
 * Answers with the text kind and the base's shared empty string.
 */
#include "LumBubbleTextLink.h"

LumBubbleTextLink::LumBubbleTextLink() = default;

LumBubbleTextLink::~LumBubbleTextLink() = default;

int LumBubbleTextLink::type() const
{
    return TextKind;
}

const QString& LumBubbleTextLink::value() const
{
    return emptyValue();
}
