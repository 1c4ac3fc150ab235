#pragma once

#include "LumBubbleGlobal.h"

// What an embedded control sees of the widget that hosts it.
class LUMBUBBLE_EXPORT LumOleHostInterface {
public:
    virtual ~LumOleHostInterface();

    // The control changed its wanted size: lay the history out again.
    virtual void relayoutHost() = 0;
};
