#pragma once
// One entry of the history. Every operation works in item coordinates: the
// origin is the item's top-left corner, x spans the full width given to
// layout(). The history subtracts the item's top before calling, and
// translates the painter to the item's top-left before paint().

#include "LumBubbleSearchText.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QTextCursor;
class LumBubbleCopyWriter;
class LumBubbleLink;

class ILumBubbleItem {
public:
    enum Kind {
        MessageKind = 0,
        HintKind = 1,
        EventKind = 2,
        ControlMessageKind = 3,
        SystemInfoKind = 4,
    };

    explicit ILumBubbleItem(int textScale);
    virtual ~ILumBubbleItem();

    virtual int type() const = 0;

    // `from` is not below `to` (on equal y, not right of it); from.y < 0 when
    // the drag began above the item. Appends one rectangle per touched line.
    virtual void select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects);
    virtual void clearSelection();
    // Inserts the selected content at the cursor; true when anything went in.
    virtual bool copySelection(QTextCursor& cursor);
    // The same content written to `writer`; true when anything went in. By
    // default through the cursor, which makes the writer build the copy in
    // its document.
    virtual bool copySelection(LumBubbleCopyWriter& writer);
    virtual void selectWordAt(int x, int y);
    // Never null: a base LumBubbleLink (kind 4) when nothing lies under p.
    virtual std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p);

    // The height found by the last layout(); 0 before the first.
    virtual int height() const = 0;
    // Lays the item out for the full width and returns the new height.
    virtual int layout(int width) = 0;
    // The item is outside the painted band (or about to go): hide any
    // embedded widgets; painting shows them again.
    virtual void hideControls();
    // Leaves the painter's transformation exactly as it found it.
    virtual void paint(QPainter* painter) = 0;

    // Added after the operations above, which keep their order.
    //
    // select(), for a drag that began above the item and ends below it. An
    // item may mark itself wholly selected without a layout and leave out the
    // rectangles: it answers true then, and wholeSelectionRects() gives them
    // on demand; they lie in the rows from 0 to height(), both included. By
    // default: select(), and false.
    virtual bool selectWhole(const QPoint& from, const QPoint& to, std::vector<QRect>& rects);
    // The rectangles select() gives for a drag over the whole item, as laid
    // out now; for items whose selectWhole() left them out.
    virtual void wholeSelectionRects(std::vector<QRect>& rects);
    // The text the entry shows, as the plain text of a copy of all of it
    // (a message's without its copy header); empty by default.
    virtual QString plainText() const;
    // The style objects were read again (LumBubbleItemStyles::reload()):
    // the item takes what it kept of the old style from them anew (its
    // blocks' fonts and colours, its icon) and its next layout builds
    // everything from the new values, at any width. The height stays that of
    // the last layout until then. By default nothing: an item that keeps
    // nothing between layouts needs nothing.
    virtual void restyle();

    // The item stands in a history laid out right to left: what stands on
    // the left stands on the right, and the other way round; text still
    // reads as it reads. Only painting and hit tests change, never the
    // height, so no layout is needed after it.
    void setMirrored(bool on) { mirrored = on; }
    bool isMirrored() const { return mirrored; }

    // Finding. The text the item shows, with a mark where the reading breaks
    // (LumBubbleSearchText); empty by default, for items that show none.
    virtual QString searchText() const;
    // Rectangles over the ranges [start, end) of searchText() (sorted, not
    // overlapping), as laid out now, in item coordinates, each with the index
    // of its range, over the full height of their lines; by default none.
    virtual void searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                                 std::vector<std::pair<int, QRect>>& rects);
    // The links the item shows, in reading order, for the keyboard and
    // assistive technologies: each the range of searchText() it covers and
    // the block that makes it, whose link() is what a click on it gives.
    // By default none.
    using TextLinks = LumBubbleSearchText::Links;
    virtual void searchTextLinks(TextLinks& links) const;
    // The smallest range [start, end) of searchText() holding what the item
    // holds selected; start == end (by default) when nothing.
    virtual void searchTextSelection(int& start, int& end) const;

protected:
    const int textScale;
    bool mirrored = false;
};
