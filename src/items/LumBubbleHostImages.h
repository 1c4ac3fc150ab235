#pragma once
// The images the host's style names (bubbles, backgrounds, severity icons),
// with the files Qt's naming puts beside them for dense screens:
// "bubble.png" may have "bubble@2x.png" and "bubble@3x.png" next to it. On a
// device of pixel ratio r the file for the ratio rounded up is drawn, or the
// next smaller one there is, at the logical size of the plain file (a @2x
// file has twice its pixels a side), so nine-grid borders stay in logical
// pixels. Without such a file, or at ratio 1, the plain image is drawn.
//
// Each file is looked for once and kept, like the plain images the style
// objects keep. GUI thread only.

#include <QPixmap>
#include <QString>

class QPainter;

class LumBubbleHostImages {
public:
    // The densest file name there is: @9x.
    static constexpr int MaxFactor = 9;
    // A theme has a handful of images; past this many loaded, the half drawn
    // least recently is forgotten (those pixmaps are then drawn as they are).
    static constexpr int KnownImageLimit = 256;

    // The image at `path`, as QPixmap(path) loads it; its dense files are
    // found later by this pixmap.
    static QPixmap load(const QString& path);

    // What to draw of `plain` (a pixmap load() gave) on a device of `ratio`.
    static QPixmap forRatio(const QPixmap& plain, qreal ratio);
    // The same for the device `painter` paints on.
    static QPixmap forPainter(const QPixmap& plain, const QPainter* painter);

    // "dir/bubble.png" with `factor` 2 gives "dir/bubble@2x.png"; a name
    // without a suffix gets the mark at its end.
    static QString densePath(const QString& path, int factor);

    // Forgets every file found (for tests that write files).
    static void clear();
};
