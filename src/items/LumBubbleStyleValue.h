#pragma once
// Conversions of the host's style values into Qt types. Values are used as the
// service returns them: no defaults, no checks.

#include <QColor>
#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QString>

class LumBubbleStyleValue {
public:
    static int integer(const char* key);
    // Four amounts (left, top, right, bottom), not a rectangle's corners.
    static QMargins margins(const char* key);
    static QSize size(const char* key);
    // A colour name or a "#"-prefixed hexadecimal form; invalid when Qt
    // cannot parse it.
    static QColor colour(const char* key);
    // Loaded from the UTF-8 path the key names; null when it cannot be loaded.
    // Its @2x and @3x files are drawn on dense screens (LumBubbleHostImages).
    static QPixmap pixmap(const char* key);
    static QString text(const char* key);
};
