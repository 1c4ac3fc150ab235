#pragma once
// The message style the message tests run with, set through the reference
// host's overrides before any message or style is used. The left and right
// amounts differ everywhere, so a test sees which side rule was taken. The
// bubble, avatar and selection colours are pure and distinct, so a rendered
// pixel says which of them lies on top.

#include <QColor>
#include <QMargins>
#include <QSize>
#include <QString>

namespace lumtest {
namespace messagestyle {

constexpr int maxWidth = 400;
constexpr int wholeMarginTop = 3;
constexpr int wholeMarginBottom = 5;
const QMargins margin(11, 7, 13, 9);
const QMargins padding(4, 6, 8, 10);
const QMargins bgBorder(0, 0, 0, 0);
const QSize minSize(60, 30);
constexpr int avatarWidth = 32;
constexpr int avatarMargin = 2;
constexpr int arrowWidth = 6;
constexpr int nameTextMargin = 5;
constexpr int nameFontPx = 12;
constexpr int selfFontPx = 14;
constexpr int otherFontPx = 15;

const QColor selfBubble(255, 0, 0);
const QColor otherBubble(0, 0, 255);
const QColor avatar(0, 255, 0);
const QColor selection(255, 0, 255);
const QColor selfText(16, 16, 16);
const QColor otherText(32, 32, 32);

// Sets every message style key and writes the bubble and avatar images into
// `imageDir`. Call once, in initTestCase().
void apply(const QString& imageDir);
// The solid avatar picture written by apply().
QString avatarFile(const QString& imageDir);

} // namespace messagestyle
} // namespace lumtest
