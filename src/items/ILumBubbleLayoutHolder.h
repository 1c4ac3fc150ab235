#pragma once
// An item that keeps the lines, pieces and text layouts of its last layout
// between layouts. LumBubbleLayoutRetention bounds how many items do, and
// asks the least recently used one to let go of them.

class ILumBubbleLayoutHolder {
public:
    virtual ~ILumBubbleLayoutHolder();

    // Drops the built lines, pieces and text layouts (LumBubbleLayoutDisposal
    // frees them after the event that asked for the release); the geometry
    // they gave (the height above all) stays, and they are built again,
    // identically, when next needed. The selection lives in the blocks and is
    // kept.
    virtual void releaseLayout() = 0;
};
