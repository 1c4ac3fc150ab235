#pragma once

#include "LumBubbleInfo.h"
#include "SystemInfoMessageInfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CardControl;
class DemoAssets;
class LumBubbleBrowserView;

// The sample chat of the demo: who takes part, what they said, and the
// messages that "Load earlier" brings back. It writes into the view through
// the building protocol, as a chat client's message list would.
class SampleConversation {
public:
    // `activity` receives what the embedded cards report.
    SampleConversation(LumBubbleBrowserView* view, const DemoAssets& assets,
                       std::function<void(const QString&)> activity);
    ~SampleConversation();

    SampleConversation(const SampleConversation&) = delete;
    SampleConversation& operator=(const SampleConversation&) = delete;

    // Today's messages, appended.
    void buildToday();

    bool hasEarlier() const;
    // Puts the next older batch above everything shown.
    void prependEarlier();

    void sendOwnMessage(const QString& text, const QString& time);
    // One of the others answers the last message.
    void receiveReply(const QString& time);
    // One of the others writes something new.
    void receiveChatter(const QString& time);

    // Your own messages, by the entry ids the view gave them: whether an
    // entry is one, and editing (a new version in its place) or deleting it.
    bool isOwn(quint64 entryId) const;
    bool editOwn(quint64 entryId, const QString& text, const QString& time);
    bool removeOwn(quint64 entryId);

    // Answers a click on a keyed link in system information; returns what
    // happened, for the status bar.
    QString runSystemAction(const QString& key);

    // The name of a participant, or an empty string.
    QString nameOf(quint64 userId) const;

private:
    enum Person { Self, Mara, Jonas, Li, Rafael, PersonCount };

    // `time` is shown under the bubble where the style shows times.
    void message(Person who, const QString& text, bool append = true, const QString& time = QString());
    void pictureMessage(Person who, const QString& text, const QString& picture, bool append = true);
    void cardMessage(Person who, const QString& text, CardControl* card, bool append = true);
    void bigEmoji(Person who, const QString& emoji, bool append = true);
    void systemInfo(SeverityLevel level, const QString& text, const QString& linkText, const QString& key,
                    bool append = true);
    // Text with :) :D <3 :star: (y) as emoji and web addresses as links.
    void insertRichText(const QString& text);
    CardControl* makeFileCard();
    CardControl* makeCallCard();
    // Remembers the entry just listed when it is your own.
    void noteListed(Person who);

    LumBubbleBrowserView* view;
    const DemoAssets& assets;
    std::function<void(const QString&)> activity;
    LumBubbleInfo people[PersonCount];
    // The cards must outlive the items that show them.
    std::vector<std::unique_ptr<CardControl>> cards;
    int earlierBatchesShown = 0;
    int replyCount = 0;
    int chatterCount = 0;
    std::set<quint64> ownEntries;
};
