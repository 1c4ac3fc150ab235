#pragma once
// A clickable link in a message; clicking hands its target (the shown text) to the host.

#include "LumBubbleLink.h"

class LumBubbleLinkLink : public LumBubbleLink {
public:
    explicit LumBubbleLinkLink(const QString& target);
    ~LumBubbleLinkLink() override;

    int type() const override;
    // The target.
    const QString& value() const override;

private:
    const QString targetValue;
};
