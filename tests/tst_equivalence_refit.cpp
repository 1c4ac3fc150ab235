// The refit after each entry: where the view sets the widget's size and the
// scroll range itself instead of having the scroll area lay itself out, a host
// must see exactly what the full layout leaves. Two views get the same calls,
// one made to take the full layout every time; after every call both must
// show the same bars (range, value, steps, visibility, policy), the same
// widget geometry and minimum height, the same viewport, the same bar signals
// in the same order and as many paints of the history, and in the end the
// same pixels.

#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "TestControl.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using lumtest::TestControl;

namespace {

// The view's switch to the full layout for every refit.
const char* const FullScrollLayoutProperty = "lumbubbleFullScrollLayout";

// Odd values a host could give the bar; the layout resets some of them.
constexpr int HostSingleStep = 7;
constexpr int HostPageStep = 33;
// A bar width no style gives by itself.
constexpr int WideBar = 31;
// A picture wider than any line, so it shrinks with the line.
const QSize PictureSize(320, 200);

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QString words(int count, int seed)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("word%1").arg((seed * 7 + i) % 23);
    return out.join(QLatin1Char(' '));
}

LumBubbleInfo person(int seed)
{
    LumBubbleInfo info;
    info.userId = quint64(seed % 3 + 1);
    info.isSelf = seed % 3 == 0;
    info.hasBubble = true;
    info.name = QStringLiteral("Person %1").arg(info.userId);
    return info;
}

QString barState(const char* name, const QScrollBar* bar, const QWidget* view)
{
    return QStringLiteral("%1 bar %2..%3 value %4 page %5 single %6 %7")
        .arg(QLatin1String(name))
        .arg(bar->minimum())
        .arg(bar->maximum())
        .arg(bar->value())
        .arg(bar->pageStep())
        .arg(bar->singleStep())
        .arg(bar->isVisibleTo(view) ? "shown" : "hidden");
}

// Everything a host can read off the view after a call.
QStringList observed(LumBubbleBrowserView& view)
{
    const QWidget* history = view.widget();
    const QRect g = history->geometry();
    return {barState("vertical", view.verticalScrollBar(), &view),
            barState("horizontal", view.horizontalScrollBar(), &view),
            QStringLiteral("policies %1 %2").arg(view.verticalScrollBarPolicy()).arg(view.horizontalScrollBarPolicy()),
            QStringLiteral("widget %1,%2 %3x%4 minimum %5")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height())
                .arg(history->minimumHeight()),
            QStringLiteral("viewport %1x%2").arg(view.viewport()->width()).arg(view.viewport()->height())};
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// One view with what it was given and what its bars said.
struct Side {
    PaintCounter historyPaints;
    std::vector<std::unique_ptr<TestControl>> controls;
    std::unique_ptr<LumBubbleBrowserView> view;
    QStringList barSignals;

    void watch(const char* name, QScrollBar* bar)
    {
        const QString tag = QLatin1String(name);
        QObject::connect(bar, &QScrollBar::rangeChanged, [this, tag](int low, int high) {
            barSignals << QStringLiteral("%1 range %2..%3").arg(tag).arg(low).arg(high);
        });
        QObject::connect(bar, &QScrollBar::valueChanged,
                         [this, tag](int value) { barSignals << QStringLiteral("%1 value %2").arg(tag).arg(value); });
    }
};

// Runs a script of calls on a view. Tokens, separated by spaces (capital
// letters put the entry above the others instead of below):
//   m<N>/M<N> message of N words     e/E event        h/H hint
//   s/S system information           c<H>/C<H> control message H high
//   b<H> message with a control block H high          p picture message
//   g<H> the last control becomes H high and asks for a relayout
//   x clearFirstMessage   y clearSecondMessage   z clearMessages
//   u a page up   k scrollToBottom   t<N> text scale N   r<W>x<H> resize
//   j the host sets odd steps on the bar   w the event loop runs
//   l the host widens the bar through a style sheet
//   a/n the host sets the horizontal bar always on / back as needed
// A call's own answer (removal results, heights) goes into `answers`.
class Driver {
public:
    Driver(Side& side, const QString& picture)
        : side(side)
        , picture(picture)
    {
    }

    void run(const QString& token, QStringList& answers)
    {
        LumBubbleBrowserView& v = *side.view;
        const QChar op = token.at(0);
        const bool above = op.isUpper();
        const bool append = !above;
        const QString arg = token.mid(1);
        const int n = arg.toInt();
        const int seed = ++calls;
        switch (op.toLower().toLatin1()) {
        case 'm': {
            LumBubbleInfo info = person(seed);
            v.beginMessage(&info);
            v.insertTextBlock(words(n, seed), false);
            if (seed % 2)
                v.insertLinkBlock(QStringLiteral("https://example.org/%1").arg(seed), QString(), false);
            v.endMessage(QStringLiteral("10:%1").arg(seed % 60), append);
            break;
        }
        case 'e':
            v.insertEventMsg(QStringLiteral("Event %1").arg(seed), append);
            break;
        case 'h':
            v.insertHintMsg(QStringLiteral("Hint %1").arg(seed), append);
            break;
        case 's':
            v.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning);
            v.insertTextBlock(QStringLiteral("System information %1 ").arg(seed), true);
            v.insertLinkBlock(QStringLiteral("details"), QStringLiteral("key-%1").arg(seed), true);
            v.endSystemInfo(append);
            break;
        case 'c':
            side.controls.push_back(std::make_unique<TestControl>(QSizeF(150, n)));
            v.insertControlMsg(side.controls.back().get(), person(seed), QStringLiteral("11:%1").arg(seed % 60),
                               append);
            break;
        case 'b': {
            side.controls.push_back(std::make_unique<TestControl>(QSizeF(120, n)));
            LumBubbleInfo info = person(seed);
            v.beginMessage(&info);
            v.insertTextBlock(QStringLiteral("with a control:"), false);
            v.insertControlBlock(side.controls.back().get());
            v.endMessage(QString(), append);
            break;
        }
        case 'p': {
            LumBubbleInfo info = person(0);
            v.beginMessage(&info);
            v.insertImageBlock(picture);
            v.endMessage(QString(), append);
            break;
        }
        case 'g': {
            TestControl* control = side.controls.empty() ? nullptr : side.controls.back().get();
            if (control && control->host) {
                control->size.setHeight(n);
                control->host->relayoutHost();
            }
            break;
        }
        case 'x':
            answers << QStringLiteral("first %1").arg(v.clearFirstMessage());
            break;
        case 'y': {
            int height = -1;
            const bool removed = v.clearSecondMessage(height);
            answers << QStringLiteral("second %1 height %2").arg(removed).arg(height);
            break;
        }
        case 'z':
            v.clearMessages();
            break;
        case 'u':
            v.verticalScrollBar()->setValue(v.verticalScrollBar()->value() - v.verticalScrollBar()->pageStep());
            break;
        case 'k':
            v.scrollToBottom();
            answers << QStringLiteral("bottom %1 content %2").arg(v.isScrollInBottom(0)).arg(v.getContentHeight());
            break;
        case 't':
            v.updateTextScale(n);
            break;
        case 'r': {
            const QStringList size = arg.split(QLatin1Char('x'));
            v.resize(size.at(0).toInt(), size.at(1).toInt());
            break;
        }
        case 'j':
            v.verticalScrollBar()->setSingleStep(HostSingleStep);
            v.verticalScrollBar()->setPageStep(HostPageStep);
            v.horizontalScrollBar()->setPageStep(HostPageStep);
            break;
        case 'w':
            settle();
            break;
        case 'l':
            v.setStyleSheet(v.styleSheet() + QStringLiteral(" QScrollBar:vertical { width: %1px; }").arg(WideBar));
            break;
        case 'a':
            v.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            break;
        case 'n':
            v.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            break;
        default:
            QTest::qFail(qPrintable(QStringLiteral("unknown token %1").arg(token)), __FILE__, __LINE__);
        }
    }

private:
    Side& side;
    const QString picture;
    int calls = 0;
};

} // namespace

class tst_EquivalenceRefit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameAfterEveryCall_data();
    void sameAfterEveryCall();
    void pictureAtTheFold_data();
    void pictureAtTheFold();

private:
    // Drives both views through the script; false (with a failure recorded)
    // at the first call after which they differ.
    bool compareThrough(const QStringList& script, const QSize& size, bool shown, bool incremental,
                        bool* sawPinned = nullptr);

    QTemporaryDir dir;
    QString picture;
};

void tst_EquivalenceRefit::initTestCase()
{
    QVERIFY(dir.isValid());
    picture = dir.filePath(QStringLiteral("picture.png"));
    QImage image(PictureSize, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
}

bool tst_EquivalenceRefit::compareThrough(const QStringList& script, const QSize& size, bool shown,
                                          bool incremental, bool* sawPinned)
{
    Side full;
    Side direct;
    for (Side* side : {&full, &direct}) {
        side->view = std::make_unique<LumBubbleBrowserView>();
        side->view->setProperty(FullScrollLayoutProperty, side == &full);
        side->view->setIncrementalRelayout(incremental);
        side->view->resize(size);
        if (shown) {
            side->view->show();
            if (!QTest::qWaitForWindowExposed(side->view.get())) {
                QTest::qFail("view not exposed", __FILE__, __LINE__);
                return false;
            }
        }
        settle();
    }
    // Watched once both are up: showing the second may repaint the first.
    for (Side* side : {&full, &direct}) {
        side->view->widget()->installEventFilter(&side->historyPaints);
        side->watch("vertical", side->view->verticalScrollBar());
        side->watch("horizontal", side->view->horizontalScrollBar());
    }
    if (observed(*full.view) != observed(*direct.view)) {
        QTest::qFail("the views differ before the first call", __FILE__, __LINE__);
        return false;
    }
    Driver fullDriver(full, picture);
    Driver directDriver(direct, picture);
    for (const QString& token : script) {
        QStringList fullAnswers;
        QStringList directAnswers;
        fullDriver.run(token, fullAnswers);
        directDriver.run(token, directAnswers);
        const QString fullPaints = QStringLiteral("paints %1").arg(full.historyPaints.count);
        const QString directPaints = QStringLiteral("paints %1").arg(direct.historyPaints.count);
        const QStringList a = QStringList() << observed(*full.view) << full.barSignals << fullAnswers << fullPaints;
        const QStringList b = QStringList() << observed(*direct.view) << direct.barSignals << directAnswers
                                            << directPaints;
        if (a != b) {
            qWarning().noquote() << "after" << token << "\n full layout:" << a.join(QStringLiteral("\n  "))
                                 << "\n direct:" << b.join(QStringLiteral("\n  "));
            QTest::qFail(qPrintable(QStringLiteral("the views differ after %1").arg(token)), __FILE__, __LINE__);
            return false;
        }
        if (sawPinned && full.view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            *sawPinned = true;
        full.barSignals.clear();
        direct.barSignals.clear();
        full.historyPaints.count = 0;
        direct.historyPaints.count = 0;
    }
    settle();
    if (observed(*full.view) != observed(*direct.view) || full.barSignals != direct.barSignals
        || full.historyPaints.count != direct.historyPaints.count) {
        QTest::qFail("the views differ once the event loop ran", __FILE__, __LINE__);
        return false;
    }
    if (shown && full.view->grab().toImage() != direct.view->grab().toImage()) {
        QTest::qFail("the views paint differently", __FILE__, __LINE__);
        return false;
    }
    return true;
}

void tst_EquivalenceRefit::sameAfterEveryCall_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("incremental");

    struct Case {
        const char* tag;
        const char* script;
        QSize size;
    };
    const Case cases[] = {
        {"appending past the fold", "m3 e m5 h s m20 m40 c60 b50 m8 e h s m30 m12 w m4", QSize(400, 300)},
        {"prepending at the bottom", "m30 m30 m30 M10 E H S C40 M5 w M20", QSize(400, 260)},
        {"scrolled up while entries come", "m30 m30 m30 m30 u m10 e u M10 E H S C40 m5 w m3 u u m6", QSize(380, 240)},
        {"bar appears and disappears", "m3 m3 m40 m40 x x m2 x y m50 z m3 y m60 y y", QSize(420, 220)},
        {"one entry exactly at the fold", "c100 g199 g200 g201 g202 g200 g150 c10 g400 g10", QSize(400, 220)},
        {"controls grow and shrink", "c40 m30 b40 g300 u g20 m10 g500 u u g30 w g200", QSize(400, 300)},
        {"removing entries", "m10 m10 m10 m40 m40 y y x u x z z y x m5 y", QSize(400, 240)},
        {"calls on an empty view", "x y z k m1 z k", QSize(400, 240)},
        {"text scale changes", "m10 t150 m10 m10 u t80 m5 t200 m30 w m2", QSize(400, 260)},
        {"window resized between entries", "m20 m20 r500x200 m10 r300x600 m5 r600x150 m5 u r400x400 m2 w m30",
         QSize(400, 260)},
        {"host sets odd steps", "m40 m40 j m5 u j m2 x j y w m3", QSize(400, 260)},
        {"scrolled to the bottom", "m40 m40 u u k m10 u k e", QSize(400, 260)},
        {"pictures", "p m5 p e p u p x p", QSize(360, 300)},
        {"host restyles the bar", "m40 l m5 u m5 w m5 x", QSize(400, 260)},
        {"host switches the horizontal bar", "m40 a m5 u m5 n m5 a x y w m2 n m1", QSize(400, 260)},
    };
    for (const bool shown : {true, false}) {
        for (const bool incremental : {false, true}) {
            for (const Case& c : cases) {
                const QString tag = QStringLiteral("%1, %2%3")
                                        .arg(QLatin1String(c.tag))
                                        .arg(shown ? "shown" : "hidden")
                                        .arg(incremental ? ", incremental relayout" : "");
                QTest::newRow(qPrintable(tag)) << QString::fromLatin1(c.script) << c.size << shown << incremental;
            }
        }
    }
}

void tst_EquivalenceRefit::sameAfterEveryCall()
{
    QFETCH(QString, script);
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    QFETCH(bool, incremental);
    compareThrough(script.split(QLatin1Char(' ')), size, shown, incremental);
}

// A picture shrinks with the line, so near the fold the content needs the bar
// at the full width but not at the width the bar leaves, and the view pins
// the bar. Over these heights that happens at least once.
void tst_EquivalenceRefit::pictureAtTheFold_data()
{
    QTest::addColumn<bool>("incremental");
    QTest::newRow("whole relayout") << false;
    QTest::newRow("incremental relayout") << true;
}

void tst_EquivalenceRefit::pictureAtTheFold()
{
    QFETCH(bool, incremental);
    constexpr int LowestHeight = 150;
    constexpr int HighestHeight = 420;
    constexpr int HeightStep = 4;
    bool sawPinned = false;
    for (int height = LowestHeight; height <= HighestHeight; height += HeightStep) {
        if (!compareThrough({"p", "e", "w", "e", "x", "p", "y"}, QSize(400, height), true, incremental, &sawPinned))
            QFAIL(qPrintable(QStringLiteral("at height %1").arg(height)));
    }
    QVERIFY(sawPinned);
}

QTEST_MAIN(tst_EquivalenceRefit)

#include "tst_equivalence_refit.moc"
