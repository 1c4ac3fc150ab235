// A copy from the history widget without a rich-text document gives every
// clipboard form byte for byte as the copy built in one: conversations of
// every kind of entry (messages with text of many scripts, links, emoji,
// pictures, line breaks and embedded controls; system information, events,
// hints, control messages; headers of every kind), selections that start and
// end inside entries, run either way, cover everything or nothing. The
// reference is LumBubbleHistory::selectedDocumentMimeData().

#include "CopyMaterial.h"
#include "HistoryWidgetAccess.h"
#include "ImageFixtures.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "MouseEvents.h"
#include "TestControl.h"
#include "TestItem.h"

#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace cm = lumtest::copymaterial;
using lumtest::HistoryWidgetAccess;
using lumtest::TestControl;

namespace {
// Height given to both the top and the bottom bubble style value in initTestCase().
constexpr int BandHeight = 4;
constexpr int WidgetWidth = 320;
// Height the widget starts with and the one handed to resizeHistory(). The drags use the height
// that call returns, not this one.
constexpr int StartHeight = 200;
// Keeps drag ends on the widget: with a width of 320, x runs from 1 to 319, the last column.
constexpr int EdgeInset = 1;
constexpr int PictureSide = 6;
constexpr int EmojiSide = 4;
// Fixed, so that a failing conversation and drag come up again when the same build is run. Adding,
// removing or reordering a random draw in the sweep changes everything drawn after it.
constexpr quint32 SweepSeed = 1812;
constexpr int SweepConversations = 8;
constexpr int SweepEntries = 60;
constexpr int SweepDrags = 20;
constexpr int UnicodeDataStep = 97;
constexpr int MaxBlocks = 4;

enum Drag {
    Everything,        // from above the first entry to below the last
    InsideBothEnds,    // from inside the first entry to inside the last
    Upwards,           // the same, from the end to the start
    InsideOneEntry,    // a part of one entry's text
    Nothing,           // a press and release at one point
    BelowEverything,   // from below the last entry downwards
};

// A conversation in a widget as tall as its content.
class Conversation {
public:
    // The parameters hide the members of the same name; in the initialiser list the outer name is
    // the member and the inner one the parameter.
    Conversation(const QString& picture, const QString& emoji) : picture(picture), emoji(emoji)
    {
        // The width is already the final one while entries are added; finish() changes only the
        // height.
        widget.resize(WidgetWidth, StartHeight);
    }

    // Each text becomes a block of its own within one message. An empty header is allowed and
    // reaches copyHeader as it is.
    void message(const QString& header, const QStringList& texts, bool isSelf = false)
    {
        begin(header, isSelf);
        for (const QString& t : texts)
            widget.insertTextBlock(t, false);
        widget.endMessage(QStringLiteral("10:02"), true);
    }

    // Builds a message through the widget's calls between begin and end.
    void message(const QString& header, const std::function<void(LumBubbleHistoryWidget&)>& blocks)
    {
        begin(header, false);
        blocks(widget);
        widget.endMessage(QStringLiteral("10:03"), true);
    }

    // The reference stays good while more controls are added: a growing vector moves the
    // unique_ptrs, not the controls they point to. Builders rely on this when they hold two
    // controls at once.
    TestControl& control(const QString& imageName)
    {
        controls.emplace_back(new TestControl(QSizeF(30, 12)));
        controls.back()->imageName = imageName;
        return *controls.back();
    }

    // Call this once all entries are in and before any drag. The drags compute their points from
    // height, which until then is only StartHeight, and making the widget that tall puts every
    // such point inside it.
    void finish()
    {
        height = widget.resizeHistory(QSize(WidgetWidth, StartHeight));
        widget.resize(WidgetWidth, height);
    }

    void drag(const QPoint& from, const QPoint& to) { lumtest::dragWithLeftButton(&widget, from, to); }

    // Turns a kind of drag into two points scaled to the conversation. With a height of 1000,
    // InsideBothEnds goes from (160, 100) to (160, 900) and Upwards from (106, 900) to (213, 100).
    // Which entries these points hit depends on the layout, so the kinds are aimed by proportion,
    // not by looking entries up.
    void drag(Drag kind)
    {
        const int right = WidgetWidth - EdgeInset;
        switch (kind) {
        case Everything:
            drag(QPoint(EdgeInset, EdgeInset), QPoint(right, height - EdgeInset));
            break;
        case InsideBothEnds:
            // Multiplying before dividing matters in integers: 9 / 10 on its own would be 0 and
            // put the end at the top.
            drag(QPoint(WidgetWidth / 2, height / 10), QPoint(WidgetWidth / 2, height * 9 / 10));
            break;
        case Upwards:
            drag(QPoint(WidgetWidth / 3, height * 9 / 10), QPoint(WidgetWidth * 2 / 3, height / 10));
            break;
        case InsideOneEntry:
            // Both ends share the row halfway down, from x 106 to x 213, so the selection stays
            // within whatever entry lies there.
            drag(QPoint(WidgetWidth / 3, height / 2), QPoint(WidgetWidth * 2 / 3, height / 2));
            break;
        case Nothing:
            drag(QPoint(WidgetWidth / 2, height / 2), QPoint(WidgetWidth / 2, height / 2));
            break;
        case BelowEverything:
            // Both ends sit on the widget's last row, so this drag runs sideways from x 1 to x
            // 319.
            drag(QPoint(EdgeInset, height - EdgeInset), QPoint(right, height - EdgeInset));
            break;
        }
    }

    // Compares the copy with the document's; describes the first difference.
    // The copied plain text goes to copiedText.
    bool copiesAsDocument(QString& difference)
    {
        // Both copies come from the same history with the same selection, so a difference can only
        // stem from how they are built. The caller owns each QMimeData, hence the unique_ptrs. The
        // text is stored before the comparison and is therefore set even when this returns false.
        LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
        const std::unique_ptr<QMimeData> expected(history.selectedDocumentMimeData());
        const std::unique_ptr<QMimeData> actual(history.selectedMimeData());
        copiedText = actual->text();
        return cm::sameForms(*actual, *expected, difference);
    }

    // Outlive the widget, whose entries keep them.
    std::vector<std::unique_ptr<TestControl>> controls;
    // Members are destroyed in reverse order of declaration, so the widget goes before the
    // controls above it. Moving it above them would free the controls while entries still point to
    // them.
    LumBubbleHistoryWidget widget;
    int height = StartHeight;
    QString copiedText;
    const QString picture;
    const QString emoji;

private:
    void begin(const QString& header, bool isSelf)
    {
        // The name is Ann in every message, even under a header that says Bob; the tests vary only
        // the header, the side and the blocks.
        LumBubbleInfo info;
        info.isSelf = isSelf;
        info.hasBubble = true;
        info.name = QStringLiteral("Ann");
        info.copyHeader = header;
        widget.beginMessage(&info);
    }
};

using Build = std::function<void(Conversation&)>;

// Takes text written as UTF-8 bytes in hex escapes. Such an escape swallows every hex digit that
// follows, so plain text right after one must not begin with 0-9 or a-f; "two" and "three" below
// are fine.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// QTest::addColumn() and QFETCH carry values in a QVariant, which needs both types declared as
// metatypes. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Drag)

class tst_EquivalenceCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Qt Test pairs this with sameAsDocument() by the _data suffix and runs that test once for
    // each row; renaming one without the other would break the link.
    void sameAsDocument_data();
    void sameAsDocument();
    void sameAsDocumentSweep();
    void foreignEntriesAreAskedOnce();

private:
    // Both directories are deleted with the test object, so the picture paths stay readable
    // through every test.
    QTemporaryDir styleDir;
    QTemporaryDir pictureDir;
    QString picture;
    QString emoji;
};

// Qt Test runs this before any data function or test, so the style and both picture files are in
// place before the first widget exists.
void tst_EquivalenceCopy::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", BandHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BandHeight);
    QVERIFY(styleDir.isValid());
    QVERIFY(pictureDir.isValid());
    lumtest::messagestyle::apply(styleDir.path());
    QImage image(PictureSide, PictureSide, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The space, the ampersand and the quotes force a copy that writes this path into markup to
    // escape it, and to do so just as the document does.
    picture = lumtest::writeFixtureFile(pictureDir, QStringLiteral("picture & \"name\".png"),
                                        lumtest::encodedImage(image, "PNG"));
    QImage small(EmojiSide, EmojiSide, QImage::Format_ARGB32);
    small.fill(Qt::yellow);
    emoji = lumtest::writeFixtureFile(pictureDir, QStringLiteral("emoji.png"), lumtest::encodedImage(small, "PNG"));
}

// Crosses every conversation with every drag: 11 builders and 6 drags give 66 rows. The builders
// are only stored here; each row runs its own in a new Conversation, so no widget or control is
// shared between rows.
void tst_EquivalenceCopy::sameAsDocument_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<Drag>("drag");

    const QString hebrew = u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D");
    const QString arabic = u("\xD8\xB5\xD8\xA8\xD8\xA7\xD8\xAD \xD8\xA7\xD9\x84\xD8\xAE\xD9\x8A\xD8\xB1");
    // QTextDocument puts this character where an inline object such as an image stands. As
    // ordinary text it must not be taken for one.
    const QString object(QChar(QChar::ObjectReplacementCharacter));
    // A local copy, so that the [=] lambdas below capture the path itself and not this.
    const QString pictureDirPath = pictureDir.path();

    const QList<QPair<const char*, Build>> builds{
        {"plain messages",
         [](Conversation& c) {
             c.message("Ann 09:02", {"Good morning, everyone: the call is at ten."});
             c.message("Bob 09:03", {"Fine by me."}, true);
             c.message("Ann 09:04", {"See you then, and bring the notes."});
         }},
        {"right to left messages",
         [=](Conversation& c) {
             c.message(hebrew + " 09:02", {hebrew + " (1) abc"});
             c.message("Omar 09:03", {arabic});
             c.message("Dana 09:04", {"mixed " + arabic + " text"});
         }},
        {"line breaks and empty lines",
         [](Conversation& c) {
             // Covers an empty line in the middle and a line break at the very end, which leaves
             // an empty last line.
             c.message("Ann:", {"first\nsecond\n\nfourth\n"});
             c.message("Ann:", {"\n\nafter empty lines"});
             // One CR LF pair and one lone CR, next to the plain LF of the messages above.
             c.message("Ann:", {"a\r\nb\rc"});
         }},
        {"markup, entities and spaces",
         [](Conversation& c) {
             // Everything here must survive as literal text: the entity must not be resolved, and
             // the double spaces, the tab and the trailing space must not collapse as they would
             // in plain HTML.
             c.message("<Ann & \"Bob\">", {"<b>&amp;</b> \"quoted\"  two  spaces\ttab "});
             c.message("style=\"x\"", {"<img src=\"x.png\"> and </p></body></html>"});
         }},
        {"object characters and separators",
         [=](Conversation& c) {
             c.message("Ann " + object + ":", {"a" + object + "b", object});
             c.message("Ann:", {u("one\xE2\x80\xA8two\xE2\x80\xA9three")});
         }},
        {"pictures, emoji and links",
         [](Conversation& c) {
             c.message("Ann:", [&](LumBubbleHistoryWidget& w) {
                 w.insertTextBlock("look at this ", false);
                 w.insertImageBlock(c.picture);
                 w.insertTextBlock(" and this", false);
                 w.insertEmojiBlock(c.emoji);
             });
             c.message("Bob:", [](LumBubbleHistoryWidget& w) {
                 w.insertTextBlock("read ", false);
                 w.insertLinkBlock("https://example.org/a?b=c&d=e", QString(), false);
                 w.insertTextBlock(" soon", false);
             });
         }},
        {"controls with pictures",
         [=](Conversation& c) {
             TestControl& readable = c.control(c.picture);
             // This test writes no file under this name, and the name holds every character that
             // markup has to escape.
             TestControl& odd = c.control(pictureDirPath + "/missing <\"&'>.png");
             c.message("Ann:", [&](LumBubbleHistoryWidget& w) {
                 w.insertTextBlock("a control: ", false);
                 w.insertControlBlock(&readable);
                 w.insertTextBlock(" after it", false);
             });
             c.message("Bob:", [&](LumBubbleHistoryWidget& w) {
                 w.insertControlBlock(&odd);
                 w.insertTextBlock(hebrew, false);
             });
         }},
        {"entries that copy nothing in between",
         [](Conversation& c) {
             c.message("Ann:", {"before"});
             c.widget.insertEventMsg("Bob joined the conversation", true);
             c.widget.insertHintMsg("a hint", true);
             c.widget.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning);
             c.widget.insertTextBlock("System information ", true);
             c.widget.insertLinkBlock("details", "key", true);
             c.widget.endSystemInfo(true);
             c.widget.insertSystemInfoMsg("more system information", true);
             c.message("Ann:", {"after"});
             // Ends the conversation with an event, so that selecting everything also finishes in
             // an entry that is not a message.
             c.widget.insertEventMsg("the end", true);
         }},
        {"control messages",
         [](Conversation& c) {
             TestControl& control = c.control(c.picture);
             c.message("Ann:", {"above"});
             LumBubbleInfo info;
             info.copyHeader = "Control:";
             c.widget.insertControlMsg(&control, info, "10:10", true);
             c.message("Ann:", {"below"});
         }},
        {"empty and odd headers",
         [](Conversation& c) {
             c.message(QString(), {"no header"});
             c.message("\n", {"a header of a line break"});
             c.message(u("\xEF\xBB\xBF\xE2\x80\x8B"), {"invisible header"});
         }},
        {"scripts of the fixture",
         [](Conversation& c) {
             const QStringList texts =
                 cm::fixtureTexts(QStringLiteral(LUMBUBBLE_TEST_FIXTURES "/conversation.txt"));
             // Texts are taken in pairs, header then body; an odd one at the end is left out, and
             // an empty list adds nothing. As i grows by 2, i % 4 == 0 makes every other message,
             // from the first on, one's own.
             for (int i = 0; i + 1 < texts.size(); i += 2)
                 c.message(texts.at(i), {texts.at(i + 1)}, i % 4 == 0);
         }},
    };
    const QList<QPair<const char*, Drag>> drags{
        {"everything", Everything},         {"inside both ends", InsideBothEnds},
        {"upwards", Upwards},               {"inside one entry", InsideOneEntry},
        {"nothing", Nothing},               {"below everything", BelowEverything},
    };
    for (const auto& b : builds) {
        for (const auto& d : drags)
            QTest::addRow("%s, %s", b.first, d.first) << b.second << d.second;
    }
}

// The order is fixed: the entries must exist before finish() measures them, and finish() must have
// run before the drag is aimed.
void tst_EquivalenceCopy::sameAsDocument()
{
    QFETCH(Build, build);
    QFETCH(Drag, drag);

    Conversation conversation(picture, emoji);
    build(conversation);
    conversation.finish();
    conversation.drag(drag);
    QString difference;
    QVERIFY2(conversation.copiesAsDocument(difference), qPrintable(difference));
    // Every conversation here copies something when all of it is selected.
    if (drag == Everything)
        QVERIFY(!conversation.copiedText.isEmpty());
}

// Makes 8 conversations of 60 entries and compares 21 selections in each, 20 random and one of
// everything, which is 168 comparisons.
void tst_EquivalenceCopy::sameAsDocumentSweep()
{
    QStringList material = cm::fixtureTexts(QStringLiteral(LUMBUBBLE_TEST_FIXTURES "/conversation.txt"));
    // Checked before the Unicode texts are added, as those could hide a fixture that failed to
    // load.
    QVERIFY(!material.isEmpty());
    material += cm::unicodeDataTexts(UnicodeDataStep);
    const QStringList special = cm::specialPieces();

    QRandomGenerator random(SweepSeed);
    // Gives 0 to bound - 1, so the bound must be positive.
    auto pick = [&](int bound) { return int(random.bounded(quint32(bound))); };
    auto someText = [&]() {
        QString s = material.at(pick(material.size()));
        // About one text in three gets a special piece. The + 1 lets it land at the very end and
        // keeps the bound positive for an empty text. Positions count UTF-16 units, so a piece may
        // also split a surrogate pair.
        if (pick(3) == 0)
            s.insert(pick(s.size() + 1), special.at(pick(special.size())));
        return s;
    };

    for (int n = 0; n < SweepConversations; ++n) {
        Conversation c(picture, emoji);
        // As the benchmark's mix: mostly messages, now and then a link, an
        // emoji, a picture, a control; events, hints and system information
        // in between.
        for (int e = 0; e < SweepEntries; ++e) {
            // Kinds 0 to 3 are the entries that are not messages, each 1 in 20. The other 16 are
            // messages, and kind 4 adds a control to one.
            const int kind = pick(20);
            if (kind == 0) {
                c.widget.insertEventMsg(someText(), true);
            } else if (kind == 1) {
                c.widget.insertHintMsg(someText(), true);
            } else if (kind == 2) {
                c.widget.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning);
                c.widget.insertTextBlock(someText(), true);
                c.widget.insertLinkBlock(someText(), QStringLiteral("key"), true);
                c.widget.endSystemInfo(true);
            } else if (kind == 3) {
                LumBubbleInfo info;
                info.copyHeader = someText();
                c.widget.insertControlMsg(&c.control(c.picture), info, QStringLiteral("10:00"), true);
            } else {
                // A control is created, and its random draws made, only for kind 4. Half of these
                // use random text as the image name.
                TestControl* control = kind == 4 ? &c.control(pick(2) ? c.picture : someText()) : nullptr;
                const int blocks = 1 + pick(MaxBlocks);
                c.message(pick(5) == 0 ? QString() : someText(), [&](LumBubbleHistoryWidget& w) {
                    for (int b = 0; b < blocks; ++b) {
                        // Links, emoji and pictures get 1 case in 12 each; the remaining 9 are
                        // text.
                        switch (pick(12)) {
                        case 0:
                            w.insertLinkBlock(someText(), QString(), false);
                            break;
                        case 1:
                            w.insertEmojiBlock(c.emoji);
                            break;
                        case 2:
                            w.insertImageBlock(c.picture);
                            break;
                        default:
                            w.insertTextBlock(someText(), false);
                        }
                    }
                    if (control)
                        w.insertControlBlock(control);
                });
            }
        }
        c.finish();
        for (int d = 0; d < SweepDrags; ++d) {
            // The points are independent, so a drag may run up, down or sideways. All drags share
            // one conversation, so each copy is also made after the selections before it.
            const QPoint from(pick(WidgetWidth), pick(c.height));
            const QPoint to(pick(WidgetWidth), pick(c.height));
            c.drag(from, to);
            QString difference;
            QVERIFY2(c.copiesAsDocument(difference),
                     qPrintable(QStringLiteral("conversation %1, drag %2: ").arg(n).arg(d) + difference));
        }
        // And the whole of it.
        c.drag(Everything);
        QString difference;
        QVERIFY2(c.copiesAsDocument(difference), qPrintable(difference));
        QVERIFY(!c.copiedText.isEmpty());
    }
}

void tst_EquivalenceCopy::foreignEntriesAreAskedOnce()
{
    // Entries of a kind the history does not know write through a cursor.
    LumBubbleHistoryWidget widget;
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    QList<std::shared_ptr<lumtest::TestItem>> items;
    const QStringList texts{"first", "", "third <b>", ""};
    for (const QString& text : texts) {
        auto item = std::make_shared<lumtest::TestItem>(20);
        // The list keeps a share of each item so that its copyCalls can be read after the copy.
        item->copyText = text;
        history.addItem(item, true);
        items.append(item);
    }
    widget.resizeHistory(QSize(WidgetWidth, StartHeight));
    std::vector<QRect> rects;
    // Starts one pixel above the history, at y -1, so that the first item is selected from its
    // beginning.
    history.selectRange(QPoint(0, -1), QPoint(WidgetWidth, StartHeight), rects);

    const std::unique_ptr<QMimeData> actual(history.selectedMimeData());
    // Counted before the reference copy is built, so that any calls that copy makes to the items
    // cannot add to the number.
    for (const auto& item : items)
        QCOMPARE(item->copyCalls, 1);
    const std::unique_ptr<QMimeData> expected(history.selectedDocumentMimeData());
    QString difference;
    QVERIFY2(cm::sameForms(*actual, *expected, difference), qPrintable(difference));
    // Of the four texts the two empty ones leave no line behind, and the others are joined by a
    // single break. The tag stays as typed.
    QCOMPARE(actual->text(), QStringLiteral("first\nthird <b>"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(tst_EquivalenceCopy)
#include "tst_equivalence_copy.moc"
