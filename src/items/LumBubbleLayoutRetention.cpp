#include "LumBubbleLayoutRetention.h"

#include "ILumBubbleLayoutHolder.h"

#include <algorithm>

namespace {
// Most and least recently used ends of the list.
LumBubbleLayoutRetention* newest = nullptr;
LumBubbleLayoutRetention* oldest = nullptr;
int listedHolders = 0;
int holderCapacity = LumBubbleLayoutRetention::DefaultCapacity;
} // namespace

LumBubbleLayoutRetention::LumBubbleLayoutRetention(ILumBubbleLayoutHolder* holder)
    : holder(holder)
    , newer(nullptr)
    , older(nullptr)
{
}

LumBubbleLayoutRetention::~LumBubbleLayoutRetention()
{
    forget();
}

bool LumBubbleLayoutRetention::isListed() const
{
    // Every listed entry but the newest has a newer one.
    return newest == this || newer != nullptr;
}

void LumBubbleLayoutRetention::touch()
{
    if (newest == this)
        return;
    if (isListed())
        unlink();
    older = newest;
    newer = nullptr;
    if (newest)
        newest->newer = this;
    newest = this;
    if (!oldest)
        oldest = this;
    ++listedHolders;
    releaseBeyondCapacity();
}

void LumBubbleLayoutRetention::forget()
{
    if (isListed())
        unlink();
}

void LumBubbleLayoutRetention::unlink()
{
    if (newer)
        newer->older = older;
    else
        newest = older;
    if (older)
        older->newer = newer;
    else
        oldest = newer;
    newer = nullptr;
    older = nullptr;
    --listedHolders;
}

void LumBubbleLayoutRetention::releaseBeyondCapacity()
{
    // The newest entry is the caller's and is never released here.
    while (listedHolders > holderCapacity && oldest != newest) {
        LumBubbleLayoutRetention* victim = oldest;
        victim->unlink();
        victim->holder->releaseLayout();
    }
}

int LumBubbleLayoutRetention::capacity()
{
    return holderCapacity;
}

void LumBubbleLayoutRetention::setCapacity(int holders)
{
    holderCapacity = std::max(1, holders);
    while (listedHolders > holderCapacity) {
        LumBubbleLayoutRetention* victim = oldest;
        victim->unlink();
        victim->holder->releaseLayout();
    }
}

int LumBubbleLayoutRetention::listedCount()
{
    return listedHolders;
}
