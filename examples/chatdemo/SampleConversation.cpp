/*
 * Plays a scripted group chat into the browser view and keeps the little state the demo needs
 * about it. An entry of mixed content is made by a begin call, block inserts in reading order and
 * an end call that lists it, at the bottom when appending and at the top otherwise. Message text
 * passes through insertRichText(), which turns links and emoji codes into blocks of their own.
 * Entries sent as Self have their ids kept in `ownEntries`, and editing and removing are refused
 * for ids outside that set. The cards shown in the history are owned here, while the view is
 * handed raw pointers.
 */
#include "SampleConversation.h"

#include "CardControl.h"
#include "CardWidget.h"
#include "DemoAssets.h"
#include "LumBubbleBrowserView.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Widths handed to the two card controls; the icon side is what the assets are asked to draw for
// either card.
constexpr int FileCardWidth = 300;
constexpr int CallCardWidth = 260;
constexpr int CardIconSide = 40;
// Earlier batches that "Load earlier" can bring back.
constexpr int EarlierBatches = 2;

// One scripted line: `person` indexes `people`, and `text` is UTF-8 that may contain links and
// emoji codes.
struct Reply {
    int person;
    const char* text;
};

} // namespace

SampleConversation::SampleConversation(LumBubbleBrowserView* view, const DemoAssets& assets,
                                       std::function<void(const QString&)> activity)
    : view(view)
    , assets(assets)
    , activity(std::move(activity))
{
    struct Participant {
        Person who;
        quint64 id;
        const char* name;
        const char* initials;
    };
    const Participant participants[] = {
        {Mara, 1001, "Mara Olsen", "MO"},
        {Jonas, 1002, "Jonas Berg", "JB"},
        {Li, 1003, "Li Wei", "LW"},
        {Rafael, 1004, "Rafael Brandt", "RB"},
    };
    // The slot is chosen by the enumerator, not by the row's position, so the rows may be
    // reordered freely. The avatar paths are looked up here once, so the assets must have been
    // written before this constructor runs.
    for (const Participant& p : participants) {
        LumBubbleInfo& info = people[p.who];
        info.userId = p.id;
        info.name = QString::fromUtf8(p.name);
        info.avatarPath = assets.avatar(QString::fromUtf8(p.initials));
        info.copyHeader = info.name + QStringLiteral(":");
    }
    // Self is not in the table above and gets no avatar path. The flag and the id 1000, distinct
    // from the others, are what set this entry apart.
    people[Self].isSelf = true;
    people[Self].userId = 1000;
    people[Self].name = QStringLiteral("You");
    people[Self].copyHeader = QStringLiteral("You:");
}

SampleConversation::~SampleConversation() = default;

QString SampleConversation::nameOf(quint64 userId) const
{
    for (const LumBubbleInfo& info : people) {
        if (info.userId == userId)
            return info.name;
    }
    // An id that belongs to nobody gives a null string, which callers can tell from a name.
    return QString();
}

// Splits `text` into text, link and emoji blocks and adds them to the message now open, so it
// belongs between a begin and an end call. "Hi :) see" becomes the text "Hi ", the smile and the
// text " see".
void SampleConversation::insertRichText(const QString& text)
{
    static const QHash<QString, QString> emojiCodes = {
        {QStringLiteral(":)"), QStringLiteral("smile")},  {QStringLiteral(":D"), QStringLiteral("laugh")},
        {QStringLiteral("<3"), QStringLiteral("heart")},  {QStringLiteral(":star:"), QStringLiteral("star")},
        {QStringLiteral("(y)"), QStringLiteral("check")},
    };
    // Group 1 is a link, group 2 an emoji code. A link runs to the next white space, so
    // punctuation directly after it becomes part of it, and a code inside it is not replaced. A
    // code added here needs an entry in the table above too, or its emoji lookup finds no file.
    static const QRegularExpression tokens(QStringLiteral(R"((https?://\S+)|(:\)|:D|<3|:star:|\(y\)))"));
    // Index of the first character not yet handed to the view.
    int done = 0;
    QRegularExpressionMatchIterator it = tokens.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Skipped when a token starts right where the last one ended, as in "<3<3", so that no
        // empty text block is inserted.
        if (match.capturedStart() > done)
            view->insertTextBlock(text.mid(done, match.capturedStart() - done), false);
        if (!match.captured(1).isEmpty())
            view->insertLinkBlock(match.captured(1), QString(), false);
        else
            view->insertEmojiBlock(assets.emoji(emojiCodes.value(match.captured(2))));
        done = match.capturedEnd();
    }
    // What follows the last token, or the whole text when there was none. Empty text inserts
    // nothing.
    if (done < text.size())
        view->insertTextBlock(text.mid(done), false);
}

void SampleConversation::message(Person who, const QString& text, bool append, const QString& time)
{
    view->beginMessage(&people[who]);
    insertRichText(text);
    view->endMessage(time, append);
    // Has to come after endMessage(), because it asks the view for the id of the newest entry.
    noteListed(who);
}

void SampleConversation::pictureMessage(Person who, const QString& text, const QString& picture, bool append)
{
    view->beginMessage(&people[who]);
    insertRichText(text);
    view->insertImageBlock(picture);
    view->endMessage(QString(), append);
    noteListed(who);
}

void SampleConversation::cardMessage(Person who, const QString& text, CardControl* card, bool append)
{
    view->beginMessage(&people[who]);
    insertRichText(text);
    // The line break puts the card below the text instead of beside its last word.
    view->insertTextBlock(QStringLiteral("\n"), false);
    view->insertControlBlock(card);
    view->endMessage(QString(), append);
    noteListed(who);
}

void SampleConversation::bigEmoji(Person who, const QString& emoji, bool append)
{
    // Works on a copy, so that switching off the bubble affects this one entry and not the
    // person's later messages.
    LumBubbleInfo info = people[who];
    info.hasBubble = false;
    view->beginMessage(&info);
    // Shown at its own size, as a picture: the built-in theme fits emoji to a
    // line of text.
    view->insertImageBlock(assets.emoji(emoji));
    view->endMessage(QString(), append);
    noteListed(who);
}

void SampleConversation::systemInfo(SeverityLevel level, const QString& text, const QString& linkText,
                                    const QString& key, bool append)
{
    view->beginSystemInfo(level);
    // The text goes in as it is, without insertRichText(), so emoji codes and addresses in a
    // notice stay plain text. The optional link carries `key`, the value runSystemAction() tells
    // actions apart by.
    view->insertTextBlock(text, true);
    if (!linkText.isEmpty())
        view->insertLinkBlock(linkText, key, true);
    view->endSystemInfo(append);
}

CardControl* SampleConversation::makeFileCard()
{
    auto* widget = new CardWidget(assets.fileIcon(CardIconSide), QStringLiteral("Roadmap-Q3.pdf"),
                                  QStringLiteral("2.4 MB \u00b7 PDF document"), QStringLiteral("Download"));
    // The widget is also the connection's context object, so the connection ends when the widget
    // is destroyed.
    QObject::connect(widget, &CardWidget::activity, widget, activity);
    cards.push_back(std::make_unique<CardControl>(widget, FileCardWidth, assets.scratchFolder()));
    // The pointer remains good when more cards are added: the container may move its unique_ptr,
    // but not the control it points to. It is valid for as long as the entry stays in `cards`.
    return cards.back().get();
}

CardControl* SampleConversation::makeCallCard()
{
    auto* widget = new CardWidget(assets.callIcon(CardIconSide), QStringLiteral("Voice call"),
                                  QStringLiteral("12 min \u00b7 Jonas Berg"), QStringLiteral("Call back"));
    QObject::connect(widget, &CardWidget::activity, widget, activity);
    cards.push_back(std::make_unique<CardControl>(widget, CallCardWidth, assets.scratchFolder()));
    return cards.back().get();
}

// Writes the opening history from oldest to newest, each entry below the one before, so the order
// of the calls is the order on screen. Each call creates new cards, and running it twice would
// list everything twice.
void SampleConversation::buildToday()
{
    view->insertEventMsg(QStringLiteral("Yesterday"), true);
    systemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info,
               QStringLiteral("Mara Olsen added Li Wei to the group. "), QStringLiteral("View members"),
               QStringLiteral("members"));
    message(Mara, QStringLiteral("Welcome Li :) The 2.4 release candidate is green on all platforms."));
    message(Self, QStringLiteral("Great, I'll start on the store listing (y)"));
    pictureMessage(Li, QStringLiteral("Thanks! And this is the new splash screen for the launch:"), assets.picture());
    message(Self, QStringLiteral("That gradient <3 <3"));

    view->insertEventMsg(QStringLiteral("Today"), true);
    message(Jonas, QStringLiteral("Morning! The release notes draft is here:\n"
                                  "https://wiki.example.com/releases/2.4\n"
                                  "Please add anything I missed."),
            true, QStringLiteral("09:12"));
    cardMessage(Mara, QStringLiteral("Slides for the 14:00 review, if you want a head start:"), makeFileCard());
    view->insertHintMsg(QStringLiteral("Jonas Berg pinned the release notes"), true);
    systemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning,
               QStringLiteral("Li Wei's app is two versions behind and may not show cards. "),
               QStringLiteral("Send update link"), QStringLiteral("update:li"));
    // The call card is an entry of its own, inserted in a single call with its sender and time
    // rather than as a block inside an open message.
    view->insertControlMsg(makeCallCard(), people[Jonas], QStringLiteral("11:48"), true);
    message(Jonas, QStringLiteral("Thanks for the call! We ship after lunch :star:"), true, QStringLiteral("11:52"));
    systemInfo(Data::MessageInfo::SystemInfoMessageInfo::Error,
               QStringLiteral("A message to Li Wei could not be delivered. "), QStringLiteral("Retry"),
               QStringLiteral("retry:li"));
    message(Self, QStringLiteral("Retried, Li is back online :D\nAgenda: https://meet.example.com/review"), true,
            QStringLiteral("12:03"));
    bigEmoji(Li, QStringLiteral("party"));
}

bool SampleConversation::hasEarlier() const
{
    // True for counts 0 and 1, false from 2 on, when both batches are shown.
    return earlierBatchesShown < EarlierBatches;
}

void SampleConversation::prependEarlier()
{
    if (!hasEarlier())
        return;
    // Each entry goes above everything shown, so a batch is written newest first.
    if (earlierBatchesShown == 0) {
        message(Jonas, QStringLiteral("On it :)"), false);
        message(Mara, QStringLiteral("I can drive it. Jonas, could you write the notes?"), false);
        message(Rafael, QStringLiteral("Who is taking the 2.4 release this time?"), false);
        view->insertEventMsg(QStringLiteral("Monday"), false);
    } else {
        // The hint goes in last and so ends up on top. Read downwards, the finished history then
        // starts with the hint, "Last week", the group notice and the welcome, followed by
        // "Monday" and the first batch.
        message(Rafael, QStringLiteral("Welcome to the release crew <3"), false);
        systemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info,
                   QStringLiteral("Rafael Brandt created the group \u201cRelease crew\u201d. "),
                   QStringLiteral("Group settings"), QStringLiteral("settings"), false);
        view->insertEventMsg(QStringLiteral("Last week"), false);
        view->insertHintMsg(QStringLiteral("This is the start of the conversation"), false);
    }
    // Moves on to the next batch; without it the same entries would be prepended again.
    ++earlierBatchesShown;
}

void SampleConversation::sendOwnMessage(const QString& text, const QString& time)
{
    view->beginMessage(&people[Self]);
    insertRichText(text);
    view->endMessage(time, true);
    noteListed(Self);
}

void SampleConversation::receiveReply(const QString& time)
{
    static const Reply replies[] = {
        {Mara, "Sounds good :)"},
        {Jonas, "(y) noted"},
        {Li, "Agreed <3"},
    };
    // The counter is raised after use and wrapped by the number of rows: calls pick 0, 1, 2 and
    // then 0 again. No id is noted, since none of these rows is from Self; one that was would need
    // noteListed() to be editable.
    const Reply& reply = replies[replyCount++ % (sizeof(replies) / sizeof(replies[0]))];
    view->beginMessage(&people[reply.person]);
    insertRichText(QString::fromUtf8(reply.text));
    view->endMessage(time, true);
}

void SampleConversation::receiveChatter(const QString& time)
{
    static const Reply chatter[] = {
        {Jonas, "The nightly build is green again (y)"},
        {Rafael, "Anyone up for lunch at 12:30?"},
        {Mara, "Reminder: the freeze starts on Friday :star:"},
        {Li, "New screenshots are on https://example.org/shots"},
    };
    // Rotates through its four lines with a counter of its own, so replies in between do not
    // disturb the sequence.
    const Reply& line = chatter[chatterCount++ % (sizeof(chatter) / sizeof(chatter[0]))];
    view->beginMessage(&people[line.person]);
    insertRichText(QString::fromUtf8(line.text));
    view->endMessage(time, true);
}

bool SampleConversation::isOwn(quint64 entryId) const
{
    return ownEntries.count(entryId) > 0;
}

bool SampleConversation::editOwn(quint64 entryId, const QString& text, const QString& time)
{
    // Checked before anything is built, so an id of somebody else's message leaves the history
    // untouched.
    if (!isOwn(entryId))
        return false;
    // The new version is built as any message, then takes the old one's place.
    sendOwnMessage(text, time);
    // Read directly after sending, while the new version is still the newest entry; anything
    // listed in between would make this the wrong id.
    const quint64 edited = view->lastEntryId();
    if (!view->replaceEntry(entryId, edited)) {
        // The new version is already listed at the bottom, so a refused replacement has to take it
        // out again. The old message stays, and so does its id in the set.
        view->removeEntry(edited);
        ownEntries.erase(edited);
        return false;
    }
    // The old id is dropped and the new one, noted while sending, stays. Editing entry 7 into
    // entry 12 leaves 12 in the set, so the message can be edited again under that id.
    ownEntries.erase(entryId);
    return true;
}

bool SampleConversation::removeOwn(quint64 entryId)
{
    // The ownership test comes first and short-circuits, so the view is not asked to remove
    // others' entries. If the view refuses, the id is kept and the message still counts as your
    // own.
    if (!isOwn(entryId) || !view->removeEntry(entryId))
        return false;
    ownEntries.erase(entryId);
    return true;
}

// Remembers the newest entry as your own if Self wrote it; for others it does nothing, so the
// message builders can call it without checking.
void SampleConversation::noteListed(Person who)
{
    if (who == Self)
        ownEntries.insert(view->lastEntryId());
}

// Carries out the action behind a notice's link and returns a sentence describing it. Only the
// retry also changes the history, by adding a notice; the rest just report.
QString SampleConversation::runSystemAction(const QString& key)
{
    if (key == QLatin1String("retry:li")) {
        systemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info,
                   QStringLiteral("The message to Li Wei was delivered."), QString(), QString());
        return QStringLiteral("Sent the message to Li Wei again");
    }
    if (key == QLatin1String("update:li"))
        return QStringLiteral("Sent Li Wei a link to the latest version");
    if (key == QLatin1String("members"))
        return QStringLiteral("Members: Mara Olsen, Jonas Berg, Li Wei, Rafael Brandt and you");
    // Keys without a branch above are echoed back, so "settings" from the earliest batch gives a
    // generic line with the key in quotes.
    return QStringLiteral("System action \u201c%1\u201d").arg(key);
}
