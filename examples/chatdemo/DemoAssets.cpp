/*
 * Draws the demo's artwork with QPainter at start-up and hands it out as file paths. The
 * constructor draws the avatars, emoji and shared picture in turn, and save() writes each as a PNG
 * into the temporary folder and records its path in `files` under a text key. The path getters are
 * plain look-ups in that table, so they depend on the constructor having got that far. A failed
 * write leaves a message in `error`, which isValid() reads as the failure flag. The three icon
 * methods stand apart: they paint a fresh pixmap per call and touch neither the folder nor the
 * table.
 */
#include "DemoAssets.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Emoji flow with 14 px text, so they are drawn a little taller than a line of
// it (the built-in theme shows them that high).
constexpr int EmojiSide = 20;
// The emoji shown on its own, without a bubble.
constexpr int LargeEmojiSide = 56;
// Small shapes are drawn this many times larger and scaled down smoothly.
constexpr int Supersample = 4;
// Each emoji also comes with twice its pixels a side (its @2x file), for
// dense screens.
constexpr int DenseFactor = 2;
// Side of the saved avatar file in pixels; the size of the initials is derived from it in
// writeAvatar().
constexpr int AvatarSide = 96;
// writePicture() derives its gradients from these two sizes, but its bubbles, texts and button use
// fixed coordinates, so a change here needs those moved by hand.
constexpr int PictureWidth = 300;
constexpr int PictureHeight = 168;
constexpr double Pi = 3.14159265358979323846;

// An empty square to draw an emoji on: side 20 gives 80 x 80 pixels. A new QPixmap holds undefined
// pixels, so without the fill the corners around the shape would show garbage instead of letting
// the background through.
QPixmap transparentCanvas(int side)
{
    QPixmap canvas(side * Supersample, side * Supersample);
    canvas.fill(Qt::transparent);
    return canvas;
}

// Brings a canvas to its final size, smoothing the edges on the way. The aspect ratio can be
// ignored because the emoji canvases passed in are square.
QPixmap scaledDown(const QPixmap& canvas, int side)
{
    return canvas.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A yellow face; `mouth` draws the expression on the face's 100 x 100 grid.
template <typename Mouth>
QPixmap face(Mouth mouth)
{
    QPixmap canvas = transparentCanvas(EmojiSide);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates are on a 100 x 100 grid whatever the canvas size; for an 80 pixel
    // canvas the factor is 0.8.
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QRadialGradient skin(QPointF(38, 32), 70);
    skin.setColorAt(0, QColor("#ffe27a"));
    skin.setColorAt(1, QColor("#ffb930"));
    p.setBrush(skin);
    p.setPen(QPen(QColor("#e59a0c"), 4));
    // The 4 unit outline is centred on the ellipse's edge, so the face reaches from 2 to 98 and is
    // not cut off at the canvas border.
    p.drawEllipse(QRectF(4, 4, 92, 92));
    // Called last so that the expression lies on top of the skin. The outline's pen and the skin
    // brush are still set at this point, so each expression chooses its own before drawing.
    mouth(p);
    return canvas;
}

QPixmap smileEmoji()
{
    return face([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#5b3a0a"));
        p.drawEllipse(QRectF(31, 30, 11, 16));
        p.drawEllipse(QRectF(58, 30, 11, 16));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor("#5b3a0a"), 7, Qt::SolidLine, Qt::RoundCap));
        // drawArc() counts in sixteenths of a degree, from three o'clock, with positive angles
        // running counter-clockwise. Starting at -20 and sweeping -140 degrees passes through the
        // bottom and ends at -160, which makes the upturned mouth.
        p.drawArc(QRectF(27, 32, 46, 40), -20 * 16, -140 * 16);
    });
}

QPixmap laughEmoji()
{
    return face([](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor("#5b3a0a"), 7, Qt::SolidLine, Qt::RoundCap));
        // The same kind of arc with positive angles, from 20 to 160 degrees over the top, gives
        // the eyes squeezed shut by laughing.
        p.drawArc(QRectF(26, 32, 20, 16), 20 * 16, 140 * 16);
        p.drawArc(QRectF(54, 32, 20, 16), 20 * 16, 140 * 16);
        QPainterPath mouth;
        mouth.moveTo(24, 56);
        mouth.lineTo(76, 56);
        // Unlike drawArc(), arcTo() takes whole degrees. Angle 0 of this rectangle is (76, 56),
        // just where the line above ended, and the half turn through the bottom comes back to the
        // start at (24, 56), closing the open mouth.
        mouth.arcTo(QRectF(24, 30, 52, 52), 0, -180);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#5b3a0a"));
        p.drawPath(mouth);
        p.setBrush(QColor("#f2576b"));
        p.drawEllipse(QRectF(38, 66, 24, 14));
    });
}

QPixmap heartEmoji()
{
    QPixmap canvas = transparentCanvas(EmojiSide);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QPainterPath heart;
    // The outline starts at the bottom tip and runs up the left side to the notch at (50, 28),
    // then down the right. The right half mirrors the left about x = 50 (8 and 92, 18 and 82), so
    // a change to one side needs its counterpart.
    heart.moveTo(50, 88);
    heart.cubicTo(8, 60, 2, 34, 18, 20);
    heart.cubicTo(32, 8, 46, 16, 50, 28);
    heart.cubicTo(54, 16, 68, 8, 82, 20);
    heart.cubicTo(98, 34, 92, 60, 50, 88);
    QLinearGradient fill(0, 10, 0, 90);
    fill.setColorAt(0, QColor("#ff6b7f"));
    fill.setColorAt(1, QColor("#d7263d"));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(heart);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(22, 26, 16, 11));
    return canvas;
}

QPixmap starEmoji()
{
    QPixmap canvas = transparentCanvas(EmojiSide);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips and odd ones the notches between them. The angle starts
        // straight up and advances 36 degrees a corner: i = 0 gives the tip (50, 7), i = 5 the
        // lower notch (50, 73). The centre sits at y = 53 because the two lower tips reach down
        // only to about 90.
        const double radius = i % 2 == 0 ? 46 : 20;
        const double angle = -Pi / 2 + i * Pi / 5;
        star << QPointF(50 + radius * std::cos(angle), 53 + radius * std::sin(angle));
    }
    p.setPen(QPen(QColor("#e08a00"), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor("#ffc21a"));
    p.drawPolygon(star);
    return canvas;
}

QPixmap checkEmoji()
{
    QPixmap canvas = transparentCanvas(EmojiSide);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#22b573"));
    p.drawRoundedRect(QRectF(6, 6, 88, 88), 22, 22);
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Three points joined by an open line; drawPolyline() does not connect the last back to the
    // first, which would turn the tick into a triangle.
    p.drawPolyline(QPolygonF() << QPointF(27, 52) << QPointF(43, 68) << QPointF(73, 34));
    return canvas;
}

// A party popper: a striped cone and a burst of confetti.
QPixmap partyEmoji()
{
    // Twice the shown side, 112 pixels, rather than the supersampled canvas of the small emoji.
    // The dense file therefore takes the drawing at its full size, and the plain one at half.
    QPixmap canvas(LargeEmojiSide * 2, LargeEmojiSide * 2);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QPainterPath cone;
    cone.moveTo(8, 94);
    cone.lineTo(34, 36);
    cone.lineTo(66, 68);
    cone.closeSubpath();
    QLinearGradient coneFill(10, 90, 50, 50);
    coneFill.setColorAt(0, QColor("#f59e0b"));
    coneFill.setColorAt(1, QColor("#fcd34d"));
    p.setPen(Qt::NoPen);
    p.setBrush(coneFill);
    p.drawPath(cone);
    // The stripes are drawn wider than the cone and rely on this clip to end at its edges. It has
    // to be lifted before the confetti, which lies outside the cone and would otherwise vanish.
    p.setClipPath(cone);
    p.setPen(QPen(QColor("#ef4444"), 6));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(0, 62 + i * 14), QPointF(60, 2 + i * 14 + 60));
    p.setClipping(false);
    const QColor confetti[] = {QColor("#3b82f6"), QColor("#ec4899"), QColor("#10b981"), QColor("#8b5cf6"),
                               QColor("#f97316"), QColor("#eab308")};
    const QPointF places[] = {QPointF(52, 14), QPointF(74, 26), QPointF(86, 48), QPointF(64, 40),
                              QPointF(40, 10), QPointF(88, 74), QPointF(76, 8), QPointF(56, 30)};
    int index = 0;
    for (const QPointF& at : places) {
        // There are eight places but six colours, so the pieces at index 6 and 7 take the first
        // two colours again.
        p.setBrush(confetti[index % 6]);
        // Saving and restoring around each piece keeps its shift and turn from adding to those of
        // the next one.
        p.save();
        p.translate(at);
        p.rotate(index * 37);
        if (index % 2 == 0)
            p.drawRoundedRect(QRectF(-5, -2.5, 10, 5), 1.5, 1.5);
        else
            p.drawEllipse(QRectF(-3.5, -3.5, 7, 7));
        p.restore();
        ++index;
    }
    p.setPen(QPen(QColor("#8b5cf6"), 3.5, Qt::SolidLine, Qt::RoundCap));
    // drawPath() would fill the area between a curve and its chord, so the streamers need the
    // brush switched off to stay thin lines.
    p.setBrush(Qt::NoBrush);
    QPainterPath streamer;
    streamer.moveTo(46, 44);
    streamer.cubicTo(50, 30, 62, 36, 60, 22);
    p.drawPath(streamer);
    p.setPen(QPen(QColor("#10b981"), 3.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath streamer2;
    streamer2.moveTo(58, 56);
    streamer2.cubicTo(72, 54, 68, 66, 84, 62);
    p.drawPath(streamer2);
    return canvas;
}

// A speech bubble with a tail at the lower left, filled semi-transparent.
void drawBubble(QPainter& p, const QRectF& body, const QColor& fill)
{
    QPainterPath bubble;
    bubble.addRoundedRect(body, 12, 12);
    QPainterPath tail;
    tail.moveTo(body.left() + 14, body.bottom() - 4);
    tail.lineTo(body.left() + 8, body.bottom() + 12);
    tail.lineTo(body.left() + 30, body.bottom() - 4);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Body and tail overlap by 4 units. Drawn one after the other, the semi-transparent fill would
    // be darker or lighter where they meet; united into one path, the overlap is painted once.
    p.drawPath(bubble.united(tail));
}

} // namespace

DemoAssets::DemoAssets()
{
    // Without a folder there is nowhere to write, so the object stays usable but empty: the path
    // getters return empty strings and isValid() is false.
    if (!folder.isValid()) {
        error = QStringLiteral("cannot create a temporary folder: %1").arg(folder.errorString());
        return;
    }
    // The initials are both the text drawn and the look-up key, so they have to match what callers
    // pass to avatar().
    writeAvatar(QStringLiteral("MO"), QColor("#f472b6"), QColor("#db2777"));
    writeAvatar(QStringLiteral("JB"), QColor("#60a5fa"), QColor("#2563eb"));
    writeAvatar(QStringLiteral("LW"), QColor("#34d399"), QColor("#059669"));
    writeAvatar(QStringLiteral("RB"), QColor("#a78bfa"), QColor("#7c3aed"));
    writeEmoji();
    writePicture();
}

bool DemoAssets::isValid() const
{
    // There is no separate flag. A later failure overwrites an earlier message, but no step clears
    // it, so one failed write is enough to make the whole set invalid.
    return error.isEmpty();
}

QString DemoAssets::errorString() const
{
    return error;
}

QString DemoAssets::avatar(const QString& initials) const
{
    // A key that was not saved yields an empty string rather than an error; the same holds for
    // emoji() and picture().
    return files.value(QStringLiteral("avatar-") + initials);
}

QString DemoAssets::emoji(const QString& name) const
{
    return files.value(QStringLiteral("emoji-") + name);
}

QString DemoAssets::picture() const
{
    return files.value(QStringLiteral("picture"));
}

QString DemoAssets::scratchFolder() const
{
    return folder.path();
}

bool DemoAssets::save(const QString& key, const QPixmap& pixmap)
{
    const QString path = folder.filePath(key + QStringLiteral(".png"));
    if (!pixmap.save(path, "PNG")) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // The path is recorded only once the file is on disk, so a look-up does not return the name of
    // a file that failed to be written.
    files.insert(key, path);
    return true;
}

void DemoAssets::writeAvatar(const QString& initials, const QColor& from, const QColor& to)
{
    QPixmap canvas(AvatarSide, AvatarSide);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, AvatarSide, AvatarSide);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    // The gradient covers the whole pixmap, which is why this canvas needs no transparent fill
    // first.
    p.fillRect(canvas.rect(), fill);
    QFont font = p.font();
    // Integer arithmetic: 96 * 2 / 5 is 38 pixels. Multiplying first matters, as 2 / 5 on its own
    // would be 0.
    font.setPixelSize(AvatarSide * 2 / 5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(canvas.rect(), Qt::AlignCenter, initials);
    // Painting is finished before the pixmap is read for saving.
    p.end();
    save(QStringLiteral("avatar-") + initials, canvas);
}

void DemoAssets::writeEmoji()
{
    saveEmoji(QStringLiteral("emoji-smile"), smileEmoji(), EmojiSide);
    saveEmoji(QStringLiteral("emoji-laugh"), laughEmoji(), EmojiSide);
    saveEmoji(QStringLiteral("emoji-heart"), heartEmoji(), EmojiSide);
    saveEmoji(QStringLiteral("emoji-star"), starEmoji(), EmojiSide);
    saveEmoji(QStringLiteral("emoji-check"), checkEmoji(), EmojiSide);
    saveEmoji(QStringLiteral("emoji-party"), partyEmoji(), LargeEmojiSide);
}

void DemoAssets::saveEmoji(const QString& key, const QPixmap& drawn, int side)
{
    if (!save(key, scaledDown(drawn, side)))
        return;
    // Beside it, named as Qt names such files, so the library finds it.
    const QString dense = folder.filePath(key + QStringLiteral("@%1x.png").arg(DenseFactor));
    // Scaled from the original drawing, not from the small file, so the detail is real: 40 pixels
    // out of 80 for a line emoji. This file gets no entry in `files`; callers are given just the
    // plain path.
    if (!scaledDown(drawn, side * DenseFactor).save(dense, "PNG"))
        error = QStringLiteral("cannot write %1").arg(dense);
}

void DemoAssets::writePicture()
{
    QPixmap canvas(PictureWidth, PictureHeight);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, PictureWidth, PictureHeight);
    sky.setColorAt(0, QColor("#4338ca"));
    sky.setColorAt(0.55, QColor("#2563eb"));
    sky.setColorAt(1, QColor("#06b6d4"));
    p.fillRect(canvas.rect(), sky);

    // A soft light centred at (240, 33.6) with a radius of 150. It fades to the same white at zero
    // opacity, so no edge shows where it ends.
    QRadialGradient glow(QPointF(PictureWidth * 0.8, PictureHeight * 0.2), PictureWidth * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(canvas.rect(), glow);

    drawBubble(p, QRectF(188, 22, 88, 34), QColor(255, 255, 255, 60));
    drawBubble(p, QRectF(214, 70, 66, 28), QColor(255, 255, 255, 95));
    drawBubble(p, QRectF(176, 110, 100, 34), QColor(255, 255, 255, 45));

    QFont title = p.font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 50, 200, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("lumbubble"));
    QFont subtitle = p.font();
    subtitle.setPixelSize(13);
    subtitle.setBold(false);
    p.setFont(subtitle);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(24, 94, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("2.4  \u00b7  chat that flows"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The radius of 11 is half the height of 22, which rounds the ends fully. The label below uses
    // the same rectangle to be centred on it.
    p.drawRoundedRect(QRectF(24, 124, 74, 22), 11, 11);
    QFont button = subtitle;
    button.setPixelSize(11);
    button.setBold(true);
    p.setFont(button);
    p.setPen(QColor("#2563eb"));
    p.drawText(QRectF(24, 124, 74, 22), Qt::AlignCenter, QStringLiteral("Get started"));
    p.end();
    save(QStringLiteral("picture"), canvas);
}

QPixmap DemoAssets::groupAvatar(int side) const
{
    QPixmap canvas(side * Supersample, side * Supersample);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QLinearGradient fill(0, 0, 100, 100);
    fill.setColorAt(0, QColor("#818cf8"));
    fill.setColorAt(1, QColor("#4f46e5"));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, 100, 100));
    // Three little people.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(20, 32, 16, 16));
    p.drawEllipse(QRectF(64, 32, 16, 16));
    // A span of 180 degrees from three o'clock keeps the upper half of the ellipse, cut flat
    // below: shoulders from y = 52 to 68.
    p.drawChord(QRectF(12, 52, 32, 32), 0, 180 * 16);
    p.drawChord(QRectF(56, 52, 32, 32), 0, 180 * 16);
    p.setBrush(Qt::white);
    // The middle figure comes last and opaque, so it covers the shoulders of the two faint ones
    // where they overlap.
    p.drawEllipse(QRectF(39, 26, 22, 22));
    p.drawChord(QRectF(28, 52, 44, 40), 0, 180 * 16);
    return canvas.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap DemoAssets::fileIcon(int side) const
{
    QPixmap canvas(side * Supersample, side * Supersample);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    QPainterPath page;
    page.moveTo(20, 6);
    page.lineTo(62, 6);
    // The slanted step from (62, 6) to (84, 28) cuts off the page's corner; the fold drawn later
    // fills in against this same edge.
    page.lineTo(84, 28);
    page.lineTo(84, 88);
    page.quadTo(84, 94, 78, 94);
    page.lineTo(20, 94);
    page.quadTo(14, 94, 14, 88);
    page.lineTo(14, 12);
    page.quadTo(14, 6, 20, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#ef4444"));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(62, 6);
    fold.lineTo(62, 22);
    fold.quadTo(62, 28, 68, 28);
    fold.lineTo(84, 28);
    fold.closeSubpath();
    p.setBrush(QColor("#fca5a5"));
    p.drawPath(fold);
    QFont font;
    // The painter is scaled, so this is in grid units: for a side of 40 the canvas is 160 pixels,
    // and 22 becomes about 35 there and about 9 in the finished icon.
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 50, 70, 30), Qt::AlignCenter, QStringLiteral("PDF"));
    return canvas.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap DemoAssets::callIcon(int side) const
{
    QPixmap canvas(side * Supersample, side * Supersample);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(canvas.width() / 100.0, canvas.height() / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#10b981"));
    p.drawEllipse(QRectF(0, 0, 100, 100));
    // A microphone: capsule, cradle and stand.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(39, 18, 22, 40), 11, 11);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    // From nine o'clock through the bottom to three o'clock: the lower half of the ellipse. Its
    // lowest point is (50, 68), where the stand begins, so the two must move together.
    p.drawArc(QRectF(29, 30, 42, 38), 180 * 16, 180 * 16);
    p.drawLine(QPointF(50, 68), QPointF(50, 80));
    p.drawLine(QPointF(40, 81), QPointF(60, 81));
    return canvas.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
