/*
 * Keeps an array of shared blocks that doubles when full. The capacity is not stored: roomFor()
 * derives it from the count, so growing and releasing must both go by it.
 */
#include "LumBubbleBlockList.h"

#include "ILumBubbleBlock.h"

#include <new>
#include <utility>

LumBubbleBlockList::LumBubbleBlockList()
    : items(nullptr)
    , count(0)
{
}

LumBubbleBlockList::~LumBubbleBlockList()
{
    // In reverse order, as a vector releases them.
    for (size_t i = count; i > 0; --i)
        items[i - 1].~Block();
    std::allocator<Block>().deallocate(items, roomFor(count));
}

size_t LumBubbleBlockList::roomFor(size_t count)
{
    size_t room = 1;
    while (room < count)
        room *= 2;
    return count == 0 ? 0 : room;
}

void LumBubbleBlockList::push_back(Block block)
{
    const size_t room = roomFor(count);
    // Full only at a count of 0 or a power of two: with 4 blocks the room is 4 and the fifth moves
    // them to room for 8; with 5 the room is already 8.
    if (count == room) {
        std::allocator<Block> allocator;
        const size_t larger = room == 0 ? 1 : room * 2;
        Block* moved = allocator.allocate(larger);
        for (size_t i = 0; i < count; ++i) {
            new (moved + i) Block(std::move(items[i]));
            items[i].~Block();
        }
        allocator.deallocate(items, room);
        items = moved;
    }
    new (items + count) Block(std::move(block));
    ++count;
}
