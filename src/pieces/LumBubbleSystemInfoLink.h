#pragma once
// A link with a key in a system information item; clicking hands the key, not
// the shown text, to the host.

#include "LumBubbleLink.h"

class LumBubbleSystemInfoLink : public LumBubbleLink {
public:
    LumBubbleSystemInfoLink(const QString& text, const QString& key);
    ~LumBubbleSystemInfoLink() override;

    int type() const override;
    // The key.
    const QString& value() const override;

    const QString& text() const;

private:
    const QString shownText;
    const QString keyValue;
};
