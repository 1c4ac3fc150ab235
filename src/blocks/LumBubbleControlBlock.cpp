#include "LumBubbleControlBlock.h"

#include "LumBubbleControlPiece.h"
#include "LumBubbleControlSize.h"
#include "LumBubbleCopyWriter.h"
#include "LumBubbleLine.h"
#include "LumOleControlInterface.h"

#include <QTextCursor>
#include <QTextImageFormat>

namespace {
// The control is offered a little more than the line's room (width / 0.9).
constexpr double OfferedWidthRatio = 0.9;
} // namespace

std::shared_ptr<ILumBubbleBlock> LumBubbleControlBlock::create(LumOleControlInterface* control)
{
    return std::make_shared<LumBubbleControlBlock>(control);
}

LumBubbleControlBlock::LumBubbleControlBlock(LumOleControlInterface* control)
    : embedded(control)
{
}

int LumBubbleControlBlock::type() const
{
    return ControlKind;
}

void LumBubbleControlBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&,
                                       int maxWidth, bool)
{
    LumBubbleLine* line = currentLine(lines);
    // Asked at every layout: the control may want another size each time.
    const QSize size = LumBubbleControlSize::rounded(
        embedded->sizeFor(maxWidth / OfferedWidthRatio, LumBubbleControlSize::UnboundedHeight));
    // No tolerance; a control wider than the limit leaves even an empty line
    // behind and takes a line of its own.
    if (line->width() + size.width() > maxWidth)
        line = startNewLine(lines);
    line->append(std::make_shared<LumBubbleControlPiece>(QRect(QPoint(0, 0), size), shared_from_this()));
}

void LumBubbleControlBlock::clearSelection()
{
    embedded->setSelected(false);
}

bool LumBubbleControlBlock::copySelection(QTextCursor& cursor)
{
    if (!embedded->isSelected())
        return false;
    QTextImageFormat format;
    embedded->copyImage(format);
    // Only the name goes into the copy; the format's other properties are dropped.
    cursor.insertImage(format.name());
    return true;
}

bool LumBubbleControlBlock::copySelection(LumBubbleCopyWriter& writer)
{
    if (!embedded->isSelected())
        return false;
    QTextImageFormat format;
    embedded->copyImage(format);
    writer.insertImage(format.name());
    return true;
}

void LumBubbleControlBlock::setSelected(bool selected)
{
    embedded->setSelected(selected);
}

LumOleControlInterface* LumBubbleControlBlock::control() const
{
    return embedded;
}

QString LumBubbleControlBlock::wholeText() const
{
    return QString(QChar(QChar::ObjectReplacementCharacter));
}
