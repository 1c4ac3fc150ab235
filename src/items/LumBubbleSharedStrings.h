#pragma once
// Sender strings shared across messages: a chat has few senders, and every
// message of one repeats the same name and avatar path. A string seen before
// comes back as the copy kept here, so equal values share one buffer however
// they reached the library; a new one is kept as an exact-size copy, without
// whatever room the host's string had to spare.
//
// GUI thread only, like the items. The pool is bounded: past its limit it
// starts afresh, and messages keep the strings they hold.

#include <QString>

class LumBubbleSharedStrings {
public:
    // Distinct strings kept at once; far more than the senders of a chat.
    static constexpr int Limit = 256;

    // A string equal to `s` (null and empty as they came), sharing its
    // buffer with every other such string handed out.
    static QString shared(const QString& s);
    // How many distinct strings are kept.
    static int count();

    // Times of day shown under messages, in a pool of their own: a day has
    // 1440 minutes, and each is shared by the messages written in it.
    static constexpr int TimeLimit = 2048;
    // As shared(), from the pool of times.
    static QString sharedTime(const QString& s);
    static int timeCount();
};
