#pragma once
// A picture: it always stands on a line of its own, and a pointer over it
// yields a picture link carrying its file path.

#include "ILumBubbleBlock.h"
#include "LumBubbleImageSource.h"

#include <QImage>

#include <QString>

class LumBubbleImageBlock : public ILumBubbleBlock {
public:
    static std::shared_ptr<ILumBubbleBlock> create(const QString& path);

    explicit LumBubbleImageBlock(const QString& path);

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
    std::unique_ptr<LumBubbleLink> link() const override;

private:
    QString path;
    // The file and its size; the pixels are read when painted.
    LumBubbleImageSource source;
    // The whole image, when it was read to learn its size: handed to the
    // cache at the first layout, then let go.
    QImage justRead;
    bool selected;
};
