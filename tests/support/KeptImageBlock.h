#pragma once
// An emoji or picture block that keeps the whole image it read from its file
// and scales a copy at every layout (the way the style asks for), handing the
// piece that copy: the plain way of showing a file, against which the
// library's blocks (which keep no pixels) are compared. It keeps to the height
// limits the message style sets (emoji fitted to a line of text, tall
// pictures), scaling the whole image straight to the size they give.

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
    void setFont(const QFont& font) override;

    const QImage& image() const { return whole; }

private:
    int kind;
    QImage whole;
    bool selected = false;
    // An emoji's limit from the font; 0 for none.
    int lineHeight = 0;
};

} // namespace lumtest
