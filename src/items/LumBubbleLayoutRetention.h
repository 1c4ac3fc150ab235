#pragma once
// The place of one layout holder in the process-wide list of items that keep
// their built layout, most recently used first. When more holders are listed
// than the capacity allows, the least recently used is unlisted and told to
// release its layout; it rebuilds on demand. So the memory for built layouts
// stays bounded however long the history grows, while the items being
// painted, hit-tested or selected keep theirs.
//
// GUI thread only, like the items. The list lives in one process-wide table
// of slots, no longer than the capacity (and the free slots left behind),
// so that each holder keeps no more than its slot number.

class ILumBubbleLayoutHolder;

class LumBubbleLayoutRetention {
public:
    // The painted band of any window many times over, and the last few dozen
    // pages of a conversation of average messages, so that scrolling back
    // through them builds nothing; a kept layout costs a few kilobytes.
    static constexpr int DefaultCapacity = 384;

    explicit LumBubbleLayoutRetention(ILumBubbleLayoutHolder* holder);
    ~LumBubbleLayoutRetention();

    LumBubbleLayoutRetention(const LumBubbleLayoutRetention&) = delete;
    LumBubbleLayoutRetention& operator=(const LumBubbleLayoutRetention&) = delete;

    // The holder holds a built layout and is being used: it moves to the
    // front, and the least recently used holders beyond the capacity release
    // theirs. The caller is never among them.
    void touch();
    // The holder no longer holds a built layout.
    void forget();
    bool isListed() const;

    // How many holders may keep a built layout at once (at least 1).
    static int capacity();
    static void setCapacity(int holders);
    static int listedCount();

private:
    void unlink();
    // The listed holder, not the newest, becomes the newest.
    void moveToFront();
    // Links the holder's slot in as the newest.
    void linkAtFront();
    static void releaseBeyondCapacity();
    static void releaseOldest();

    ILumBubbleLayoutHolder* const holder;
    // The holder's slot in the list, or NotListed.
    int slot;
};
