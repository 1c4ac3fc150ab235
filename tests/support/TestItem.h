#pragma once
// A history item for tests: a fixed height once laid out, a configurable
// kind, link, copied content and selection rectangle, and a record of every
// call the history makes.

#include "ILumBubbleItem.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

namespace lumtest {

class TestItem : public ILumBubbleItem {
public:
    struct SelectCall {
        QPoint from;
        QPoint to;
    };

    // `fixedHeight` is what layout() gives; height() is 0 until then.
    explicit TestItem(int fixedHeight, int kind = EventKind);

    int type() const override;
    void select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects) override;
    void clearSelection() override;
    bool copySelection(QTextCursor& cursor) override;
    void selectWordAt(int x, int y) override;
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p) override;
    int height() const override;
    int layout(int width) override;
    void hideControls() override;
    void paint(QPainter* painter) override;
    QString searchText() const override;
    // One rectangle per range: its positions as x, the item's height.
    void searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                         std::vector<std::pair<int, QRect>>& rects) override;

    // Configuration.
    int fixedHeight;
    int kind;
    // Plain text, then HTML, then an image by this name, inserted by
    // copySelection(); it reports true when any is non-empty.
    QString copyText;
    QString copyHtml;
    QString copyImage;
    // The link linkAt() returns.
    int linkType = 4;
    QString linkValue;
    // What searchText() gives.
    QString shownText;
    // Appended by select(), in item coordinates.
    QRect selectionRect = QRect(0, 0, 10, 10);

    // Recorded calls.
    QList<int> layoutWidths;
    // The painter's translation at each paint().
    QList<QPointF> paintOrigins;
    QList<SelectCall> selectCalls;
    QList<QPoint> wordSelections;
    QList<QPoint> linkQueries;
    int clearSelectionCalls = 0;
    int hideControlsCalls = 0;
    int copyCalls = 0;
    mutable int searchTextCalls = 0;
    QList<std::vector<std::pair<int, int>>> searchTextRectsCalls;

private:
    int laidOutHeight = 0;
};

} // namespace lumtest
