// Embedded controls: the control block and piece inside message lines, and
// the control message item, driven through a recording test control.

#include "LumBubbleControlBlock.h"
#include "LumBubbleControlItem.h"
#include "LumBubbleControlPiece.h"
#include "LumBubbleControlSize.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumBubbleTimeStyle.h"
#include "LumHostStyle.h"
#include "TestControl.h"
#include "TestFixedBlock.h"

#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>

#include <limits>
#include <type_traits>
#include <memory>

using lumtest::TestControl;
using lumtest::TestFixedBlock;
using lumtest::TestLineSet;

namespace {

const QColor SelectionColour(200, 30, 30);
// Dark on the white canvas, so itemTimeTextUnderRightEdge() can find the text by its dark pixels.
const QColor TimeColour(Qt::black);
// Top and bottom margins differ, so using one in place of the other changes the expected numbers.
const int MarginTop = 6;
const int MarginBottom = 8;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

QImage whiteCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled, and the tests compare pixels with
    // white.
    canvas.fill(Qt::white);
    return canvas;
}

// Paints the lines with the painter translated by `offset`, as the history and
// the message reach them.
void paintLines(const TestLineSet& set, const QPoint& offset)
{
    // The canvas is thrown away. What counts is where painting the lines moves the control's
    // widget.
    QImage canvas = whiteCanvas(QSize(400, 200));
    QPainter painter(&canvas);
    painter.translate(offset);
    for (LumBubbleLine* line : set.lines)
        line->paint(&painter);
}

// Paints the item with its top left corner at the offset. With a canvas the caller can look at the
// pixels afterwards; without one just the effect on the widget matters.
void paintItem(ILumBubbleItem& item, const QPoint& offset, QImage* canvas = nullptr)
{
    QImage own = whiteCanvas(QSize(600, 200));
    QImage* target = canvas ? canvas : &own;
    QPainter painter(target);
    painter.translate(offset);
    const QTransform before = painter.transform();
    item.paint(&painter);
    // The item must hand the painter back with the transform it got, or whatever is painted next
    // would be displaced. A failure here is recorded but leaves this helper alone, not the calling
    // test.
    QCOMPARE(painter.transform(), before);
}

// Scale 100, the one every control item in these tests is built with.
const QFontMetrics& timeMetrics()
{
    return LumBubbleTimeStyle::instance().metrics(100);
}

// The images inserted into a document, by name.
QStringList imageNames(const QTextDocument& document, bool* otherProperties = nullptr)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An image in a QTextDocument is a character with an image format, so it is found by
        // walking the fragments of every block.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            names.append(format.toImageFormat().name());
            // The flag is set to true but not reset, so the caller has to start it at false.
            if (otherProperties && (format.hasProperty(QTextFormat::ImageWidth)
                                    || format.hasProperty(QTextFormat::ImageHeight)))
                *otherProperties = true;
        }
    }
    return names;
}

// A control written the way a host writes one: isSelected() without const, so
// it may keep its own books while it answers.
class CountingControl : public LumOleControlInterface {
public:
    // The widget belongs to its parent, the host widget of the test. This class does not delete
    // it.
    explicit CountingControl(QWidget* parent)
        : ownWidget(new QWidget(parent))
    {
    }
    QWidget* widget() override { return ownWidget; }
    QSizeF sizeFor(double, double) override { return QSizeF(100, 40); }
    void copyImage(QTextImageFormat& format) override { format.setName(QStringLiteral("counted.png")); }
    void setSelected(bool s) override { selected = s; }
    bool isSelected() override
    {
        ++selectionQueries;
        return selected;
    }
    void setHost(LumOleHostInterface*) override {}

    QWidget* ownWidget;
    bool selected = false;
    // Counts calls of isSelected(). Reading the field selected directly does not count, so a test
    // can look at the state without spoiling the number.
    int selectionQueries = 0;
};

} // namespace

// Each test sets a control up on the host widget and lets a line, a message or a control item act
// on it. It then reads what the control recorded and where its widget went. A control is declared
// before the blocks and items that point to it, and so outlives them.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test function and every data row, as cleanup() runs after them, so no
    // widget is carried from one row to the next.
    void init();
    void cleanup();

    void controlOnTextLine_data();
    void controlOnTextLine();
    void offeredWidth_data();
    void offeredWidth();
    void unreasonableSizesAreClamped_data();
    void unreasonableSizesAreClamped();
    void blockPassesSelectionToControl();
    void selectionNeedsFullCover_data();
    void selectionNeedsFullCover();
    void copy_data();
    void copy();
    void nonConstIsSelectedIsAsked();
    void pieceIsNeverHitAndHides();
    void expiredBlockStillMovesWidget();
    void selectionBrushIsKept();
    void controlInsideMessage();

    void itemPlacesControlCentred_data();
    void itemPlacesControlCentred();
    void itemHeight_data();
    void itemHeight();
    void itemTimeTextUnderRightEdge();
    void itemEmptyTimeTextDrawsNothing();
    void itemKeepsBaseBehaviour();
    void itemHideControls();
    void itemDestructionDeletesWidgetLater();
    void itemToleratesNullControl();

private:
    // Parent of the controls' widgets. Resetting it deletes those that are still there.
    std::unique_ptr<QWidget> host;
};

void TestControls::initTestCase()
{
    lumhost::setStyleString("msg_bubble_selection_color", SelectionColour.name().toStdString());
    // The four numbers are left, top, right and bottom. The checks at the end of this function
    // confirm the two that the tests calculate with.
    lumhost::setStyleRect("msg_bubble_margin", 3, MarginTop, 5, MarginBottom);
    lumhost::setStyleString("msg_bubble_time_font_color", TimeColour.name().toStdString());
    lumhost::setStyleString("msg_bubble_time_font_family", "DejaVu Sans");
    lumhost::setStyleInt("msg_bubble_time_font_size_px", 12);
    // The style object is asked after the keys have been set, so a style that did not take them
    // stops the run here and not in some later height.
    QCOMPARE(LumBubbleTimeStyle::instance().margin.top(), MarginTop);
    QCOMPARE(LumBubbleTimeStyle::instance().margin.bottom(), MarginBottom);
}

void TestControls::init()
{
    // The history widget every control's widget belongs to.
    host.reset(new QWidget);
    host->resize(600, 400);
}

void TestControls::cleanup()
{
    host.reset();
    // With the host gone no top level widget may be left. One would mean that a control's widget
    // had lost its parent on the way.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestControls::controlOnTextLine_data()
{
    QTest::addColumn<QSize>("text");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QSizeF>("controlSize");
    QTest::addColumn<int>("controlLine");
    QTest::addColumn<QPoint>("controlAt");
    QTest::addColumn<int>("lineHeight");

    // 100 + 100 is exactly 200 and still fits. The line takes the control's 40 px, not the text's
    // 16.
    QTest::newRow("after 100 px of text at 200: stays, line as high as the control")
        << QSize(100, 16) << 200 << QSizeF(100, 40) << 0 << QPoint(100, 0) << 40;
    // 101 + 100 = 201 is one too many. The control starts a new line below the 16 px of the first.
    QTest::newRow("after 101 px of text at 200: next line")
        << QSize(101, 16) << 200 << QSizeF(100, 40) << 1 << QPoint(0, 16) << 40;
    // The control finds no room on the empty line and moves on to a second one. The line left
    // behind has no height, so the control still stands at y 0.
    QTest::newRow("wider than the limit leaves the empty line behind")
        << QSize(0, 0) << 200 << QSizeF(250, 40) << 1 << QPoint(0, 0) << 40;
    QTest::newRow("exactly the limit on an empty line stays")
        << QSize(0, 0) << 200 << QSizeF(200, 30) << 0 << QPoint(0, 0) << 30;
}

void TestControls::controlOnTextLine()
{
    QFETCH(QSize, text);
    QFETCH(int, maxWidth);
    QFETCH(QSizeF, controlSize);
    QFETCH(int, controlLine);
    QFETCH(QPoint, controlAt);
    QFETCH(int, lineHeight);

    TestControl control(controlSize, host.get());
    const auto textBlock = TestFixedBlock::create(text);
    const auto controlBlock = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({textBlock, controlBlock}, maxWidth);

    // The control is the last block, so its line has to be the last one.
    QCOMPARE(int(set.lines.size()), controlLine + 1);
    const LumBubbleLine* line = set.lines.at(controlLine);
    QCOMPARE(line->height(), lineHeight);
    QCOMPARE(line->width(), controlAt.x() + qRound(controlSize.width()));
    // When the control has moved on, the first line keeps the width of its text alone.
    if (controlLine > 0)
        QCOMPARE(set.lines.front()->width(), text.width());

    // The piece moves the widget to its place in the painted widget.
    const QPoint offset(7, 11);
    paintLines(set, offset);
    // The painter's translation plus the place in the lines: for the second row (7, 11) + (0, 16)
    // = (7, 27).
    QCOMPARE(control.widget()->pos(), offset + controlAt);
    QVERIFY(!control.widget()->isHidden());

    // The text stands on the bottom edge of its line.
    if (!text.isEmpty()) {
        // In the first row the line is 40 high and the text 16, so the text covers y 24 to 39. The
        // point at 24 is hit and the one at 23 is not.
        const int textLineHeight = set.lines.front()->height();
        const auto textPiece = set.lines.front()->pieceList().first();
        QVERIFY(textPiece->contains(QPoint(0, textLineHeight - text.height())));
        QVERIFY(!textPiece->contains(QPoint(0, textLineHeight - text.height() - 1)));
    }
}

void TestControls::offeredWidth_data()
{
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<double>("offered");
    // The control is offered more than the line's limit, namely the limit divided by 0.9: 180 /
    // 0.9 = 200.
    QTest::newRow("180 offers 200") << 180 << 200.0;
    QTest::newRow("90 offers 100") << 90 << 100.0;
    QTest::newRow("450 offers 500") << 450 << 500.0;
}

void TestControls::offeredWidth()
{
    QFETCH(int, maxWidth);
    QFETCH(double, offered);

    TestControl control(QSizeF(10, 10), host.get());
    const auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    // The same block is laid out twice, and two requests are expected, so the first answer may not
    // be kept and used again.
    set.build({block}, maxWidth);
    set.build({block}, maxWidth);
    // Asked again at every layout.
    QCOMPARE(control.sizeRequests.size(), 2);
    QCOMPARE(control.sizeRequests.last().width, offered);
    QCOMPARE(control.sizeRequests.last().heightBound, 4294967280.0);
}

void TestControls::unreasonableSizesAreClamped_data()
{
    QTest::addColumn<QSizeF>("answer");
    QTest::addColumn<QSize>("inLine");
    QTest::addColumn<QSize>("inItem");

    const int max = LumBubbleControlSize::MaxExtent;
    // A line rounds, the control message truncates.
    QTest::newRow("fractions") << QSizeF(100.6, 39.4) << QSize(101, 39) << QSize(100, 39);
    // Tells the two conversions apart in both directions: 100.5 by 40.5 becomes 101 by 41 in a
    // line and 100 by 40 in the control message.
    QTest::newRow("halves") << QSizeF(100.5, 40.5) << QSize(101, 41) << QSize(100, 40);
    QTest::newRow("zero") << QSizeF(0, 0) << QSize(0, 0) << QSize(0, 0);
    QTest::newRow("negative") << QSizeF(-20, -1.5) << QSize(0, 0) << QSize(0, 0);
    QTest::newRow("not a number") << QSizeF(NaN, NaN) << QSize(0, 0) << QSize(0, 0);
    // Each direction is clamped by itself: plus infinity ends at the cap, minus infinity at 0.
    QTest::newRow("infinite") << QSizeF(Infinity, -Infinity) << QSize(max, 0) << QSize(max, 0);
    QTest::newRow("beyond int") << QSizeF(1e300, 3e9) << QSize(max, max) << QSize(max, max);
    // The width is cut to the cap while the height of 50 stays, so no ratio is kept.
    QTest::newRow("one pixel over the cap") << QSizeF(max + 1.0, 50) << QSize(max, 50) << QSize(max, 50);
}

void TestControls::unreasonableSizesAreClamped()
{
    QFETCH(QSizeF, answer);
    QFETCH(QSize, inLine);
    QFETCH(QSize, inItem);

    TestControl control(answer, host.get());
    TestLineSet set;
    set.build({LumBubbleControlBlock::create(&control)}, 200);
    // A control wider than the limit of 200 leaves an empty line in front, so the control's line
    // is the last and not the first.
    const LumBubbleLine* line = set.lines.back();
    QCOMPARE(QSize(line->width(), line->height()), inLine);

    LumBubbleControlItem item(&control, LumBubbleInfo(), QString(), 100);
    QCOMPARE(item.layout(300), MarginTop + inItem.height() + MarginBottom);
    // The clamped width is what is centred: a width of 0 gives x 150, and one at the cap gives an
    // x far to the left of 0.
    const int x = 300 / 2 - inItem.width() / 2;
    paintItem(item, QPoint(0, 0));
    QCOMPARE(control.widget()->pos(), QPoint(x, MarginTop));
}

void TestControls::blockPassesSelectionToControl()
{
    TestControl control(QSizeF(100, 40), host.get());
    const auto block = LumBubbleControlBlock::create(&control);
    QCOMPARE(block->type(), int(ILumBubbleBlock::ControlKind));
    // The cast relies on the kind checked just before.
    QCOMPARE(static_cast<LumBubbleControlBlock*>(block.get())->control(), &control);

    block->setSelected(true);
    block->clearSelection();
    block->setSelected(false);
    // clearSelection() reaches the control as setSelected(false), and a repeated false is passed
    // on, not swallowed.
    QCOMPARE(control.selectionCalls, (QList<bool>{true, false, false}));

    // The control keeps the state; the block reports none of its own.
    control.selected = true;
    // The control says selected here, and the block must still answer no. Whoever wants the state
    // has to ask the control.
    QVERIFY(!block->isSelected());
    QCOMPARE(block->selectedText(), QString());
    QCOMPARE(block->link()->type(), int(LumBubbleLink::NoneKind));
}

void TestControls::selectionNeedsFullCover_data()
{
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");
    QTest::addColumn<bool>("selected");

    // The control stands at x 100 to 199, after 100 px of text.
    QTest::newRow("whole line") << 0 << int(LumBubbleLinePiece::ToLineEnd) << true;
    // Both ends are inclusive: 100 px from x 100 end at 199, so 100 to 199 is just enough.
    QTest::newRow("exactly its edges") << 100 << 199 << true;
    QTest::newRow("starts one pixel inside") << 101 << int(LumBubbleLinePiece::ToLineEnd) << false;
    // 198 leaves out the last column, and a control covered in part counts as not covered.
    QTest::newRow("ends one pixel inside") << 0 << 198 << false;
    QTest::newRow("only the text before it") << 0 << 99 << false;
}

void TestControls::selectionNeedsFullCover()
{
    QFETCH(int, fromX);
    QFETCH(int, toX);
    QFETCH(bool, selected);

    TestControl control(QSizeF(100, 40), host.get());
    // Pieces do not keep their blocks alive; the message does.
    const auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({TestFixedBlock::create(QSize(100, 16)), block}, 300);
    LumBubbleLine* line = set.lines.front();
    line->selectRange(fromX, toX);
    QCOMPARE(control.selected, selected);
    // A control that is not fully covered gets no call at all, not a call with false.
    QCOMPARE(control.selectionCalls, selected ? QList<bool>{true} : QList<bool>{});

    line->clearSelection();
    QVERIFY(!control.selected);
    // Clearing is passed on even where the control had not been selected.
    QCOMPARE(control.selectionCalls.last(), false);
}

void TestControls::copy_data()
{
    QTest::addColumn<bool>("dragged");
    QTest::addColumn<bool>("ignoresSelection");
    QTest::addColumn<bool>("copied");

    QTest::newRow("covered by the drag") << true << false << true;
    // The control is told to select itself and does not. The copy goes by the control's answer, so
    // nothing is copied although the drag covered it.
    QTest::newRow("covered, but the control ignored it") << true << true << false;
    QTest::newRow("reports itself selected without a drag") << false << true << true;
    QTest::newRow("neither covered nor selected") << false << false << false;
}

void TestControls::copy()
{
    QFETCH(bool, dragged);
    QFETCH(bool, ignoresSelection);
    QFETCH(bool, copied);

    TestControl control(QSizeF(100, 40), host.get());
    control.imageName = QStringLiteral("file:///tmp/snapshot of control.png");
    control.ignoresSelection = ignoresSelection;
    // This control ignores setSelected(), so for the row without a drag its state is set directly.
    if (!dragged && ignoresSelection)
        control.selected = true;
    const auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({block}, 300);
    if (dragged)
        set.lines.front()->selectRange(0, LumBubbleLinePiece::ToLineEnd);

    QTextDocument document;
    QTextCursor cursor(&document);
    QCOMPARE(block->copySelection(cursor), copied);
    // A control that is not selected must not even be asked for its image, since it may have to
    // produce one.
    QCOMPARE(control.copyImageCalls, copied ? 1 : 0);
    bool otherProperties = false;
    QCOMPARE(imageNames(document, &otherProperties), copied ? QStringList{control.imageName} : QStringList{});
    // The format carries the name alone. A width or height in it would have been added on the way
    // from the control to the document.
    QVERIFY(!otherProperties);
    // The name must reach the HTML as the control gave it, with its spaces as they are.
    if (copied)
        QVERIFY(document.toHtml().contains(QStringLiteral("<img src=\"file:///tmp/snapshot of control.png\"")));
    else
        QVERIFY(document.isEmpty());
}

void TestControls::nonConstIsSelectedIsAsked()
{
    // A const isSelected() in the interface would have another member pointer type, and an
    // override without const, as in CountingControl, would no longer override it.
    static_assert(std::is_same<decltype(&LumOleControlInterface::isSelected), bool (LumOleControlInterface::*)()>::value,
                  "a host control overrides isSelected() without const");
    CountingControl control(host.get());
    const auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({block}, 300);
    set.lines.front()->selectRange(0, LumBubbleLinePiece::ToLineEnd);
    QVERIFY(control.selected);

    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(block->copySelection(cursor));
    // The check of the field above did not go through isSelected(), so the single query is the one
    // made by the copy.
    QCOMPARE(control.selectionQueries, 1);
    QCOMPARE(imageNames(document), QStringList{QStringLiteral("counted.png")});
}

void TestControls::pieceIsNeverHitAndHides()
{
    TestControl control(QSizeF(100, 40), host.get());
    const auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({block}, 300);
    LumBubbleLine* line = set.lines.front();
    // Both corners and the middle are tried. The widget lies over this place and takes the mouse
    // itself, so the line reports no piece there.
    QVERIFY(!line->pieceAt(QPoint(0, 0)));
    QVERIFY(!line->pieceAt(QPoint(50, 20)));
    QVERIFY(!line->pieceAt(QPoint(99, 39)));

    paintLines(set, QPoint(0, 0));
    QVERIFY(!control.widget()->isHidden());
    line->hide();
    QVERIFY(control.widget()->isHidden());
}

void TestControls::expiredBlockStillMovesWidget()
{
    TestControl control(QSizeF(100, 40), host.get());
    auto block = LumBubbleControlBlock::create(&control);
    TestLineSet set;
    set.build({TestFixedBlock::create(QSize(30, 10)), block}, 300);
    // Drops the block while its piece stays in the line, as can happen when a line is used after
    // its block has gone.
    block.reset();

    LumBubbleLine* line = set.lines.front();
    line->selectRange(0, LumBubbleLinePiece::ToLineEnd);
    line->clearSelection();
    // Selecting and clearing go through the block, so with the block gone the control hears of
    // neither.
    QVERIFY(control.selectionCalls.isEmpty());

    paintLines(set, QPoint(5, 5));
    // The widget is still reached: 5 px of offset plus 30 px of text give x 35. Hiding works
    // without the block too.
    QCOMPARE(control.widget()->pos(), QPoint(35, 5));
    QVERIFY(!control.widget()->isHidden());
    line->hide();
    QVERIFY(control.widget()->isHidden());
}

void TestControls::selectionBrushIsKept()
{
    TestControl control(QSizeF(20, 20), host.get());
    const auto block = LumBubbleControlBlock::create(&control);
    // Built without a line, since just its drawing of the selection is looked at.
    LumBubbleControlPiece piece(QRect(0, 0, 20, 20), block);

    QImage first = whiteCanvas(QSize(20, 20));
    {
        QPainter painter(&first);
        piece.drawSelection(&painter, QRect(0, 0, 10, 10));
    }
    QCOMPARE(first.pixelColor(5, 5), SelectionColour);
    // The rectangle passed in covers a quarter of the piece, and the rest has to stay white.
    QCOMPARE(first.pixelColor(15, 15), QColor(Qt::white));

    // Built once for the process: a later style change is not seen.
    lumhost::setStyleString("msg_bubble_selection_color", "#00ff00");
    QImage second = whiteCanvas(QSize(20, 20));
    {
        QPainter painter(&second);
        piece.drawSelection(&painter, QRect(0, 0, 10, 10));
    }
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // would leave the other colour to the tests after it.
    lumhost::setStyleString("msg_bubble_selection_color", SelectionColour.name().toStdString());
    QCOMPARE(second.pixelColor(5, 5), SelectionColour);
}

void TestControls::controlInsideMessage()
{
    TestControl control(QSizeF(120, 60), host.get());
    LumBubbleInfo info;
    info.isSelf = true;
    const auto message = std::make_shared<LumBubbleMessage>(&info, 100);
    // The message keeps the block alive, so it can be passed as a temporary.
    message->addBlock(LumBubbleControlBlock::create(&control));
    const int height = message->layout(600);
    QVERIFY(height >= 60);

    // The message paints its content translated; the widget lands on the
    // content origin, wherever the message puts it, in the painted widget.
    const QPoint itemTop(0, 40);
    QImage canvas = whiteCanvas(QSize(600, 40 + height));
    paintItem(*message, itemTop, &canvas);
    // contentPoint() turns a point of the message into one of its content, so for (0, 0) it gives
    // the content's origin negated. With an origin at (300, 10) it returns (-300, -10), and the
    // widget belongs at (0, 40) - (-300, -10) = (300, 50).
    QCOMPARE(control.widget()->pos(), itemTop - message->contentPoint(QPoint(0, 0)));
    QVERIFY(!control.widget()->isHidden());
    message->hideControls();
    QVERIFY(control.widget()->isHidden());

    // A drag over the whole message selects the control, and a copy carries it.
    std::vector<QRect> rects;
    message->clearSelection();
    // From just above the message to just below it, so that the control's line is covered over its
    // whole width.
    message->select(QPoint(0, -1), QPoint(600, height + 1), rects);
    QVERIFY(control.selected);
    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(message->copySelection(cursor));
    QCOMPARE(imageNames(document), QStringList{control.imageName});
    message->clearSelection();
    QVERIFY(!control.selected);
}

void TestControls::itemPlacesControlCentred_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("controlWidth");
    QTest::addColumn<int>("x");

    QTest::newRow("200 in 501: 250 - 100") << 501 << 200.0 << 150;
    QTest::newRow("201 in 501: 250 - 100") << 501 << 201.0 << 150;
    // Width and control are halved separately, each rounded down: 250 - 100 = 150. Half of the
    // difference, 299 / 2, would give 149.
    QTest::newRow("201 in 500: 250 - 100") << 500 << 201.0 << 150;
    QTest::newRow("199.9 truncated to 199 in 500: 250 - 99") << 500 << 199.9 << 151;
    // 100 / 2 - 300 / 2 = -100. A control that is too wide is not moved to 0 but sticks out
    // equally on both sides.
    QTest::newRow("wider than the history: left of 0") << 100 << 300.0 << -100;
}

void TestControls::itemPlacesControlCentred()
{
    QFETCH(int, width);
    QFETCH(double, controlWidth);
    QFETCH(int, x);

    TestControl control(QSizeF(controlWidth, 50), host.get());
    const auto item = std::make_shared<LumBubbleControlItem>(&control, LumBubbleInfo(), QString(), 100);
    QCOMPARE(item->type(), int(ILumBubbleItem::ControlMessageKind));
    // Before the first layout the item has no height.
    QCOMPARE(item->height(), 0);
    item->layout(width);
    QCOMPARE(control.sizeRequests.size(), 1);
    // The item offers the control the whole width of the history, where a line offers a value
    // worked out from its limit.
    QCOMPARE(control.sizeRequests.front().width, double(width));
    QCOMPARE(control.sizeRequests.front().heightBound, 4294967280.0);

    // The history paints the item at its top.
    paintItem(*item, QPoint(0, 30));
    QCOMPARE(control.widget()->pos(), QPoint(x, 30 + MarginTop));
    QVERIFY(!control.widget()->isHidden());
}

void TestControls::itemHeight_data()
{
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<double>("controlHeight");
    QTest::addColumn<int>("height");

    const int timeHeight = timeMetrics().height();
    QTest::newRow("control and time") << QStringLiteral("12:30") << 50.0 << MarginTop + 50 + timeHeight + MarginBottom;
    QTest::newRow("no time text adds nothing") << QString() << 50.0 << MarginTop + 50 + MarginBottom;
    // 50.9 counts as 50, the same truncation as for the width, so the total is 6 + 50 + 8 = 64.
    QTest::newRow("control height truncated") << QString() << 50.9 << MarginTop + 50 + MarginBottom;
    // The time keeps its row even when the control takes no room.
    QTest::newRow("zero-sized control with time") << QStringLiteral("9:05") << 0.0
                                                  << MarginTop + timeHeight + MarginBottom;
}

void TestControls::itemHeight()
{
    QFETCH(QString, timeText);
    QFETCH(double, controlHeight);
    QFETCH(int, height);

    TestControl control(QSizeF(120, controlHeight), host.get());
    LumBubbleControlItem item(&control, LumBubbleInfo(), timeText, 100);
    QCOMPARE(item.layout(400), height);
    // layout() returns the height and the item keeps it, so both ways of asking must agree.
    QCOMPARE(item.height(), height);
}

void TestControls::itemTimeTextUnderRightEdge()
{
    const QString time = QStringLiteral("12:30");
    TestControl control(QSizeF(200, 50), host.get());
    LumBubbleControlItem item(&control, LumBubbleInfo(), time, 100);
    const int width = 500;
    item.layout(width);
    QImage canvas = whiteCanvas(QSize(width, 200));
    paintItem(item, QPoint(0, 0), &canvas);

    // The control covers x 150 to 349; controlRight, 350, is the first column beyond it.
    const int controlLeft = width / 2 - 100;
    const int controlRight = controlLeft + 200;
    const QFontMetrics& m = timeMetrics();
    // The top margin counts twice, once above the control and once between control and text. The
    // text's row thus starts at 6 + 50 + 6 = 62, and its baseline lies one ascent lower.
    const int baseline = 2 * MarginTop + 50 + m.ascent();
    // The bounds start inverted, so the first dark pixel sets all four. If nothing was drawn,
    // inkRight stays at -1 and the check against the right edge fails.
    int inkLeft = width;
    int inkRight = -1;
    int inkTop = canvas.height();
    int inkBottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            // Black text is smoothed at its edges, so pixels darker than half count as ink. The
            // widget is not painted into the canvas, which leaves the time as the only thing to
            // find.
            if (qRed(canvas.pixel(x, y)) < 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    // The text ends at the control's right edge, its glyphs within one
    // character's width of it, and stands on its baseline under the control.
    QVERIFY2(inkRight < controlRight && inkRight >= controlRight - m.averageCharWidth(),
             qPrintable(QString::number(inkRight)));
    QVERIFY(inkLeft >= controlRight - m.horizontalAdvance(time));
    QVERIFY(inkTop >= baseline - m.ascent());
    QVERIFY(inkBottom <= baseline + m.descent());
    // The control ends at y 56 without being included, so the text has to begin below that.
    QVERIFY(inkTop > MarginTop + 50);
}

void TestControls::itemEmptyTimeTextDrawsNothing()
{
    TestControl control(QSizeF(200, 50), host.get());
    LumBubbleControlItem item(&control, LumBubbleInfo(), QString(), 100);
    item.layout(500);
    QImage canvas = whiteCanvas(QSize(500, 200));
    paintItem(item, QPoint(0, 0), &canvas);
    // Not a pixel may change: the item moves and shows the widget but does not draw the control
    // itself.
    QCOMPARE(canvas, whiteCanvas(QSize(500, 200)));
    QVERIFY(!control.widget()->isHidden());
}

void TestControls::itemKeepsBaseBehaviour()
{
    TestControl control(QSizeF(200, 50), host.get());
    // The control reports itself selected from the start. A control inside a line would be copied
    // in this state; the control item must copy nothing all the same.
    control.selected = true;
    LumBubbleControlItem item(&control, LumBubbleInfo(), QStringLiteral("10:00"), 100);
    const int h = item.layout(500);
    std::vector<QRect> rects;
    item.select(QPoint(0, -5), QPoint(500, h + 5), rects);
    QVERIFY(rects.empty());
    // A drag across the whole item does not reach the control either.
    QVERIFY(control.selectionCalls.isEmpty());
    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(!item.copySelection(cursor));
    QVERIFY(document.isEmpty());
    // The point lies on the control, which covers x 150 to 349 and y 6 to 55.
    QCOMPARE(item.linkAt(QPoint(250, 20))->type(), int(LumBubbleLink::NoneKind));
}

void TestControls::itemHideControls()
{
    TestControl control(QSizeF(200, 50), host.get());
    LumBubbleControlItem item(&control, LumBubbleInfo(), QString(), 100);
    item.layout(500);
    paintItem(item, QPoint(0, 0));
    QVERIFY(!control.widget()->isHidden());
    item.hideControls();
    QVERIFY(control.widget()->isHidden());
    // Painting shows it again, at the new place.
    paintItem(item, QPoint(0, 70));
    QVERIFY(!control.widget()->isHidden());
    // 500 / 2 - 200 / 2 = 150, and the top margin of 6 is added to the new offset.
    QCOMPARE(control.widget()->pos(), QPoint(150, 70 + MarginTop));
}

void TestControls::itemDestructionDeletesWidgetLater()
{
    TestControl control(QSizeF(200, 50), host.get());
    // A QPointer turns null when its widget is deleted, so it shows the moment of the deletion
    // without touching freed memory.
    const QPointer<QWidget> widget = control.widget();
    auto item = std::make_shared<LumBubbleControlItem>(&control, LumBubbleInfo(), QString(), 100);
    item->layout(500);
    item.reset();
    // Not at once: the widget may be in the middle of an event of its own.
    QVERIFY(widget);
    // No event loop runs here, so the pending deletion is delivered by hand. The type has to be
    // named, as a plain sendPostedEvents() may hold such events back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(widget.isNull());
    // The control has to notice that its widget has gone, although the control itself still
    // exists.
    QVERIFY(!control.widget());
}

void TestControls::itemToleratesNullControl()
{
    auto item = std::make_shared<LumBubbleControlItem>(nullptr, LumBubbleInfo(), QStringLiteral("8:15"), 100);
    // A missing control counts as one of size zero: the margins and the time row remain.
    QCOMPARE(item->layout(300), MarginTop + timeMetrics().height() + MarginBottom);
    paintItem(*item, QPoint(0, 0));
    item->hideControls();
    item.reset();
    // Delivers whatever the destructor may have posted while still inside this test, so that a
    // wrong deletion shows up here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
