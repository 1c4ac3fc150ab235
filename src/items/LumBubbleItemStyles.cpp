/*
 * Reloads the five style singletons one after another, then the control pieces' selection brush,
 * and empties the nine-grid cache last, when the message style has already taken up its new
 * images.
 */
#include "LumBubbleItemStyles.h"

#include "LumBubbleControlPiece.h"
#include "LumBubbleEventStyle.h"
#include "LumBubbleHintStyle.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleNineGridCache.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumBubbleTimeStyle.h"

void LumBubbleItemStyles::reload()
{
    LumBubbleMessageStyle::instance().reload();
    LumBubbleTimeStyle::instance().reload();
    LumBubbleEventStyle::instance().reload();
    LumBubbleHintStyle::instance().reload();
    LumBubbleSystemInfoStyle::instance().reload();
    LumBubbleControlPiece::reloadSelectionBrush();
    LumBubbleNineGridCache::clear();
}
