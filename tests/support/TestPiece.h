#pragma once
// A line piece of a fixed size that records what its line asks of it.

#include "LumBubbleLinePiece.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

namespace lumtest {

class TestPiece : public LumBubbleLinePiece {
public:
    struct Draw {
        int lineTop;
        int lineHeight;
    };
    struct Range {
        int fromX;
        int toX;
    };

    // What contains() answers.
    enum class Hit { Rect, Never, Always };

    TestPiece(int width, int height, std::shared_ptr<ILumBubbleBlock> block = nullptr);

    int height() const override;
    int width() const override;
    void setPosition(const QPoint& topLeft) override;
    bool contains(const QPoint& p) const override;
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    void hide() override;
    void selectWordAt(const QPoint& p) override;
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    void drawSelection(QPainter* painter, const QRect& rect) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;

    QRect rect() const;

    Hit hit = Hit::Rect;
    std::vector<QPoint> positions;
    std::vector<Range> ranges;
    std::vector<Draw> draws;
    std::vector<QPoint> wordPoints;
    int clears = 0;
    int hides = 0;

private:
    int w;
    int h;
    // Held weakly, so a piece does not keep its block alive; after the last shared owner goes,
    // locking this gives null.
    std::weak_ptr<ILumBubbleBlock> owner;
};

} // namespace lumtest
