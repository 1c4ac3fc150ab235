/*
 * Builds conversations from plans and reports what is selected in them. Each plan lists its
 * content as short codes, which make() turns into blocks inside an item; add() then passes that
 * item to a history. The object also remembers every item, block and control it made, and state()
 * walks that record to describe the selection as lines of text. edgeCases() and mixed() supply the
 * plans, the latter repeatably from a seed. The image files and controls belong to this object, so
 * it should outlive the items that use them.
 */
#include "SelectionConversation.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleItem.h"
#include "ImageFixtures.h"
#include "LumBubbleControlBlock.h"
#include "LumBubbleControlItem.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleEvent.h"
#include "LumBubbleHint.h"
#include "LumBubbleHistory.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextBlock.h"

#include <QColor>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

namespace lumtest {

namespace {

constexpr int TextScale = 100;
const QSize EmojiSize(18, 18);
const QSize PictureSize(120, 70);
const QSizeF ControlSize(90, 36);

QImage solid(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A small deterministic generator, so that every run builds the same mix.
class Dice {
public:
    // Unsigned arithmetic wraps by definition, so large seeds are fine and give the same sequence
    // wherever unsigned has 32 bits.
    explicit Dice(unsigned seed)
        : state(seed * 2654435761u + 1u)
    {
    }
    int below(int n)
    {
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the modulo. With seed 0 the state starts at 1 and becomes 1103527590;
        // shifted that is 4310654, so below(100) returns 54. `n` must be above zero.
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    }

private:
    unsigned state;
};

const QStringList& words()
{
    static const QStringList w = QString::fromLatin1(
        "the quick brown fox jumps over a lazy dog while seven tired cooks bake bread at dawn "
        "and somebody asks whether tomorrow's meeting moves to room twelve or stays where it was "
        "ok thanks see you later maybe")
                                     .split(QLatin1Char(' '));
    return w;
}

QString sentence(Dice& dice, int minWords, int maxWords)
{
    // Both limits can occur: for 2 to 5 words, below(4) adds 0 to 3.
    const int n = minWords + dice.below(maxWords - minWords + 1);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << words()[dice.below(words().size())];
    return out.join(QLatin1Char(' '));
}

// Leaves the kind at the plan's default, which the callers count on being Message.
EntryPlan message(const QStringList& content)
{
    EntryPlan plan;
    plan.content = content;
    return plan;
}

EntryPlan other(EntryPlan::Kind kind, const QStringList& content)
{
    EntryPlan plan;
    plan.kind = kind;
    plan.content = content;
    return plan;
}

} // namespace

SelectionConversation::SelectionConversation()
{
    // Blocks are given these paths rather than pixels, so the files have to stay in place while
    // blocks may read them. A failed write ends the program inside writeFixtureFile().
    emojiPath = writeFixtureFile(dir, QStringLiteral("emoji.png"), encodedImage(solid(EmojiSize, Qt::yellow), "PNG"));
    picturePath
        = writeFixtureFile(dir, QStringLiteral("picture.png"), encodedImage(solid(PictureSize, Qt::darkCyan), "PNG"));
}

SelectionConversation::~SelectionConversation() = default;

std::shared_ptr<ILumBubbleBlock> SelectionConversation::makeBlock(const QString& part, const QColor& textColour,
                                                                  Made& m)
{
    // Codes ending in a colon carry a value after their two characters; the single letters below
    // must match exactly. Only the prefix is cut, so "t: or" keeps its leading blank.
    if (part.startsWith(QLatin1String("t:")))
        return LumBubbleTextBlock::create(part.mid(2), textColour);
    if (part.startsWith(QLatin1String("l:")))
        return LumBubbleLinkBlock::create(part.mid(2), QString());
    if (part.startsWith(QLatin1String("k:"))) // a link with a key, as system information has
        return LumBubbleLinkBlock::create(part.mid(2), QStringLiteral("key-") + part.mid(2));
    if (part == QLatin1String("n"))
        return LumBubbleNewLineBlock::create();
    if (part == QLatin1String("e"))
        return LumBubbleEmojiBlock::create(emojiPath);
    if (part == QLatin1String("p"))
        return LumBubbleImageBlock::create(picturePath);
    if (part == QLatin1String("c")) {
        // The block and the record get raw pointers while ownership stays here. Each control has
        // its own allocation, so those pointers remain valid when the container grows.
        ownedControls.push_back(std::make_unique<TestControl>(ControlSize));
        m.controls.push_back(ownedControls.back().get());
        return LumBubbleControlBlock::create(ownedControls.back().get());
    }
    qFatal("unknown part %s", qPrintable(part));
    return nullptr;
}

std::shared_ptr<ILumBubbleItem> SelectionConversation::make(const EntryPlan& plan)
{
    Made m;
    // Events and hints take just this first part, without its prefix: "t:Bo joined" becomes "Bo
    // joined". Any further parts of such a plan are ignored.
    const QString firstText = plan.content.isEmpty() ? QString() : plan.content.first().mid(2);
    switch (plan.kind) {
    case EntryPlan::Message: {
        LumBubbleInfo info;
        info.isSelf = plan.self;
        info.hasBubble = plan.hasBubble;
        info.hideAvatar = plan.hideAvatar;
        info.userId = 7;
        info.name = QStringLiteral("Ada");
        info.copyHeader = QStringLiteral("Ada, 10:02");
        // The item comes before its blocks because text blocks are created in the colour it
        // reports.
        auto item = std::make_shared<LumBubbleMessage>(&info, TextScale);
        for (const QString& part : plan.content) {
            // The same block is kept in the record and given to the item, so state() later sees
            // the selection the item has set. Blocks are recorded in the order of the plan's
            // parts.
            m.blocks.push_back(makeBlock(part, item->textColor(), m));
            item->addBlock(m.blocks.back());
        }
        m.item = item;
        break;
    }
    case EntryPlan::SystemInfo: {
        auto item = std::make_shared<LumBubbleSystemInfo>(TextScale, SeverityLevel::Warning);
        for (const QString& part : plan.content) {
            m.blocks.push_back(makeBlock(part, item->textColor(), m));
            item->addBlock(m.blocks.back());
        }
        m.item = item;
        break;
    }
    case EntryPlan::Event:
        m.item = std::make_shared<LumBubbleEvent>(firstText, TextScale);
        break;
    case EntryPlan::Hint:
        m.item = std::make_shared<LumBubbleHint>(firstText, TextScale);
        break;
    case EntryPlan::ControlItem: {
        // Control items ignore the plan's content and bring a control of their own.
        ownedControls.push_back(std::make_unique<TestControl>(ControlSize));
        m.controls.push_back(ownedControls.back().get());
        LumBubbleInfo info;
        info.name = QStringLiteral("Bo");
        m.item = std::make_shared<LumBubbleControlItem>(ownedControls.back().get(), info, QStringLiteral("10:00"),
                                                        TextScale);
        break;
    }
    }
    // Recorded even when the caller never adds the item to a history.
    made.push_back(m);
    return m.item;
}

void SelectionConversation::add(LumBubbleHistory& history, const EntryPlan& plan, bool append)
{
    history.addItem(make(plan), append);
}

// Two conversations can be compared line by line if their items were made in the same order. The
// leading number counts make() calls and not places in the history, which may differ when add() is
// told not to append.
QStringList SelectionConversation::state() const
{
    QStringList out;
    for (size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        for (size_t j = 0; j < m.blocks.size(); ++j) {
            const ILumBubbleBlock& b = *m.blocks[j];
            // The selected text is filled in last, so a "%1" within it is not taken for a
            // placeholder. Booleans print as 0 or 1.
            QString line = QStringLiteral("%1.%2 kind %3 selected %4 text [%5]")
                               .arg(i)
                               .arg(j)
                               .arg(b.type())
                               .arg(b.isSelected())
                               .arg(b.selectedText());
            if (const auto* text = dynamic_cast<const LumBubbleLinkBlock*>(&b))
                line += QStringLiteral(" range %1-%2").arg(text->selectionStart()).arg(text->selectionEnd());
            out << line;
        }
        for (size_t j = 0; j < m.controls.size(); ++j)
            out << QStringLiteral("%1 control %2 selected %3").arg(i).arg(j).arg(m.controls[j]->selected);
        // A new document for each item keeps the copied text of one from running into the next.
        QTextDocument document;
        QTextCursor cursor(&document);
        const bool any = m.item->copySelection(cursor);
        out << QStringLiteral("%1 copies %2 [%3]").arg(i).arg(any).arg(document.toPlainText());
    }
    return out;
}

// The order of the cases matters: mixed() picks them by index, so inserting one changes the
// conversations that existing seeds produce.
QVector<QPair<QString, EntryPlan>> SelectionConversation::edgeCases()
{
    const QString rtl = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05d5\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd");
    const QString arabic = QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645");
    QVector<QPair<QString, EntryPlan>> cases;
    auto add = [&cases](const char* name, const EntryPlan& plan) { cases.append({QString::fromLatin1(name), plan}); };

    add("empty message", message({}));
    add("one empty text", message({QStringLiteral("t:")}));
    // The empty text between the breaks is a block of its own, as splitting a text at line feeds
    // would leave it.
    add("two line feeds in a row", message({"t:one", "n", "t:", "n", "t:two"}));
    add("only a picture", message({"p"}));
    add("picture between texts", message({"t:before the picture", "p", "t:after it"}));
    add("only an emoji", message({"e"}));
    add("text after an emoji", message({"e", "t:follows the emoji on its line", "e"}));
    add("a line break at the end", message({"t:ends with a break", "n"}));
    add("a control block", message({"t:look:", "c", "t:that was it"}));
    add("right-to-left text", message({QStringLiteral("t:") + rtl + QLatin1Char(' ') + rtl + QLatin1Char(' ') + rtl}));
    add("mixed directions", message({QStringLiteral("t:abc ") + arabic + QStringLiteral(" def ") + rtl}));
    add("zero-width space first", message({QString::fromUtf8("t:\u200bstarts with nothing")}));
    add("combining mark first", message({QString::fromUtf8("t:\u0301accent before any letter")}));
    // A soft hyphen shows only where a line is broken at it, so the characters in the text and
    // those on screen can differ.
    add("soft hyphens", message({QString::fromUtf8("t:extra\u00adordinarily\u00adlong\u00adword\u00adagain")}));
    // U+2028 breaks the line within a single text block, without a line break block; the second
    // one ends the text.
    add("line separator inside", message({QString::fromUtf8("t:first\u2028second\u2028")}));
    add("long run of blanks", message({QStringLiteral("t:blank") + QString(90, QLatin1Char(' ')) + "run"}));
    add("long run of tabs", message({QStringLiteral("t:tab") + QString(70, QLatin1Char('\t')) + "run"}));
    add("a word longer than the line", message({QStringLiteral("t:") + QString(300, QLatin1Char('w'))}));
    add("links only", message({"l:https://example.org/a", "l:https://example.org/b"}));
    EntryPlan self = message({"t:my own message, on the right", "e", "l:a link of mine"});
    self.self = true;
    add("local user", self);
    EntryPlan bare = message({"t:no bubble around this text", "n", "t:second line"});
    bare.hasBubble = false;
    add("without bubble", bare);
    EntryPlan hidden = message({"t:no avatar, no name"});
    hidden.hideAvatar = true;
    add("avatar hidden", hidden);
    add("system information with links", other(EntryPlan::SystemInfo, {"t:update ready:", "k:install", "t: or", "k:later"}));
    add("event", other(EntryPlan::Event, {"t:Bo joined"}));
    add("hint", other(EntryPlan::Hint, {"t:messages older than a year are hidden"}));
    add("control message", other(EntryPlan::ControlItem, {}));
    return cases;
}

// The same count and seed give the same plans. The number and order of dice calls are part of
// that: one more call shifts everything after it.
QVector<EntryPlan> SelectionConversation::mixed(int count, unsigned seed)
{
    Dice dice(seed);
    const QVector<QPair<QString, EntryPlan>> edges = edgeCases();
    QVector<EntryPlan> out;
    for (int i = 0; i < count; ++i) {
        // Every seventh entry is an edge case, in turn.
        if (i % 7 == 3) {
            // Entry 3 takes the first case, entry 10 the second, and the list starts over when
            // used up. With its 26 cases, the last is first reached at entry 178, so a count of at
            // least 179 covers them all. No dice are thrown here.
            out.append(edges[(i / 7) % edges.size()].second);
            continue;
        }
        // Of 100 values, 0 to 3 make an event, 4 to 6 a hint, 7 and 8 system information, and the
        // other 91 a message.
        const int roll = dice.below(100);
        if (roll < 4) {
            out.append(other(EntryPlan::Event, {QStringLiteral("t:") + sentence(dice, 2, 5)}));
            continue;
        }
        if (roll < 7) {
            out.append(other(EntryPlan::Hint, {QStringLiteral("t:") + sentence(dice, 3, 8)}));
            continue;
        }
        if (roll < 9) {
            out.append(other(EntryPlan::SystemInfo, {QStringLiteral("t:") + sentence(dice, 3, 8), "k:details"}));
            continue;
        }
        EntryPlan plan;
        // About one message in three is the local user's.
        plan.self = dice.below(3) == 0;
        const int parts = 1 + dice.below(4);
        for (int p = 0; p < parts; ++p) {
            const int what = dice.below(20);
            // A break is only put between parts, so a low throw for the first part adds nothing.
            if (p > 0 && what < 4)
                plan.content << QStringLiteral("n");
            if (what == 4)
                plan.content << QStringLiteral("e");
            else if (what == 5)
                plan.content << QStringLiteral("l:https://example.org/") + words()[dice.below(words().size())];
            else if (what == 6 && dice.below(3) == 0)
                plan.content << QStringLiteral("p");
            // Every part ends in text, so these messages are never without any; a throw of 5 gives
            // a link followed directly by a sentence.
            plan.content << QStringLiteral("t:") + sentence(dice, 1, 40);
        }
        out.append(plan);
    }
    return out;
}

} // namespace lumtest
