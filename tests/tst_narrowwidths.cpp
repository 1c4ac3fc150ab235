// Items laid out narrower than their own margins, with the built-in theme:
// every message is laid out at width 0 before the widget's first resize. The
// room for the lines never goes below 0, the pieces of a line never lie over
// each other, and the lines stay within the bubble or the box.

#include "ILumBubbleBlock.h"
#include "ILumBubbleLinePiece.h"
#include "ImageFixtures.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumBubbleTextBlock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using Blocks = std::vector<std::shared_ptr<ILumBubbleBlock>>;

namespace {

enum Item { OtherMessage, OwnMessage, MessageWithoutBubble, SystemInfo };
enum Content { Words, LongWord, Cjk, Mixed };

// Widths from 0 up past the point where the built-in theme leaves any room
// for lines, and one of everyday size.
const int Widths[] = {0, 1, 50, 81, 82, 83, 90, 300};

// How far right of a piece's claimed end its painting is looked for: more
// than any glyph of the fonts in use is wide.
constexpr int OverhangScan = 64;
// How far a text line may overhang the line limit.
constexpr int TextOverhang = 6;
// About 2,000 characters of each text.
constexpr int TextLength = 2000;

const QColor Ink(Qt::black);

QString repeated(const QString& part)
{
    QString text;
    while (text.length() < TextLength)
        text += part;
    return text;
}

// The x of every piece of the line, as arrange() placed them.
std::vector<int> pieceLefts(const LumBubbleLine& line)
{
    std::vector<int> lefts;
    int x = 0;
    for (const auto& piece : line.pieceList()) {
        lefts.push_back(x);
        x += piece->width();
    }
    return lefts;
}

// The columns, from the first to the last, where the piece answers a hit
// test across the middle of its height: what it paints. Empty (last < first)
// for a piece that paints nothing there.
struct Columns {
    int first = 0;
    int last = -1;
    bool isEmpty() const { return last < first; }
};

Columns paintedColumns(const LumBubbleLine& line, const ILumBubbleLinePiece& piece, int left)
{
    Columns columns;
    if (piece.height() <= 0)
        return columns;
    const int y = line.top() + line.height() - piece.height() + piece.height() / 2;
    bool found = false;
    for (int x = left - 1; x <= left + piece.width() + OverhangScan; ++x) {
        if (!piece.contains(QPoint(x, y)))
            continue;
        if (!found)
            columns.first = x;
        columns.last = x;
        found = true;
    }
    return columns;
}

} // namespace

class tst_NarrowWidths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void linesKeepToTheirRoom_data();
    void linesKeepToTheirRoom();

private:
    Blocks contentFor(int content, bool inMessage) const;
    QString writeImage(const QString& name, const QSize& size);

    QTemporaryDir dir;
    QString emojiPath;
    QString picturePath;
};

QString tst_NarrowWidths::writeImage(const QString& name, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    QFile file(path);
    const QByteArray bytes = lumtest::encodedImage(image, "PNG");
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

void tst_NarrowWidths::initTestCase()
{
    QVERIFY(dir.isValid());
    emojiPath = writeImage(QStringLiteral("emoji.png"), QSize(20, 20));
    picturePath = writeImage(QStringLiteral("picture.png"), QSize(120, 80));
}

Blocks tst_NarrowWidths::contentFor(int content, bool inMessage) const
{
    switch (content) {
    case Words:
        return {LumBubbleTextBlock::create(repeated(QStringLiteral("The quick brown fox jumps over the lazy dog. ")),
                                           Ink)};
    case LongWord:
        return {LumBubbleTextBlock::create(QString(TextLength, QLatin1Char('w')), Ink)};
    case Cjk:
        return {LumBubbleTextBlock::create(repeated(QStringLiteral("中文字符，日本語のテキスト。")), Ink)};
    case Mixed:
        break;
    }
    Blocks blocks;
    for (int i = 0; i < 40; ++i) {
        blocks.push_back(LumBubbleTextBlock::create(QStringLiteral("see "), Ink));
        blocks.push_back(LumBubbleLinkBlock::create(QStringLiteral("https://example.org/a/long/path"),
                                                    inMessage ? QString() : QStringLiteral("key")));
        if (inMessage) {
            blocks.push_back(LumBubbleEmojiBlock::create(emojiPath));
            blocks.push_back(LumBubbleTextBlock::create(QStringLiteral(" i."), Ink));
            if (i % 10 == 0)
                blocks.push_back(LumBubbleImageBlock::create(picturePath));
        }
        blocks.push_back(LumBubbleNewLineBlock::create());
    }
    return blocks;
}

void tst_NarrowWidths::linesKeepToTheirRoom_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("width");

    const struct {
        int item;
        const char* name;
    } items[] = {{OtherMessage, "message"},
                 {OwnMessage, "own message"},
                 {MessageWithoutBubble, "message without bubble"},
                 {SystemInfo, "system information"}};
    const struct {
        int content;
        const char* name;
    } contents[] = {{Words, "words"}, {LongWord, "one long word"}, {Cjk, "CJK"}, {Mixed, "text, links and images"}};
    for (const auto& item : items) {
        for (const auto& content : contents) {
            for (const int width : Widths)
                QTest::addRow("%s, %s, width %d", item.name, content.name, width)
                    << item.item << content.content << width;
        }
    }
}

void tst_NarrowWidths::linesKeepToTheirRoom()
{
    QFETCH(int, item);
    QFETCH(int, content);
    QFETCH(int, width);

    std::unique_ptr<LumBubbleMessage> message;
    std::unique_ptr<LumBubbleSystemInfo> systemInfo;
    const Blocks blocks = contentFor(content, item != SystemInfo);
    if (item == SystemInfo) {
        systemInfo.reset(new LumBubbleSystemInfo(100, SeverityLevel::Info));
        for (const auto& block : blocks)
            systemInfo->addBlock(block);
        systemInfo->layout(width);
    } else {
        LumBubbleInfo info;
        info.isSelf = item == OwnMessage;
        info.hasBubble = item != MessageWithoutBubble;
        info.name = QStringLiteral("Ada");
        message.reset(new LumBubbleMessage(&info, 100));
        for (const auto& block : blocks)
            message->addBlock(block);
        message->layout(width);
    }

    const int limit = message ? message->maxLineWidth() : systemInfo->maxLineWidth();
    QVERIFY2(limit >= 0, qPrintable(QString::number(limit)));

    // The lines start inside the bubble or the box, and every piece's room
    // lies within it (in item coordinates).
    const QPoint origin = message ? message->contentPoint(0, 0) : systemInfo->contentPoint(0, 0);
    const int roomLeft = -origin.x();
    int frameLeft = 0;
    int frameRight = 0;
    if (message) {
        const QRect bubble = message->bubbleRect();
        frameLeft = bubble.left();
        frameRight = bubble.left() + bubble.width();
    } else {
        frameLeft = LumBubbleSystemInfoStyle::instance().textMargin.left();
        frameRight = frameLeft + systemInfo->boxSize().width();
    }
    QVERIFY2(frameLeft <= roomLeft && roomLeft <= frameRight,
             qPrintable(QStringLiteral("lines start at %1, the frame spans %2 to %3")
                            .arg(roomLeft)
                            .arg(frameLeft)
                            .arg(frameRight)));

    const std::vector<LumBubbleLine*>& lines = message ? message->lineList() : systemInfo->lineList();
    int pieces = 0;
    for (const LumBubbleLine* line : lines) {
        const std::vector<int> lefts = pieceLefts(*line);
        const auto& list = line->pieceList();
        Columns previous;
        for (int i = 0; i < list.size(); ++i) {
            const ILumBubbleLinePiece& piece = *list.at(i);
            ++pieces;
            QVERIFY2(piece.width() >= 0, qPrintable(QString::number(piece.width())));
            QVERIFY2(lefts[size_t(i)] >= 0, qPrintable(QString::number(lefts[size_t(i)])));
            // Claimed room: within the limit, and the text's tolerance.
            QVERIFY2(lefts[size_t(i)] + piece.width() <= limit + TextOverhang,
                     qPrintable(QStringLiteral("piece %1 of the line at %2 ends at %3, the limit is %4")
                                    .arg(i)
                                    .arg(line->top())
                                    .arg(lefts[size_t(i)] + piece.width())
                                    .arg(limit)));
            const int itemLeft = roomLeft + lefts[size_t(i)];
            QVERIFY2(frameLeft <= itemLeft && itemLeft + piece.width() <= frameRight,
                     qPrintable(QStringLiteral("piece %1 of the line at %2 spans %3 to %4, the frame %5 to %6")
                                    .arg(i)
                                    .arg(line->top())
                                    .arg(itemLeft)
                                    .arg(itemLeft + piece.width())
                                    .arg(frameLeft)
                                    .arg(frameRight)));
            // What it paints starts where the one before stopped, or later;
            // touching columns come from fractional text widths.
            const Columns painted = paintedColumns(*line, piece, lefts[size_t(i)]);
            if (painted.isEmpty())
                continue;
            if (!previous.isEmpty()) {
                QVERIFY2(previous.last <= painted.first,
                         qPrintable(QStringLiteral("on the line at %1, piece %2 paints from %3, the one before to %4")
                                        .arg(line->top())
                                        .arg(i)
                                        .arg(painted.first)
                                        .arg(previous.last)));
            }
            previous = painted;
        }
    }
    QVERIFY(pieces > 0);
}

QTEST_MAIN(tst_NarrowWidths)
#include "tst_narrowwidths.moc"
