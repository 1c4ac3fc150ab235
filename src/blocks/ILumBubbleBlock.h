#pragma once
// A unit of content inside a message or a system information item. At every
// layout the item throws its lines away and asks each block, in order, to
// append its pieces to the growing list of lines (buildLines). A block keeps
// its own selection state, so a selection survives relayout.
//
// Lines and piece positions are in content coordinates (origin at the content's
// top-left corner inside the item).

#include <QString>

#include <memory>
#include <vector>

class QColor;
class QFont;
class QTextCursor;
class LumBubbleCopyWriter;
class QTextLayout;
class LumBubbleLine;
class LumBubbleLink;

class ILumBubbleBlock : public std::enable_shared_from_this<ILumBubbleBlock> {
public:
    enum Kind {
        TextKind = 0,
        PictureKind = 1,
        EmojiKind = 2,
        LinkKind = 5,
        NewLineKind = 8,
        ControlKind = 9,
    };

    virtual ~ILumBubbleBlock();

    virtual int type() const = 0;
    // Appends the block's pieces to `lines` (never wider than maxWidth, but
    // for the tolerances of the concrete blocks). Text layouts the block makes
    // go to `textLayouts`; the item owns both.
    virtual void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts,
                            int maxWidth, bool isSelf) = 0;
    virtual void addSelection(int start, int end);
    virtual void clearSelection();
    virtual bool copySelection(QTextCursor& cursor);
    // The same content written to `writer`; true when anything went in. By
    // default through the cursor, which makes the writer build the copy in
    // its document.
    virtual bool copySelection(LumBubbleCopyWriter& writer);
    virtual void setSelected(bool selected);
    virtual bool isSelected() const;
    virtual QString selectedText() const;
    // The item's font, given once when the block is added, before any layout.
    virtual void setFont(const QFont& font);
    virtual std::unique_ptr<LumBubbleLink> link() const;

    // Added after the operations above, which keep their order.
    //
    // Leaves the block as a drag from above its item to below it would, had
    // the item laid it out (its pieces would then cover every line whole),
    // without its pieces. False when the block cannot tell without them; it
    // is left unchanged then.
    virtual bool selectWhole();
    // What a copy of the whole block puts into the plain text; empty by
    // default.
    virtual QString wholeText() const;
    // The wholeText() of `count` blocks from `first`, in order: what a copy
    // of all of them puts into the plain text.
    static QString wholeTextOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count);
    // The item's style was read again: the block takes the item's new font,
    // and a block drawn in its item's text colour the new colour. By default
    // setFont(font).
    virtual void restyle(const QFont& font, const QColor& textColour);
    // The direction of the block's first strong character: Qt::LeftToRight
    // or Qt::RightToLeft, Qt::LayoutDirectionAuto when it has none (pictures,
    // emoji, controls, line breaks, neutral text). An item's content reads in
    // the direction of the first block that has one.
    virtual Qt::LayoutDirection textDirection() const;
    // Whether `count` blocks from `first` read right to left: the direction
    // of the first of them that has one.
    static bool readsRightToLeft(const std::shared_ptr<ILumBubbleBlock>* first, size_t count);

protected:
    // A text piece may overhang the line limit by this many pixels before it
    // moves to a new line.
    static constexpr int TextOverhangTolerance = 6;

    // The line the block continues: the last one, created first when there is
    // none yet.
    static LumBubbleLine* currentLine(std::vector<LumBubbleLine*>& lines);
    // Appends a line directly below the last one (at its top plus the height
    // of what it holds now) and returns it.
    static LumBubbleLine* startNewLine(std::vector<LumBubbleLine*>& lines);
};
