/*
 * Pushes the header's constants into the host's style overrides and creates the solid images that
 * go with them. The bubble images reach the style as file paths, while the avatar is only written
 * to disk and found again through avatarFile(). Everything goes through apply(), which needs an
 * existing, writable directory.
 */
#include "MessageTestStyle.h"

#include "LumHostStyle.h"

#include <QDir>
#include <QImage>

namespace lumtest {
namespace messagestyle {

namespace {

constexpr int imageSide = 20;

std::string writeSolid(const QString& dir, const QString& name, const QColor& colour)
{
    QImage image(imageSide, imageSide, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = QDir(dir).filePath(name);
    // The result of the save is not looked at; the path is returned either way.
    image.save(path, "PNG");
    return path.toStdString();
}

void setMargins(const char* key, const QMargins& m)
{
    // The host takes the sides as left, top, right, bottom, so `margin` arrives as 11, 7, 13, 9.
    lumhost::setStyleRect(key, m.left(), m.top(), m.right(), m.bottom());
}

std::string hex(const QColor& c)
{
    // QColor::name() gives "#rrggbb" without alpha, which loses nothing for these opaque colours:
    // `selection` becomes "#ff00ff".
    return c.name().toStdString();
}

} // namespace

QString avatarFile(const QString& imageDir)
{
    // The file name must match the one apply() writes.
    return QDir(imageDir).filePath(QStringLiteral("avatar.png"));
}

void apply(const QString& imageDir)
{
    lumhost::setStyleInt("msg_bubble_max_width", maxWidth);
    lumhost::setStyleInt("msg_bubble_whole_margin_top", wholeMarginTop);
    lumhost::setStyleInt("msg_bubble_whole_margin_bottom", wholeMarginBottom);
    setMargins("msg_bubble_bg_border", bgBorder);
    lumhost::setStyleSize("msg_bubble_min_size", minSize.width(), minSize.height());
    setMargins("msg_bubble_margin", margin);
    setMargins("msg_bubble_padding", padding);
    lumhost::setStyleInt("msg_bubble_avatar_width", avatarWidth);
    lumhost::setStyleInt("msg_bubble_avatar_margin", avatarMargin);
    lumhost::setStyleInt("msg_bubble_arrow_width", arrowWidth);
    lumhost::setStyleString("msg_bubble_self_font_color", hex(selfText));
    lumhost::setStyleString("msg_bubble_other_font_color", hex(otherText));
    // These three colours have no constant in the header, so a test that checks them has to repeat
    // the value.
    lumhost::setStyleString("msg_bubble_name_font_color", "#404040");
    lumhost::setStyleString("color_light_blue", "#000080");
    lumhost::setStyleString("color_link_blue", "#008000");
    lumhost::setStyleInt("msg_bubble_name_text_margin", nameTextMargin);
    lumhost::setStyleInt("msg_bubble_name_font_size_px", nameFontPx);
    lumhost::setStyleInt("msg_bubble_self_font_size_px", selfFontPx);
    lumhost::setStyleInt("msg_bubble_other_font_size_px", otherFontPx);
    lumhost::setStyleString("msg_bubble_selection_color", hex(selection));
    lumhost::setStyleString("msg_bubble_bg_self", writeSolid(imageDir, QStringLiteral("self.png"), selfBubble));
    lumhost::setStyleString("msg_bubble_bg_other", writeSolid(imageDir, QStringLiteral("other.png"), otherBubble));
    writeSolid(imageDir, QStringLiteral("avatar.png"), avatar);
}

} // namespace messagestyle
} // namespace lumtest
