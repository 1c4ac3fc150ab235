/*
 * Lays out a line break and offers it to selection and copying as a single newline character.
 * Layout appends a piece to the current line and then opens the next one. One flag holds the
 * selection state, and both copySelection() overloads read it through selectedText().
 */
#include "LumBubbleNewLineBlock.h"

#include "LumBubbleCopyWriter.h"
#include "LumBubbleLine.h"
#include "LumBubbleNewLinePiece.h"
#include "LumBubbleStylePool.h"

#include <QApplication>
#include <QTextCursor>

LumBubbleNewLineBlock::LumBubbleNewLineBlock()
    : blockFont(&LumBubbleStylePool::font(QApplication::font()))
    , selected(false)
{
}

LumBubbleNewLineBlock::~LumBubbleNewLineBlock() = default;

std::shared_ptr<ILumBubbleBlock> LumBubbleNewLineBlock::create()
{
    // Shared ownership is required: buildLines() calls shared_from_this() to tie the piece to its
    // block.
    return std::make_shared<LumBubbleNewLineBlock>();
}

int LumBubbleNewLineBlock::type() const
{
    return NewLineKind;
}

void LumBubbleNewLineBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int, bool)
{
    // The break never moves to a new line of its own: it ends the current one.
    currentLine(lines)->append(std::make_shared<LumBubbleNewLinePiece>(*blockFont, shared_from_this()));
    // Two breaks in a row therefore leave a line that holds only the second break's piece.
    startNewLine(lines);
}

void LumBubbleNewLineBlock::clearSelection()
{
    selected = false;
}

bool LumBubbleNewLineBlock::copySelection(QTextCursor& cursor)
{
    const QString s = selectedText();
    // Empty means not selected here, since a selected break always yields a newline.
    if (s.isEmpty())
        return false;
    cursor.insertText(s);
    return true;
}

bool LumBubbleNewLineBlock::copySelection(LumBubbleCopyWriter& writer)
{
    const QString s = selectedText();
    if (s.isEmpty())
        return false;
    writer.insertText(s);
    return true;
}

void LumBubbleNewLineBlock::setSelected(bool value)
{
    selected = value;
}

bool LumBubbleNewLineBlock::selectWhole()
{
    setSelected(true);
    return true;
}

bool LumBubbleNewLineBlock::isSelected() const
{
    return selected;
}

QString LumBubbleNewLineBlock::selectedText() const
{
    return selected ? QStringLiteral("\n") : QString();
}

void LumBubbleNewLineBlock::setFont(const QFont& font)
{
    // Only the address is kept, so the pool's font has to outlive this block.
    blockFont = &LumBubbleStylePool::font(font);
}

const QFont& LumBubbleNewLineBlock::font() const
{
    return *blockFont;
}

QString LumBubbleNewLineBlock::wholeText() const
{
    return QStringLiteral("\n");
}
