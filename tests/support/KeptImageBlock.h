#pragma once
// An emoji or picture block that keeps the whole image it read from its file
// and scales a copy at every layout (the way the style asks for), handing the
// piece that copy: the plain way of showing a file, against which the
// library's blocks (which keep no pixels) are compared.

#include "ILumBubbleBlock.h"

#include <QImage>
#include <QString>

namespace lumtest {

class KeptImageBlock : public ILumBubbleBlock {
public:
    // `kind` is PictureKind (a line of its own) or EmojiKind (flows with text).
    static std::shared_ptr<KeptImageBlock> create(const QString& path, int kind);

    KeptImageBlock(const QString& path, int kind);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void clearSelection() override;
    void setSelected(bool selected) override;
    bool isSelected() const override;

    const QImage& image() const { return whole; }

private:
    int kind;
    QImage whole;
    bool selected = false;
};

} // namespace lumtest
