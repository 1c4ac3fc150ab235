#include "LumBubbleStyleNotifier.h"

#include "LumBubbleItemStyles.h"

LumBubbleStyleNotifier& LumBubbleStyleNotifier::instance()
{
    // Never destroyed: widgets that outlive static destruction at exit still
    // disconnect from it.
    static LumBubbleStyleNotifier* const notifier = new LumBubbleStyleNotifier;
    return *notifier;
}

void LumBubbleStyleNotifier::reload()
{
    LumBubbleItemStyles::reload();
    emit instance().onStyleReloaded();
}
