/*
 * Turns one model row into a chat bubble, for measuring as well as for drawing. Both go through
 * the same layout step, which wraps the text and places avatar, name line, bubble, emoji and
 * picture for a given row width; the size hint keeps only the height, and painting runs the step
 * again and draws into its rectangles. No geometry is kept between the two, so they agree only for
 * equal width, font and row data. Avatars and emojis go through Qt's application-wide pixmap
 * cache, while pictures come from the model, already reduced.
 */
#include "BubbleDelegate.h"

#include "ChatListModel.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr int RowMargin = 6;     // above and below every bubble
constexpr int SideMargin = 10;   // between the view's edge and avatar or bubble
constexpr int AvatarSide = 36;
constexpr int AvatarGap = 8;     // between avatar and bubble
constexpr int NameGap = 2;       // between the name line and the bubble
constexpr int Padding = 8;       // inside the bubble, around the content
constexpr int EmojiSide = 20;
constexpr int EmojiGap = 2;
constexpr int PictureGap = 4;
constexpr int BubbleRadius = 8;
constexpr int MinTextWidth = 40;
// Bubbles take at most three quarters of what is left beside the avatar.
constexpr double BubbleShare = 0.75;

const QColor SelfBubble(0xd2, 0xf4, 0xc2);
const QColor OtherBubble(0xff, 0xff, 0xff);
const QColor OtherBorder(0xdf, 0xe3, 0xea);
const QColor NameColour(0x8a, 0x90, 0x99);
const QColor TextColour(0x1f, 0x23, 0x29);
const QColor LinkColour(0x2f, 0x6f, 0xed);

} // namespace

BubbleDelegate::BubbleDelegate(QAbstractScrollArea* view)
    : QStyledItemDelegate(view)
    , view(view)
{
}

QPixmap BubbleDelegate::pixmap(const QString& path)
{
    QPixmap p;
    if (path.isEmpty())
        return p;
    // The cache has a size limit and may drop entries, so a miss can come at any paint and then
    // reads the file again.
    if (!QPixmapCache::find(path, &p)) {
        p.load(path);
        QPixmapCache::insert(path, p);
    }
    return p;
}

QPixmap BubbleDelegate::shownPicture(const QModelIndex& index, int rowWidth)
{
    // Pictures fit the narrower bubble of the two sides, so that one pixmap
    // per file serves every row that shows it.
    const int maxWidth = std::max(MinTextWidth, int((rowWidth - 2 * SideMargin - AvatarSide - AvatarGap) * BubbleShare)
                                                    - 2 * Padding);
    // The cast is unchecked: the view must use a ChatListModel directly, as an index from a proxy
    // model would be misread here.
    const auto* model = static_cast<const ChatListModel*>(index.model());
    return model->shownPicture(index, maxWidth);
}

// The caller owns `layout`, because its lines must outlive this call for paint to draw them. Emoji
// and picture are placed relative to the text's origin first, since the bubble's position depends
// on the size they add up to.
BubbleDelegate::Geometry BubbleDelegate::layOut(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                int rowWidth, QTextLayout& layout) const
{
    Geometry g;
    const bool self = index.data(ChatListModel::SelfRole).toBool();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString link = index.data(ChatListModel::LinkRole).toString();
    const bool emoji = !index.data(ChatListModel::EmojiRole).toString().isEmpty();
    const QString picturePath = index.data(ChatListModel::PictureRole).toString();
    const QFontMetrics fm(option.font);

    const int beside = self ? 0 : AvatarSide + AvatarGap;
    // In a row 600 wide, another user's text gets (600 - 20 - 44) * 0.75 - 16 = 386, one's own
    // (600 - 20) * 0.75 - 16 = 419. The lower bound keeps the width positive in a very narrow
    // view.
    const int maxText = std::max(MinTextWidth, int((rowWidth - 2 * SideMargin - beside) * BubbleShare) - 2 * Padding);

    layout.setText(link.isEmpty() ? text : text + link);
    layout.setFont(option.font);
    QTextOption textOption;
    // A link has few word boundaries, so a line may also break inside a word rather than run out
    // of the bubble.
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    if (!link.isEmpty()) {
        QTextLayout::FormatRange range;
        // The link directly follows the text in one string: after 10 characters of text, its
        // format starts at position 10.
        range.start = text.size();
        range.length = link.size();
        range.format.setForeground(LinkColour);
        range.format.setFontUnderline(true);
        layout.setFormats({range});
    }

    qreal y = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set first: it decides which characters the line takes, and height and
        // natural width are known only afterwards.
        line.setLineWidth(maxText);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();

    int contentWidth = int(std::ceil(widest));
    int contentHeight = int(std::ceil(y));
    if (emoji) {
        // After the last line when it fits there, else on a line of its own.
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const int after = int(std::ceil(last.naturalTextWidth())) + EmojiGap;
        if (after + EmojiSide <= maxText) {
            g.emoji = QRect(after, int(last.y()), EmojiSide, EmojiSide);
            contentWidth = std::max(contentWidth, after + EmojiSide);
            contentHeight = std::max(contentHeight, g.emoji.bottom() + 1);
        } else {
            g.emoji = QRect(0, contentHeight + EmojiGap, EmojiSide, EmojiSide);
            contentHeight = g.emoji.bottom() + 1;
        }
    }
    if (!picturePath.isEmpty()) {
        // Measured from the pixmap itself, so that paint draws it unscaled. This may decode the
        // file, even when only a size hint is wanted.
        const QSize size = shownPicture(index, rowWidth).size();
        g.picture = QRect(QPoint(0, contentHeight + PictureGap), size);
        contentWidth = std::max(contentWidth, size.width());
        contentHeight = g.picture.bottom() + 1;
    }

    const QSize bubbleSize(contentWidth + 2 * Padding, contentHeight + 2 * Padding);
    int top = RowMargin;
    if (self) {
        g.bubble = QRect(QPoint(rowWidth - SideMargin - bubbleSize.width(), top), bubbleSize);
    } else {
        g.avatar = QRect(SideMargin, top, AvatarSide, AvatarSide);
        g.name = QRect(SideMargin + beside, top, rowWidth - 2 * SideMargin - beside, fm.height());
        top += fm.height() + NameGap;
        g.bubble = QRect(QPoint(SideMargin + beside, top), bubbleSize);
    }
    g.text = g.bubble.topLeft() + QPoint(Padding, Padding);
    // Without an emoji or picture the rectangle is null and stays null when moved; paint relies on
    // that to skip it.
    g.emoji.translate(g.text);
    g.picture.translate(g.text);
    // QRect::bottom() is the last row inside, hence the + 1. A short message is held open by the
    // avatar; for one's own messages the avatar is null and counts as 0.
    g.height = std::max(g.bubble.bottom() + 1, g.avatar.bottom() + 1) + RowMargin;
    return g;
}

QSize BubbleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The viewport's width is used, not option.rect, and is returned as the row's width too, so
    // that the height belongs to the width the text was wrapped at.
    const int width = view->viewport()->width();
    QTextLayout layout;
    const Geometry g = layOut(option, index, width, layout);
    return QSize(width, g.height);
}

void BubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTextLayout layout;
    const Geometry g = layOut(option, index, option.rect.width(), layout);
    const bool self = index.data(ChatListModel::SelfRole).toBool();

    painter->save();
    // The geometry has its origin at the row's corner. The view uses one painter for many rows, so
    // the shift must be undone by restore().
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);

    if (!self) {
        const QPixmap avatar = pixmap(index.data(ChatListModel::AvatarRole).toString());
        painter->drawPixmap(g.avatar, avatar);
        painter->setPen(NameColour);
        painter->setFont(option.font);
        const QString name = index.data(ChatListModel::NameRole).toString() + QStringLiteral("  ")
                             + index.data(ChatListModel::TimeRole).toString();
        painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    painter->setPen(self ? Qt::NoPen : QPen(OtherBorder));
    painter->setBrush(self ? SelfBubble : OtherBubble);
    // Half a pixel inwards centres the one-pixel border on pixel centres: sharp, and inside the
    // bubble's rectangle.
    painter->drawRoundedRect(QRectF(g.bubble).adjusted(0.5, 0.5, -0.5, -0.5), BubbleRadius, BubbleRadius);

    // This pen colours the plain text only; the link's own format overrides it.
    painter->setPen(TextColour);
    layout.draw(painter, g.text);
    if (!g.emoji.isNull())
        painter->drawPixmap(g.emoji, pixmap(index.data(ChatListModel::EmojiRole).toString()));
    if (!g.picture.isNull())
        painter->drawPixmap(g.picture, shownPicture(index, option.rect.width()));
    painter->restore();
}
