/*
 * Produces an endless chat of made-up messages from a seed. Everything random comes from the one
 * generator seeded in the constructor, and next() draws from it in a fixed order, so a seed stands
 * for one particular conversation. take() just calls next() repeatedly, and both continue from
 * where the last call ended.
 */
#include "BenchConversation.h"

#include <QStringList>

namespace {

constexpr int MinWords = 5;
constexpr int MaxWords = 60;
// Every tenth message carries a link.
constexpr int LinkEvery = 10;
// About one message in eight ends with an emoji, one in forty shows a picture.
constexpr int EmojiOneIn = 8;
constexpr int PictureOneIn = 40;
// Two in five messages are the local user's.
constexpr int SelfPercent = 40;
constexpr int MinutesPerDay = 24 * 60;

// Words are picked by position, so adding, removing or reordering entries changes the text that a
// given seed yields.
const char* const Vocabulary[] = {
    "the", "a", "and", "to", "of", "we", "I", "you", "it", "is", "was", "will", "can", "not", "that", "this",
    "meeting", "tomorrow", "release", "build", "test", "window", "message", "bubble", "scroll", "layout",
    "paint", "width", "height", "review", "branch", "merge", "commit", "ticket", "customer", "screen",
    "afternoon", "morning", "coffee", "lunch", "later", "today", "yesterday", "perhaps", "definitely",
    "thanks", "great", "sounds", "good", "fine", "problem", "issue", "fixed", "broken", "again", "check",
    "please", "could", "would", "should", "think", "know", "see", "look", "send", "file", "picture",
    "document", "version", "server", "client", "network", "memory", "faster", "slower", "quickly",
    "internationalisation", "configuration", "straightforward", "unfortunately", "approximately",
    "on", "in", "at", "for", "with", "about", "from", "after", "before", "until", "because", "while",
    "Monday", "Friday", "weekend", "holiday", "team", "project", "plan", "idea", "question", "answer",
    "yes", "no", "maybe", "sure", "okay", "right", "left", "top", "bottom", "middle", "everything",
};
constexpr int VocabularySize = int(sizeof(Vocabulary) / sizeof(Vocabulary[0]));

const char* const SenderNames[BenchConversation::SenderCount] = {"Alice Moreau", "Bram Keller", "Chen Wei",
                                                                  "Dana Okafor"};

// An ordinary QString copy shares its buffer; building from the characters allocates a new one.
// Null is handled apart so that it stays null rather than becoming empty.
QString deepCopy(const QString& s)
{
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}

} // namespace

// Gives the copy its own string buffers, so a widget that keeps them is charged for their memory
// instead of sharing the source conversation's. A new string field must be added here too.
BenchMessage BenchMessage::detached() const
{
    BenchMessage copy = *this;
    copy.text = deepCopy(text);
    copy.link = deepCopy(link);
    copy.time = deepCopy(time);
    return copy;
}

BenchConversation::BenchConversation(quint32 seed)
    : random(seed)
{
}

int BenchConversation::below(int bound)
{
    return int(random() % quint32(bound));
}

QString BenchConversation::words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QLatin1String(Vocabulary[below(VocabularySize)]);
    }
    return text;
}

BenchMessage BenchConversation::next()
{
    BenchMessage m;
    m.index = produced++;
    // Draws 0 to 99, of which 0 to 39 are the local user's.
    m.self = below(100) < SelfPercent;
    // Others can draw 0 as well, so sender 0 alone does not mark the local user; self does.
    m.sender = m.self ? 0 : below(SenderCount);
    // The + 1 makes the upper limit reachable: 5 plus 0 to 55 gives 5 to 60 words.
    m.text = words(MinWords + below(MaxWords - MinWords + 1));
    // True for indices 9, 19, 29 and so on. The text then ends in a space, which comparisons have
    // to trim.
    if (m.index % LinkEvery == LinkEvery - 1) {
        m.text += QLatin1Char(' ');
        m.link = QStringLiteral("https://example.org/thread/%1").arg(m.index);
    }
    // -1 means no emoji; the second draw, for which one, happens only when there is one.
    m.emoji = below(EmojiOneIn) == 0 ? below(2) : -1;
    m.picture = below(PictureOneIn) == 0;
    // Messages are one minute apart and the clock wraps at midnight: index 75 is 01:15, 1439 is
    // 23:59 and 1440 is 00:00.
    const int minute = m.index % MinutesPerDay;
    m.time = QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
    return m;
}

std::vector<BenchMessage> BenchConversation::take(int count)
{
    std::vector<BenchMessage> messages;
    // The count must not be negative, as the cast would turn it into an enormous size.
    messages.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        messages.push_back(next());
    return messages;
}

QString BenchConversation::senderName(int sender)
{
    return QString::fromLatin1(SenderNames[sender % SenderCount]);
}

QString BenchConversation::selfName()
{
    return QStringLiteral("Me");
}
