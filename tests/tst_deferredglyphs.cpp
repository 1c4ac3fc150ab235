// A layout leaves its text lines' glyphs to their first paint, and a message
// whose lines were released is measured on lines it drops at once. Neither
// may change anything seen: heights, lines and pixels are those of lines
// built to be painted at once, and each painted line takes its glyphs once.

#include "ILumBubbleBlock.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleGlyphs.h"
#include "LumBubbleHistory.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleTextPiece.h"

#include "ImageFixtures.h"
#include "MessageTestStyle.h"
#include "MessageText.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace ms = lumtest::messagestyle;

namespace {

constexpr int Wide = 600;
constexpr int Narrow = 200;
constexpr int TextScale = 100;
// Rows of the widget the history tests paint into.
constexpr int BandHeight = 900;

// What a message holds, by the letters of `recipe`: t plain text, w a long
// wrapping text, l a link, e an emoji, p a picture, n two line feeds in a
// row, r right-to-left text, s a run of spaces, m one word wider than any
// line, 0 empty text.
struct Content {
    QString recipe;
    bool self;
};

QString wrappingText()
{
    return QStringLiteral("Ordinary words of some length such as extraordinarily and counterrevolutionaries, "
                          "with punctuation; a fi ligature, and more words to wrap over several lines.");
}

class Fixture {
public:
    Fixture()
    {
        emoji = lumtest::writeFixtureFile(dir, QStringLiteral("emoji.png"),
                                          lumtest::encodedImage(solid(QSize(18, 18), Qt::darkYellow), "PNG"));
        picture = lumtest::writeFixtureFile(dir, QStringLiteral("picture.png"),
                                            lumtest::encodedImage(solid(QSize(120, 70), Qt::darkCyan), "PNG"));
    }

    std::shared_ptr<LumBubbleMessage> message(const Content& content) const
    {
        LumBubbleInfo info;
        info.isSelf = content.self;
        info.hasBubble = true;
        info.userId = content.self ? 1 : 7;
        info.name = content.self ? QStringLiteral("Me") : QStringLiteral("Other");
        info.copyHeader = info.name + QStringLiteral(" 10:00");
        auto m = std::make_shared<LumBubbleMessage>(&info, TextScale);
        for (const QChar c : content.recipe) {
            switch (c.toLatin1()) {
            case 't': lumtest::appendText(*m, QStringLiteral("A short line ")); break;
            case 'w': lumtest::appendText(*m, wrappingText()); break;
            case 'l': m->addBlock(LumBubbleLinkBlock::create(QStringLiteral("https://example.org/a/b"), QString())); break;
            case 'e': m->addBlock(LumBubbleEmojiBlock::create(emoji)); break;
            case 'p': m->addBlock(LumBubbleImageBlock::create(picture)); break;
            case 'n': lumtest::appendText(*m, QStringLiteral("above\n\nbelow")); break;
            case 'r':
                lumtest::appendText(*m, QString::fromUtf8("before \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and "
                                                          "\u0645\u0631\u062d\u0628\u0627 after"));
                break;
            case 's': lumtest::appendText(*m, QStringLiteral("gap") + QString(90, QLatin1Char(' ')) + QStringLiteral("end")); break;
            case 'm': lumtest::appendText(*m, QString(160, QLatin1Char('w'))); break;
            case '0': lumtest::appendText(*m, QString()); break;
            default: qFatal("unknown recipe letter");
            }
        }
        return m;
    }

    // A conversation like the benchmark's: 5 to 60 words, every tenth
    // message ends with a link, some with an emoji, a few with a picture,
    // about 40 % are the local user's.
    // Two histories of the same conversation of `count` messages, each with
    // messages of its own.
    void fillTwins(LumBubbleHistory& a, LumBubbleHistory& b, int count) const
    {
        for (const Content& c : conversation(count)) {
            a.addItem(message(c), true);
            b.addItem(message(c), true);
        }
    }

    std::vector<Content> conversation(int count) const
    {
        std::vector<Content> out;
        QRandomGenerator random(20240611);
        for (int i = 0; i < count; ++i) {
            Content c;
            c.self = random.bounded(100) < 40;
            const int words = 5 + random.bounded(56);
            c.recipe = QString(words / 12 + 1, QLatin1Char('t'));
            if (words > 30)
                c.recipe += QLatin1Char('w');
            if (i % 10 == 9)
                c.recipe += QLatin1Char('l');
            if (random.bounded(8) == 0)
                c.recipe += QLatin1Char('e');
            if (random.bounded(40) == 0)
                c.recipe += QLatin1Char('p');
            out.push_back(c);
        }
        return out;
    }

private:
    static QImage solid(const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    QTemporaryDir dir;
    QString emoji;
    QString picture;
};

QImage render(LumBubbleMessage& message, int width)
{
    QImage image(width, std::max(1, message.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    message.paint(&p);
    return image;
}

// The text pieces of a message's held lines whose glyphs are drawn from
// taken glyphs (plain text; links are underlined and draw their lines).
std::vector<LumBubbleTextPiece*> plainTextPieces(const LumBubbleMessage& message)
{
    std::vector<LumBubbleTextPiece*> out;
    for (const LumBubbleLine* line : message.lineList()) {
        for (const auto& piece : line->pieceList()) {
            auto* text = dynamic_cast<LumBubbleTextPiece*>(piece.get());
            const auto block = text ? text->block().lock() : nullptr;
            if (block && block->type() == ILumBubbleBlock::TextKind)
                out.push_back(text);
        }
    }
    return out;
}

int deferredCount(const LumBubbleMessage& message)
{
    int n = 0;
    for (const LumBubbleTextPiece* piece : plainTextPieces(message))
        n += piece->glyphsDeferred() ? 1 : 0;
    return n;
}

// Every line and piece of the last layout, with the text lines' places.
QStringList geometry(const LumBubbleMessage& message)
{
    QStringList out;
    const QRect bubble = message.bubbleRect();
    out << QStringLiteral("height %1 bubble %2,%3 %4x%5")
               .arg(message.height())
               .arg(bubble.x())
               .arg(bubble.y())
               .arg(bubble.width())
               .arg(bubble.height());
    for (const LumBubbleLine* line : message.lineList()) {
        out << QStringLiteral("line %1 %2 %3").arg(line->top()).arg(line->height()).arg(line->width());
        for (const auto& piece : line->pieceList()) {
            QString p = QStringLiteral("  piece %1x%2").arg(piece->width()).arg(piece->height());
            if (const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get())) {
                const QTextLine& l = text->textLine();
                p += QStringLiteral(" at %1,%2 chars %3+%4").arg(l.x()).arg(l.y()).arg(l.textStart()).arg(l.textLength());
            }
            out << p;
        }
    }
    return out;
}

// Makes another holder the most recent, so that with a capacity of one the
// message under test is released.
void pushOut(LumBubbleMessage& other, int width)
{
    other.layout(width + 1);
    other.lineList();
}

void addRows()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<bool>("self");
    QTest::addColumn<int>("width");
    const struct {
        const char* name;
        const char* recipe;
    } contents[] = {
        {"short text", "t"},
        {"wrapping text", "w"},
        {"text and link", "twl"},
        {"emoji between texts", "tete"},
        {"picture then text", "pw"},
        {"empty lines", "n"},
        {"right to left", "rw"},
        {"long blank run", "s"},
        {"word wider than lines", "mt"},
        {"empty text", "0"},
    };
    const int widths[] = {0, Narrow, 333, Wide};
    for (const auto& c : contents) {
        for (int width : widths) {
            for (bool self : {false, true}) {
                QTest::addRow("%s, width %d, %s", c.name, width, self ? "self" : "other")
                    << QString::fromLatin1(c.recipe) << self << width;
            }
        }
    }
}

// The band of `history` from `top` down, `width` wide, painted on white.
QImage paintedBand(LumBubbleHistory& history, int width, int top, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -top);
    history.paint(&p, top, top + height);
    return image;
}

} // namespace

class tst_DeferredGlyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void glyphsAreTakenOncePerPaintedLine_data();
    void glyphsAreTakenOncePerPaintedLine();
    void measuredMessageEqualsKeptOne_data();
    void measuredMessageEqualsKeptOne();
    void historyAtNewWidthEqualsFreshOne_data();
    void historyAtNewWidthEqualsFreshOne();
    void nextPageTakesTheGlyphs();
    void bandOfAStepwiseRelayoutIsBuiltForThePaint_data();
    void bandOfAStepwiseRelayoutIsBuiltForThePaint();

private:
    QTemporaryDir styleDir;
};

void tst_DeferredGlyphs::initTestCase()
{
    QVERIFY(styleDir.isValid());
    ms::apply(styleDir.path());
}

void tst_DeferredGlyphs::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_DeferredGlyphs::glyphsAreTakenOncePerPaintedLine_data()
{
    addRows();
}

void tst_DeferredGlyphs::glyphsAreTakenOncePerPaintedLine()
{
    QFETCH(QString, recipe);
    QFETCH(bool, self);
    QFETCH(int, width);

    const Fixture fixture;
    const auto message = fixture.message({recipe, self});
    quint64 taken = LumBubbleGlyphs::takenCount();
    message->layout(Wide + 50);
    message->layout(width);
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken);
    const int plain = int(plainTextPieces(*message).size());
    QCOMPARE(deferredCount(*message), plain);
    if (recipe != QLatin1String("p") && recipe != QLatin1String("0"))
        QVERIFY(plain > 0);

    render(*message, std::max(width, 1));
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken + quint64(plain));
    QCOMPARE(deferredCount(*message), 0);
    taken = LumBubbleGlyphs::takenCount();
    render(*message, std::max(width, 1));
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken);

    // Released: rebuilt for the paint, with the glyphs taken at the build.
    LumBubbleLayoutRetention::setCapacity(1);
    const auto other = fixture.message({QStringLiteral("t"), !self});
    pushOut(*other, width);
    QVERIFY(!message->holdsLines());
    taken = LumBubbleGlyphs::takenCount();
    QCOMPARE(deferredCount(*message), 0);
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken + quint64(plain));
    render(*message, std::max(width, 1));
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken + quint64(plain));
}

void tst_DeferredGlyphs::measuredMessageEqualsKeptOne_data()
{
    addRows();
}

void tst_DeferredGlyphs::measuredMessageEqualsKeptOne()
{
    QFETCH(QString, recipe);
    QFETCH(bool, self);
    QFETCH(int, width);

    const Fixture fixture;
    // Kept: laid out at another width first, then at this one, keeping its
    // lines (glyphs deferred to the paint).
    const auto kept = fixture.message({recipe, self});
    kept->layout(Wide + 50);
    const int keptHeight = kept->layout(width);
    QVERIFY(kept->holdsLines());
    const QStringList keptGeometry = geometry(*kept);
    const QImage keptImage = render(*kept, std::max(width, 1));

    // Measured: released before the layout at this width, which then keeps
    // nothing and lists nothing.
    LumBubbleLayoutRetention::setCapacity(1);
    const auto measured = fixture.message({recipe, self});
    measured->layout(Wide + 50);
    const auto other = fixture.message({QStringLiteral("t"), !self});
    pushOut(*other, width);
    QVERIFY(!measured->holdsLines());
    const int listed = LumBubbleLayoutRetention::listedCount();
    const quint64 taken = LumBubbleGlyphs::takenCount();
    QCOMPARE(measured->layout(width), keptHeight);
    QCOMPARE(measured->height(), keptHeight);
    QVERIFY(!measured->holdsLines());
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), listed);
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken);

    // Built later, its lines are the kept ones, and so are its pixels.
    QCOMPARE(geometry(*measured), keptGeometry);
    QCOMPARE(render(*measured, std::max(width, 1)), keptImage);
    // And both are those of a message laid out at this width alone.
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
    const auto fresh = fixture.message({recipe, self});
    QCOMPARE(fresh->layout(width), keptHeight);
    QCOMPARE(geometry(*fresh), keptGeometry);
    QCOMPARE(render(*fresh, std::max(width, 1)), keptImage);
}

void tst_DeferredGlyphs::historyAtNewWidthEqualsFreshOne_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("finalWidth");
    QTest::newRow("few kept, narrower") << 8 << 500;
    QTest::newRow("few kept, wider") << 8 << 640;
    QTest::newRow("all kept, narrower") << LumBubbleLayoutRetention::DefaultCapacity << 500;
    QTest::newRow("one kept, narrow") << 1 << Narrow;
}

// Over a conversation like the benchmark's: relayouts at other widths, with
// most messages measured without keeping their lines, give the heights and
// pictures of a history laid out at the last width only.
void tst_DeferredGlyphs::historyAtNewWidthEqualsFreshOne()
{
    QFETCH(int, capacity);
    QFETCH(int, finalWidth);

    const Fixture fixture;
    LumBubbleLayoutRetention::setCapacity(capacity);
    LumBubbleHistory worked(TextScale);
    LumBubbleHistory fresh(TextScale);
    fixture.fillTwins(worked, fresh, 160);
    worked.relayout(Wide);
    worked.relayout(Narrow);
    worked.relayout(finalWidth);
    fresh.relayout(finalWidth);
    QCOMPARE(worked.contentHeight(), fresh.contentHeight());
    for (int i = 0; i < worked.entries().size(); ++i)
        QCOMPARE(worked.entries()[i]->height(), fresh.entries()[i]->height());

    for (int top = 0; top < fresh.contentHeight(); top += BandHeight) {
        QVERIFY2(paintedBand(worked, finalWidth, top, BandHeight) == paintedBand(fresh, finalWidth, top, BandHeight),
                 qPrintable(QStringLiteral("band at %1").arg(top)));
    }
}

// The idle build of the next page takes the glyphs its kept lines left to
// the paint, so that painting the page takes none.
void tst_DeferredGlyphs::nextPageTakesTheGlyphs()
{
    const Fixture fixture;
    LumBubbleHistory h(TextScale);
    for (const Content& c : fixture.conversation(40))
        h.addItem(fixture.message(c), true);
    h.relayout(Wide);
    h.relayout(Narrow);
    const int band = h.contentHeight() / 2;
    int deferred = 0;
    for (const auto& item : h.entries())
        deferred += deferredCount(static_cast<const LumBubbleMessage&>(*item));
    QVERIFY(deferred > 0);

    h.buildKeptLayouts(0, band, band, band);
    int inBand = 0;
    int top = 0;
    for (int i = h.entryAtOrAbove(band, top); i >= 0; --i)
        inBand += deferredCount(static_cast<const LumBubbleMessage&>(*h.entries()[i]));
    QCOMPARE(inBand, 0);

    const quint64 taken = LumBubbleGlyphs::takenCount();
    QImage image(Narrow, band, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    h.paint(&p, 0, band - 1);
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken);
}

void tst_DeferredGlyphs::bandOfAStepwiseRelayoutIsBuiltForThePaint_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("bandTop");
    QTest::newRow("released band at the top") << 4 << 0;
    QTest::newRow("released band further down") << 4 << 2 * BandHeight;
    QTest::newRow("kept band") << LumBubbleLayoutRetention::DefaultCapacity << BandHeight;
}

// A relayout in steps lays out the band it is given for the paint that
// follows: those messages keep their lines, with their glyphs taken while
// built, and the paint takes none. Once complete, the history shows what one
// laid out at that width alone shows.
void tst_DeferredGlyphs::bandOfAStepwiseRelayoutIsBuiltForThePaint()
{
    QFETCH(int, capacity);
    QFETCH(int, bandTop);

    const Fixture fixture;
    LumBubbleLayoutRetention::setCapacity(capacity);
    LumBubbleHistory worked(TextScale);
    LumBubbleHistory fresh(TextScale);
    fixture.fillTwins(worked, fresh, 120);
    worked.setIncrementalRelayout(true);
    worked.relayout(Wide);
    const int bandBottom = bandTop + BandHeight / 3;
    worked.relayoutBand(Narrow, bandTop, bandBottom);

    int top = 0;
    const int last = worked.entryAtOrAbove(bandBottom, top);
    const int first = std::max(0, worked.entryAtOrAbove(bandTop, top));
    QVERIFY(last >= first);
    for (int i = first; i <= last; ++i) {
        const auto& message = static_cast<const LumBubbleMessage&>(*worked.entries()[i]);
        QVERIFY2(message.holdsLines(), qPrintable(QString::number(i)));
        QCOMPARE(deferredCount(message), 0);
    }
    const quint64 taken = LumBubbleGlyphs::takenCount();
    {
        QImage image(Narrow, BandHeight, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.translate(0, -bandTop);
        worked.paint(&p, bandTop, bandBottom);
    }
    QCOMPARE(LumBubbleGlyphs::takenCount(), taken);

    worked.completeLayout();
    fresh.relayout(Narrow);
    QCOMPARE(worked.contentHeight(), fresh.contentHeight());
    for (int y = 0; y < fresh.contentHeight(); y += BandHeight) {
        QVERIFY2(paintedBand(worked, Narrow, y, BandHeight) == paintedBand(fresh, Narrow, y, BandHeight),
                 qPrintable(QStringLiteral("band at %1").arg(y)));
    }
}

QTEST_MAIN(tst_DeferredGlyphs)
#include "tst_deferredglyphs.moc"
