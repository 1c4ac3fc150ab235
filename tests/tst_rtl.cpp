// Right-to-left conversations: a message whose first strong character reads
// right to left fills its lines from the bubble's right edge, keeps the
// spaces between its blocks and copies in logical order; a history laid out
// right to left mirrors every entry but its text.

#include "HistoryWidgetAccess.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "MessageText.h"
#include "LumBubbleTextBlock.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "SystemInfoMessageInfo.h"
#include "TestArtefacts.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

// "Link: " and " click here" in Arabic, around a link written left to right.
const QString arabicLead = QStringLiteral("\u0631\u0627\u0628\u0637: ");
const QString arabicTail = QStringLiteral(" \u0627\u0646\u0642\u0631 \u0647\u0646\u0627");
const QString hebrewWords = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ");
const QString linkText = QStringLiteral("example.com");

const QColor paper(Qt::white);
const QColor linkInk(0, 128, 0); // "color_link_blue" of the message test style
const QColor selfVariant(255, 255, 0);
// Told apart from the bubble's blue, but not by the ink tests.
const QColor otherRightHalf(0, 0, 254);
const QColor iconColour(255, 128, 0);
constexpr int sysIconSize = 16;
const QMargins sysBgMargin(3, 2, 9, 2);
const QMargins sysTextMargin(5, 4, 1, 4);

enum class Part { Text, Link, Break };
struct BlockPlan {
    Part part;
    QString text;
};
using Plan = QVector<BlockPlan>;

LumBubbleInfo otherInfo(const QString& avatar)
{
    LumBubbleInfo info;
    info.name = QStringLiteral("Ada");
    info.avatarPath = avatar;
    info.copyHeader = QStringLiteral("Ada 12:00");
    return info;
}

void fill(LumBubbleMessage& message, const Plan& plan)
{
    for (const BlockPlan& b : plan) {
        if (b.part == Part::Text)
            message.addBlock(LumBubbleTextBlock::create(b.text, message.textColor()));
        else if (b.part == Part::Link)
            message.addBlock(LumBubbleLinkBlock::create(b.text, QString()));
        else
            message.addBlock(LumBubbleNewLineBlock::create());
    }
}

QImage render(LumBubbleMessage& message, int width)
{
    // Another user's avatar column lies outside the width the bubble takes.
    width = std::max(width, message.bubbleRect().right() + 1 + ms::margin.right());
    QImage image(width, message.height(), QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    message.paint(&painter);
    return image;
}

// Ink on the plain blue bubble: antialiased text blends its colour with the
// bubble's, so the link's green keeps red at 0 and the grey text keeps red
// and green equal.
bool isLinkInk(QRgb p)
{
    return qRed(p) == 0 && qGreen(p) >= 48;
}

bool isTextInk(QRgb p)
{
    return qRed(p) > 8 && qAbs(qRed(p) - qGreen(p)) <= 2 && qBlue(p) < 250;
}

// Columns in `band` (item rows) that hold ink of the kind, as an x extent.
template <typename Pred>
QPair<int, int> inkColumns(const QImage& image, const QRect& band, Pred pred, int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.width() - 1;
    int lo = -1;
    int hi = -1;
    for (int x = std::max(fromX, band.left()); x <= std::min(toX, band.right()); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            if (pred(image.pixel(x, y))) {
                if (lo < 0)
                    lo = x;
                hi = x;
                break;
            }
        }
    }
    return qMakePair(lo, hi);
}

QRect extentOf(const QImage& image, const QColor& colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb())
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

QRect mirrored(const QRect& r, int width)
{
    return r.isNull() ? r : QRect(width - 1 - r.right(), r.top(), r.width(), r.height());
}

QString copied(LumBubbleMessage& message)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    message.copySelection(cursor);
    return document.toPlainText();
}

void save(const QImage& image, const QString& name)
{
    image.save(lumtest::artefactPath(name));
}

// The item-coordinate x of the content origin and the content's room.
int contentOriginX(const LumBubbleMessage& message)
{
    return -message.contentPoint(0, 0).x();
}

int innerWidth(const LumBubbleMessage& message)
{
    return message.bubbleRect().width() - ms::padding.left() - ms::padding.right();
}

} // namespace

Q_DECLARE_METATYPE(Plan)

class TestRtl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void direction_data();
    void direction();
    void blocksStandInReadingOrder_data();
    void blocksStandInReadingOrder();
    void wrappedLinesAlignRight();
    void copyFollowsLogicalOrder_data();
    void copyFollowsLogicalOrder();
    void selectionRectanglesCoverTheLines_data();
    void selectionRectanglesCoverTheLines();
    void lineBreakHighlightLiesLeft();
    void blockByBlockAsAtOnce_data();
    void blockByBlockAsAtOnce();
    void systemInfoLinesAlignRight_data();
    void systemInfoLinesAlignRight();
    void mirroredHistory();
    void mirroredHitTests();
    void builtInVariantsAreMirrors_data();
    void builtInVariantsAreMirrors();

private:
    QTemporaryDir images;
};

void TestRtl::initTestCase()
{
    QVERIFY(images.isValid());
    ms::apply(images.path());
    // The other side's bubble in two halves, to see it mirrored; the local
    // user's gets a variant of its own.
    QImage halves(16, 16, QImage::Format_ARGB32);
    halves.fill(ms::otherBubble);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            halves.setPixelColor(x, y, otherRightHalf);
    const QString halvesPath = images.filePath(QStringLiteral("halves.png"));
    QVERIFY(halves.save(halvesPath));
    lumhost::setStyleString("msg_bubble_bg_other", halvesPath.toStdString());
    QImage variant(16, 16, QImage::Format_ARGB32);
    variant.fill(selfVariant);
    const QString variantPath = images.filePath(QStringLiteral("self_rtl.png"));
    QVERIFY(variant.save(variantPath));
    lumhost::setStyleString("msg_bubble_bg_self_rtl", variantPath.toStdString());
    // As a host's own style answers a key it does not know: the plain image
    // mirrored.
    lumhost::setStyleString("msg_bubble_bg_other_rtl", "");

    QImage icon(sysIconSize, sysIconSize, QImage::Format_ARGB32);
    icon.fill(iconColour);
    const QString iconPath = images.filePath(QStringLiteral("info.png"));
    QVERIFY(icon.save(iconPath));
    lumhost::setStyleString("msg_bubble_system_icon_info", iconPath.toStdString());
    lumhost::setStyleString("msg_bubble_system_info_bg", "");
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", sysIconSize);
    lumhost::setStyleInt("msg_bubble_system_info_icon_text_space", 4);
    lumhost::setStyleInt("msg_bubble_system_info_icon_sink", 0);
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", 13);
    lumhost::setStyleString("msg_bubble_system_info_font_color", "#202020");
    lumhost::setStyleRect("msg_bubble_system_info_bg_margin", sysBgMargin.left(), sysBgMargin.top(),
                          sysBgMargin.right(), sysBgMargin.bottom());
    lumhost::setStyleRect("msg_bubble_system_info_text_margin", sysTextMargin.left(), sysTextMargin.top(),
                          sysTextMargin.right(), sysTextMargin.bottom());
    lumhost::setStyleRect("msg_bubble_system_info_bg_border", 0, 0, 0, 0);
}

void TestRtl::direction_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("latin text") << Plan{{Part::Text, QStringLiteral("Hello")}} << false;
    QTest::newRow("arabic text") << Plan{{Part::Text, arabicLead}} << true;
    QTest::newRow("hebrew text") << Plan{{Part::Text, hebrewWords}} << true;
    QTest::newRow("digits, then arabic") << Plan{{Part::Text, QStringLiteral("42 ")}, {Part::Text, arabicLead}}
                                         << true;
    QTest::newRow("line break, then arabic") << Plan{{Part::Break, QString()}, {Part::Text, arabicTail}} << true;
    QTest::newRow("latin link, then arabic") << Plan{{Part::Link, linkText}, {Part::Text, arabicTail}} << false;
    QTest::newRow("arabic, then latin") << Plan{{Part::Text, arabicLead}, {Part::Text, QStringLiteral("ok")}}
                                        << true;
    // An isolate's content does not set the direction of what holds it.
    QTest::newRow("arabic inside an isolate, then latin")
        << Plan{{Part::Text, QStringLiteral("\u2067") + arabicLead + QStringLiteral("\u2069 ok")}} << false;
    QTest::newRow("no strong character") << Plan{{Part::Text, QStringLiteral("12 - 3")}} << false;
}

void TestRtl::direction()
{
    QFETCH(Plan, plan);
    QFETCH(bool, rightToLeft);
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    fill(message, plan);
    message.layout(500);
    QCOMPARE(message.readsRightToLeft(), rightToLeft);
    for (const LumBubbleLine* line : message.lineList()) {
        if (rightToLeft)
            QCOMPARE(line->left() + line->width(), innerWidth(message));
        else
            QCOMPARE(line->left(), 0);
    }
}

void TestRtl::blocksStandInReadingOrder_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("arabic around a link") << arabicLead << arabicTail << true;
    QTest::newRow("latin around a link") << QStringLiteral("Link: ") << QStringLiteral(" click here") << false;
}

void TestRtl::blocksStandInReadingOrder()
{
    QFETCH(QString, lead);
    QFETCH(QString, tail);
    QFETCH(bool, rightToLeft);
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    fill(message, {{Part::Text, lead}, {Part::Link, linkText}, {Part::Text, tail}});
    message.layout(500);
    QCOMPARE(message.lineList().size(), size_t(1));
    const QImage image = render(message, 500);
    save(image, QStringLiteral("rtl_reading_order_%1.png").arg(rightToLeft ? "rtl" : "ltr"));

    const QFontMetrics metrics(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100));
    const QRect bubble = message.bubbleRect();
    const int origin = contentOriginX(message);
    const QRect band(bubble.left(), bubble.top() + ms::padding.top(), bubble.width(),
                     bubble.height() - ms::padding.top() - ms::padding.bottom());
    const auto link = inkColumns(image, band, isLinkInk);
    QVERIFY(link.first >= 0);
    const auto before = inkColumns(image, band, isTextInk, 0, link.first - 1);
    const auto after = inkColumns(image, band, isTextInk, link.second + 1);
    QVERIFY(before.first >= 0 && after.first >= 0);
    // Within a pixel or two of where the advances put them (glyph bearings).
    constexpr int Bearing = 2;
    const int leadAdvance = metrics.horizontalAdvance(lead);
    const int linkAdvance = metrics.horizontalAdvance(linkText);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    if (rightToLeft) {
        // The lead reads first: at the right, against the bubble's edge.
        const int right = origin + innerWidth(message);
        QVERIFY2(qAbs(after.second - (right - 1)) <= Bearing, qPrintable(QString::number(after.second)));
        QVERIFY(qAbs(link.second - (right - leadAdvance - 1)) <= Bearing);
        QVERIFY(qAbs(link.first - (right - leadAdvance - linkAdvance)) <= Bearing);
        // The spaces between the blocks are there, on either side of the link.
        QVERIFY(after.first - link.second - 1 >= space - Bearing);
        QVERIFY(link.first - before.second - 1 >= space - Bearing);
    } else {
        QVERIFY(qAbs(before.first - origin) <= Bearing);
        QVERIFY(qAbs(link.first - (origin + leadAdvance)) <= Bearing);
        QVERIFY(link.first - before.second - 1 >= space - Bearing);
        QVERIFY(after.first - link.second - 1 >= space - Bearing);
    }
}

void TestRtl::wrappedLinesAlignRight()
{
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    fill(message, {{Part::Text, arabicTail.trimmed() + QLatin1Char(' ') + hebrewWords + arabicLead + arabicTail}});
    const int width = 150;
    message.layout(width);
    const auto& lines = message.lineList();
    QVERIFY(lines.size() >= 2);
    const QImage image = render(message, width);
    save(image, QStringLiteral("rtl_wrapped.png"));
    const int origin = contentOriginX(message);
    const int right = origin + innerWidth(message);
    const QRect bubble = message.bubbleRect();
    constexpr int Bearing = 2;
    const int contentTop = bubble.top() + ms::padding.top();
    int shortest = innerWidth(message);
    for (const LumBubbleLine* line : lines) {
        if (line->width() == 0)
            continue;
        QCOMPARE(line->left() + line->width(), innerWidth(message));
        shortest = std::min(shortest, line->width());
        const QRect band(bubble.left(), contentTop + line->top(), bubble.width(), line->height());
        const auto ink = inkColumns(image, band, isTextInk);
        // Every line's ink ends at the bubble's right edge, where it starts
        // reading, also where a line wraps at a blank.
        QVERIFY2(ink.second >= right - 1 - Bearing && ink.second < right,
                 qPrintable(QStringLiteral("line at %1 ends at %2, not %3").arg(line->top()).arg(ink.second).arg(right)));
        QVERIFY(ink.first >= origin + line->left() - 1);
    }
    // A short line does not start at the left edge.
    QVERIFY(shortest < innerWidth(message));
}

void TestRtl::copyFollowsLogicalOrder_data()
{
    QTest::addColumn<int>("fromPiece"); // -1: from above the message
    QTest::addColumn<bool>("fromLeftEdge");
    QTest::addColumn<int>("toPiece"); // -1: to below the message
    QTest::addColumn<bool>("toLeftEdge");
    QTest::addColumn<QString>("expected");

    QTest::newRow("above to below") << -1 << false << -1 << false
                                    << QStringLiteral("Ada 12:00\n") + arabicLead + linkText + arabicTail;
    QTest::newRow("above to the link's right edge") << -1 << false << 1 << false
                                                    << QStringLiteral("Ada 12:00\n") + arabicLead;
    QTest::newRow("above to the link's left edge") << -1 << false << 1 << true
                                                   << QStringLiteral("Ada 12:00\n") + arabicLead + linkText;
    QTest::newRow("the link's left edge to below") << 1 << true << -1 << false << arabicTail;
    QTest::newRow("the lead's left edge to below") << 0 << true << -1 << false << linkText + arabicTail;
    QTest::newRow("the link alone, left to right") << 1 << true << 1 << false << linkText;
    QTest::newRow("the lead and the link") << 1 << true << 0 << false << arabicLead + linkText;
}

void TestRtl::copyFollowsLogicalOrder()
{
    QFETCH(int, fromPiece);
    QFETCH(bool, fromLeftEdge);
    QFETCH(int, toPiece);
    QFETCH(bool, toLeftEdge);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    fill(message, {{Part::Text, arabicLead}, {Part::Link, linkText}, {Part::Text, arabicTail}});
    message.layout(500);
    QVERIFY(message.readsRightToLeft());
    const LumBubbleLine* line = message.lineList().front();
    const auto& pieces = line->pieceList();
    QCOMPARE(pieces.size(), 3);
    // Item coordinates of a piece's edge: pieces stand right to left from
    // the line's right end.
    const QPoint o = message.contentPoint(0, 0);
    const int y = line->top() + line->height() / 2 - o.y();
    auto edge = [&](int piece, bool leftEdge) {
        int right = line->left() + line->width();
        for (int i = 0; i < piece; ++i)
            right -= pieces[i]->width();
        return (leftEdge ? right - pieces[piece]->width() : right) - o.x();
    };
    const QPoint from = fromPiece < 0 ? QPoint(0, -1) : QPoint(edge(fromPiece, fromLeftEdge), y);
    const QPoint to = toPiece < 0 ? QPoint(0, message.height() + 1) : QPoint(edge(toPiece, toLeftEdge), y);
    std::vector<QRect> rects;
    message.clearSelection();
    message.select(from, to, rects);
    QCOMPARE(copied(message), expected);
}

void TestRtl::selectionRectanglesCoverTheLines_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("one line") << 500;
    QTest::newRow("wrapped") << 120;
}

void TestRtl::selectionRectanglesCoverTheLines()
{
    QFETCH(int, width);
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    const Plan plan{{Part::Text, arabicLead + hebrewWords}, {Part::Link, linkText}, {Part::Break, QString()},
                    {Part::Text, arabicTail}};
    LumBubbleMessage dragged(&info, 100);
    fill(dragged, plan);
    dragged.layout(width);
    LumBubbleMessage whole(&info, 100);
    fill(whole, plan);
    whole.layout(width);

    const QPoint from(0, -1);
    const QPoint to(0, dragged.height() + 1);
    std::vector<QRect> rects;
    dragged.select(from, to, rects);
    const auto& lines = dragged.lineList();
    QCOMPARE(rects.size(), lines.size());
    const int origin = contentOriginX(dragged);
    const int contentTop = -dragged.contentPoint(0, 0).y();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each from the line's left end to the bubble's right inner edge, and
        // over the blank a line that wraps there draws beyond it.
        QCOMPARE(rects[i].left(), origin + lines[i]->left());
        QCOMPARE(rects[i].right(), origin + innerWidth(dragged) + lines[i]->rightOverhang());
        // Unwrapped text draws nothing beyond the line's end.
        if (width == 500)
            QCOMPARE(lines[i]->rightOverhang(), 0);
        QCOMPARE(rects[i].top(), contentTop + lines[i]->top());
    }
    // The quick way over a whole message gives the same rectangles and the
    // same selection.
    std::vector<QRect> wholeRects;
    if (!whole.selectWhole(from, to, wholeRects))
        QVERIFY(!wholeRects.empty());
    else
        whole.wholeSelectionRects(wholeRects);
    QCOMPARE(wholeRects, rects);
    QCOMPARE(copied(whole), copied(dragged));
    QCOMPARE(copied(dragged), QStringLiteral("Ada 12:00\n") + arabicLead + hebrewWords + linkText + QLatin1Char('\n')
                                  + arabicTail);
}

void TestRtl::lineBreakHighlightLiesLeft()
{
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    fill(message, {{Part::Text, arabicLead.trimmed()}, {Part::Break, QString()}, {Part::Text, arabicTail}});
    message.layout(500);
    std::vector<QRect> rects;
    message.select(QPoint(0, -1), QPoint(0, message.height() + 1), rects);
    const QImage image = render(message, 500);
    save(image, QStringLiteral("rtl_line_break.png"));
    const LumBubbleLine* first = message.lineList().front();
    const int origin = contentOriginX(message);
    const int contentTop = -message.contentPoint(0, 0).y();
    const int y = contentTop + first->top() + first->height() / 2;
    const int space = QFontMetrics(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100))
                          .horizontalAdvance(QLatin1Char(' '));
    // The break's one-space highlight lies just left of the line's text,
    // where the line ends.
    const int breakX = origin + first->left();
    QCOMPARE(image.pixelColor(breakX - space / 2 - 1, y).rgb(), ms::selection.rgb());
    QCOMPARE(image.pixelColor(breakX - space - 1, y).rgb(), ms::otherBubble.rgb());
}

void TestRtl::blockByBlockAsAtOnce_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("width");
    const Plan mixed{{Part::Text, QStringLiteral("12 ")}, {Part::Text, arabicLead}, {Part::Link, linkText},
                     {Part::Break, QString()}, {Part::Text, hebrewWords + arabicTail}};
    QTest::newRow("decided by the second block, wide") << mixed << 500;
    QTest::newRow("decided by the second block, wrapped") << mixed << 130;
    QTest::newRow("latin") << Plan{{Part::Text, QStringLiteral("Hello ")}, {Part::Link, linkText}} << 300;
}

// The history lays a message out after every block it adds, building only
// the new blocks' lines: the lines stand where a layout of all of them at
// once puts them, and the pixels are the same.
void TestRtl::blockByBlockAsAtOnce()
{
    QFETCH(Plan, plan);
    QFETCH(int, width);
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    LumBubbleMessage stepwise(&info, 100);
    for (const BlockPlan& b : plan) {
        fill(stepwise, {b});
        stepwise.layout(width);
    }
    LumBubbleMessage atOnce(&info, 100);
    fill(atOnce, plan);
    atOnce.layout(width);
    QCOMPARE(stepwise.readsRightToLeft(), atOnce.readsRightToLeft());
    QCOMPARE(stepwise.bubbleRect(), atOnce.bubbleRect());
    const auto& a = stepwise.lineList();
    const auto& b = atOnce.lineList();
    QCOMPARE(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i]->left(), b[i]->left());
        QCOMPARE(a[i]->width(), b[i]->width());
    }
    QCOMPARE(render(stepwise, width), render(atOnce, width));
}

void TestRtl::systemInfoLinesAlignRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("rightToLeft");
    const QString arabic = arabicTail.trimmed() + QLatin1Char(' ') + arabicLead + arabicTail + arabicLead;
    QTest::newRow("arabic") << arabic << false << true;
    QTest::newRow("arabic, mirrored") << arabic << true << true;
    QTest::newRow("latin, mirrored") << QStringLiteral("Saved to the folder of the conversation") << true << false;
}

// A box's lines go against the right end of its line width when its text
// reads right to left, in either history; mirroring moves the content
// beside the icon, now on the right, and nothing else.
void TestRtl::systemInfoLinesAlignRight()
{
    QFETCH(QString, text);
    QFETCH(bool, mirrored);
    QFETCH(bool, rightToLeft);
    LumBubbleSystemInfo plain(100, SeverityLevel::Info);
    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    item.setMirrored(mirrored);
    lumtest::appendText(plain, text);
    lumtest::appendText(item, text);
    const int width = 160;
    plain.layout(width);
    item.layout(width);
    QCOMPARE(item.height(), plain.height());
    const auto& lines = item.lineList();
    QVERIFY(lines.size() >= 2);
    for (const LumBubbleLine* line : lines) {
        if (rightToLeft)
            QCOMPARE(line->left() + line->width(), item.maxLineWidth());
        else
            QCOMPARE(line->left(), 0);
    }
    // The content origin: beside the icon, which mirrored lies at the right.
    const int boxWidth = width - sysTextMargin.left() - sysTextMargin.right();
    const int plainLeft = sysTextMargin.left() + sysBgMargin.left() + sysIconSize + 4;
    const int mirroredLeft = sysTextMargin.left() + boxWidth - (plainLeft - sysTextMargin.left()) - item.maxLineWidth();
    QCOMPARE(-item.contentPoint(0, 0).x(), mirrored ? mirroredLeft : plainLeft);
    QCOMPARE(-plain.contentPoint(0, 0).x(), plainLeft);
}

void TestRtl::mirroredHistory()
{
    auto build = [&](LumBubbleHistoryWidget& widget) {
        LumBubbleInfo other = otherInfo(ms::avatarFile(images.path()));
        widget.beginMessage(&other);
        widget.insertTextBlock(QStringLiteral("Hello there"), false);
        widget.endMessage(QString(), true);
        LumBubbleInfo self;
        self.isSelf = true;
        widget.beginMessage(&self);
        widget.insertTextBlock(arabicLead + arabicTail, false);
        widget.endMessage(QString(), true);
        widget.beginSystemInfo(SeverityLevel::Info);
        widget.insertTextBlock(QStringLiteral("Saved"), true);
        widget.endSystemInfo(true);
    };
    const QSize size(420, 300);
    LumBubbleHistoryWidget ltr;
    ltr.resize(size);
    ltr.setScrollBarPageStep(size.height());
    build(ltr);
    LumBubbleHistoryWidget rtl;
    rtl.setLayoutDirection(Qt::RightToLeft);
    rtl.resize(size);
    rtl.setScrollBarPageStep(size.height());
    build(rtl);
    QImage plain(size, QImage::Format_ARGB32);
    plain.fill(paper);
    ltr.render(&plain);
    QImage mirror(size, QImage::Format_ARGB32);
    mirror.fill(paper);
    rtl.render(&mirror);
    save(plain, QStringLiteral("rtl_history_ltr.png"));
    save(mirror, QStringLiteral("rtl_history_rtl.png"));

    const int w = size.width();
    // The avatar, the icon and the local user's bubble (a variant of its
    // own) stand where the mirror puts them.
    const QRect avatar = extentOf(plain, ms::avatar);
    QVERIFY(!avatar.isNull());
    QCOMPARE(extentOf(mirror, ms::avatar), mirrored(avatar, w));
    // The circle's rim is blended; its first whole pixel follows the margin.
    QVERIFY(avatar.left() >= ms::avatarMargin && avatar.left() <= ms::avatarMargin + 1);
    const QRect icon = extentOf(plain, iconColour);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.left(), sysTextMargin.left() + sysBgMargin.left());
    // Mirrored inside its box, which stays where it was: the icon keeps the
    // box's left margin from the box's right edge.
    const int boxRight = w - sysTextMargin.right() - 1;
    QCOMPARE(extentOf(mirror, iconColour), icon.translated(boxRight - sysBgMargin.left() - icon.right(), 0));
    const QRect selfBubble = extentOf(plain, ms::selfBubble);
    QVERIFY(!selfBubble.isNull());
    QVERIFY(extentOf(mirror, ms::selfBubble).isNull());
    QCOMPARE(extentOf(mirror, selfVariant), mirrored(selfBubble, w));
    QCOMPARE(extentOf(mirror, selfVariant).left(), ms::margin.left());

    // The other side's bubble image is mirrored: its right half comes first.
    const QRect otherBubble = extentOf(plain, ms::otherBubble) | extentOf(plain, otherRightHalf);
    const QRect otherMirrored = mirrored(otherBubble, w);
    QCOMPARE(extentOf(mirror, ms::otherBubble) | extentOf(mirror, otherRightHalf), otherMirrored);
    QCOMPARE(otherMirrored.right(), w - 1 - ms::avatarMargin - ms::avatarWidth - ms::margin.left());
    const int midY = otherBubble.bottom() - 1;
    QCOMPARE(plain.pixelColor(otherBubble.left() + 1, midY).rgb(), ms::otherBubble.rgb());
    QCOMPARE(mirror.pixelColor(otherMirrored.left() + 1, midY).rgb(), otherRightHalf.rgb());
    QCOMPARE(mirror.pixelColor(otherMirrored.right() - 1, midY).rgb(), ms::otherBubble.rgb());

    // Text is not mirrored: the Latin message's first letter stands at its
    // content's left, inside the mirrored bubble.
    const QRect textBand(otherMirrored.left(), otherMirrored.top() + ms::padding.top(), otherMirrored.width(),
                         otherMirrored.height() - ms::padding.top() - ms::padding.bottom());
    const auto plainInk = inkColumns(plain, textBand.translated(otherBubble.left() - otherMirrored.left(), 0),
                                     isTextInk);
    const auto mirrorInk = inkColumns(mirror, textBand, isTextInk);
    QVERIFY(plainInk.first >= 0);
    QCOMPARE(mirrorInk.first - otherMirrored.left(), plainInk.first - otherBubble.left() + ms::padding.right()
                                                         - ms::padding.left());

    // Back to left to right: the very pixels of a history that never was
    // mirrored.
    rtl.setLayoutDirection(Qt::LeftToRight);
    QImage back(size, QImage::Format_ARGB32);
    back.fill(paper);
    rtl.render(&back);
    QVERIFY(back == plain);
}

void TestRtl::mirroredHitTests()
{
    const LumBubbleInfo info = otherInfo(ms::avatarFile(images.path()));
    const int width = 420;
    LumBubbleMessage plain(&info, 100);
    fill(plain, {{Part::Link, linkText}});
    plain.layout(width);
    LumBubbleMessage mirror(&info, 100);
    mirror.setMirrored(true);
    fill(mirror, {{Part::Link, linkText}});
    mirror.layout(width);

    QCOMPARE(mirror.height(), plain.height());
    const QRect bubble = plain.bubbleRect();
    QCOMPARE(mirror.bubbleRect(), mirrored(bubble, width));
    // The avatar's centre, mirrored.
    const int half = ms::avatarWidth / 2;
    const QPoint centre(ms::avatarMargin + half, ms::wholeMarginTop + ms::avatarMargin + half);
    quint64 id = 0;
    QVERIFY(plain.avatarAt(centre, id));
    QVERIFY(!mirror.avatarAt(centre, id));
    QVERIFY(mirror.avatarAt(QPoint(width - 1 - centre.x(), centre.y()), id));
    // The link under the same text pixel: the content stands against the
    // mirrored bubble's padding on the right.
    const QPoint inLink = bubble.topLeft() + QPoint(ms::padding.left() + 3, ms::padding.top() + 3);
    QCOMPARE(plain.linkAt(inLink)->type(), int(LumBubbleLink::LinkKind));
    const int contentWidth = plain.lineList().front()->width();
    const QPoint mirroredLink(mirror.bubbleRect().right() + 1 - ms::padding.left() - contentWidth + 3, inLink.y());
    QCOMPARE(mirror.linkAt(mirroredLink)->type(), int(LumBubbleLink::LinkKind));
    QCOMPARE(mirror.linkAt(QPoint(inLink.x(), inLink.y()))->type(), int(LumBubbleLink::NoneKind));
}

void TestRtl::builtInVariantsAreMirrors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("variant");
    QTest::newRow("self") << QStringLiteral(":/lumhost/bubble_self.png") << QStringLiteral(":/lumhost/bubble_self_rtl.png");
    QTest::newRow("other") << QStringLiteral(":/lumhost/bubble_other.png")
                           << QStringLiteral(":/lumhost/bubble_other_rtl.png");
}

void TestRtl::builtInVariantsAreMirrors()
{
    QFETCH(QString, plain);
    QFETCH(QString, variant);
    // The built-in theme's variants look as the mirrored images would.
    const QImage a = QImage(plain).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(variant).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!a.isNull() && !b.isNull());
    QVERIFY(a != b);
    QCOMPARE(b, a.mirrored(true, false));
}

QTEST_MAIN(TestRtl)
#include "tst_rtl.moc"
