// Scroll anchoring of the browser view: a view at the bottom stays there, one
// elsewhere keeps the entry at its top where it is on screen, whatever the
// content does (appends, older history above, removals, resizes, entries
// growing), with incremental relayout on and off; a view shown the first
// time starts at the bottom. And the two signals that tell a host where the
// view stands: reachedTop() once per arrival, atBottomChanged() at each flip.

#include "HistoryWidgetAccess.h"
#include "ImageFixtures.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "TestControl.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lumtest::HistoryWidgetAccess;
using lumtest::TestControl;

Q_DECLARE_METATYPE(QSize)

namespace {

// The tolerance within which a view counts as at the bottom.
constexpr int BottomTolerance = 5;
// Enough entries that every view size below scrolls a long way.
constexpr int StartEntries = 60;
// Older history loaded in one go.
constexpr int LargePrepend = 1000;
// However long incremental steps take, they end well before this.
constexpr int StepsTimeoutMs = 20000;

QString words(int i)
{
    static const QStringList pool = {QStringLiteral("morning"), QStringLiteral("we"), QStringLiteral("shipped"),
                                     QStringLiteral("the"), QStringLiteral("build"), QStringLiteral("again"),
                                     QStringLiteral("tomorrow"), QStringLiteral("perhaps")};
    QStringList out;
    const int count = 2 + (i * 7) % 23;
    for (int k = 0; k < count; ++k)
        out << pool[(i + k * 3) % pool.size()];
    return out.join(QLatin1Char(' '));
}

void addMessage(LumBubbleBrowserView& view, int i, bool append)
{
    LumBubbleInfo info;
    info.isSelf = i % 3 == 0;
    info.hideAvatar = true;
    info.name = QStringLiteral("Ada");
    view.beginMessage(&info);
    view.insertTextBlock(words(i), false);
    view.endMessage(QStringLiteral("10:42"), append);
}

LumBubbleHistoryWidget* widgetOf(LumBubbleBrowserView& view)
{
    return static_cast<LumBubbleHistoryWidget*>(view.widget());
}

LumBubbleHistory& historyOf(LumBubbleBrowserView& view)
{
    return HistoryWidgetAccess::history(*widgetOf(view));
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Lets the incremental steps run to their end from the event loop, as a host
// would see them.
bool finishSteps(LumBubbleBrowserView& view)
{
    QElapsedTimer waited;
    waited.start();
    while (historyOf(view).layoutPending() && waited.elapsed() < StepsTimeoutMs)
        QCoreApplication::processEvents();
    settle();
    return !historyOf(view).layoutPending();
}

struct ViewOptions {
    QSize size;
    bool anchoring = true;
    bool incremental = false;
    int entries = StartEntries;
};

std::unique_ptr<LumBubbleBrowserView> shownView(const ViewOptions& options)
{
    auto view = std::make_unique<LumBubbleBrowserView>();
    view->setScrollAnchoring(options.anchoring);
    view->setIncrementalRelayout(options.incremental);
    view->resize(options.size);
    for (int i = 0; i < options.entries; ++i)
        addMessage(*view, i, true);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    settle();
    return view;
}

QScrollBar* barOf(LumBubbleBrowserView& view)
{
    return view.verticalScrollBar();
}

bool atBottom(LumBubbleBrowserView& view)
{
    return barOf(view)->value() == barOf(view)->maximum();
}

int screenTopOf(LumBubbleBrowserView& view, int index)
{
    return historyOf(view).entryTop(index) - barOf(view)->value();
}

// The entry at the top of the view and where its top is on screen.
struct TopEntry {
    int index = -1;
    int screenTop = 0;
};

TopEntry topEntry(LumBubbleBrowserView& view)
{
    TopEntry entry;
    int top = 0;
    // In the band above the first entry, the first is the top one.
    entry.index = qMax(historyOf(view).entryAtOrAbove(barOf(view)->value(), top), 0);
    entry.screenTop = screenTopOf(view, entry.index);
    return entry;
}

// Scrolls as a user would, to about `fraction` of the range.
void scrollTo(LumBubbleBrowserView& view, double fraction)
{
    barOf(view)->setValue(int(barOf(view)->maximum() * fraction));
    settle();
}

// One view of a data row: its size, and a setting off or on (the relayout,
// unless a test says otherwise), with the tag that names both.
struct ViewRow {
    QByteArray tag;
    QSize size;
    bool on = false;
};

// The view sizes most tests run at: narrow and short, middling, large.
const QVector<QSize> ViewSizes = {QSize(320, 160), QSize(480, 320), QSize(800, 600)};

// Each size with the setting off, then on, sizes outermost.
QVector<ViewRow> viewRows(const QVector<QSize>& sizes = ViewSizes, const char* off = " synchronous",
                          const char* on = " incremental")
{
    QVector<ViewRow> rows;
    for (const QSize& size : sizes) {
        for (const bool setting : {false, true}) {
            const QByteArray tag =
                QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()) + (setting ? on : off);
            rows.append({tag, size, setting});
        }
    }
    return rows;
}

void addViewSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("incremental");
    for (const ViewRow& row : viewRows())
        QTest::newRow(row.tag.constData()) << row.size << row.on;
}

// The view the current data row asks for, by its "size" and "incremental"
// columns, shown; null if it could not be.
std::unique_ptr<LumBubbleBrowserView> rowView()
{
    QFETCH(QSize, size);
    QFETCH(bool, incremental);
    ViewOptions options;
    options.size = size;
    options.incremental = incremental;
    return shownView(options);
}

// A picture file of the given size in the directory.
QString pictureFile(const QTemporaryDir& dir, int width, int height)
{
    return lumtest::writeFixtureFile(dir, QStringLiteral("picture-%1x%2.png").arg(width).arg(height),
                                     lumtest::blackPng(quint32(width), quint32(height)));
}

// A control message for the host's `control`, at the end or at the top.
void addControlMessage(LumBubbleBrowserView& view, TestControl& control, bool append)
{
    LumBubbleInfo info;
    info.hideAvatar = true;
    view.insertControlMsg(&control, info, QStringLiteral("10:43"), append);
}

} // namespace

class tst_ScrollAnchoring : public QObject {
    Q_OBJECT

private slots:
    void offByDefault();
    void offKeepsTheValueAsBefore_data();
    void offKeepsTheValueAsBefore();

    void appendAtBottomStaysAtBottom_data();
    void appendAtBottomStaysAtBottom();
    void appendAwayFromBottomKeepsValue_data();
    void appendAwayFromBottomKeepsValue();

    void prependKeepsTopEntry_data();
    void prependKeepsTopEntry();
    void prependAtBottomStaysAtBottom_data();
    void prependAtBottomStaysAtBottom();

    void removalAboveKeepsTopEntry_data();
    void removalAboveKeepsTopEntry();
    void removingTheTopEntryKeepsTheNext();
    void removalAtBottomStaysAtBottom_data();
    void removalAtBottomStaysAtBottom();

    void removeEntryKeepsThePlace_data();
    void removeEntryKeepsThePlace();
    void replaceEntryKeepsThePlace_data();
    void replaceEntryKeepsThePlace();
    void scrollToEntryIsThePlaceKept();

    void resizeAtBottomStaysAtBottom_data();
    void resizeAtBottomStaysAtBottom();
    void resizeKeepsTopEntry_data();
    void resizeKeepsTopEntry();
    void incrementalEndsWhereSynchronousDoes_data();
    void incrementalEndsWhereSynchronousDoes();

    void pictureGrowingAboveKeepsTopEntry_data();
    void pictureGrowingAboveKeepsTopEntry();
    void pictureGrowingAtBottomStaysAtBottom_data();
    void pictureGrowingAtBottomStaysAtBottom();
    void controlGrowingAboveKeepsTopEntry_data();
    void controlGrowingAboveKeepsTopEntry();
    void controlGrowingAtBottomStaysAtBottom_data();
    void controlGrowingAtBottomStaysAtBottom();
    void heightChangedInAPaintIsAnswered_data();
    void heightChangedInAPaintIsAnswered();

    void firstShowStartsAtBottom_data();
    void firstShowStartsAtBottom();
    void switchingOnKeepsThePlace();

    void reachedTopOncePerArrival();
    void reachedTopFromAnchoringOnlyAtTheTop();
    void reachedTopSlotMayLoadEarlierHistory();
    void atBottomChangedAtEachFlip_data();
    void atBottomChangedAtEachFlip();
    void atBottomChangedNotForPassingStates();
};

void tst_ScrollAnchoring::offByDefault()
{
    LumBubbleBrowserView view;
    QVERIFY(!view.scrollAnchoring());
    view.setScrollAnchoring(true);
    QVERIFY(view.scrollAnchoring());
    view.setScrollAnchoring(false);
    QVERIFY(!view.scrollAnchoring());
}

// Off, the view does what it always did: appends and resizes leave the scroll
// value alone, however the content moves under it.
void tst_ScrollAnchoring::offKeepsTheValueAsBefore_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("start");
    QTest::newRow("append at the bottom") << QStringLiteral("append") << 1.0;
    QTest::newRow("prepend in the middle") << QStringLiteral("prepend") << 0.5;
    QTest::newRow("narrow at the bottom") << QStringLiteral("narrow") << 1.0;
}

void tst_ScrollAnchoring::offKeepsTheValueAsBefore()
{
    QFETCH(QString, change);
    QFETCH(double, start);
    ViewOptions options;
    options.size = QSize(480, 320);
    options.anchoring = false;
    auto view = shownView(options);
    QVERIFY(view);
    scrollTo(*view, start);
    const int value = barOf(*view)->value();
    const int maximum = barOf(*view)->maximum();
    if (change == QLatin1String("append")) {
        for (int i = 0; i < 5; ++i)
            addMessage(*view, StartEntries + i, true);
    } else if (change == QLatin1String("prepend")) {
        addMessage(*view, StartEntries, false);
    } else {
        view->resize(options.size.width() - 160, options.size.height());
    }
    settle();
    QCOMPARE(barOf(*view)->value(), value);
    // The content did move: anchoring would have had something to do.
    QVERIFY(barOf(*view)->maximum() > maximum);
}

void tst_ScrollAnchoring::appendAtBottomStaysAtBottom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("count");
    for (const ViewRow& row : viewRows()) {
        for (const int distance : {0, BottomTolerance}) {
            for (const int count : {1, 5}) {
                const QByteArray tag = row.tag + ", " + QByteArray::number(distance) + " px up, "
                    + QByteArray::number(count) + " appended";
                QTest::newRow(tag.constData()) << row.size << row.on << distance << count;
            }
        }
    }
}

void tst_ScrollAnchoring::appendAtBottomStaysAtBottom()
{
    QFETCH(int, distance);
    QFETCH(int, count);
    auto view = rowView();
    QVERIFY(view);
    QVERIFY(atBottom(*view));
    barOf(*view)->setValue(barOf(*view)->maximum() - distance);
    settle();
    const int maximum = barOf(*view)->maximum();
    for (int i = 0; i < count; ++i)
        addMessage(*view, StartEntries + i, true);
    QVERIFY(barOf(*view)->maximum() > maximum);
    QVERIFY(atBottom(*view));
    settle();
    QVERIFY(atBottom(*view));
}

void tst_ScrollAnchoring::appendAwayFromBottomKeepsValue_data()
{
    addViewSizes();
}

// Just past the tolerance the view is not at the bottom: what is below it
// grows, and nothing on screen moves.
void tst_ScrollAnchoring::appendAwayFromBottomKeepsValue()
{
    auto view = rowView();
    QVERIFY(view);
    barOf(*view)->setValue(barOf(*view)->maximum() - BottomTolerance - 1);
    settle();
    const int value = barOf(*view)->value();
    const TopEntry before = topEntry(*view);
    for (int i = 0; i < 3; ++i)
        addMessage(*view, StartEntries + i, true);
    settle();
    QCOMPARE(barOf(*view)->value(), value);
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
}

void tst_ScrollAnchoring::prependKeepsTopEntry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("count");
    for (const ViewRow& row : viewRows()) {
        for (const double start : {0.0, 0.5}) {
            for (const int count : {1, LargePrepend}) {
                const QByteArray tag = row.tag + (start == 0.0 ? ", at the top" : ", midway") + ", "
                    + QByteArray::number(count) + " prepended";
                QTest::newRow(tag.constData()) << row.size << row.on << start << count;
            }
        }
    }
}

void tst_ScrollAnchoring::prependKeepsTopEntry()
{
    QFETCH(double, start);
    QFETCH(int, count);
    auto view = rowView();
    QVERIFY(view);
    scrollTo(*view, start);
    const int value = barOf(*view)->value();
    const TopEntry before = topEntry(*view);
    QVERIFY(before.index >= 0);

    for (int i = 0; i < count; ++i)
        addMessage(*view, StartEntries + i, false);
    // Kept at once, before the event loop runs.
    QCOMPARE(screenTopOf(*view, before.index + count), before.screenTop);
    settle();
    QCOMPARE(screenTopOf(*view, before.index + count), before.screenTop);
    // The view moved down by exactly what went above.
    LumBubbleHistory& history = historyOf(*view);
    QCOMPARE(barOf(*view)->value() - value, history.entryTop(count) - history.entryTop(0));
    QVERIFY(!atBottom(*view));
}

void tst_ScrollAnchoring::prependAtBottomStaysAtBottom_data()
{
    addViewSizes();
}

void tst_ScrollAnchoring::prependAtBottomStaysAtBottom()
{
    auto view = rowView();
    QVERIFY(view);
    const int maximum = barOf(*view)->maximum();
    for (int i = 0; i < 20; ++i)
        addMessage(*view, StartEntries + i, false);
    QVERIFY(barOf(*view)->maximum() > maximum);
    QVERIFY(atBottom(*view));
}

void tst_ScrollAnchoring::removalAboveKeepsTopEntry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<bool>("second");
    for (const ViewRow& row : viewRows()) {
        for (const bool second : {false, true}) {
            const QByteArray tag = row.tag + (second ? ", second entry" : ", first entry");
            QTest::newRow(tag.constData()) << row.size << row.on << second;
        }
    }
}

void tst_ScrollAnchoring::removalAboveKeepsTopEntry()
{
    QFETCH(bool, second);
    auto view = rowView();
    QVERIFY(view);
    scrollTo(*view, 0.5);
    const TopEntry before = topEntry(*view);
    QVERIFY(before.index > 2);
    const int value = barOf(*view)->value();
    const int removedHeight = historyOf(*view).entryTop(second ? 2 : 1) - historyOf(*view).entryTop(second ? 1 : 0);
    int height = 0;
    QVERIFY(second ? view->clearSecondMessage(height) : view->clearFirstMessage());
    QCOMPARE(screenTopOf(*view, before.index - 1), before.screenTop);
    settle();
    QCOMPARE(screenTopOf(*view, before.index - 1), before.screenTop);
    QCOMPARE(value - barOf(*view)->value(), removedHeight);
}

// Its top entry gone, the view keeps the one that followed it where it was.
void tst_ScrollAnchoring::removingTheTopEntryKeepsTheNext()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    // Few enough that the top entry is the first or the second.
    options.entries = 30;
    auto view = shownView(options);
    QVERIFY(view);
    LumBubbleHistory& history = historyOf(*view);
    // The second entry at the top of the view, all but its last rows
    // scrolled past.
    constexpr int ShownOfSecond = 5;
    barOf(*view)->setValue(history.entryTop(2) - ShownOfSecond);
    settle();
    QCOMPARE(topEntry(*view).index, 1);
    const int nextScreenTop = screenTopOf(*view, 2);
    int height = 0;
    QVERIFY(view->clearSecondMessage(height));
    settle();
    QCOMPARE(nextScreenTop, ShownOfSecond);
    QCOMPARE(screenTopOf(*view, 1), nextScreenTop);
}

void tst_ScrollAnchoring::removalAtBottomStaysAtBottom_data()
{
    addViewSizes();
}

void tst_ScrollAnchoring::removalAtBottomStaysAtBottom()
{
    auto view = rowView();
    QVERIFY(view);
    const int maximum = barOf(*view)->maximum();
    int height = 0;
    QVERIFY(view->clearFirstMessage());
    QVERIFY(view->clearSecondMessage(height));
    QVERIFY(barOf(*view)->maximum() < maximum);
    QVERIFY(atBottom(*view));
    settle();
    QVERIFY(atBottom(*view));
}

namespace {

// Where the changed entry lies, relative to the view.
enum Where { AboveView, TopOfView, BelowView, LastAtBottom };

void addWhereRows(const char* what)
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<int>("where");
    const struct {
        const char* tag;
        Where where;
    } places[] = {{"above the view", AboveView}, {"at the top of the view", TopOfView},
                  {"below the view", BelowView}, {"last, at the bottom", LastAtBottom}};
    for (const ViewRow& row : viewRows({QSize(320, 160), QSize(800, 600)})) {
        for (const auto& place : places) {
            const QByteArray tag = QByteArray(what) + " " + place.tag + ", " + row.tag;
            QTest::newRow(tag.constData()) << row.size << row.on << int(place.where);
        }
    }
}

// The index of the entry to change and the entry whose place on screen must
// hold (-1 for the bottom), with the view scrolled for it.
void placeFor(LumBubbleBrowserView& view, Where where, int& changed, int& kept)
{
    if (where == LastAtBottom) {
        view.scrollToBottom();
        settle();
        changed = view.entryCount() - 1;
        kept = -1;
        return;
    }
    scrollTo(view, 0.5);
    const TopEntry top = topEntry(view);
    int ignored = 0;
    const int bottomIndex = historyOf(view).entryAtOrAbove(barOf(view)->value() + view.viewport()->height(), ignored);
    switch (where) {
    case AboveView:
        changed = top.index - 2;
        kept = top.index;
        break;
    case TopOfView:
        changed = top.index;
        kept = top.index + 1;
        break;
    default:
        changed = bottomIndex + 2;
        kept = top.index;
        break;
    }
}

// The index `kept` has once the entry at `changed` is gone.
int afterRemoval(int kept, int changed)
{
    return kept > changed ? kept - 1 : kept;
}

} // namespace

void tst_ScrollAnchoring::removeEntryKeepsThePlace_data()
{
    addWhereRows("removed");
}

void tst_ScrollAnchoring::removeEntryKeepsThePlace()
{
    QFETCH(int, where);
    auto view = rowView();
    QVERIFY(view);
    int changed = 0;
    int kept = 0;
    placeFor(*view, Where(where), changed, kept);
    QVERIFY(changed >= 0 && changed < view->entryCount());
    const int screenTop = kept >= 0 ? screenTopOf(*view, kept) : 0;
    const int value = barOf(*view)->value();
    QVERIFY(view->removeEntry(view->entryIdAt(changed)));
    settle();
    if (kept < 0) {
        QVERIFY(atBottom(*view));
        return;
    }
    QCOMPARE(screenTopOf(*view, afterRemoval(kept, changed)), screenTop);
    if (where == BelowView)
        QCOMPARE(barOf(*view)->value(), value);
}

void tst_ScrollAnchoring::replaceEntryKeepsThePlace_data()
{
    addWhereRows("replaced");
}

// An edit: the new version, built at the end, goes into the old one's place,
// three times as long.
void tst_ScrollAnchoring::replaceEntryKeepsThePlace()
{
    QFETCH(int, where);
    auto view = rowView();
    QVERIFY(view);
    int changed = 0;
    int kept = 0;
    placeFor(*view, Where(where), changed, kept);
    QVERIFY(changed >= 0 && changed < view->entryCount());
    const int screenTop = kept >= 0 ? screenTopOf(*view, kept) : 0;
    const quint64 oldId = view->entryIdAt(changed);
    const int oldHeight = view->entryRect(oldId).height();

    LumBubbleInfo info;
    info.hideAvatar = true;
    view->beginMessage(&info);
    view->insertTextBlock(words(7) + QLatin1Char(' ') + words(8) + QLatin1Char(' ') + words(9), false);
    view->endMessage(QStringLiteral("10:44"), true);
    const quint64 newId = view->lastEntryId();
    QVERIFY(view->replaceEntry(oldId, newId));
    settle();
    QCOMPARE(view->entryIndex(newId), changed);
    QVERIFY(view->entryRect(newId).height() != oldHeight);
    if (kept < 0) {
        QVERIFY(atBottom(*view));
        return;
    }
    QCOMPARE(screenTopOf(*view, kept), screenTop);
}

// Scrolling to an entry puts the view there; that is the place kept next.
void tst_ScrollAnchoring::scrollToEntryIsThePlaceKept()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    auto view = shownView(options);
    QVERIFY(view);
    const quint64 id = view->entryIdAt(StartEntries / 3);
    view->scrollToEntry(id, QAbstractItemView::PositionAtTop);
    settle();
    QCOMPARE(view->entryRect(id).top(), barOf(*view)->value());
    for (int i = 0; i < 12; ++i)
        addMessage(*view, StartEntries + i, false);
    settle();
    QCOMPARE(view->entryRect(id).top(), barOf(*view)->value());
}

void tst_ScrollAnchoring::resizeAtBottomStaysAtBottom_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("incremental");
    const struct {
        const char* tag;
        QSize from;
        QSize to;
    } rows[] = {
        {"narrower", QSize(600, 400), QSize(360, 400)},
        {"much narrower", QSize(800, 600), QSize(240, 600)},
        {"wider", QSize(360, 400), QSize(700, 400)},
        {"lower", QSize(480, 500), QSize(480, 200)},
        {"taller and narrower", QSize(480, 200), QSize(320, 560)},
    };
    for (const auto& row : rows) {
        for (const bool incremental : {false, true}) {
            const QByteArray tag = QByteArray(row.tag) + (incremental ? ", incremental" : ", synchronous");
            QTest::newRow(tag.constData()) << row.from << row.to << incremental;
        }
    }
}

void tst_ScrollAnchoring::resizeAtBottomStaysAtBottom()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, incremental);
    ViewOptions options;
    options.size = from;
    options.incremental = incremental;
    auto view = shownView(options);
    QVERIFY(view);
    QVERIFY(atBottom(*view));
    view->resize(to);
    QVERIFY(atBottom(*view));
    QVERIFY(finishSteps(*view));
    QVERIFY(atBottom(*view));
    // Incremental relayout on its own keeps the top entry, not the bottom.
    if (incremental)
        return;
    // Off, the same resize leaves the view where the value was.
    options.anchoring = false;
    auto plain = shownView(options);
    QVERIFY(plain);
    plain->scrollToBottom();
    const int value = barOf(*plain)->value();
    plain->resize(to);
    QVERIFY(finishSteps(*plain));
    QCOMPARE(barOf(*plain)->value(), qMin(value, barOf(*plain)->maximum()));
}

void tst_ScrollAnchoring::resizeKeepsTopEntry_data()
{
    resizeAtBottomStaysAtBottom_data();
}

void tst_ScrollAnchoring::resizeKeepsTopEntry()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, incremental);
    ViewOptions options;
    options.size = from;
    options.incremental = incremental;
    auto view = shownView(options);
    QVERIFY(view);
    scrollTo(*view, 0.5);
    const TopEntry before = topEntry(*view);
    view->resize(to);
    QVERIFY(finishSteps(*view));
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
}

void tst_ScrollAnchoring::incrementalEndsWhereSynchronousDoes_data()
{
    QTest::addColumn<double>("start");
    QTest::newRow("at the top") << 0.0;
    QTest::newRow("a third down") << 0.33;
    QTest::newRow("midway") << 0.5;
    QTest::newRow("near the bottom") << 0.9;
    QTest::newRow("at the bottom") << 1.0;
}

// With incremental relayout the heights come in steps; once they are all in,
// the view stands exactly where a synchronous relayout puts it.
void tst_ScrollAnchoring::incrementalEndsWhereSynchronousDoes()
{
    QFETCH(double, start);
    ViewOptions options;
    options.size = QSize(640, 360);
    options.entries = 160;
    auto synchronous = shownView(options);
    options.incremental = true;
    auto incremental = shownView(options);
    QVERIFY(synchronous && incremental);
    scrollTo(*synchronous, start);
    scrollTo(*incremental, start);
    QCOMPARE(barOf(*incremental)->value(), barOf(*synchronous)->value());
    synchronous->resize(300, 360);
    incremental->resize(300, 360);
    QVERIFY(finishSteps(*incremental));
    settle();
    QCOMPARE(barOf(*incremental)->maximum(), barOf(*synchronous)->maximum());
    QCOMPARE(barOf(*incremental)->value(), barOf(*synchronous)->value());
}

void tst_ScrollAnchoring::pictureGrowingAboveKeepsTopEntry_data()
{
    addViewSizes();
}

// A picture that arrives late goes into a message above the view (the first,
// still open after it was ended at the top): it grows, the view does not move
// on screen.
void tst_ScrollAnchoring::pictureGrowingAboveKeepsTopEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto view = rowView();
    QVERIFY(view);
    addMessage(*view, StartEntries, false);
    scrollTo(*view, 0.5);
    const TopEntry before = topEntry(*view);
    QVERIFY(before.index > 0);
    const int firstHeight = historyOf(*view).entryTop(1) - historyOf(*view).entryTop(0);
    view->insertImageBlock(pictureFile(dir, 120, 90));
    QVERIFY(historyOf(*view).entryTop(1) - historyOf(*view).entryTop(0) > firstHeight);
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
    settle();
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
}

void tst_ScrollAnchoring::pictureGrowingAtBottomStaysAtBottom_data()
{
    addViewSizes();
}

void tst_ScrollAnchoring::pictureGrowingAtBottomStaysAtBottom()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto view = rowView();
    QVERIFY(view);
    QVERIFY(atBottom(*view));
    const int maximum = barOf(*view)->maximum();
    // The last message is still open: the picture goes into it.
    view->insertImageBlock(pictureFile(dir, 160, 120));
    QVERIFY(barOf(*view)->maximum() > maximum);
    QVERIFY(atBottom(*view));
    settle();
    QVERIFY(atBottom(*view));
}

void tst_ScrollAnchoring::controlGrowingAboveKeepsTopEntry_data()
{
    addViewSizes();
}

// A control message above the view takes a new size and asks for a
// relayout: the entry at the top of the view stays where it was.
void tst_ScrollAnchoring::controlGrowingAboveKeepsTopEntry()
{
    // The host's control outlives the view, which still calls it as it goes.
    const auto control = std::make_unique<TestControl>(QSizeF(100, 40));
    auto view = rowView();
    QVERIFY(view);
    addControlMessage(*view, *control, false);
    settle();
    scrollTo(*view, 0.5);
    const TopEntry before = topEntry(*view);
    const int value = barOf(*view)->value();
    QVERIFY(before.index > 0);
    control->size = QSizeF(100, 140);
    QVERIFY(control->host);
    control->host->relayoutHost();
    settle();
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
    QCOMPARE(barOf(*view)->value(), value + 100);
    // And back, smaller.
    control->size = QSizeF(100, 20);
    control->host->relayoutHost();
    settle();
    QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
    QCOMPARE(barOf(*view)->value(), value - 20);
}

void tst_ScrollAnchoring::controlGrowingAtBottomStaysAtBottom_data()
{
    addViewSizes();
}

void tst_ScrollAnchoring::controlGrowingAtBottomStaysAtBottom()
{
    const auto control = std::make_unique<TestControl>(QSizeF(100, 40));
    auto view = rowView();
    QVERIFY(view);
    addControlMessage(*view, *control, true);
    settle();
    QVERIFY(atBottom(*view));
    const int maximum = barOf(*view)->maximum();
    control->size = QSizeF(100, 240);
    control->host->relayoutHost();
    settle();
    QVERIFY(barOf(*view)->maximum() > maximum);
    QVERIFY(atBottom(*view));
}

void tst_ScrollAnchoring::heightChangedInAPaintIsAnswered_data()
{
    QTest::addColumn<bool>("anchoring");
    QTest::newRow("anchoring") << true;
    QTest::newRow("not anchoring") << false;
}

// A control above the view wants another size without asking for a
// relayout: the next paint lays it out at that height. Anchoring answers
// from the event loop right after; without it the value stays.
void tst_ScrollAnchoring::heightChangedInAPaintIsAnswered()
{
    QFETCH(bool, anchoring);
    const auto control = std::make_unique<TestControl>(QSizeF(100, 40));
    ViewOptions options;
    options.size = QSize(480, 320);
    options.anchoring = anchoring;
    auto view = shownView(options);
    QVERIFY(view);
    addControlMessage(*view, *control, false);
    settle();
    scrollTo(*view, 0.5);
    const TopEntry before = topEntry(*view);
    const int value = barOf(*view)->value();
    QVERIFY(before.index > 0);
    constexpr int Growth = 60;
    control->size = QSizeF(100, 40 + Growth);
    widgetOf(*view)->repaint();
    settle();
    if (anchoring) {
        QCOMPARE(screenTopOf(*view, before.index), before.screenTop);
        QCOMPARE(barOf(*view)->value(), value + Growth);
    } else {
        QCOMPARE(barOf(*view)->value(), value);
        QCOMPARE(screenTopOf(*view, before.index), before.screenTop + Growth);
    }
}

void tst_ScrollAnchoring::firstShowStartsAtBottom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("anchoring");
    for (const ViewRow& row : viewRows(ViewSizes, " not anchoring", " anchoring"))
        QTest::newRow(row.tag.constData()) << row.size << row.on;
}

void tst_ScrollAnchoring::firstShowStartsAtBottom()
{
    QFETCH(QSize, size);
    QFETCH(bool, anchoring);
    ViewOptions options;
    options.size = size;
    options.anchoring = anchoring;
    auto view = shownView(options);
    QVERIFY(view);
    QVERIFY(barOf(*view)->maximum() > 0);
    // Without anchoring, the view starts at the top, as it always did.
    QCOMPARE(barOf(*view)->value(), anchoring ? barOf(*view)->maximum() : 0);
    // Hidden and shown again, it stays where it was.
    scrollTo(*view, 0.5);
    const int value = barOf(*view)->value();
    view->hide();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    settle();
    QCOMPARE(barOf(*view)->value(), value);
}

// Switched on where the view stands, anchoring keeps that place: no jump.
void tst_ScrollAnchoring::switchingOnKeepsThePlace()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    options.anchoring = false;
    auto view = shownView(options);
    QVERIFY(view);
    scrollTo(*view, 0.4);
    const int value = barOf(*view)->value();
    const TopEntry before = topEntry(*view);
    view->setScrollAnchoring(true);
    settle();
    QCOMPARE(barOf(*view)->value(), value);
    addMessage(*view, StartEntries, false);
    QCOMPARE(screenTopOf(*view, before.index + 1), before.screenTop);
}

void tst_ScrollAnchoring::reachedTopOncePerArrival()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    auto view = shownView(options);
    QVERIFY(view);
    QSignalSpy spy(view.get(), &LumBubbleBrowserView::reachedTop);
    QVERIFY(atBottom(*view));
    barOf(*view)->setValue(40);
    QCOMPARE(spy.count(), 0);
    barOf(*view)->setValue(0);
    QCOMPARE(spy.count(), 1);
    // Staying there, or being told to go there again, is no new arrival.
    barOf(*view)->setValue(0);
    settle();
    QCOMPARE(spy.count(), 1);
    barOf(*view)->setValue(1);
    QCOMPARE(spy.count(), 1);
    barOf(*view)->setValue(0);
    QCOMPARE(spy.count(), 2);
    // Older history loaded above moves the view away from the top: that is
    // no arrival either, and leaves room to arrive again.
    for (int i = 0; i < 10; ++i)
        addMessage(*view, StartEntries + i, false);
    settle();
    QVERIFY(barOf(*view)->value() > 0);
    QCOMPARE(spy.count(), 2);
    barOf(*view)->setValue(0);
    QCOMPARE(spy.count(), 3);
}

// The library's own moves tell nothing unless they end at the top.
void tst_ScrollAnchoring::reachedTopFromAnchoringOnlyAtTheTop()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    auto view = shownView(options);
    QVERIFY(view);
    QSignalSpy spy(view.get(), &LumBubbleBrowserView::reachedTop);
    scrollTo(*view, 0.5);
    // Removals above pull the view up, keeping its top entry: not to the top.
    for (int i = 0; i < 5; ++i)
        QVERIFY(view->clearFirstMessage());
    settle();
    QVERIFY(barOf(*view)->value() > 0);
    QCOMPARE(spy.count(), 0);
    // Everything gone: the view is at the top.
    view->clearMessages();
    settle();
    QCOMPARE(barOf(*view)->value(), 0);
    QCOMPARE(spy.count(), 1);
}

// A host loads earlier history straight from the signal: the view stays on
// what the user was reading, and can arrive at the new top again.
void tst_ScrollAnchoring::reachedTopSlotMayLoadEarlierHistory()
{
    ViewOptions options;
    options.size = QSize(480, 320);
    auto view = shownView(options);
    QVERIFY(view);
    int loads = 0;
    int firstScreenTop = 0;
    connect(view.get(), &LumBubbleBrowserView::reachedTop, view.get(), [&] {
        ++loads;
        firstScreenTop = screenTopOf(*view, 0);
        for (int i = 0; i < 15; ++i)
            addMessage(*view, 1000 * loads + i, false);
    });
    barOf(*view)->setValue(0);
    settle();
    QCOMPARE(loads, 1);
    // The entry that was first is still where it was on screen.
    QCOMPARE(screenTopOf(*view, 15), firstScreenTop);
    QVERIFY(barOf(*view)->value() > 0);
    barOf(*view)->setValue(0);
    settle();
    QCOMPARE(loads, 2);
}

void tst_ScrollAnchoring::atBottomChangedAtEachFlip_data()
{
    QTest::addColumn<bool>("anchoring");
    QTest::newRow("anchoring") << true;
    QTest::newRow("not anchoring") << false;
}

void tst_ScrollAnchoring::atBottomChangedAtEachFlip()
{
    QFETCH(bool, anchoring);
    ViewOptions options;
    options.size = QSize(480, 320);
    options.anchoring = anchoring;
    auto view = shownView(options);
    QVERIFY(view);
    view->scrollToBottom();
    settle();
    QSignalSpy spy(view.get(), &LumBubbleBrowserView::atBottomChanged);
    // Within the tolerance is still at the bottom.
    barOf(*view)->setValue(barOf(*view)->maximum() - BottomTolerance);
    QCOMPARE(spy.count(), 0);
    barOf(*view)->setValue(barOf(*view)->maximum() - BottomTolerance - 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toBool(), false);
    barOf(*view)->setValue(barOf(*view)->value() - 30);
    QCOMPARE(spy.count(), 1);
    view->scrollToBottom();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toBool(), true);
    // An append at the bottom: anchoring follows it, without, the view is
    // left above the new message.
    addMessage(*view, StartEntries, true);
    settle();
    QCOMPARE(spy.count(), anchoring ? 2 : 3);
    if (!anchoring)
        QCOMPARE(spy.last().at(0).toBool(), false);
    // Everything removed: an empty view is at the bottom.
    view->clearMessages();
    settle();
    QCOMPARE(spy.count(), anchoring ? 2 : 4);
    QCOMPARE(view->isScrollInBottom(0), true);
}

// A relayout request at the bottom grows the range and then moves the view
// back to the bottom within one call: that passing state is not told.
void tst_ScrollAnchoring::atBottomChangedNotForPassingStates()
{
    const auto control = std::make_unique<TestControl>(QSizeF(100, 40));
    ViewOptions options;
    options.size = QSize(480, 320);
    options.anchoring = false;
    auto view = shownView(options);
    QVERIFY(view);
    addControlMessage(*view, *control, true);
    view->scrollToBottom();
    settle();
    QSignalSpy spy(view.get(), &LumBubbleBrowserView::atBottomChanged);
    const int maximum = barOf(*view)->maximum();
    control->size = QSizeF(100, 200);
    control->host->relayoutHost();
    settle();
    QVERIFY(barOf(*view)->maximum() > maximum);
    QVERIFY(atBottom(*view));
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(tst_ScrollAnchoring)
#include "tst_scrollanchoring.moc"
