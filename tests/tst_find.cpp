// Finding text in the history: what matches (as a rich-text document finds
// it, in every kind of entry, never across entries or line breaks), the
// order of the matches and moving through them, matches after entries go or
// move and after a relayout, where the marks are painted and how the current
// one stands out, and scrolling the current match into view.

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "ImageFixtures.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleEvent.h"
#include "LumBubbleEventStyle.h"
#include "LumBubbleFindHighlight.h"
#include "LumBubbleFindResults.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleHint.h"
#include "LumBubbleHintStyle.h"
#include "LumUiBase.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleSearchText.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextFinder.h"
#include "LumBubbleTextPiece.h"
#include "LumHostStyle.h"
#include "SelectionConversation.h"
#include "TestArtefacts.h"
#include "TestControl.h"
#include "TestItem.h"

#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using lumtest::EntryPlan;
using lumtest::HistoryWidgetAccess;
using lumtest::SelectionConversation;
using lumtest::TestControl;

// QTest::addColumn() and QFETCH need a registered type for the flags. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QTextDocument::FindFlags)

namespace {

using Ranges = std::vector<std::pair<int, int>>;
// A match as a list of them shows it: the entry's index and the range.
using Match = std::pair<int, std::pair<int, int>>;

// No flags means searching forwards, ignoring case, and matching inside words too.
const QTextDocument::FindFlags NoFlags;
const QTextDocument::FindFlags CaseFlag = QTextDocument::FindCaseSensitively;
const QTextDocument::FindFlags WordFlag = QTextDocument::FindWholeWords;
const QTextDocument::FindFlags BothFlags = QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords;

// The least height at which widgets are grabbed. paintedAt() goes beyond it when the conversation
// is taller, so that marks at the end are not cut off.
constexpr int PaintHeight = 2000;
constexpr int EntryCountForScrolling = 60;
constexpr int NarrowerBy = 120;

// The matches a rich-text document holding `text` finds one after the
// other from its start. Line feeds become the document's paragraph breaks.
Ranges documentMatches(const QString& text, const QString& needle, QTextDocument::FindFlags flags)
{
    Ranges out;
    if (needle.isEmpty())
        return out;
    QTextDocument document;
    // A paragraph break takes one position, just like the line feed it replaces, so the document's
    // positions can be used directly as indexes into `text`.
    document.setPlainText(text);
    QTextCursor cursor(&document);
    for (;;) {
        // The search goes on from the end of the previous match, so matches do not overlap: "aa"
        // in "aaaaa" gives 0-2 and 2-4, and the last letter is left over. A null cursor ends the
        // loop.
        cursor = document.find(needle, cursor, flags);
        if (cursor.isNull())
            break;
        out.emplace_back(cursor.selectionStart(), cursor.selectionEnd());
    }
    return out;
}

// The text an entry of a plan shows, as a document holds it: breaks as line
// feeds, pictures, emoji and controls as object marks.
QString planText(const EntryPlan& plan)
{
    if (plan.kind == EntryPlan::ControlItem)
        return QString();
    // Only the first part counts for events and hints. mid(2) cuts off its two-character prefix.
    if (plan.kind == EntryPlan::Event || plan.kind == EntryPlan::Hint)
        return plan.content.isEmpty() ? QString() : plan.content.first().mid(2);
    QString text;
    // For example, the parts "t:ab", "n" and "l:cd" give "ab", a line feed and "cd", five
    // characters in all. A part without one of the three text prefixes adds exactly one character,
    // which keeps the positions after it right.
    for (const QString& part : plan.content) {
        if (part.startsWith(QLatin1String("t:")) || part.startsWith(QLatin1String("l:"))
            || part.startsWith(QLatin1String("k:")))
            text += part.mid(2);
        else if (part == QLatin1String("n"))
            text += QLatin1Char('\n');
        else
            text += QChar(QChar::ObjectReplacementCharacter);
    }
    return text;
}

std::vector<Match> expectedMatches(const QStringList& texts, const QString& needle, QTextDocument::FindFlags flags)
{
    std::vector<Match> out;
    // Each text is searched on its own, so no match can run from one entry into the next. Going
    // through the texts in order gives the matches oldest first, the order in which the history is
    // expected to number them.
    for (int i = 0; i < texts.size(); ++i) {
        for (const auto& range : documentMatches(texts[i], needle, flags))
            out.emplace_back(i, range);
    }
    return out;
}

// Compares addresses, not contents. The result is -1 for an item that is no longer listed, which
// the removal test uses to tell what went from what stayed.
int entryIndex(const LumBubbleHistory& history, const ILumBubbleItem* item)
{
    const auto& entries = history.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].get() == item)
            return i;
    }
    return -1;
}

std::vector<Match> foundMatches(const LumBubbleHistory& history)
{
    std::vector<Match> out;
    // No results object and an object without matches both come out as an empty list. A match
    // whose item is no longer listed would show up with the index -1 and so fail a comparison.
    const LumBubbleFindResults* found = history.findResults();
    if (!found)
        return out;
    for (int i = 0; i < found->count(); ++i)
        out.emplace_back(entryIndex(history, found->itemAt(i)), found->rangeAt(i));
    return out;
}

// A match at 10 to 16 in the second entry reads "1:10-16". Comparing the joined strings lets a
// failing QCOMPARE print both lists in full.
QString describe(const std::vector<Match>& matches)
{
    QStringList out;
    for (const Match& m : matches)
        out << QStringLiteral("%1:%2-%3").arg(m.first).arg(m.second.first).arg(m.second.second);
    return out.join(QLatin1Char(' '));
}

LumBubbleInfo person(quint64 id, bool self)
{
    LumBubbleInfo info;
    info.userId = id;
    info.isSelf = self;
    info.hasBubble = true;
    info.name = QStringLiteral("Person %1").arg(id);
    info.copyHeader = QStringLiteral("Person %1:").arg(id);
    return info;
}

// Every kind of entry, built through the widget's protocol, with the text
// each shows as a document would hold it.
class Conversation {
public:
    // The tests declare a Conversation before the widget they fill. The control and the picture
    // file it owns are therefore destroyed after the widget that was given them.
    Conversation()
        : control(QSizeF(120, 30))
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        picture = lumtest::writeFixtureFile(dir, QStringLiteral("picture.png"),
                                            lumtest::encodedImage(solidImage(QSize(24, 18)), "PNG"));
    }

    // Each appended entry has its text appended to `texts`, so both lists share their indexes; add
    // to both or to neither. Ignoring case, "needle" occurs 11 times: match 0 in the event, 1 to 3
    // in the first message, 4 and 5 in the second, 6 and 7 in the system information, 8 and 9
    // around the picture and 10 in the hint. The rows of the removal test depend on this
    // numbering.
    void fill(LumBubbleHistoryWidget& w)
    {
        w.insertEventMsg(QStringLiteral("Meeting moved: needle at noon"), true);
        texts << QStringLiteral("Meeting moved: needle at noon");

        LumBubbleInfo other = person(1, false);
        w.beginMessage(&other);
        w.insertTextBlock(QStringLiteral("Bring the Needle, please, "), false);
        w.insertLinkBlock(QStringLiteral("https://needles.example/needle"), QString(), false);
        w.endMessage(QString(), true);
        texts << QStringLiteral("Bring the Needle, please, https://needles.example/needle");

        LumBubbleInfo self = person(2, true);
        w.beginMessage(&self);
        w.insertTextBlock(QStringLiteral("a needle\nand one more NEEDLE"), false);
        w.endMessage(QString(), true);
        texts << QStringLiteral("a needle\nand one more NEEDLE");

        w.beginSystemInfo(SeverityLevel::Info);
        w.insertTextBlock(QStringLiteral("System needlework check: "), true);
        // The key "needle-key" is not part of the shown text and is left out of `texts`. Searching
        // for it must therefore find nothing.
        w.insertLinkBlock(QStringLiteral("open needle"), QStringLiteral("needle-key"), true);
        w.endSystemInfo(true);
        texts << QStringLiteral("System needlework check: open needle");

        w.insertControlMsg(&control, person(3, false), QStringLiteral("10:00"), true);
        // The control shows no text but still takes a place, so that the indexes of the entries
        // after it stay in step.
        texts << QString();

        w.beginMessage(&other);
        w.insertTextBlock(QStringLiteral("needle"), false);
        w.insertImageBlock(picture);
        w.insertTextBlock(QStringLiteral("needles"), false);
        w.endMessage(QString(), true);
        // The picture counts as one character between the two words. It keeps them apart, so
        // "needle" is a whole word here although "needles" follows at once.
        texts << QStringLiteral("needle") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("needles");

        w.insertHintMsg(QStringLiteral("needle hint"), true);
        texts << QStringLiteral("needle hint");
    }

    QStringList texts;

private:
    static QImage solidImage(const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        return image;
    }

    QTemporaryDir dir;
    QString picture;
    TestControl control;
};

// Where the characters of every match of `needle` lie in the text pieces of
// an item's lines, found block by block (no match of the fixtures runs
// across two blocks), in item coordinates: from each line's text positions,
// over the line's full height.
std::vector<QRect> pieceMatchRects(const std::vector<LumBubbleLine*>& lines, const QPoint& contentOrigin,
                                   const QString& needle)
{
    std::vector<QRect> out;
    // Goes through lines and pieces in display order, which gives the rectangles the same order as
    // the matches, provided that each match lies within one line.
    for (const LumBubbleLine* line : lines) {
        for (const auto& piece : line->pieceList()) {
            const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get());
            if (!text)
                continue;
            // The block is used without a null check, so every text piece handed in must belong to
            // a live link block, as those of the fixtures do.
            const auto block = std::dynamic_pointer_cast<LumBubbleLinkBlock>(text->block().lock());
            QTextLine textLine = text->textLine();
            // The ranges are positions in the whole block, while a piece covers just one line of
            // it. They are cut to the line: a match at 10 to 16 on a line that starts at 12 leaves
            // 12 to 16. A match broken over two lines would give two rectangles.
            for (auto range : documentMatches(block->wholeText(), needle, NoFlags)) {
                int s = std::max(range.first, textLine.textStart());
                int e = std::min(range.second, textLine.textStart() + textLine.textLength());
                if (s >= e)
                    continue;
                // cursorToX() takes a pointer because it may move the position to a valid cursor
                // place, which is why s and e are not const.
                const int left = int(textLine.cursorToX(&s));
                // The right edge is the last pixel covered, not the first one after it. With the
                // text from x = 20.4 to 61.7, the rectangle runs from 20 to 60 and is 41 wide.
                const int right = int(textLine.cursorToX(&e) - 1.0);
                // Lines are placed in content coordinates, and contentOrigin is the content
                // position of the item's own origin. Moving by its negative turns the rectangle
                // into item coordinates.
                out.push_back(QRect(QPoint(left, line->top()), QPoint(right, line->top() + line->height() - 1))
                                  .translated(-contentOrigin));
            }
        }
    }
    return out;
}

// The same for a one-line event or hint of `text` laid out at `width`, from
// the font's metrics: an event's line starts at its margins, a hint's is
// centred.
template <typename Style>
std::vector<QRect> singleLineMatchRects(Style& style, const QString& text, int width, bool centred,
                                        const QString& needle)
{
    const QFontMetricsF metrics(style.font(100));
    // Takes off the text and background margins on both sides, as the item does when it works out
    // its line width.
    const int room = width - style.textMargin.left() - style.bgMargin.right() - style.bgMargin.left()
        - style.textMargin.right();
    qreal x0 = style.textMargin.left() + style.bgMargin.left();
    if (centred) {
        const int natural = int(metrics.horizontalAdvance(text));
        // The two halves add up to (width - natural) / 2: a text 101 wide in a hint of 480 starts
        // at x = 189.5. `natural` is cut to whole pixels first, because the item centres the
        // truncated width.
        x0 = (width - room) * 0.5 + (room - natural) * 0.5;
    }
    const int top = style.textMargin.top() + style.bgMargin.top() + int(metrics.leading());
    std::vector<QRect> out;
    for (auto range : documentMatches(text, needle, NoFlags)) {
        // The x of a character is the start of the line plus the advance of the text before it.
        // That holds only for text on one line that runs from left to right.
        const int left = int(x0 + metrics.horizontalAdvance(text.left(range.first)));
        const int right = int(x0 + metrics.horizontalAdvance(text.left(range.second)) - 1.0);
        out.push_back(QRect(QPoint(left, top), QPoint(right, top + int(metrics.height()) - 1)));
    }
    return out;
}

// The rectangles of every match of `needle` in the history's entries, in
// the widget's coordinates, from their layouts, oldest first.
std::vector<QRect> layoutMatchRects(LumBubbleHistory& history, int width, const QString& needle)
{
    // The index in the result equals the index of the match, so callers can take back() for the
    // newest. The entries must already be laid out at `width`, since lines and entry tops are read
    // as they stand.
    std::vector<QRect> out;
    const auto& entries = history.entries();
    for (int i = 0; i < entries.size(); ++i) {
        ILumBubbleItem* item = entries[i].get();
        // Stays empty for an entry of another kind, such as a control, which has no text to mark.
        std::vector<QRect> rects;
        if (auto* message = dynamic_cast<LumBubbleMessage*>(item))
            rects = pieceMatchRects(message->lineList(), message->contentPoint(0, 0), needle);
        else if (auto* info = dynamic_cast<LumBubbleSystemInfo*>(item))
            rects = pieceMatchRects(info->lineList(), info->contentPoint(0, 0), needle);
        else if (dynamic_cast<LumBubbleEvent*>(item))
            rects = singleLineMatchRects(LumBubbleEventStyle::instance(), item->searchText(), width, false, needle);
        else if (dynamic_cast<LumBubbleHint*>(item))
            rects = singleLineMatchRects(LumBubbleHintStyle::instance(), item->searchText(), width, true, needle);
        for (const QRect& r : rects)
            out.push_back(r.translated(0, history.entryTop(i)));
    }
    return out;
}

// A one-line event and a one-line hint around messages and system
// information, each holding the needle within one block.
void fillForMarks(LumBubbleHistoryWidget& w)
{
    // "needle" occurs seven times here, ignoring case: once in the event, twice in each message,
    // once in the system information and once in the hint. "NEEDLE" in capitals and as a whole
    // word occurs twice, once in each message, and markMatchesASelectionOfTheSameCharacters()
    // counts on exactly that.
    w.insertEventMsg(QStringLiteral("moved: needle at noon"), true);
    LumBubbleInfo other = person(1, false);
    w.beginMessage(&other);
    w.insertTextBlock(QStringLiteral("Bring the NEEDLE, please, "), false);
    w.insertLinkBlock(QStringLiteral("https://needles.example/"), QString(), false);
    w.endMessage(QString(), true);
    LumBubbleInfo self = person(2, true);
    w.beginMessage(&self);
    w.insertTextBlock(QStringLiteral("a needle\nand one more NEEDLE after a longer line of words to wrap it"),
                      false);
    w.endMessage(QString(), true);
    w.beginSystemInfo(SeverityLevel::Warning);
    w.insertTextBlock(QStringLiteral("System check: "), true);
    w.insertLinkBlock(QStringLiteral("open needle"), QStringLiteral("needle-key"), true);
    w.endSystemInfo(true);
    w.insertHintMsg(QStringLiteral("a needle hint"), true);
}

QImage paintedAt(LumBubbleHistoryWidget& w, int width)
{
    // The history gets its width first, so that the minimum height read on the next line belongs
    // to that width.
    w.resizeHistory(QSize(width, PaintHeight));
    w.resize(width, std::max(PaintHeight, w.minimumHeight()));
    w.setScrollBarPageStep(PaintHeight);
    // A fixed format makes the grabbed images comparable with each other and with those that
    // markPlainly() has painted on.
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Paints over `image` the marks of matches at `rects`, the current one as
// the highlight describes it: the plain way, rectangle by rectangle.
void markPlainly(QImage& image, const std::vector<QRect>& rects, int current, const LumBubbleFindHighlight& look)
{
    QPainter painter(&image);
    // The match colour is translucent and is blended onto the image, so `image` has to be a fresh
    // copy without marks. Marking an image twice would darken the marks.
    for (int i = 0; i < int(rects.size()); ++i) {
        if (i != current)
            painter.fillRect(rects[size_t(i)], look.matchColour());
    }
    if (current < 0)
        return;
    const QRect r = rects[size_t(current)];
    painter.fillRect(r, look.currentColour());
    const int w = LumBubbleFindHighlight::OutlineWidth;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), w), look.outlineColour());
    painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), look.outlineColour());
    // The side strips leave out the rows that the top and bottom strips have already covered. For
    // an outline of 2 and a rectangle over rows 10 to 29, the strips take rows 10-11 and 28-29,
    // and the sides rows 12 to 27.
    painter.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), look.outlineColour());
    painter.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), look.outlineColour());
}

} // namespace

// The tests compare the history with plainer ways to the same result: QTextDocument says what
// matches, the laid-out lines say where, and markPlainly() says how it looks. The style is shared
// by the whole process, so tests that change it put the earlier values back.
class TestFind : public QObject {
    Q_OBJECT

private slots:
    void matchesAsADocumentFindsThem_data();
    void matchesAsADocumentFindsThem();
    void findsInEveryKindOfEntry_data();
    void findsInEveryKindOfEntry();
    void findsInAMixedConversation_data();
    void findsInAMixedConversation();
    void navigationRunsFromNewestToOldest();
    void emptyTextClears();
    void removalsTakeTheirMatches_data();
    void removalsTakeTheirMatches();
    void matchesFollowPrependingAndRelayout_data();
    void matchesFollowPrependingAndRelayout();
    void marksLieOnTheFoundCharacters_data();
    void marksLieOnTheFoundCharacters();
    void markMatchesASelectionOfTheSameCharacters_data();
    void markMatchesASelectionOfTheSameCharacters();
    void marksFollowTheTextsDirection_data();
    void marksFollowTheTextsDirection();
    void currentMatchStandsOut();
    void reloadedStyleRecoloursTheMarks();
    void hostWithoutTheKeyGetsADerivedColour_data();
    void hostWithoutTheKeyGetsADerivedColour();
    void paintingAsksOnlyThePaintedEntries_data();
    void paintingAsksOnlyThePaintedEntries();
    void currentMatchIsScrolledIntoView_data();
    void currentMatchIsScrolledIntoView();
};

// ---- What matches --------------------------------------------------------------

void TestFind::matchesAsADocumentFindsThem_data()
{
    // The rows give only the input. What counts as a match, such as next to an underscore or a
    // digit, is decided by QTextDocument when the test runs, so a new row needs no expected
    // ranges.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QTextDocument::FindFlags>("flags");

    QTest::newRow("a word") << "find the word in the words" << "word" << NoFlags;
    QTest::newRow("case ignored") << "Word word WORD wOrD" << "word" << NoFlags;
    QTest::newRow("case kept") << "Word word WORD wOrD" << "word" << CaseFlag;
    QTest::newRow("whole words") << "word words sword word" << "word" << WordFlag;
    QTest::newRow("whole words, case kept") << "Word word WORD words" << "Word" << BothFlags;
    // The first candidate, inside "needles", is not a whole word. The search has to go on behind
    // it and find 8 to 14.
    QTest::newRow("whole word after a failed one") << "needles needle" << "needle" << WordFlag;
    QTest::newRow("whole word next to digits") << "a1 a 1a a" << "a" << WordFlag;
    QTest::newRow("whole word next to punctuation") << "(word), word. -word-" << "word" << WordFlag;
    QTest::newRow("whole word next to an underscore") << "snake_case case" << "case" << WordFlag;
    QTest::newRow("overlapping candidates") << "aaaaa" << "aa" << NoFlags;
    QTest::newRow("at both ends") << "end middle end" << "end" << NoFlags;
    QTest::newRow("not across a line break") << "one\ntwo" << "e\nt" << NoFlags;
    QTest::newRow("on both sides of a line break") << "word\nword" << "word" << WordFlag;
    QTest::newRow("accented letters") << QStringLiteral("Ärger ärger ÄRGER") << QStringLiteral("ärger") << NoFlags;
    QTest::newRow("accented letters, case kept") << QStringLiteral("Ärger ärger") << QStringLiteral("ärger")
                                                 << CaseFlag;
    QTest::newRow("Greek") << QStringLiteral("Λόγος λόγος") << QStringLiteral("λόγος") << NoFlags;
    QTest::newRow("right-to-left text") << QStringLiteral("שלום עולם שלום") << QStringLiteral("שלום") << WordFlag;
    QTest::newRow("longer than the text") << "ab" << "abc" << NoFlags;
    QTest::newRow("the whole text") << "abc" << "abc" << BothFlags;
    QTest::newRow("blanks") << "a  b   c" << "  " << NoFlags;
    QTest::newRow("nothing") << "abc" << "x" << NoFlags;
}

void TestFind::matchesAsADocumentFindsThem()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QTextDocument::FindFlags, flags);
    // Lets a row spell a break as a backslash and an "n". Real line feeds, as in the rows above,
    // pass through unchanged.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    needle.replace(QStringLiteral("\\n"), QStringLiteral("\n"));

    // Entries show a line break as the mark the finder never matches across.
    QString shown = text;
    // One character is exchanged for one, so the ranges found in `shown` can be compared directly
    // with those in `text`.
    shown.replace(QLatin1Char('\n'), QChar(LumBubbleSearchText::LineBreak));
    Ranges found;
    LumBubbleTextFinder(needle, flags).matchesIn(shown, found);
    const Ranges expected = documentMatches(text, needle, flags);
    QCOMPARE(found, expected);
}

void TestFind::findsInEveryKindOfEntry_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QTextDocument::FindFlags>("flags");

    // Eight needles with four sets of flags make 32 rows. The last two needles run from a text
    // block into the link after it.
    for (const QString& needle : {QStringLiteral("needle"), QStringLiteral("Needle"), QStringLiteral("NEEDLE"),
                                  QStringLiteral("e"), QStringLiteral("needles"), QStringLiteral("needle-key"),
                                  QStringLiteral(", https://"), QStringLiteral("check: open")}) {
        const QString n = QString(needle).replace(QLatin1Char(' '), QLatin1Char('_'));
        QTest::newRow(qPrintable(n + QStringLiteral(", no flags"))) << needle << NoFlags;
        QTest::newRow(qPrintable(n + QStringLiteral(", case"))) << needle << CaseFlag;
        QTest::newRow(qPrintable(n + QStringLiteral(", whole words"))) << needle << WordFlag;
        QTest::newRow(qPrintable(n + QStringLiteral(", both"))) << needle << BothFlags;
    }
}

void TestFind::findsInEveryKindOfEntry()
{
    QFETCH(QString, needle);
    QFETCH(QTextDocument::FindFlags, flags);

    Conversation conversation;
    LumBubbleHistoryWidget widget;
    conversation.fill(widget);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    // If an entry were added without its text, or the other way round, the indexes of expected and
    // found matches would drift apart, so this is checked first.
    QCOMPARE(history.entries().size(), conversation.texts.size());

    const std::vector<Match> expected = expectedMatches(conversation.texts, needle, flags);
    QCOMPARE(widget.findText(needle, flags), int(expected.size()));
    QCOMPARE(describe(foundMatches(history)), describe(expected));
    QCOMPARE(widget.findMatchCount(), int(expected.size()));
    // The newest is current.
    QCOMPARE(widget.currentFindIndex(), int(expected.size()) - 1);
}

void TestFind::findsInAMixedConversation_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QTextDocument::FindFlags>("flags");

    for (const QString& needle : {QStringLiteral("the"), QStringLiteral("a"), QStringLiteral("dog"),
                                  QStringLiteral("example.org/"), QStringLiteral("tomorrow's meeting")}) {
        const QString n = QString(needle).replace(QLatin1Char(' '), QLatin1Char('_'));
        QTest::newRow(qPrintable(n + QStringLiteral(", no flags"))) << needle << NoFlags;
        QTest::newRow(qPrintable(n + QStringLiteral(", case"))) << needle << CaseFlag;
        QTest::newRow(qPrintable(n + QStringLiteral(", whole words"))) << needle << WordFlag;
        QTest::newRow(qPrintable(n + QStringLiteral(", both"))) << needle << BothFlags;
    }
}

void TestFind::findsInAMixedConversation()
{
    QFETCH(QString, needle);
    QFETCH(QTextDocument::FindFlags, flags);

    SelectionConversation conversation;
    LumBubbleHistory history(100);
    QStringList texts;
    // The texts are collected in the order in which the entries are added, so that the position of
    // a text in the list is the index of its entry.
    for (const auto& edge : SelectionConversation::edgeCases()) {
        conversation.add(history, edge.second);
        texts << planText(edge.second);
    }
    for (const EntryPlan& plan : SelectionConversation::mixed(300, 19)) {
        conversation.add(history, plan);
        texts << planText(plan);
    }
    history.relayout(480);

    const std::vector<Match> expected = expectedMatches(texts, needle, flags);
    // Comparing two empty lists would prove nothing, so each needle has to occur somewhere.
    // Whole-word searches are excepted, since a needle may be found only inside longer words.
    if (!flags.testFlag(QTextDocument::FindWholeWords))
        QVERIFY(!expected.empty());
    QCOMPARE(history.findText(needle, flags), int(expected.size()));
    QCOMPARE(describe(foundMatches(history)), describe(expected));
}

// ---- Moving through the matches --------------------------------------------------

void TestFind::navigationRunsFromNewestToOldest()
{
    Conversation conversation;
    LumBubbleHistoryWidget widget;
    // Before any find there is no current match: both directions must answer false and leave the
    // index at -1.
    QVERIFY(!widget.findNext());
    QVERIFY(!widget.findPrevious());
    QCOMPARE(widget.currentFindIndex(), -1);
    conversation.fill(widget);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);

    const int count = widget.findText(QStringLiteral("needle"));
    QVERIFY(count > 2);
    const std::vector<Match> matches = foundMatches(history);
    // At the newest: nothing newer.
    QCOMPARE(widget.currentFindIndex(), count - 1);
    // Asking past the newest match neither wraps round to the oldest nor loses the current one.
    // The same is checked at the oldest end further down.
    QVERIFY(!widget.findNext());
    QCOMPARE(widget.currentFindIndex(), count - 1);

    // Towards older entries, one match at a time, in display order.
    for (int expected = count - 2; expected >= 0; --expected) {
        QVERIFY(widget.findPrevious());
        QCOMPARE(widget.currentFindIndex(), expected);
        const Match& now = matches[size_t(expected)];
        const Match& before = matches[size_t(expected) + 1];
        // Strictly earlier: either in an older entry, or in the same entry with a smaller start.
        // Two equal matches in the list would fail here.
        QVERIFY(now.first < before.first || (now.first == before.first && now.second.first < before.second.first));
    }
    QVERIFY(!widget.findPrevious());
    QCOMPARE(widget.currentFindIndex(), 0);

    for (int expected = 1; expected < count; ++expected) {
        QVERIFY(widget.findNext());
        QCOMPARE(widget.currentFindIndex(), expected);
    }
    QVERIFY(!widget.findNext());

    widget.clearFind();
    QCOMPARE(widget.findMatchCount(), 0);
    QCOMPARE(widget.currentFindIndex(), -1);
    QVERIFY(!widget.findNext());
    QVERIFY(!widget.findPrevious());
    QVERIFY(widget.currentFindRect().isNull());
}

void TestFind::emptyTextClears()
{
    Conversation conversation;
    LumBubbleHistoryWidget widget;
    conversation.fill(widget);
    // The size is set once, before the first grab, so that later differences between the images
    // can come only from the marks.
    widget.resize(480, PaintHeight);
    widget.setScrollBarPageStep(PaintHeight);
    const QImage before = widget.grab().toImage();

    QVERIFY(widget.findText(QStringLiteral("needle")) > 0);
    QVERIFY(widget.grab().toImage() != before);
    // An empty needle is a way to clear: it returns 0, drops the matches and the current index,
    // and the widget has to look exactly as it did before the find.
    QCOMPARE(widget.findText(QString()), 0);
    QCOMPARE(widget.findMatchCount(), 0);
    QCOMPARE(widget.currentFindIndex(), -1);
    QVERIFY(!widget.findPrevious());
    QCOMPARE(widget.grab().toImage(), before);

    // Nothing an entry shows matches a mark that stands for a break.
    QCOMPARE(widget.findText(QStringLiteral("needle") + QChar(QChar::ObjectReplacementCharacter)), 0);
    QCOMPARE(widget.grab().toImage(), before);
}

// ---- Matches as the list changes ---------------------------------------------------

void TestFind::removalsTakeTheirMatches_data()
{
    // `current` is an index into the 11 matches of Conversation::fill(): 0 lies in the event, 1 to
    // 3 in the second entry and 6 in the fourth. -1 keeps the newest match, which findText() has
    // made current.
    QTest::addColumn<QString>("removal");
    QTest::addColumn<int>("current");

    QTest::newRow("first entry, current newest") << "first" << -1;
    QTest::newRow("first entry, current in it") << "first" << 0;
    QTest::newRow("second entry, current newest") << "second" << -1;
    QTest::newRow("second entry, current in it") << "second" << 1;
    QTest::newRow("second entry, current above it") << "second" << 0;
    QTest::newRow("first twice, current in the second") << "first twice" << 2;
    QTest::newRow("an entry in the middle, current newest") << "middle" << -1;
    QTest::newRow("an entry in the middle, current in it") << "middle" << 6;
    QTest::newRow("the newest entry, current in it") << "newest" << -1;
    QTest::newRow("replaced by a new entry, current in it") << "replace by new" << 2;
    QTest::newRow("replaced by a new entry, current below") << "replace by new" << -1;
    QTest::newRow("replaced by the newest, which moves up with its matches") << "replace by newest" << -1;
    QTest::newRow("replaced by the newest, current above") << "replace by newest" << 0;
    QTest::newRow("all entries") << "all" << -1;
}

void TestFind::removalsTakeTheirMatches()
{
    QFETCH(QString, removal);
    QFETCH(int, current);

    Conversation conversation;
    LumBubbleHistoryWidget widget;
    conversation.fill(widget);
    widget.resize(480, PaintHeight);
    widget.setScrollBarPageStep(PaintHeight);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    const QString needle = QStringLiteral("needle");
    const int count = widget.findText(needle);
    QVERIFY(count > 3);
    if (current >= 0)
        history.setCurrentFind(current);
    // Matches, current index and entries are all noted before the removal. Afterwards they are the
    // only record of where each match used to be.
    const std::vector<Match> all = foundMatches(history);
    const int currentBefore = widget.currentFindIndex();
    // Kept alive, so that what went can be told from what stays.
    const QVector<std::shared_ptr<ILumBubbleItem>> entries = history.entries();

    if (removal == QLatin1String("first")) {
        QVERIFY(widget.clearFirstMessage());
    } else if (removal == QLatin1String("second")) {
        QVERIFY(widget.clearSecondMessage());
    } else if (removal == QLatin1String("first twice")) {
        QVERIFY(widget.clearFirstMessage());
        QVERIFY(widget.clearFirstMessage());
    } else if (removal == QLatin1String("middle")) {
        QVERIFY(widget.removeEntry(widget.entryIdAt(3)));
    } else if (removal == QLatin1String("newest")) {
        QVERIFY(widget.removeEntry(widget.lastEntryId()));
    } else if (removal == QLatin1String("replace by new")) {
        // An edit: the new text is built after the find, so it has no matches.
        LumBubbleInfo info = person(1, false);
        widget.beginMessage(&info);
        widget.insertTextBlock(QStringLiteral("edited, nothing to find"), false);
        widget.endMessage(QString(), true);
        // The edited message was appended as the last entry and moves into the second place. The
        // three matches of the entry it replaces go, which leaves eight.
        QVERIFY(widget.replaceEntry(widget.entryIdAt(1), widget.lastEntryId()));
    } else if (removal == QLatin1String("replace by newest")) {
        QVERIFY(widget.replaceEntry(widget.entryIdAt(1), widget.lastEntryId()));
    } else {
        widget.clearMessages();
    }
    widget.grab();

    // What is left is what finding anew gives.
    const std::vector<Match> left = foundMatches(history);
    const int currentAfter = widget.currentFindIndex();
    QCOMPARE(widget.findMatchCount(), int(left.size()));
    const int again = widget.findText(needle);
    QCOMPARE(describe(left), describe(foundMatches(history)));
    QCOMPARE(again, int(left.size()));
    if (left.empty()) {
        QCOMPARE(currentAfter, -1);
        return;
    }
    // The current match stays the same while its entry is listed, wherever
    // that moved; otherwise it passes to the match that takes its place (the
    // newest when none does): after the matches before it that stay.
    const Match& was = all[size_t(currentBefore)];
    const int listedAt = entryIndex(history, entries[was.first].get());
    if (listedAt >= 0) {
        // In "replace by newest" the hint moves from index 6 to 1. Its match was the current one
        // and has to be current still, now in entry 1 and at the same characters.
        QCOMPARE(left[size_t(currentAfter)].first, listedAt);
        QCOMPARE(left[size_t(currentAfter)].second, was.second);
    } else {
        auto stays = [&](const Match& m) { return entryIndex(history, entries[m.first].get()) >= 0; };
        // Counts the matches before the current one whose entries are still listed. With the first
        // two entries gone and match 2 current, none stays, so the index becomes 0, the first
        // match of what was the third entry.
        const int staying = int(std::count_if(all.begin(), all.begin() + currentBefore, stays));
        // The limit matters when the removed entry was the last. Taking out the hint with match 10
        // current leaves ten matches and ten staying before it, so the index becomes 9 and not 10.
        QCOMPARE(currentAfter, std::min(staying, int(left.size()) - 1));
    }
}

void TestFind::matchesFollowPrependingAndRelayout_data()
{
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<int>("secondWidth");

    QTest::newRow("narrower") << 700 << 260;
    QTest::newRow("wider") << 300 << 900;
    QTest::newRow("same") << 480 << 480;
}

void TestFind::matchesFollowPrependingAndRelayout()
{
    QFETCH(int, firstWidth);
    QFETCH(int, secondWidth);

    Conversation conversation;
    LumBubbleHistoryWidget widget;
    conversation.fill(widget);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    widget.resizeHistory(QSize(firstWidth, PaintHeight));
    const QString needle = QStringLiteral("needle");
    widget.findText(needle);
    // Match 1 is "Needle" in the second entry. It is not the newest, so the test also shows that
    // the choice of current match survives prepending and relayout.
    history.setCurrentFind(1);
    const std::vector<Match> matches = foundMatches(history);
    const QRect firstRect = widget.currentFindRect();
    QVERIFY(!firstRect.isNull());

    // Entries above move the matches down; another width lays them out anew.
    widget.insertEventMsg(QStringLiteral("an older event"), false);
    widget.insertHintMsg(QStringLiteral("an older hint, two lines of it, long enough to wrap somewhere"), false);
    widget.resizeHistory(QSize(secondWidth, PaintHeight));
    const QRect moved = widget.currentFindRect();
    // Only at an unchanged width do the two entries put in above have to push the match down. At
    // another width lines break differently and the tops cannot be compared.
    if (firstWidth == secondWidth)
        QVERIFY(moved.top() > firstRect.top());

    std::vector<Match> shifted;
    // Two entries were put in front, so each entry index grows by 2 while the range within the
    // entry stays: "1:10-16" becomes "3:10-16".
    for (const Match& m : matches)
        shifted.emplace_back(m.first + 2, m.second);
    QCOMPARE(describe(foundMatches(history)), describe(shifted));

    // As finding anew at this width places the same match.
    widget.findText(needle);
    history.setCurrentFind(1);
    QCOMPARE(describe(foundMatches(history)), describe(shifted));
    QCOMPARE(widget.currentFindRect(), moved);
}

// ---- Painting the marks -------------------------------------------------------------

void TestFind::marksLieOnTheFoundCharacters_data()
{
    // The layout direction is that of the widget. The text itself stays left to right in all rows,
    // which the rectangles in pieceMatchRects() count on.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("narrow") << 300 << "light" << false;
    QTest::newRow("medium") << 480 << "light" << false;
    QTest::newRow("wide") << 760 << "light" << false;
    QTest::newRow("medium, dark theme") << 480 << "dark" << false;
    QTest::newRow("medium, laid out right to left") << 480 << "light" << true;
    QTest::newRow("narrow, laid out right to left") << 300 << "light" << true;
}

void TestFind::marksLieOnTheFoundCharacters()
{
    QFETCH(int, width);
    QFETCH(QString, theme);
    QFETCH(bool, rightToLeft);

    QVERIFY(lumhost::loadBuiltinTheme(theme));
    LumBubbleHistoryWidget::reloadStyle();
    // The guard also runs when a failing check returns early, so the theme does not leak into
    // later tests. The widget is declared after it and is therefore destroyed before the theme is
    // put back.
    const auto lightAgain = qScopeGuard([] {
        lumhost::resetStyleTheme();
        LumBubbleHistoryWidget::reloadStyle();
    });

    LumBubbleHistoryWidget widget;
    if (rightToLeft)
        widget.setLayoutDirection(Qt::RightToLeft);
    fillForMarks(widget);
    // Painted before the find, as the unmarked ground on which the expected marks are drawn.
    const QImage plain = paintedAt(widget, width);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    const QString needle = QStringLiteral("needle");

    const int count = widget.findText(needle);
    const QImage found = paintedAt(widget, width);
    // Read after paintedAt(), which has laid the entries out at this width.
    const std::vector<QRect> rects = layoutMatchRects(history, width, needle);
    // One rectangle for each match. A fixture word broken over two lines would give more
    // rectangles than matches and put the indexes below out of step.
    QCOMPARE(int(rects.size()), count);
    QImage expected = plain;
    markPlainly(expected, rects, count - 1, LumBubbleFindHighlight());
    QCOMPARE(found, expected);
    QCOMPARE(widget.currentFindRect(), rects.back());

    // Moved on: the previous match is current, the newest an ordinary one.
    QVERIFY(widget.findPrevious());
    // Starts again from the unmarked image, because the translucent marks of the first comparison
    // would otherwise show through the new ones.
    expected = plain;
    markPlainly(expected, rects, count - 2, LumBubbleFindHighlight());
    QCOMPARE(paintedAt(widget, width), expected);
    QCOMPARE(widget.currentFindRect(), rects[size_t(count) - 2]);
    // Keeps the first marked image for looking at, under a name such as
    // "find-marks-light-480-rtl.png". It is written only when the comparisons above have passed.
    found.save(lumtest::artefactPath(
        QStringLiteral("find-marks-%1-%2%3.png").arg(theme).arg(width).arg(rightToLeft ? "-rtl" : "")));
}

void TestFind::markMatchesASelectionOfTheSameCharacters_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 300;
    QTest::newRow("wide") << 760;
}

void TestFind::markMatchesASelectionOfTheSameCharacters()
{
    QFETCH(int, width);

    // Found twice: in the other user's message, an ordinary match, and in the
    // local user's, the current one.
    LumBubbleHistoryWidget widget;
    fillForMarks(widget);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    const QString needle = QStringLiteral("NEEDLE");
    const QImage plain = paintedAt(widget, width);
    QCOMPARE(widget.findText(needle, BothFlags), 2);
    // Match 0 is the older one, in the other user's message. It is painted in the plain match
    // colour without an outline, which is what a selection in that colour can be compared with.
    const ILumBubbleItem* item = history.findResults()->itemAt(0);
    QVERIFY(history.findResults()->itemAt(1) != item);
    const QImage found = paintedAt(widget, width);
    const int index = entryIndex(history, item);
    // Only the strip of this one entry is compared, because the current match in the other message
    // is not selected and would differ.
    const QRect band(0, history.entryTop(index), width, item->height());
    // The find marks have to go before the selection is painted, or both would lie on the same
    // characters.
    widget.clearFind();

    // The same characters selected, with the selection in the colour of a
    // match.
    const std::string selection = getStyleString("msg_bubble_selection_color");
    const LumBubbleFindHighlight look;
    // HexArgb keeps the alpha. Without it the selection would be opaque and cover the text. The
    // earlier value is put back once the image is taken.
    lumhost::setStyleString("msg_bubble_selection_color", look.matchColour().name(QColor::HexArgb).toStdString());
    const auto* message = dynamic_cast<const LumBubbleMessage*>(item);
    QVERIFY(message);
    // The needle stands in the first block of the message, and the first piece of the first line
    // belongs to that block. Any piece of the block would do, since the selection is set on the
    // block as a whole.
    const auto* piece = dynamic_cast<LumBubbleTextPiece*>(message->lineList().front()->pieceList().front().get());
    QVERIFY(piece);
    const auto block = std::dynamic_pointer_cast<LumBubbleLinkBlock>(piece->block().lock());
    const int at = block->wholeText().indexOf(needle);
    QVERIFY(at >= 0);
    // For "Bring the NEEDLE, please, " this selects 10 to 16, the same range that the find
    // reports.
    block->addSelection(at, at + needle.size());
    const QImage selected = paintedAt(widget, width);
    lumhost::setStyleString("msg_bubble_selection_color", selection);

    // Makes sure that the mark is visible at all. Without this, two unmarked strips would pass as
    // equal.
    QVERIFY(found.copy(band) != plain.copy(band));
    QCOMPARE(found.copy(band), selected.copy(band));
}

void TestFind::marksFollowTheTextsDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");

    QTest::newRow("left to right") << "find the word here" << "word";
    QTest::newRow("right to left") << QStringLiteral("שלום עולם יפה") << QStringLiteral("עולם");
    QTest::newRow("right to left in left to right") << QStringLiteral("abc שלום def") << QStringLiteral("שלום");
    // The range 2 to 6 is one stretch of characters but not one stretch on screen: the first two
    // Hebrew letters lie at the right end of their word, away from the "c". A single rectangle
    // from start to end would mark the wrong letters.
    QTest::newRow("across a change of direction") << QStringLiteral("abc שלום def") << QStringLiteral("c של");
    QTest::newRow("left to right in right to left") << QStringLiteral("שלום abc עולם") << QStringLiteral("abc");
}

void TestFind::marksFollowTheTextsDirection()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    constexpr int Width = 480;

    // The text's match is an ordinary one; the newest, in the message below,
    // is current.
    LumBubbleHistoryWidget widget;
    LumBubbleInfo other = person(1, false);
    widget.beginMessage(&other);
    widget.insertTextBlock(text, false);
    widget.endMessage(QString(), true);
    // The event repeats the needle below the message, so that it takes the role of current match
    // and leaves the match in `text` without an outline.
    widget.insertEventMsg(needle, true);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    const QImage plain = paintedAt(widget, Width);
    QCOMPARE(widget.findText(needle, CaseFlag), 2);
    const QImage found = paintedAt(widget, Width);
    const QRect band(0, history.entryTop(0), Width, history.entries()[0]->height());
    widget.clearFind();

    // Marked exactly where a selection of the same characters, in the
    // colour of a match, is highlighted.
    const std::string selection = getStyleString("msg_bubble_selection_color");
    lumhost::setStyleString("msg_bubble_selection_color",
                            LumBubbleFindHighlight().matchColour().name(QColor::HexArgb).toStdString());
    const auto* message = dynamic_cast<const LumBubbleMessage*>(history.entries()[0].get());
    QVERIFY(message);
    const auto* piece = dynamic_cast<LumBubbleTextPiece*>(message->lineList().front()->pieceList().front().get());
    QVERIFY(piece);
    const auto block = std::dynamic_pointer_cast<LumBubbleLinkBlock>(piece->block().lock());
    // The message has a single text block, so a position in `text` is also a position in the
    // block.
    const int at = text.indexOf(needle);
    block->addSelection(at, at + needle.size());
    const QImage selected = paintedAt(widget, Width);
    lumhost::setStyleString("msg_bubble_selection_color", selection);

    QVERIFY(found.copy(band) != plain.copy(band));
    QCOMPARE(found.copy(band), selected.copy(band));
}

void TestFind::currentMatchStandsOut()
{
    const LumBubbleFindHighlight look;
    // Stronger than the others, and outlined.
    QVERIFY(look.currentColour().alpha() > look.matchColour().alpha());
    // An opaque outline hides what is under it, so the corner pixels checked at the end must have
    // exactly the outline's colour.
    QCOMPARE(look.outlineColour().alpha(), 255);
    QCOMPARE(look.outlineColour().rgb(), look.matchColour().rgb());
    // Apart from the selection in the built-in theme.
    const QColor selection(QString::fromStdString(getStyleString("msg_bubble_selection_color")));
    QVERIFY(selection.isValid());
    QVERIFY(std::abs(selection.toHsv().hsvHue() - look.matchColour().toHsv().hsvHue()) >= 90);

    // On screen: the current match's pixels differ from those of the same
    // match painted as an ordinary one.
    LumBubbleHistoryWidget widget;
    fillForMarks(widget);
    const int count = widget.findText(QStringLiteral("needle"));
    // The first image is taken while the newest match is current, and its rectangle is noted
    // before findPrevious() passes that role on.
    const QImage asCurrent = paintedAt(widget, 480);
    const QRect current = widget.currentFindRect();
    QVERIFY(widget.findPrevious());
    const QImage asOrdinary = paintedAt(widget, 480);
    QVERIFY(count > 1);
    int differing = 0;
    for (int y = current.top(); y <= current.bottom(); ++y) {
        for (int x = current.left(); x <= current.right(); ++x)
            differing += asCurrent.pixel(x, y) != asOrdinary.pixel(x, y);
    }
    // Each pixel of the rectangle has to differ, not just the outline: inside, the stronger colour
    // must change the text as well as the background.
    QCOMPARE(differing, current.width() * current.height());
    // The opposite corners show that the outline reaches the first and the last pixel of the
    // rectangle.
    QCOMPARE(asCurrent.pixelColor(current.topLeft()).rgb(), look.outlineColour().rgb());
    QCOMPARE(asCurrent.pixelColor(current.bottomRight()).rgb(), look.outlineColour().rgb());
}

void TestFind::reloadedStyleRecoloursTheMarks()
{
    constexpr int Width = 480;
    LumBubbleHistoryWidget widget;
    fillForMarks(widget);
    LumBubbleHistory& history = HistoryWidgetAccess::history(widget);
    const QString needle = QStringLiteral("needle");
    const QImage plain = paintedAt(widget, Width);
    const int count = widget.findText(needle);
    const QImage before = paintedAt(widget, Width);

    // Read once per find: a changed value waits for the next find or a reload.
    const std::string themeFind = getStyleString("msg_bubble_find_color");
    // The form is alpha first, then red, green and blue: "70" makes the colour translucent with an
    // alpha of 112.
    lumhost::setStyleString("msg_bubble_find_color", "#7000c0ff");
    // The widget still paints with the colour it read when findText() ran, so the changed value
    // has no effect yet.
    QCOMPARE(paintedAt(widget, Width), before);
    LumBubbleHistoryWidget::reloadStyle();
    const QImage after = paintedAt(widget, Width);
    QImage expected = plain;
    // The highlight built here reads the style at this moment, so this has to happen before the
    // theme's colour is put back below. `plain` can still serve as the ground, because only the
    // colour of the marks has changed.
    markPlainly(expected, layoutMatchRects(history, Width, needle), count - 1, LumBubbleFindHighlight());
    lumhost::setStyleString("msg_bubble_find_color", themeFind);
    // The theme's colour is active again before the results are checked, so a failure in the last
    // two comparisons leaves nothing changed for later tests.
    LumBubbleHistoryWidget::reloadStyle();

    QVERIFY(after != before);
    QCOMPARE(after, expected);
}

void TestFind::hostWithoutTheKeyGetsADerivedColour_data()
{
    // Both values are texts as a host would give them. The rows cover a usable find colour, one
    // that cannot be read, and none at all beside different selections.
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("selection");

    QTest::newRow("the host's colour") << "#80112233" << "#5a0b3d91";
    QTest::newRow("a colour name") << "gold" << "#5a0b3d91";
    QTest::newRow("none, translucent selection") << "" << "#5a0b3d91";
    QTest::newRow("none, opaque selection") << "" << "#3399ff";
    QTest::newRow("none, grey selection") << "" << "#60808080";
    QTest::newRow("unreadable, translucent selection") << "not a colour" << "#400bd991";
    QTest::newRow("none, no selection colour") << "" << "";
}

void TestFind::hostWithoutTheKeyGetsADerivedColour()
{
    QFETCH(QString, find);
    QFETCH(QString, selection);

    const QColor colour = LumBubbleFindHighlight::colourFor(find, selection);
    QVERIFY(colour.isValid());
    // A colour the host gives is taken as it is, including names such as "gold", and the rules for
    // derived colours do not apply to it.
    if (QColor(find).isValid()) {
        QCOMPARE(colour, QColor(find));
        return;
    }
    // Translucent, so the text stays readable, and never the selection's hue.
    QVERIFY(colour.alpha() < 255);
    QVERIFY(colour.alpha() > 0);
    const QColor chosen(selection);
    if (chosen.isValid()) {
        QVERIFY(colour.alpha() <= chosen.alpha());
        // The derived colour has the opposite hue: "#3399ff" has hue 210, and (210 + 180) % 360
        // gives 30. A grey has no hue and reports -1, so it is left out here and covered by the
        // comparison of the colours below.
        if (chosen.toHsv().hsvHue() >= 0)
            QCOMPARE(colour.toHsv().hsvHue(), (chosen.toHsv().hsvHue() + 180) % 360);
    }
    QVERIFY(colour.rgb() != chosen.rgb());

    // Through the style: matches are marked in it; without a find the look is
    // what it was.
    const std::string themeFind = getStyleString("msg_bubble_find_color");
    const std::string themeSelection = getStyleString("msg_bubble_selection_color");
    lumhost::setStyleString("msg_bubble_find_color", find.toStdString());
    lumhost::setStyleString("msg_bubble_selection_color", selection.toStdString());
    // A highlight reads both style values when it is built, so going through the style must give
    // the same colour as calling colourFor() directly.
    QCOMPARE(LumBubbleFindHighlight().matchColour(), colour);
    lumhost::setStyleString("msg_bubble_find_color", themeFind);
    lumhost::setStyleString("msg_bubble_selection_color", themeSelection);
}

void TestFind::paintingAsksOnlyThePaintedEntries_data()
{
    // With 20 pixels an entry, a thousand entries are 20000 high and ten thousand are 200000, so
    // the last band starts 1000 pixels above the end.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bandTop");
    QTest::newRow("a thousand, at the top") << 1000 << 0;
    QTest::newRow("a thousand, in the middle") << 1000 << 9000;
    QTest::newRow("ten thousand, at the end") << 10000 << 199000;
}

void TestFind::paintingAsksOnlyThePaintedEntries()
{
    QFETCH(int, count);
    QFETCH(int, bandTop);
    constexpr int ItemHeight = 20;
    constexpr int BandHeight = 400;

    LumBubbleHistory history(100);
    std::vector<std::shared_ptr<lumtest::TestItem>> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_shared<lumtest::TestItem>(ItemHeight));
        // Every second entry holds the needle twice and the others not at all, so the total number
        // of matches equals `count`: 500 entries with two matches each in the first two rows.
        items.back()->shownText = i % 2 ? QStringLiteral("a needle and a needle") : QStringLiteral("nothing");
        history.addItem(items.back(), true);
    }
    history.relayout(300);

    // Matched once, when finding.
    QCOMPARE(history.findText(QStringLiteral("needle"), NoFlags), count);
    for (const auto& item : items)
        QCOMPARE(item->searchTextCalls, 1);

    QImage image(300, BandHeight, QImage::Format_ARGB32);
    for (int round = 0; round < 3; ++round) {
        QPainter painter(&image);
        // Moves the band to the top of the image, so that an image of the band's height is enough
        // however far down the band lies.
        painter.translate(0, -bandTop);
        history.paint(&painter, bandTop, bandTop + BandHeight);
    }
    int painted = 0;
    for (const auto& item : items) {
        // Still 1 after three paints: painting works with the ranges kept from the find and does
        // not ask an entry for its text again.
        QCOMPARE(item->searchTextCalls, 1);
        // Asked for its marks at each paint of it, and only then.
        const bool holds = !item->shownText.startsWith(QLatin1String("nothing"));
        // An entry with matches is asked for its marks once for each time it is painted, so not at
        // all when it lies outside the band. Entries without matches are not asked even when
        // painted.
        QCOMPARE(item->searchTextRectsCalls.size(), holds ? item->paintOrigins.size() : 0);
        for (const auto& ranges : item->searchTextRectsCalls)
            QCOMPARE(ranges, documentMatches(item->shownText, QStringLiteral("needle"), NoFlags));
        painted += !item->paintOrigins.isEmpty();
    }
    QVERIFY(painted > 0);
    // A band of 400 holds 20 entries of 20 pixels. Two more are allowed for entries cut by its
    // upper and lower edge. The count takes in entries with and without matches.
    QVERIFY(painted <= BandHeight / ItemHeight + 2);
}

// ---- Scrolling to the current match ------------------------------------------------------

void TestFind::currentMatchIsScrolledIntoView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("anchoring");
    QTest::addColumn<bool>("incremental");
    QTest::newRow("short") << QSize(420, 160) << false << false;
    QTest::newRow("medium") << QSize(480, 320) << false << false;
    QTest::newRow("tall") << QSize(640, 560) << false << false;
    QTest::newRow("short, anchoring") << QSize(420, 160) << true << false;
    QTest::newRow("medium, anchoring, incremental relayout") << QSize(480, 320) << true << true;
    QTest::newRow("tall, incremental relayout") << QSize(640, 560) << false << true;
}

void TestFind::currentMatchIsScrolledIntoView()
{
    QFETCH(QSize, size);
    QFETCH(bool, anchoring);
    QFETCH(bool, incremental);

    LumBubbleBrowserView view;
    view.setScrollAnchoring(anchoring);
    view.setIncrementalRelayout(incremental);
    view.resize(size);
    // Of the 60 entries, 9 are events with the needle and 11 are messages with it, which makes 20
    // matches. Entry 31 fits both rules and becomes an event, because that case comes first.
    for (int i = 0; i < EntryCountForScrolling; ++i) {
        if (i % 7 == 3) {
            view.insertEventMsg(QStringLiteral("event %1 with the needle").arg(i), true);
            continue;
        }
        LumBubbleInfo info = person(quint64(i % 3), i % 3 == 0);
        view.beginMessage(&info);
        view.insertTextBlock(i % 5 == 1 ? QStringLiteral("message %1: needle here").arg(i)
                                        : QStringLiteral("message %1 says nothing of interest").arg(i),
                             false);
        view.endMessage(QString(), true);
    }
    view.show();
    // The viewport's height and the range of the scroll bar are needed below, so the window has to
    // be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* widget = view.findChild<LumBubbleHistoryWidget*>();
    QScrollBar* bar = view.verticalScrollBar();
    // Start at the top, away from the newest match, just after a change of
    // width (which, laid out in steps, leaves most entries for later).
    bar->setValue(0);
    view.resize(size - QSize(NarrowerBy, 0));
    // With incremental relayout the work must still be unfinished at this point, or those rows
    // would not show that finding copes with entries that are not yet laid out at the new width.
    QCOMPARE(HistoryWidgetAccess::history(*widget).layoutPending(), incremental);
    QVERIFY(bar->maximum() > 0);

    // The value of the bar is the first widget row in view. With the bar at 1000 and a viewport
    // 150 high, rows 1000 to 1149 are visible, and the whole match has to lie within them.
    auto shown = [&](const QRect& r) {
        return r.top() >= bar->value() && r.bottom() < bar->value() + view.viewport()->height();
    };
    const int count = view.findText(QStringLiteral("needle"));
    QVERIFY(count > 4);
    QRect r = widget->currentFindRect();
    QVERIFY(shown(r));
    // Below the view it was: just far enough to show it at the bottom edge.
    QCOMPARE(r.bottom(), bar->value() + view.viewport()->height() - 1);

    int moves = 0;
    while (true) {
        const int before = bar->value();
        // Looks up where the next match lies without scrolling: the history's current match is
        // moved directly, not through the view, and then moved back. The second call adds one to
        // the index that the first has already lowered.
        const QRect next = [&] {
            LumBubbleHistory& history = HistoryWidgetAccess::history(*widget);
            history.setCurrentFind(widget->currentFindIndex() - 1);
            const QRect there = history.currentFindRect();
            history.setCurrentFind(widget->currentFindIndex() + 1);
            return there;
        }();
        if (!view.findPrevious())
            break;
        r = widget->currentFindRect();
        // The position worked out before the step and the one after it must agree, so scrolling to
        // the match may not shift the entries.
        QCOMPARE(r, next);
        QVERIFY(shown(r));
        if (next.top() >= before && next.bottom() < before + view.viewport()->height())
            QCOMPARE(bar->value(), before); // shown already: no scrolling
        else
            QCOMPARE(bar->value(), r.top()); // above: its top at the top edge
        ++moves;
    }
    // Every match but the newest, which was current at the start, is reached by exactly one step:
    // 19 steps for 20 matches.
    QCOMPARE(moves, count - 1);
    QCOMPARE(widget->currentFindIndex(), 0);

    // Back to the newest: each shown as it becomes current.
    while (view.findNext())
        QVERIFY(shown(widget->currentFindRect()));
    QCOMPARE(widget->currentFindIndex(), count - 1);
}

// As in any source file that declares its own Q_OBJECT class, the .moc file below is part of this
// unit, and the test slots are found through it.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
