#pragma once
// Draws nine-grid backgrounds exactly as the host's drawNineGridPixmap does,
// for less. The host still draws every pixel that is not plain colour:
// - a picture whose centre is one opaque colour has the host draw only the
//   border strips (the centre clipped away) and the centre filled with that
//   colour, which is what the stretched centre would have been;
// - any other picture is drawn by the host once per size into a pixmap kept
//   here, and that pixmap is copied 1:1 to the target from then on.
// Both need a painter that lands the target on whole device pixels, paints
// with full opacity and the source-over mode; any other painter gets the
// host's drawing directly. Kept pixmaps are bounded in bytes, least recently
// used go first.
//
// GUI thread only, like the items that draw with it.

#include <QMargins>
#include <QtGlobal>

class QPainter;
class QPixmap;
class QRectF;

class LumBubbleNineGridCache {
public:
    // What became of the last draw, for tests that check each way is taken.
    enum Way {
        Direct,      // the host drew it into the painter
        SolidCentre, // the host drew the borders, the centre was filled
        Recorded,    // drawn directly; a second draw of that size is kept
        Kept,        // copied from a kept pixmap (drawn there first if new)
    };

    // As drawNineGridPixmap(painter, picture, target, border.left(),
    // border.top(), border.right(), border.bottom()), pixel for pixel. On a
    // dense device the picture is the @2x or @3x file beside it, where the
    // host has one (LumBubbleHostImages), at the same logical size.
    static void draw(QPainter* painter, const QPixmap& picture, const QRectF& target, const QMargins& border);

    static Way lastWay();
    // Bytes of the kept pixmaps, and their bound (0 keeps none).
    static qint64 keptBytes();
    static qint64 byteLimit();
    static void setByteLimit(qint64 bytes);
    // Forgets every kept pixmap and every analysed picture.
    static void clear();
    // Off, every draw is the host's direct one (for comparing the two).
    static bool isEnabled();
    static void setEnabled(bool on);

    // A few bubbles' worth at the window's size: the bubbles on screen and
    // the ones just scrolled past.
    static constexpr qint64 DefaultByteLimit = 8 * 1024 * 1024;
};
