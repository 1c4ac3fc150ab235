#pragma once
// A test block made of pieces of fixed sizes. It flows like an emoji (a piece
// that does not fit starts a new line) and records what the item asks of it,
// so a test sees the widths, sides, fonts, ranges and points it was given.

#include "ILumBubbleBlock.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class FixedBlock : public ILumBubbleBlock {
public:
    FixedBlock(const QList<QSize>& pieceSizes, const QString& text);
    static std::shared_ptr<FixedBlock> create(const QList<QSize>& pieceSizes, const QString& text = QString());

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void addSelection(int start, int end) override;
    void clearSelection() override;
    bool copySelection(QTextCursor& cursor) override;
    bool isSelected() const override;
    QString selectedText() const override;
    void setFont(const QFont& font) override;
    std::unique_ptr<LumBubbleLink> link() const override;

    // Called by the pieces.
    void wordSelectedAt(const QPoint& p) { wordPoints.append(p); }
    void hidden() { ++hideCount; }

    const QList<QSize> sizes;
    const QString text;
    QColor colour;

    int maxWidthSeen = -1;
    bool isSelfSeen = false;
    int layouts = 0;
    QFont font;
    bool fontSet = false;
    bool selected = false;
    QList<QPair<int, int>> ranges; // every range a piece was given since the last clear
    QList<QPoint> wordPoints;
    int hideCount = 0;
};
