/*
 * Qt Test cases that check how LumBubbleHistoryWidget lays out, sizes, paints and clears its
 * messages. Most cases add TestItem or TestControl doubles, trigger work through resizeHistory or
 * a render into an image, and then compare the calls the doubles recorded with the widget's height
 * and signals. HistoryWidgetAccess gives the cases the history inside the widget, so items can be
 * added and queried without going through its public calls. Expected heights rest on the style
 * values set in initTestCase, which therefore has to run first.
 */
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "LumHostLang.h"
#include "LumHostStyle.h"
#include "LumBubbleInfo.h"
#include "TestControl.h"
#include "TestItem.h"

#include <QImage>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>
#include <vector>

using lumtest::HistoryWidgetAccess;
using lumtest::TestControl;
using lumtest::TestItem;

namespace {
// Expected content heights are built as 9 + item heights + 13, and the first item's top lies at 9.
constexpr int TopHeight = 9;
constexpr int BottomHeight = 13;
constexpr int WidgetWidth = 260;
const char* const TranslatedCopy = "Kopieren";

using Items = QList<std::shared_ptr<TestItem>>;

Items addItems(LumBubbleHistoryWidget& widget, const QList<int>& heights)
{
    // The list shares ownership with the history, so a test can still read an item's records, or
    // change its height, after handing it over.
    Items items;
    for (int h : heights) {
        auto item = std::make_shared<TestItem>(h);
        HistoryWidgetAccess::history(widget).addItem(item, true);
        items.append(item);
    }
    return items;
}

int sumOf(const QList<int>& values)
{
    int s = 0;
    for (int v : values)
        s += v;
    return s;
}

// Far taller than a widget may be; the control message takes the largest
// extent it accepts.
const QSizeF HugeControl(100, 1e12);

// Control messages with controls that answer a huge size.
void addHugeControls(LumBubbleHistoryWidget& widget, std::vector<std::unique_ptr<TestControl>>& controls, int count)
{
    // The widget gets a raw pointer while the vector keeps ownership, so callers declare the
    // vector before the widget and the controls outlive it. Growth of the vector moves only the
    // unique_ptrs, so pointers handed over earlier stay valid.
    for (int i = 0; i < count; ++i) {
        controls.push_back(std::make_unique<TestControl>(HugeControl));
        widget.insertControlMsg(controls.back().get(), LumBubbleInfo(), QString(), true);
    }
}

// Counts Qt's warnings about minimum sizes past its limit while it lives.
class MinimumSizeWarnings {
public:
    MinimumSizeWarnings()
    {
        // Set before the handler is installed, because handle() dereferences it on the first
        // matching warning.
        current = this;
        previous = qInstallMessageHandler(&MinimumSizeWarnings::handle);
    }
    ~MinimumSizeWarnings()
    {
        // The old handler goes back in before current is cleared, so handle() doesn't run with a
        // null current. There is one current pointer, so two of these objects must not live at the
        // same time.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    int count = 0;

private:
    // Matching warnings are counted and swallowed; other messages go on to the handler that was
    // installed before.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(QStringLiteral("setMinimumSize")))
            ++current->count;
        else if (current->previous)
            current->previous(type, context, message);
    }

    // A Qt message handler is a plain function without an object, so the static handle() reaches
    // the counter through this pointer.
    static MinimumSizeWarnings* current;
    QtMessageHandler previous = nullptr;
};
MinimumSizeWarnings* MinimumSizeWarnings::current = nullptr;

void renderWidget(LumBubbleHistoryWidget& widget)
{
    // Rendering runs the paint code at once, without showing the widget. The pixels are not looked
    // at; tests read what the items recorded and how the widget's size changed.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the test of
// the same name, which then runs once per row.
class tst_HistoryWidget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void construction();
    void metaObjectMethods();
    void resizeHistoryWithoutItems();
    void resizeHistoryLaysOutAtGivenWidth_data();
    void resizeHistoryLaysOutAtGivenWidth();
    void heightFitting_data();
    void heightFitting();
    void endCallFitsWithoutRelayout();
    void paintLaysOutAndPaintsBand_data();
    void paintLaysOutAndPaintsBand();
    void clearOperationsEmitUpdateOnce_data();
    void clearOperationsEmitUpdateOnce();
    void relayoutHostEmitsUpdate();
    void contentHeightSaturates();
    void fittingPastWidgetLimitWarnsOnce();
};

void tst_HistoryWidget::initTestCase()
{
    // Runs once, before the first test; the height sums and the menu text check depend on these
    // values.
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
    lumhost::setTranslation("Copy", QString::fromUtf8(TranslatedCopy));
}

void tst_HistoryWidget::cleanup()
{
    // Runs after each test row, when the test's locals are already destroyed. The list includes
    // hidden windows, so a leaked widget or menu fails here even if it was never shown.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_HistoryWidget::construction()
{
    QWidget host;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; the
    // parent then has nothing left to delete.
    LumBubbleHistoryWidget widget(&host);
    QCOMPARE(widget.parentWidget(), &host);
    QCOMPARE(widget.windowType(), Qt::Widget);
    QCOMPARE(widget.focusPolicy(), Qt::NoFocus);
    QVERIFY(widget.testAttribute(Qt::WA_MouseTracking));

    // The search stops at direct children, so a menu nested deeper would not count.
    const QList<QMenu*> menus = widget.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->windowModality(), Qt::WindowModal);
    QCOMPARE(menus[0]->actions().size(), 1);
    QCOMPARE(menus[0]->actions()[0]->text(), QString::fromUtf8(TranslatedCopy));
    QCOMPARE(menus[0]->actions()[0]->parent(), static_cast<QObject*>(menus[0]));

    // The drag-scroll timer has no parent, so it is no child of the widget.
    QVERIFY(widget.findChildren<QTimer*>().isEmpty());

    // Hosts can spy on or queue the avatar signal without registering its type.
    QVERIFY(QMetaType::type("uint64_t") != QMetaType::UnknownType);
    // The string form looks the signal up by its written signature, so the argument type has to be
    // known under exactly the name uint64_t.
    QSignalSpy spy(&widget, SIGNAL(onAvatarMouseClicked(uint64_t)));
    QVERIFY(spy.isValid());
}

void tst_HistoryWidget::metaObjectMethods()
{
    const QMetaObject* mo = &LumBubbleHistoryWidget::staticMetaObject;
    QCOMPARE(mo->className(), "LumBubbleHistoryWidget");
    // Methods inherited from QWidget and QObject come before this offset, so the count covers only
    // what the class itself declares.
    const int offset = mo->methodOffset();
    QCOMPARE(mo->methodCount() - offset, 4);

    const struct {
        const char* signature;
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
    } expected[] = {
        {"onUpdate()", QMetaMethod::Signal, QMetaMethod::Public},
        {"onAvatarMouseClicked(uint64_t)", QMetaMethod::Signal, QMetaMethod::Public},
        {"doDragScroll()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"onSelectionMenuTriggered(QAction*)", QMetaMethod::Slot, QMetaMethod::Protected},
    };
    // Compared by index: moc lists signals before slots, each in declaration order, so reordering
    // the declarations in the class fails this test.
    for (int i = 0; i < 4; ++i) {
        const QMetaMethod m = mo->method(offset + i);
        QCOMPARE(m.methodSignature(), QByteArray(expected[i].signature));
        QCOMPARE(m.methodType(), expected[i].type);
        QCOMPARE(m.access(), expected[i].access);
    }
}

void tst_HistoryWidget::resizeHistoryWithoutItems()
{
    LumBubbleHistoryWidget widget;
    // With no items only the margins remain, 9 + 13 = 22; the 500 passed as height does not enter
    // the result.
    QCOMPARE(widget.resizeHistory(QSize(WidgetWidth, 500)), TopHeight + BottomHeight);
    QCOMPARE(widget.minimumHeight(), TopHeight + BottomHeight);
}

void tst_HistoryWidget::resizeHistoryLaysOutAtGivenWidth_data()
{
    QTest::addColumn<QList<int>>("heights");
    QTest::newRow("one item") << QList<int>{40};
    QTest::newRow("three items") << QList<int>{10, 20, 30};
}

void tst_HistoryWidget::resizeHistoryLaysOutAtGivenWidth()
{
    QFETCH(QList<int>, heights);

    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 50);
    Items items = addItems(widget, heights);
    const int width = WidgetWidth + 17; // not the widget's own width
    QCOMPARE(widget.resizeHistory(QSize(width, 300)), TopHeight + sumOf(heights) + BottomHeight);
    // Comparing with a one-element list checks two things: the width used, and that the item was
    // laid out exactly once.
    for (const auto& item : items)
        QCOMPARE(item->layoutWidths, QList<int>{width});
}

void tst_HistoryWidget::heightFitting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("startHeight");
    QTest::addColumn<bool>("minimumSet");

    // Items of heights 10 and 20 want 9 + 30 + 13 = 52 pixels.
    for (const char* path : {"resizeHistory", "paint"}) {
        // At 52 the widget already has the wanted height, so its minimum is left alone.
        QTest::addRow("%s, height already fits", path) << path << 52 << false;
        // The minimum becomes 52, though the widget may stay 100 tall.
        QTest::addRow("%s, widget taller", path) << path << 100 << true;
        // Raising the minimum to 52 makes Qt grow the widget from 20 to 52.
        QTest::addRow("%s, widget shorter", path) << path << 20 << true;
    }
}

void tst_HistoryWidget::heightFitting()
{
    QFETCH(QString, path);
    QFETCH(int, startHeight);
    QFETCH(bool, minimumSet);

    constexpr int wanted = TopHeight + 30 + BottomHeight;
    // A minimum the widget never asks for: it stays when setMinimumHeight is
    // not called.
    constexpr int untouched = 1;

    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, startHeight);
    widget.setMinimumHeight(untouched);
    addItems(widget, {10, 20});

    if (path == QLatin1String("paint"))
        renderWidget(widget);
    else
        QCOMPARE(widget.resizeHistory(QSize(WidgetWidth, 400)), wanted);

    QCOMPARE(widget.minimumHeight(), minimumSet ? wanted : untouched);
    // Height is checked only for the short widget: Qt enlarges a widget to meet a new minimum but
    // does not shrink one that is above it.
    if (startHeight < wanted)
        QCOMPARE(widget.height(), wanted);
}

void tst_HistoryWidget::endCallFitsWithoutRelayout()
{
    for (bool systemInfo : {false, true}) {
        // A fresh widget for each variant, so the layout count starts from zero.
        LumBubbleHistoryWidget widget;
        widget.resize(WidgetWidth, 300);
        Items items = addItems(widget, {10, 20});
        widget.resizeHistory(QSize(WidgetWidth, 300));
        QCOMPARE(widget.minimumHeight(), TopHeight + 30 + BottomHeight);

        // A relayout would now give 60 for the first item; the end call
        // takes the heights as they are.
        items[0]->fixedHeight = 60;
        if (systemInfo)
            widget.endSystemInfo(true);
        else
            widget.endMessage(QString(), true);
        // Still the single layout from resizeHistory above, and the minimum is still 9 + 30 + 13 =
        // 52.
        QCOMPARE(items[0]->layoutWidths.size(), 1);
        QCOMPARE(widget.minimumHeight(), TopHeight + 30 + BottomHeight);

        // The next paint relays out and fits again.
        renderWidget(widget);
        // The first item is now laid out at 60, so the items add up to 80 and the minimum rises to
        // 102.
        QCOMPARE(widget.minimumHeight(), TopHeight + 80 + BottomHeight);
    }
}

void tst_HistoryWidget::paintLaysOutAndPaintsBand_data()
{
    QTest::addColumn<int>("scrollValue");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<QList<int>>("painted");

    // Items of heights 10, 20, 30, 40 occupy [9,19), [19,39), [39,69), [69,109).
    QTest::newRow("before any scroll state") << 0 << 0 << QList<int>{};
    // The rows fit a band that runs from the scroll value over two page steps, both ends included.
    // Here that is 0 to 20, which reaches the second item's top at 19; a single page would end at
    // 10 and miss it.
    QTest::newRow("top page") << 0 << 10 << QList<int>{0, 1};
    // The band 19 to 39 touches the first item's bottom edge at 19 and the third item's top at 39,
    // so both are painted.
    QTest::newRow("two pages from the second item") << 19 << 10 << QList<int>{0, 1, 2};
    // One pixel further, the band starts at 20 and the first item drops out.
    QTest::newRow("scrolled past the first") << 20 << 10 << QList<int>{1, 2};
    QTest::newRow("last item only") << 70 << 100 << QList<int>{3};
}

void tst_HistoryWidget::paintLaysOutAndPaintsBand()
{
    QFETCH(int, scrollValue);
    QFETCH(int, pageStep);
    QFETCH(QList<int>, painted);

    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 200);
    Items items = addItems(widget, {10, 20, 30, 40});
    widget.changeScrollValue(scrollValue);
    widget.setScrollBarPageStep(pageStep);

    renderWidget(widget);
    // Layout covers all items, in the band or not. Painting and hiding exclude each other: an item
    // in the band is painted once, and one outside has its controls hidden once instead.
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->layoutWidths, QList<int>{WidgetWidth});
        QCOMPARE(items[i]->paintOrigins.size(), painted.contains(i) ? 1 : 0);
        QCOMPARE(items[i]->hideControlsCalls, painted.contains(i) ? 0 : 1);
    }
}

void tst_HistoryWidget::clearOperationsEmitUpdateOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<int>("remaining");

    QTest::newRow("clearMessages, empty") << "all" << 0 << true << 0;
    QTest::newRow("clearMessages, two items") << "all" << 2 << true << 0;
    // A clear that finds nothing to remove returns false but still emits onUpdate once; the
    // one-item clearSecondMessage row shows the same.
    QTest::newRow("clearFirstMessage, empty") << "first" << 0 << false << 0;
    QTest::newRow("clearFirstMessage, two items") << "first" << 2 << true << 1;
    QTest::newRow("clearSecondMessage, one item") << "second" << 1 << false << 1;
    QTest::newRow("clearSecondMessage, three items") << "second" << 3 << true << 2;
}

void tst_HistoryWidget::clearOperationsEmitUpdateOnce()
{
    QFETCH(QString, operation);
    QFETCH(int, count);
    QFETCH(bool, removed);
    QFETCH(int, remaining);

    LumBubbleHistoryWidget widget;
    QList<int> heights;
    for (int i = 0; i < count; ++i)
        heights.append(10);
    addItems(widget, heights);
    // Created after the items are added, so only signals from the clear call are counted.
    QSignalSpy updates(&widget, &LumBubbleHistoryWidget::onUpdate);

    if (operation == QLatin1String("all"))
        widget.clearMessages();
    else if (operation == QLatin1String("first"))
        QCOMPARE(widget.clearFirstMessage(), removed);
    else
        QCOMPARE(widget.clearSecondMessage(), removed);

    QCOMPARE(updates.count(), 1);
    QCOMPARE(HistoryWidgetAccess::history(widget).entries().size(), remaining);
}

void tst_HistoryWidget::relayoutHostEmitsUpdate()
{
    LumBubbleHistoryWidget widget;
    QSignalSpy updates(&widget, &LumBubbleHistoryWidget::onUpdate);
    // The call goes through the interface, as it would from code that knows only the host and not
    // the widget class.
    LumOleHostInterface* host = &widget;
    host->relayoutHost();
    QCOMPARE(updates.count(), 1);
}

// 130 control messages as tall as a widget can be: their heights add up past
// INT_MAX. The content height stays at INT_MAX, and the entries whose tops
// lie within int are still found where they are.
void tst_HistoryWidget::contentHeightSaturates()
{
    // If an entry is QWIDGETSIZE_MAX = 16777215 tall, 127 of them put the marker's top at 9 +
    // 2130706305 = 2130706314, still below INT_MAX = 2147483647. Three more carry the sum to about
    // 2181 million, past it. The checks below confirm both sides with the real entry height.
    constexpr int Before = 127;
    constexpr int After = 3;
    std::vector<std::unique_ptr<TestControl>> controls;
    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 400);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    addHugeControls(widget, controls, Before);
    auto marker = std::make_shared<TestItem>(10);
    history.addItem(marker, true);
    addHugeControls(widget, controls, After);

    QCOMPARE(widget.resizeHistory(QSize(WidgetWidth, 400)), INT_MAX);
    // Kept in 64 bits, as the sum past INT_MAX computed below would overflow an int.
    const qint64 entryHeight = history.entries()[0]->height();
    const qint64 markerTop = TopHeight + Before * entryHeight;
    QVERIFY(markerTop + 10 < INT_MAX);
    QVERIFY(markerTop + 10 + After * entryHeight > INT_MAX);
    QCOMPARE(history.contentHeight(), INT_MAX);
    // A second layout at another width must saturate as well, and the lookups below run on its
    // result.
    QCOMPARE(history.relayout(WidgetWidth + 20), INT_MAX);

    // The point is in history coordinates; the marker gets it relative to its own top, so y
    // arrives as 3.
    history.selectWordAt(QPoint(5, int(markerTop) + 3));
    QCOMPARE(marker->wordSelections, QList<QPoint>{QPoint(5, 3)});
    std::vector<QRect> rects;
    // Both ends lie inside the marker, so it alone is selected. Its rectangle comes back moved
    // down by the marker's top, in history coordinates again.
    history.selectRange(QPoint(0, int(markerTop) + 1), QPoint(WidgetWidth, int(markerTop) + 2), rects);
    QCOMPARE(marker->selectCalls.size(), 1);
    QCOMPARE(marker->selectCalls[0].from, QPoint(0, 1));
    QCOMPARE(rects, std::vector<QRect>{marker->selectionRect.translated(0, int(markerTop))});
}

// Past QWIDGETSIZE_MAX the widget never has the height it wants. Fitting
// gives Qt the wanted height once (Qt caps it, and warns), not again at
// every paint.
void tst_HistoryWidget::fittingPastWidgetLimitWarnsOnce()
{
    // Declared before the scroll area, which owns the widget, so the controls are destroyed last.
    std::vector<std::unique_ptr<TestControl>> controls;
    QScrollArea area;
    // The area now sizes the widget itself: it fills the viewport, or takes its minimum height
    // when that is larger.
    area.setWidgetResizable(true);
    auto* widget = new LumBubbleHistoryWidget;
    area.setWidget(widget);
    area.resize(WidgetWidth, 300);
    addHugeControls(*widget, controls, 3);
    // Installed before the area is shown, so a warning raised by the first paint counts too.
    MinimumSizeWarnings warnings;
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    widget->setScrollBarPageStep(area.viewport()->height());

    const int wanted = widget->resizeHistory(area.viewport()->size());
    QVERIFY(wanted > QWIDGETSIZE_MAX);
    // Lets the scroll area handle the changed minimum and resize the widget before its height is
    // read.
    QCoreApplication::processEvents();
    QCOMPARE(widget->height(), QWIDGETSIZE_MAX);
    // The paints after show and the explicit resizeHistory call want the same height, so together
    // they cause one warning.
    QCOMPARE(warnings.count, 1);
    // repaint() paints immediately, so fitting runs again here with an unchanged wanted height.
    for (int i = 0; i < 3; ++i)
        widget->repaint();
    QCOMPARE(widget->resizeHistory(area.viewport()->size()), wanted);
    QCOMPARE(warnings.count, 1);
    QCOMPARE(widget->height(), QWIDGETSIZE_MAX);

    // Another wanted height is news again; back within the limit it fits.
    controls.front()->size.rheight() = 50;
    // Two controls are still huge, so the sum stays past the limit, but it differs from the last
    // wanted height and is passed to Qt again.
    QVERIFY(widget->resizeHistory(area.viewport()->size()) > QWIDGETSIZE_MAX);
    QCOMPARE(warnings.count, 2);
    for (auto& control : controls)
        control->size.rheight() = 50;
    const int small = widget->resizeHistory(area.viewport()->size());
    QVERIFY(small < QWIDGETSIZE_MAX);
    QCoreApplication::processEvents();
    // The resizable area stretches the widget when its content is shorter than the viewport, hence
    // the larger of the two.
    QCOMPARE(widget->height(), qMax(small, area.viewport()->height()));
    QCOMPARE(warnings.count, 2);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_HistoryWidget)
#include "tst_historywidget.moc"
