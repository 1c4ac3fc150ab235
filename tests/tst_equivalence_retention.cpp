// Items keep their built layout between layouts and rebuild it only when the
// line limit or the content changed; a bounded list releases the layouts of
// the least recently used items, which rebuild them on demand. Here: the list
// itself, what an item builds when, and that a released item answers, paints
// and copies exactly as before its release.

#include "ILumBubbleLayoutHolder.h"
#include "LumBubbleEvent.h"
#include "LumBubbleHint.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextBlock.h"
#include "FixedBlock.h"
#include "LumBubbleControlBlock.h"
#include "MessageTestStyle.h"
#include "TestControl.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <map>
#include <memory>

namespace ms = lumtest::messagestyle;

namespace {

constexpr int Width = 420;
// Width and these are all wider than the message style's maximum, so they
// give the same line limit and nothing needs building.
constexpr int WiderThanBubbles = 700;
constexpr int AlsoWider = 900;
constexpr int Narrow = 200;

// A layout holder that records its releases in a shared log.
class TestHolder : public ILumBubbleLayoutHolder {
public:
    TestHolder(char name, QString* log)
        : retention(this)
        , name(name)
        , log(log)
    {
    }
    void releaseLayout() override { log->append(QLatin1Char(name)); }

    LumBubbleLayoutRetention retention;

private:
    const char name;
    QString* const log;
};

// Renders an item alone, as the history would: the painter at its top-left,
// on a device as wide as its layout.
QImage render(ILumBubbleItem& item, int width)
{
    QImage image(width, std::max(1, item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    item.paint(&p);
    return image;
}

QStringList linkGrid(ILumBubbleItem& item, int width)
{
    QStringList out;
    for (int y = 0; y < item.height(); y += 3) {
        for (int x = 0; x < width; x += 5) {
            const std::unique_ptr<LumBubbleLink> link = item.linkAt(QPoint(x, y));
            if (link->type() != 4)
                out << QStringLiteral("%1,%2:%3:%4").arg(x).arg(y).arg(link->type()).arg(link->value());
        }
    }
    return out;
}

QString copied(ILumBubbleItem& item)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    item.copySelection(cursor);
    return document.toPlainText();
}

// Makes another holder the most recent, so that with a capacity of one the
// item under test is released.
void pushOut()
{
    QString ignored;
    TestHolder other('x', &ignored);
    other.retention.touch();
}

LumBubbleInfo other()
{
    LumBubbleInfo info;
    info.isSelf = false;
    info.hasBubble = true;
    info.userId = 7;
    info.name = QStringLiteral("Other");
    info.copyHeader = QStringLiteral("Other 10:00");
    return info;
}

std::shared_ptr<ILumBubbleItem> makeItem(const QString& kind, const QString& avatar)
{
    const QString text = QStringLiteral("Some words that wrap in a narrow item, and a few more words after them");
    if (kind == QLatin1String("message")) {
        LumBubbleInfo info = other();
        info.avatarPath = avatar;
        auto message = std::make_shared<LumBubbleMessage>(&info, 100);
        message->addBlock(LumBubbleTextBlock::create(text, message->textColor()));
        message->addBlock(LumBubbleNewLineBlock::create());
        message->addBlock(LumBubbleLinkBlock::create(QStringLiteral("https://example.org/x"), QString()));
        return message;
    }
    if (kind == QLatin1String("system information")) {
        auto info = std::make_shared<LumBubbleSystemInfo>(100, SeverityLevel::Info);
        info->addBlock(LumBubbleTextBlock::create(text, info->textColor()));
        info->addBlock(LumBubbleLinkBlock::create(QStringLiteral("details"), QStringLiteral("key")));
        return info;
    }
    if (kind == QLatin1String("event"))
        return std::make_shared<LumBubbleEvent>(text, 100);
    return std::make_shared<LumBubbleHint>(text, 100);
}

} // namespace

class tst_EquivalenceRetention : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void leastRecentlyUsedAreReleased_data();
    void leastRecentlyUsedAreReleased();
    void forgottenAndDestroyedHoldersLeaveTheList();
    void loweringTheCapacityReleasesAtOnce();

    void messageBuildsOnlyForNewLimitOrBlocks();
    void messageWithControlBuildsAtEveryLayout();
    void releasedLayoutIsRebuiltOnlyWhenNeeded();

    void releasedItemAnswersAsBefore_data();
    void releasedItemAnswersAsBefore();
    void releasedMessageKeepsItsSelection();

private:
    QTemporaryDir dir;
};

void tst_EquivalenceRetention::initTestCase()
{
    QVERIFY(dir.isValid());
    ms::apply(dir.path());
}

void tst_EquivalenceRetention::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_EquivalenceRetention::leastRecentlyUsedAreReleased_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("touches");
    QTest::addColumn<QString>("released");
    QTest::addColumn<QString>("listed");

    QTest::newRow("within capacity") << 3 << "abc" << "" << "abc";
    QTest::newRow("one over releases the oldest") << 3 << "abcd" << "a" << "bcd";
    QTest::newRow("a touch makes an entry recent") << 3 << "abcad" << "b" << "acd";
    QTest::newRow("touching the newest again changes nothing") << 2 << "aabb" << "" << "ab";
    QTest::newRow("a released holder comes back as the newest") << 2 << "abca" << "ab" << "ac";
    QTest::newRow("capacity one keeps only the caller") << 1 << "abcb" << "abc" << "b";
    QTest::newRow("the oldest moved to the front") << 3 << "abcaed" << "bc" << "ade";
    QTest::newRow("a middle entry moved to the front") << 3 << "abcbd" << "a" << "bcd";
    QTest::newRow("every entry moved in turn") << 3 << "abcabcd" << "a" << "bcd";
    QTest::newRow("two entries swapping the front") << 2 << "ababc" << "a" << "bc";
}

void tst_EquivalenceRetention::leastRecentlyUsedAreReleased()
{
    QFETCH(int, capacity);
    QFETCH(QString, touches);
    QFETCH(QString, released);
    QFETCH(QString, listed);

    LumBubbleLayoutRetention::setCapacity(capacity);
    const int before = LumBubbleLayoutRetention::listedCount();
    QString log;
    std::map<QChar, std::unique_ptr<TestHolder>> holders;
    for (QChar c : touches) {
        auto& holder = holders[c];
        if (!holder)
            holder = std::make_unique<TestHolder>(c.toLatin1(), &log);
        holder->retention.touch();
        QVERIFY(holder->retention.isListed());
    }
    QCOMPARE(log, released);
    QString stillListed;
    for (const auto& entry : holders) {
        if (entry.second->retention.isListed())
            stillListed += entry.first;
    }
    QCOMPARE(stillListed, listed);
    QCOMPARE(LumBubbleLayoutRetention::listedCount() - before, listed.size());
}

void tst_EquivalenceRetention::forgottenAndDestroyedHoldersLeaveTheList()
{
    LumBubbleLayoutRetention::setCapacity(2);
    const int before = LumBubbleLayoutRetention::listedCount();
    QString log;
    auto a = std::make_unique<TestHolder>('a', &log);
    auto b = std::make_unique<TestHolder>('b', &log);
    TestHolder c('c', &log);
    a->retention.touch();
    b->retention.touch();
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), before + 2);

    a->retention.forget();
    QVERIFY(!a->retention.isListed());
    b.reset();
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), before);

    // Neither the forgotten nor the destroyed one is told anything later.
    c.retention.touch();
    a->retention.touch();
    QCOMPARE(log, QString());
    TestHolder d('d', &log);
    d.retention.touch();
    QCOMPARE(log, QStringLiteral("c"));
}

void tst_EquivalenceRetention::loweringTheCapacityReleasesAtOnce()
{
    LumBubbleLayoutRetention::setCapacity(4);
    QString log;
    TestHolder a('a', &log);
    TestHolder b('b', &log);
    TestHolder c('c', &log);
    a.retention.touch();
    b.retention.touch();
    c.retention.touch();
    LumBubbleLayoutRetention::setCapacity(1);
    QCOMPARE(log, QStringLiteral("ab"));
    QVERIFY(c.retention.isListed());
    LumBubbleLayoutRetention::setCapacity(0);
    QCOMPARE(LumBubbleLayoutRetention::capacity(), 1);
}

void tst_EquivalenceRetention::messageBuildsOnlyForNewLimitOrBlocks()
{
    const LumBubbleInfo info = other();
    LumBubbleMessage message(&info, 100);
    auto first = FixedBlock::create({QSize(120, 20), QSize(120, 20)});
    message.addBlock(first);

    const int height = message.layout(Width);
    QCOMPARE(message.layout(Width), height);
    QCOMPARE(first->layouts, 1);
    // Both wider than the bubbles' maximum: the same line limit.
    message.layout(WiderThanBubbles);
    message.layout(AlsoWider);
    QCOMPARE(first->layouts, 1);
    message.layout(Narrow);
    QCOMPARE(first->layouts, 2);

    // A block added later is built onto the lines the others left.
    auto second = FixedBlock::create({QSize(30, 20)});
    message.addBlock(second);
    message.layout(Narrow);
    QCOMPARE(first->layouts, 2);
    QCOMPARE(second->layouts, 1);
    QCOMPARE(second->maxWidthSeen, first->maxWidthSeen);
    // Another limit builds everything again.
    message.layout(Width);
    QCOMPARE(first->layouts, 3);
    QCOMPARE(second->layouts, 2);
}

void tst_EquivalenceRetention::messageWithControlBuildsAtEveryLayout()
{
    const LumBubbleInfo info = other();
    LumBubbleMessage message(&info, 100);
    auto text = FixedBlock::create({QSize(40, 20)});
    lumtest::TestControl control(QSizeF(50, 30));
    message.addBlock(text);
    message.addBlock(LumBubbleControlBlock::create(&control));

    const int height = message.layout(Width);
    message.layout(Width);
    message.layout(Width);
    QCOMPARE(control.sizeRequests.size(), 3);
    QCOMPARE(text->layouts, 3);

    // A control that wants to be taller makes the message taller at the next
    // layout, at the same width.
    control.size = QSizeF(50, 90);
    QCOMPARE(message.layout(Width), height + 60);

    // Its lines are never released: hiding reaches the control after others
    // pushed every other layout out.
    LumBubbleLayoutRetention::setCapacity(1);
    pushOut();
    control.widget()->show();
    message.hideControls();
    QVERIFY(control.widget()->isHidden());
    QCOMPARE(text->layouts, 4);
}

void tst_EquivalenceRetention::releasedLayoutIsRebuiltOnlyWhenNeeded()
{
    LumBubbleLayoutRetention::setCapacity(1);
    const LumBubbleInfo info = other();
    LumBubbleMessage message(&info, 100);
    // Three pieces fit the line limit at Width, the fourth starts a line.
    auto block = FixedBlock::create({QSize(120, 20), QSize(120, 20), QSize(120, 20), QSize(120, 20)});
    message.addBlock(block);
    const int height = message.layout(Width);
    const QRect bubble = message.bubbleRect();
    std::vector<QRect> rects;
    message.select(QPoint(0, -1), QPoint(Width, height + 1), rects);
    QVERIFY(block->selected);
    pushOut();

    // The geometry stays; asking for it at the same width builds nothing.
    QCOMPARE(message.layout(Width), height);
    QCOMPARE(message.height(), height);
    QCOMPARE(message.bubbleRect(), bubble);
    QCOMPARE(block->layouts, 1);
    // Clearing a selection needs no lines either.
    message.clearSelection();
    QCOMPARE(block->layouts, 1);
    QVERIFY(!block->selected);

    // Painting and hit testing do; the lines are those of the last layout.
    render(message, Width);
    QCOMPARE(block->layouts, 2);
    QCOMPARE(block->maxWidthSeen, message.maxLineWidth());
    QCOMPARE(message.lineList().size(), size_t(2));
    QCOMPARE(block->layouts, 2);
}

void tst_EquivalenceRetention::releasedItemAnswersAsBefore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");

    for (const char* kind : {"message", "system information", "event", "hint"}) {
        QTest::addRow("%s, wide", kind) << kind << Width;
        QTest::addRow("%s, narrow", kind) << kind << Narrow;
    }
}

void tst_EquivalenceRetention::releasedItemAnswersAsBefore()
{
    QFETCH(QString, kind);
    QFETCH(int, width);

    const std::shared_ptr<ILumBubbleItem> item = makeItem(kind, ms::avatarFile(dir.path()));
    const int height = item->layout(width);
    const QImage image = render(*item, width);
    const QStringList links = linkGrid(*item, width);
    QVERIFY(height > 0);

    LumBubbleLayoutRetention::setCapacity(1);
    pushOut();
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), 0);

    QCOMPARE(item->height(), height);
    QCOMPARE(item->layout(width), height);
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), 0);
    QVERIFY(render(*item, width) == image);
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), 1);
    pushOut();
    QCOMPARE(linkGrid(*item, width), links);
    if (kind == QLatin1String("message") || kind == QLatin1String("system information"))
        QVERIFY(!links.isEmpty());
}

void tst_EquivalenceRetention::releasedMessageKeepsItsSelection()
{
    const std::shared_ptr<ILumBubbleItem> item = makeItem(QStringLiteral("message"), QString());
    const int height = item->layout(Narrow);
    std::vector<QRect> rects;
    item->select(QPoint(0, -1), QPoint(Narrow / 2, height / 2), rects);
    const QString before = copied(*item);
    const QImage image = render(*item, Narrow);
    QVERIFY(before.startsWith(QStringLiteral("Other 10:00\n")));

    LumBubbleLayoutRetention::setCapacity(1);
    pushOut();
    QCOMPARE(copied(*item), before);
    QVERIFY(render(*item, Narrow) == image);

    // Cleared while released, it paints and copies as a cleared one.
    pushOut();
    item->clearSelection();
    QCOMPARE(copied(*item), QString());
    const std::shared_ptr<ILumBubbleItem> plain = makeItem(QStringLiteral("message"), QString());
    plain->layout(Narrow);
    QVERIFY(render(*item, Narrow) == render(*plain, Narrow));
}

QTEST_MAIN(tst_EquivalenceRetention)
#include "tst_equivalence_retention.moc"
