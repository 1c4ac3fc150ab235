#pragma once
// Plain text under the pointer: the text cursor, nothing to click.

#include "LumBubbleLink.h"

class LumBubbleTextLink : public LumBubbleLink {
public:
    LumBubbleTextLink();
    ~LumBubbleTextLink() override;

    int type() const override;
    // The empty value of the base.
    const QString& value() const override;
};
