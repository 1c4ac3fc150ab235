#pragma once
// The lines and text layouts of one layout pass, owned the way an item owns
// them: built from blocks in order, then every line arranged.

#include <memory>
#include <vector>

class ILumBubbleBlock;
class LumBubbleLine;
class QTextLayout;

namespace lumtest {

class TestLayout {
public:
    TestLayout() = default;
    ~TestLayout();
    TestLayout(const TestLayout&) = delete;
    TestLayout& operator=(const TestLayout&) = delete;

    // Drops the previous pass, then lets every block build its lines and
    // arranges them.
    void build(const std::vector<std::shared_ptr<ILumBubbleBlock>>& blocks, int maxWidth, bool isSelf = false);
    void clear();

    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> textLayouts;
};

} // namespace lumtest
