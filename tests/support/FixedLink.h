#pragma once
// The link of a FixedBlock: a clickable link carrying the block's text, so a
// test can tell it from the base link an item makes when nothing is hit.

#include "LumBubbleLink.h"

class FixedLink : public LumBubbleLink {
public:
    explicit FixedLink(const QString& text);
    int type() const override;
    const QString& value() const override;

private:
    QString text;
};
