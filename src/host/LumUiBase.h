#pragma once
// Services imported from the host's UI base library (lumuibase): style lookup,
// nine-grid drawing and rounded images. The host supplies the implementation;
// hostkit/ holds the reference one.
//
// Style lookups return references to values owned by the service. Callers copy
// what they need at once and keep no reference.

#include <QtGlobal>
#include <cstdint>
#include <string>

class QPainter;
class QPixmap;
class QRectF;

#if defined(LUMUIBASE_LIBRARY)
#  define LUMUIBASE_EXPORT Q_DECL_EXPORT
#else
#  define LUMUIBASE_EXPORT Q_DECL_IMPORT
#endif

#ifdef _WIN32
#  include <windows.h>
#else
// Four amounts (margins, paddings, nine-grid borders), not a rectangle's corners.
struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct tagSIZE {
    int32_t cx;
    int32_t cy;
};
#endif

LUMUIBASE_EXPORT const int& getStyleInt(const char* key);
LUMUIBASE_EXPORT const std::string& getStyleString(const char* key);
LUMUIBASE_EXPORT const tagRECT& getStyleRect(const char* key);
LUMUIBASE_EXPORT const tagSIZE& getStyleSize(const char* key);

// Paints `pixmap` into `target` keeping the four border strips at their size:
// corners unscaled, edges stretched along their length, the centre both ways.
LUMUIBASE_EXPORT void drawNineGridPixmap(QPainter* painter, const QPixmap& pixmap, const QRectF& target,
                                         int left, int top, int right, int bottom);

// The picture with its corners rounded by `radius`, transparent outside.
LUMUIBASE_EXPORT QPixmap convertImgWithRoundCorner(const QPixmap& pixmap, int radius);
