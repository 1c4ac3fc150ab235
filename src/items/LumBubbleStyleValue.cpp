/*
 * Looks up the host's style entries by key and repackages them as Qt values; colours and pictures
 * both go through the text lookup, so their keys must name string entries.
 */
#include "LumBubbleStyleValue.h"

#include "LumBubbleHostImages.h"
#include "LumUiBase.h"

int LumBubbleStyleValue::integer(const char* key)
{
    return getStyleInt(key);
}

QMargins LumBubbleStyleValue::margins(const char* key)
{
    const tagRECT& r = getStyleRect(key);
    return QMargins(r.left, r.top, r.right, r.bottom);
}

QSize LumBubbleStyleValue::size(const char* key)
{
    const tagSIZE& s = getStyleSize(key);
    return QSize(s.cx, s.cy);
}

QColor LumBubbleStyleValue::colour(const char* key)
{
    return QColor(text(key));
}

QPixmap LumBubbleStyleValue::pixmap(const char* key)
{
    return LumBubbleHostImages::load(text(key));
}

QString LumBubbleStyleValue::text(const char* key)
{
    // The explicit length carries the whole string over, embedded zero bytes included.
    const std::string& value = getStyleString(key);
    return QString::fromUtf8(value.data(), int(value.size()));
}
