/*
 * Gives a new info its defaults: bubble on, user id zero.
 */
#include "LumBubbleInfo.h"

LumBubbleInfo::LumBubbleInfo()
    : hasBubble(true)
    , hideAvatar(false)
    , isSelf(false)
    , userId(0)
{
}
