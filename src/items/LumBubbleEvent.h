#pragma once
// An event line of the history: one plain text, left-aligned and wrapped to
// the history's width, inside a nine-grid background that spans the bounding
// rectangle of the laid-out text. Item coordinates throughout.

#include "ILumBubbleItem.h"

#include <QRectF>
#include <QString>

class QTextLayout;

class LumBubbleEvent : public ILumBubbleItem {
public:
    LumBubbleEvent(const QString& text, int textScale);
    ~LumBubbleEvent() override;

    LumBubbleEvent(const LumBubbleEvent&) = delete;
    LumBubbleEvent& operator=(const LumBubbleEvent&) = delete;

    int type() const override;
    int height() const override;
    int layout(int width) override;
    // The text, then the background over it; nothing before the first layout.
    void paint(QPainter* painter) override;

    // Where the background goes after the last layout; empty before it.
    QRectF backgroundRect() const;

private:
    int itemHeight;
    QString text;
    QTextLayout* textLayout;
};
