/*
 * Runs blocks through one layout pass and owns the raw lines and text layouts that result, so
 * pointers to them end with the next build(), clear() or destruction.
 */
#include "TestLayout.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleLine.h"

#include <QTextLayout>

namespace lumtest {

TestLayout::~TestLayout()
{
    clear();
}

void TestLayout::build(const std::vector<std::shared_ptr<ILumBubbleBlock>>& blocks, int maxWidth, bool isSelf)
{
    clear();
    for (const auto& block : blocks)
        block->buildLines(lines, textLayouts, maxWidth, isSelf);
    // Arranging waits for the last block, since blocks can share a line.
    for (LumBubbleLine* line : lines)
        line->arrange();
}

void TestLayout::clear()
{
    LumBubbleLine::deleteAll(lines, textLayouts);
}

} // namespace lumtest
