/*
 * Draws test images and finds where a block landed in a laid-out message. renderHistory() lays the
 * history out itself, while renderMessage() and pieceRectOf() read the layout the message already
 * has, so a test must lay the message out first.
 */
#include "SizedContent.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleLinePiece.h"
#include "LumBubbleHistory.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleMessage.h"

#include <QPainter>

namespace lumtest {

QImage patternedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Green alternates between 0 and 200 like a chessboard, so side-by-side pixels always
        // differ: (0, 0) is 0, 0, 0 and (1, 0) is 37, 200, 7.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, ((x + y) % 2) * 200, (y * 53 + x * 7) % 256));
    }
    return image;
}

QRect pieceRectOf(const LumBubbleMessage& message, int kind, int ordinal)
{
    // Content coordinates of the item's origin: item = content - origin.
    const QPoint origin = message.contentPoint(0, 0);
    std::shared_ptr<ILumBubbleBlock> last;
    int seen = -1;
    for (const LumBubbleLine* line : message.lineList()) {
        int x = 0;
        for (const auto& piece : line->pieceList()) {
            const auto* linePiece = dynamic_cast<const LumBubbleLinePiece*>(piece.get());
            const std::shared_ptr<ILumBubbleBlock> block = linePiece ? linePiece->block().lock() : nullptr;
            // A block broken into several pieces in a row counts once, at its first piece. The
            // increment stands last so that only a new block of the right kind is counted: the
            // first makes seen 0, the second 1.
            if (block && block->type() == kind && block != last && ++seen == ordinal) {
                // Pieces stand on the bottom of their line: with top 10, height 20 and a piece 16
                // high, y is 14.
                const QPoint topLeft(x, line->top() + line->height() - piece->height());
                return QRect(topLeft - origin, QSize(piece->width(), piece->height()));
            }
            if (block)
                last = block;
            x += piece->width();
        }
    }
    return QRect();
}

QImage renderMessage(LumBubbleMessage& message, int width, const QColor& paper)
{
    QImage image(width, message.height(), QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    message.paint(&painter);
    return image;
}

QImage renderHistory(LumBubbleHistory& history, int width, const QColor& paper)
{
    const int height = history.relayout(width);
    // An empty history may have height 0, and a painter cannot open an image without rows.
    QImage image(width, std::max(height, 1), QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    history.paint(&painter, 0, height);
    return image;
}

} // namespace lumtest
