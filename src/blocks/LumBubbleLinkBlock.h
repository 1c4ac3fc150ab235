#pragma once
// A run of clickable text: painted underlined in the message style's link
// colour, and hit as a link. Also the text handling that plain text shares:
// layout into text pieces, character selection, copying.

#include "ILumBubbleBlock.h"
#include "LumBubbleCompactText.h"

#include <QColor>
#include <QFont>
#include <QString>

class QTextLine;

class LumBubbleLinkBlock : public ILumBubbleBlock {
public:
    // `key` is empty in a message; in system information it is what a click
    // reports instead of the text.
    LumBubbleLinkBlock(const QString& text, const QString& key);
    ~LumBubbleLinkBlock() override;

    static std::shared_ptr<ILumBubbleBlock> create(const QString& text, const QString& key);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    // Widens the selected range to take in [start, end).
    void addSelection(int start, int end) override;
    void clearSelection() override;
    // Every character; empty text stays unselected, as its one empty text
    // line selects nothing. A line is no wider than the line limit but for
    // its trailing blanks: past x 32767, which stands for the line's end, a
    // drag would stop short of a line's last characters, so text with long
    // runs of blanks is left to its pieces.
    bool selectWhole() override;
    // Blanks in a row that selectWhole() still vouches for.
    static constexpr int LongestWholeBlankRun = 64;
    QString wholeText() const override;
    bool copySelection(QTextCursor& cursor) override;
    bool copySelection(LumBubbleCopyWriter& writer) override;
    bool isSelected() const override;
    QString selectedText() const override;
    // Links stay underlined whatever the item's font.
    void setFont(const QFont& font) override;
    std::unique_ptr<LumBubbleLink> link() const override;
    Qt::LayoutDirection textDirection() const override;

    // The selected range in UTF-16 positions of the text; start > end when
    // nothing was added since the last clear.
    int selectionStart() const;
    int selectionEnd() const;
    // The width of the blanks that one of the block's text lines ends with
    // where it wraps (not at the text's end): a line of a right-to-left
    // paragraph draws them at its right. 0 when it ends in none.
    int wrappedBlank(const QTextLine& line) const;
    // The length of the text shown (a link's text, not its key).
    int textLength() const { return text.length(); }

protected:
    // Lays the text out in `colour`: one text layout for the block, one text
    // piece per text line, continuing the current line.
    void layOutText(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    const QColor& colour);

    LumBubbleCompactText text;
    QString key;
    // The item's font (underlined for a link), shared with the other blocks
    // that have it.
    const QFont* font;
    int selStart;
    int selEnd;
    bool selected;
    // Known at construction, since the text never changes: no run of more
    // than LongestWholeBlankRun blanks.
    bool selectableWhole;

private:
    static bool hasLongBlankRun(const QString& text);
};
