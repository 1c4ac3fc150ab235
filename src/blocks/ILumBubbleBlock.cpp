/*
 * Gives blocks neutral defaults, so that a concrete block overrides only what it supports, and
 * holds the helpers that work over a list of lines or a run of blocks. Some defaults lean on
 * others: copying into a writer goes through the cursor copy and restyle() through setFont(), so
 * overriding the inner one changes both. The line helpers append objects made with new to the
 * caller's list, and nothing here deletes them.
 */
#include "ILumBubbleBlock.h"

#include "LumBubbleCopyWriter.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"

#include <QString>
#include <QTextCursor>

ILumBubbleBlock::~ILumBubbleBlock() = default;

void ILumBubbleBlock::addSelection(int, int)
{
}

void ILumBubbleBlock::clearSelection()
{
}

bool ILumBubbleBlock::copySelection(QTextCursor&)
{
    return false;
}

bool ILumBubbleBlock::copySelection(LumBubbleCopyWriter& writer)
{
    return copySelection(writer.documentCursor());
}

void ILumBubbleBlock::setSelected(bool)
{
}

bool ILumBubbleBlock::isSelected() const
{
    return false;
}

QString ILumBubbleBlock::selectedText() const
{
    return QString();
}

bool ILumBubbleBlock::selectWhole()
{
    return false;
}

Qt::LayoutDirection ILumBubbleBlock::textDirection() const
{
    return Qt::LayoutDirectionAuto;
}

void ILumBubbleBlock::setFont(const QFont&)
{
}

std::unique_ptr<LumBubbleLink> ILumBubbleBlock::link() const
{
    return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
}

LumBubbleLine* ILumBubbleBlock::currentLine(std::vector<LumBubbleLine*>& lines)
{
    if (lines.empty())
        lines.push_back(new LumBubbleLine(0));
    return lines.back();
}

LumBubbleLine* ILumBubbleBlock::startNewLine(std::vector<LumBubbleLine*>& lines)
{
    const LumBubbleLine* last = currentLine(lines);
    // The top is fixed from the last line's height at this moment: a top of 40 and a height of 18
    // put the new line at 58. So the last line must have all its pieces by now.
    lines.push_back(new LumBubbleLine(last->top() + last->height()));
    return lines.back();
}

QString ILumBubbleBlock::wholeText() const
{
    return QString();
}

QString ILumBubbleBlock::wholeTextOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count)
{
    QString text;
    for (size_t i = 0; i < count; ++i)
        text += first[i]->wholeText();
    return text;
}

void ILumBubbleBlock::restyle(const QFont& font, const QColor&)
{
    setFont(font);
}

bool ILumBubbleBlock::readsRightToLeft(const std::shared_ptr<ILumBubbleBlock>* first, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // A block without a direction is passed over, so an emoji ahead of Hebrew text still
        // leaves the run right to left.
        const Qt::LayoutDirection direction = first[i]->textDirection();
        if (direction != Qt::LayoutDirectionAuto)
            return direction == Qt::RightToLeft;
    }
    return false;
}
