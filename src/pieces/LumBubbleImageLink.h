#pragma once
// A picture under the pointer: the pointing hand, but no click.

#include "LumBubbleLink.h"

class LumBubbleImageLink : public LumBubbleLink {
public:
    explicit LumBubbleImageLink(const QString& path);
    ~LumBubbleImageLink() override;

    int type() const override;
    // The path.
    const QString& value() const override;

private:
    const QString pathValue;
};
