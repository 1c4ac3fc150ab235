#pragma once
// An event line of the history: one plain text, left-aligned and wrapped to
// the history's width, inside a nine-grid background that spans the bounding
// rectangle of the laid-out text. Item coordinates throughout.
//
// The text is laid out again only for another width; while the item is not in
// use its text layout may be released and is then rebuilt on demand.

#include "ILumBubbleItem.h"
#include "ILumBubbleLayoutHolder.h"
#include "LumBubbleLayoutRetention.h"

#include <QRectF>
#include <QString>

class QTextLayout;

class LumBubbleEvent : public ILumBubbleItem, private ILumBubbleLayoutHolder {
public:
    LumBubbleEvent(const QString& text, int textScale);
    ~LumBubbleEvent() override;

    LumBubbleEvent(const LumBubbleEvent&) = delete;
    LumBubbleEvent& operator=(const LumBubbleEvent&) = delete;

    int type() const override;
    using ILumBubbleItem::copySelection;
    // Copies nothing.
    bool copySelection(LumBubbleCopyWriter& writer) override;
    QString plainText() const override;
    int height() const override;
    int layout(int width) override;
    // The text, then the background over it; nothing before the first layout.
    void paint(QPainter* painter) override;
    // The next layout lays the text out again, whatever the width.
    void restyle() override;
    // The text as given.
    QString searchText() const override;
    void searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                         std::vector<std::pair<int, QRect>>& rects) override;

    // Where the background goes after the last layout; empty before it.
    QRectF backgroundRect() const;

private:
    // Lays the text out at `width` into a new text layout.
    void layOutText(int width);
    // After a layout: the text layout, laid out again at the last width if
    // it was released, marked as used if it was kept.
    void restoreText();
    void releaseLayout() override;

    int itemHeight;
    QString text;
    QTextLayout* textLayout;
    // The width of the last layout, and whether there was one.
    int builtWidth;
    bool laidOut;
    // The style was read again since the last layout.
    bool styleChanged;
    QRectF background;
    LumBubbleLayoutRetention retention;
};
