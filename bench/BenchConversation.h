#pragma once

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

// One message of the synthetic conversation, independent of any widget.
struct BenchMessage {
    int index = 0;
    bool self = false;    // the local user's message
    int sender = 0;       // other users: 0 .. BenchConversation::SenderCount - 1
    QString text;         // 5 to 60 words; ends with a space when a link follows
    QString link;         // empty when the message has none
    int emoji = -1;       // emoji shown after the text, or -1
    bool picture = false; // a picture below the text
    int photo = -1;       // which photo that picture is (BenchAssets::photo), or -1: the small picture
    QString time;         // "hh:mm"

    // A copy whose strings share nothing with this one, so that whatever a
    // widget keeps of it is the widget's own memory.
    BenchMessage detached() const;
};

// A deterministic conversation: the same seed gives the same messages on every
// machine (the generator's raw output is specified; no library distributions).
class BenchConversation {
public:
    static constexpr int SenderCount = 4;
    static constexpr quint32 DefaultSeed = 20240611u;

    explicit BenchConversation(quint32 seed = DefaultSeed);

    BenchMessage next();
    std::vector<BenchMessage> take(int count);

    static QString senderName(int sender);
    static QString selfName();

    // `count` words of the vocabulary, separated by single spaces.
    QString words(int count);
    int below(int bound);

private:
    std::mt19937 random;
    int produced = 0;
};
