/*
 * Cuts its list of sizes into new pieces at every layout and notes what it is asked in plain
 * members that a test reads afterwards. Pieces pass selection calls back here, so all pieces of
 * one block share a single selection state. Clearing it leaves the layout, word and hide records
 * standing.
 */
#include "FixedBlock.h"

#include "FixedLink.h"
#include "FixedPiece.h"
#include "LumBubbleLine.h"

#include <QTextCursor>

FixedBlock::FixedBlock(const QList<QSize>& pieceSizes, const QString& text)
    : sizes(pieceSizes)
    , text(text)
    , colour(Qt::black)
{
}

std::shared_ptr<FixedBlock> FixedBlock::create(const QList<QSize>& pieceSizes, const QString& text)
{
    // buildLines() calls shared_from_this(), which needs a block that a shared_ptr already owns.
    return std::shared_ptr<FixedBlock>(new FixedBlock(pieceSizes, text));
}

int FixedBlock::type() const
{
    return TextKind;
}

void FixedBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int maxWidth,
                            bool isSelf)
{
    maxWidthSeen = maxWidth;
    isSelfSeen = isSelf;
    ++layouts;
    LumBubbleLine* line = currentLine(lines);
    for (const QSize& size : sizes) {
        // An exact fit stays on the line: with maxWidth 100, pieces of 60 and 40 share one and a
        // following 10 starts the next.
        if (line->width() + size.width() > maxWidth)
            line = startNewLine(lines);
        line->append(std::make_shared<FixedPiece>(size, shared_from_this()));
    }
}

void FixedBlock::addSelection(int start, int end)
{
    selected = true;
    ranges.append(qMakePair(start, end));
}

void FixedBlock::clearSelection()
{
    selected = false;
    ranges.clear();
}

bool FixedBlock::copySelection(QTextCursor& cursor)
{
    const QString s = selectedText();
    if (s.isEmpty())
        return false;
    cursor.insertText(s);
    return true;
}

bool FixedBlock::isSelected() const
{
    return selected;
}

QString FixedBlock::selectedText() const
{
    // The recorded ranges play no part here: any selection yields the whole text.
    return selected ? text : QString();
}

void FixedBlock::setFont(const QFont& f)
{
    font = f;
    fontSet = true;
}

std::unique_ptr<LumBubbleLink> FixedBlock::link() const
{
    return std::unique_ptr<LumBubbleLink>(new FixedLink(text));
}
