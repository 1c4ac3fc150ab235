// The alternative host's style service: a few fixed values chosen to differ
// from the reference theme (a taller top band, a dark background, no images),
// with a simple nine-grid and corner rounding of its own.

#include "LumUiBase.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

#include <cstring>
#include <map>
#include <string>

namespace {

// One row of the integer tables; `key` is a whole key in kInts and only an ending in kIntSuffixes.
struct IntValue {
    const char* key;
    int value;
};

// Keys not listed get the value of the first suffix rule they match, or zero.
const IntValue kInts[] = {
    {"msg_bubble_top_height", 37},
    {"msg_bubble_bottom_height", 23},
    {"msg_bubble_max_width", 400},
    {"msg_bubble_avatar_width", 30},
    {"msg_bubble_avatar_margin", 6},
    {"msg_bubble_name_text_margin", 2},
    {"msg_bubble_whole_margin_top", 5},
    {"msg_bubble_whole_margin_bottom", 5},
    {"msg_bubble_system_info_icon_size", 16},
};
// Tried only while the value is still zero, so an exact key listed with zero would still take a
// suffix rule.
const IntValue kIntSuffixes[] = {
    {"_font_size_px", 13},
};

// Whole keys, each with its value; these come before the suffix rules.
const char* const kStrings[][2] = {
    {"msg_bubble_bg_style",
     "QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background-color: #203040; }"},
    {"msg_bubble_selection_color", "#806699cc"},
    {"global_font_substitution", "DejaVu Sans"},
    {"color_link_blue", "#80c0ff"},
    {"color_light_blue", "#c0e0ff"},
};
const char* const kStringSuffixes[][2] = {
    {"_font_family", "DejaVu Sans"},
    {"_font_color", "#e8e8e8"},
};

// The length test comes first, so that text + n - m never points before the start of the text. A
// text equal to the suffix counts as ending with it.
bool endsWith(const char* text, const char* suffix)
{
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

// Values live in maps that only grow, so returned references stay valid.
template <typename T>
const T& keep(std::map<std::string, T>& store, const char* key, const T& value)
{
    // emplace() leaves an existing entry alone, so the first value stored for a key is the one
    // returned from then on. A null key shares the entry of the empty key.
    return store.emplace(key ? key : "", value).first->second;
}

} // namespace

// A key such as "x_font_size_px" misses the exact table and gets 13 from the suffix rule; "x"
// alone gets 0, and so does a null key.
const int& getStyleInt(const char* key)
{
    // Each getter has its own store, so the same key can hold an int, a string, a rectangle and a
    // size side by side.
    static std::map<std::string, int> store;
    int value = 0;
    for (const IntValue& v : kInts)
        if (key && std::strcmp(key, v.key) == 0)
            value = v.value;
    for (const IntValue& v : kIntSuffixes)
        if (key && value == 0 && endsWith(key, v.key))
            value = v.value;
    return keep(store, key, value);
}

const std::string& getStyleString(const char* key)
{
    static std::map<std::string, std::string> store;
    std::string value;
    for (const auto& v : kStrings)
        if (key && std::strcmp(key, v[0]) == 0)
            value = v[1];
    // An empty value means that nothing has matched yet, so the first suffix rule that fits wins
    // and an exact match is kept.
    for (const auto& v : kStringSuffixes)
        if (key && value.empty() && endsWith(key, v[0]))
            value = v[1];
    return keep(store, key, value);
}

const tagRECT& getStyleRect(const char* key)
{
    static std::map<std::string, tagRECT> store;
    // Every margin and padding 6 pixels on each side; no nine-grid borders,
    // since this host draws no background images.
    const bool spacing = key && (endsWith(key, "_margin") || endsWith(key, "_padding"));
    // "x_padding" gives 6 on all four sides; a null key or another ending gives 0.
    const int amount = spacing ? 6 : 0;
    return keep(store, key, tagRECT{amount, amount, amount, amount});
}

const tagSIZE& getStyleSize(const char* key)
{
    static std::map<std::string, tagSIZE> store;
    const bool minimum = key && std::strcmp(key, "msg_bubble_min_size") == 0;
    return keep(store, key, minimum ? tagSIZE{30, 24} : tagSIZE{0, 0});
}

// Cuts pixmap and target into three columns and three rows. Corners keep their size, edges stretch
// along one axis and the centre along both. With a pixmap 30 wide, left and right 10, and a target
// from 0 to 100, the source cuts are 0, 10, 20, 30 and the target cuts 0, 10, 90, 100: the middle
// 10 pixels stretch to 80.
void drawNineGridPixmap(QPainter* painter, const QPixmap& pixmap, const QRectF& target, int left, int top, int right,
                        int bottom)
{
    if (!painter || pixmap.isNull() || target.isEmpty())
        return;
    const qreal sx[] = {0, qreal(left), qreal(pixmap.width() - right), qreal(pixmap.width())};
    const qreal sy[] = {0, qreal(top), qreal(pixmap.height() - bottom), qreal(pixmap.height())};
    const qreal tx[] = {target.left(), target.left() + left, target.right() - right, target.right()};
    const qreal ty[] = {target.top(), target.top() + top, target.bottom() - bottom, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF from(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1]));
            const QRectF to(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
            // A border of zero makes its cells empty, and a target narrower than left plus right
            // gives the middle column a negative width; isEmpty() covers both.
            if (!from.isEmpty() && !to.isEmpty())
                painter->drawPixmap(to, pixmap, from);
        }
    }
}

QPixmap convertImgWithRoundCorner(const QPixmap& pixmap, int radius)
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap rounded(pixmap.size());
    // A new pixmap's content is undefined; without this fill the corners outside the clip would
    // not be transparent.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), radius, radius);
    // The clip has to be in place before the picture is drawn, since it limits only later drawing.
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, pixmap);
    return rounded;
}
