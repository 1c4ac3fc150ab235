#pragma once
// The blocks of an item in insertion order: a pointer and a count, and room
// on the heap for a power of two of blocks (blocks only ever come at the
// end). Half the size of a vector in the item, which matters when a history
// holds a great many items; reads as a vector does.

#include <QtGlobal>

#include <cstddef>
#include <memory>

class ILumBubbleBlock;

class LumBubbleBlockList {
public:
    using Block = std::shared_ptr<ILumBubbleBlock>;

    LumBubbleBlockList();
    ~LumBubbleBlockList();
    LumBubbleBlockList(const LumBubbleBlockList&) = delete;
    LumBubbleBlockList& operator=(const LumBubbleBlockList&) = delete;

    void push_back(Block block);

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Block& operator[](size_t i) const { return items[i]; }
    const Block& back() const { return items[count - 1]; }
    const Block* begin() const { return items; }
    const Block* end() const { return items + count; }

private:
    // The room for `count` blocks: the next power of two.
    static size_t roomFor(size_t count);

    Block* items;
    quint32 count;
};
