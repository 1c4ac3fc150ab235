#pragma once
// A small image that flows with the text like a character: it stays on the
// current line when it fits and moves to the next one when it does not.

#include "ILumBubbleBlock.h"
#include "LumBubbleImageSource.h"

#include <QImage>


class LumBubbleEmojiBlock : public ILumBubbleBlock {
public:
    static std::shared_ptr<ILumBubbleBlock> create(const QString& path);

    explicit LumBubbleEmojiBlock(const QString& path);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void clearSelection() override;
    using ILumBubbleBlock::copySelection;
    // Copies nothing.
    bool copySelection(LumBubbleCopyWriter& writer) override;
    void setSelected(bool selected) override;
    bool selectWhole() override;
    bool isSelected() const override;
    QString selectedText() const override;
    // Where the style fits emoji to the text, keeps the height of a line of
    // the message's text.
    void setFont(const QFont& font) override;

private:
    // The file and its size; the pixels are read when painted.
    LumBubbleImageSource source;
    // The whole image, when it was read to learn its size: handed to the
    // cache at the first layout, then let go.
    QImage justRead;
    bool selected;
    // The tallest the emoji is shown; 0 for no limit.
    int lineHeight = 0;
};
