#pragma once
// A hint of the history: one plain text, every line centred in the history's
// width, inside a nine-grid background fitted tightly around the widest line.
// Item coordinates throughout.
//
// The text is laid out again only for another width; while the item is not in
// use its text layout may be released and is then rebuilt on demand.

#include "ILumBubbleItem.h"
#include "ILumBubbleLayoutHolder.h"
#include "LumBubbleLayoutRetention.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QTextLayout;

class LumBubbleHint : public ILumBubbleItem, private ILumBubbleLayoutHolder {
public:
    LumBubbleHint(const QString& text, int textScale);
    ~LumBubbleHint() override;

    LumBubbleHint(const LumBubbleHint&) = delete;
    LumBubbleHint& operator=(const LumBubbleHint&) = delete;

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
    int itemHeight;
    int textWidth;
    int textHeight;
    QString text;
    QTextLayout* textLayout;
    // Top-left corner of the block of text lines: where the widest line starts.
    QPointF textOrigin;
    // The width of the last layout, and whether there was one.
    int builtWidth;
    bool laidOut;
    // The style was read again since the last layout.
    bool styleChanged;
    LumBubbleLayoutRetention retention;

    // Lays the text out at `width` into a new text layout.
    void layOutText(int width);
    // After a layout: the text layout, laid out again at the last width if
    // it was released, marked as used if it was kept.
    void restoreText();
    void releaseLayout() override;
};
