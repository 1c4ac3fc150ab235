// Readability of the reference host's built-in themes: every text the
// history draws reaches a WCAG 2 contrast ratio of at least 4.5:1 against
// what lies under it, and the keyboard's focus frame one of at least 3:1
// (WCAG 2's threshold for what is not text). The colours come from the theme itself; what lies
// under a text is the centre pixel of its background image, over the
// history's background (the colour of the view's style sheet). Events and
// hints paint their translucent background over their text, so there the
// veil lies over both.

#include "LumHostStyle.h"
#include "LumUiBase.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

namespace {

// WCAG 2's threshold for normal text.
constexpr double MinimumContrast = 4.5;
// And for the parts of the interface that are not text.
constexpr double MinimumFrameContrast = 3.0;
// The relative luminance formula's constants.
constexpr double LinearThreshold = 0.04045;
constexpr double LinearSlope = 12.92;
constexpr double GammaOffset = 0.055;
constexpr double GammaScale = 1.055;
constexpr double Gamma = 2.4;
constexpr double RedWeight = 0.2126;
constexpr double GreenWeight = 0.7152;
constexpr double BlueWeight = 0.0722;
constexpr double FlareOffset = 0.05;

QString styleText(const char* key)
{
    return QString::fromUtf8(getStyleString(key).c_str());
}

QColor styleColour(const char* key)
{
    return QColor(styleText(key));
}

// The history's background: the first colour the view's style sheet gives.
QColor historyBackground()
{
    static const QRegularExpression colour(QStringLiteral("background-color\\s*:\\s*([^;}\\s]+)"));
    const QRegularExpressionMatch m = colour.match(styleText("msg_bubble_bg_style"));
    return m.hasMatch() ? QColor(m.captured(1)) : QColor();
}

// `top` painted over `under` (source over), as an opaque colour.
QColor over(const QColor& top, const QColor& under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// The centre pixel of the image a key names; invalid when it does not load.
QColor imageCentre(const char* key)
{
    const QImage image(styleText(key));
    if (image.isNull())
        return QColor();
    return QColor::fromRgba(image.convertToFormat(QImage::Format_ARGB32).pixel(image.width() / 2, image.height() / 2));
}

double channel(double c)
{
    return c <= LinearThreshold ? c / LinearSlope : std::pow((c + GammaOffset) / GammaScale, Gamma);
}

double luminance(const QColor& c)
{
    return RedWeight * channel(c.redF()) + GreenWeight * channel(c.greenF()) + BlueWeight * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + FlareOffset) / (std::min(la, lb) + FlareOffset);
}

// How a text meets what lies under it.
enum class Ground {
    History, // straight on the history's background
    Image,   // on an image drawn under the text
    Veil,    // under an image drawn over the text
};

struct Pair {
    const char* name;
    const char* textKey;
    Ground ground;
    const char* imageKey;
};

const Pair Pairs[] = {
    {"own message text", "msg_bubble_self_font_color", Ground::Image, "msg_bubble_bg_self"},
    {"own message link", "color_light_blue", Ground::Image, "msg_bubble_bg_self"},
    {"other message text", "msg_bubble_other_font_color", Ground::Image, "msg_bubble_bg_other"},
    {"other message link", "color_link_blue", Ground::Image, "msg_bubble_bg_other"},
    {"sender name", "msg_bubble_name_font_color", Ground::History, nullptr},
    {"time under a control", "msg_bubble_time_font_color", Ground::History, nullptr},
    {"event", "msg_bubble_event_font_color", Ground::Veil, "msg_bubble_event_bg"},
    {"hint", "msg_bubble_hint_font_color", Ground::Veil, "msg_bubble_hint_bg"},
    {"system information text", "msg_bubble_system_info_font_color", Ground::Image, "msg_bubble_system_info_bg"},
    {"system information link", "color_link_blue", Ground::Image, "msg_bubble_system_info_bg"},
};

// What lies under the focus frame: the history's background around an
// entry's band and an avatar, a bubble or a box around a link.
struct FrameGround {
    const char* name;
    const char* imageKey; // null: the history's background
};

const FrameGround FrameGrounds[] = {
    {"around an entry or an avatar", nullptr},
    {"around a link in an own message", "msg_bubble_bg_self"},
    {"around a link in another's message", "msg_bubble_bg_other"},
    {"around a link in system information", "msg_bubble_system_info_bg"},
};

} // namespace

class tst_ThemeContrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void textIsReadable_data();
    void textIsReadable();
    void focusFrameStandsOut_data();
    void focusFrameStandsOut();
};

void tst_ThemeContrast::cleanup()
{
    lumhost::resetStyleTheme();
}

void tst_ThemeContrast::textIsReadable_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("pair");
    for (const char* theme : {"light", "dark"}) {
        for (int i = 0; i < int(std::size(Pairs)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(theme, Pairs[i].name))) << theme << i;
    }
}

void tst_ThemeContrast::textIsReadable()
{
    QFETCH(QString, theme);
    QFETCH(int, pair);
    QVERIFY(lumhost::loadBuiltinTheme(theme));
    const Pair& p = Pairs[pair];

    const QColor history = historyBackground();
    QVERIFY2(history.isValid(), "the view's style sheet names no background colour");
    const QColor text = styleColour(p.textKey);
    QVERIFY(text.isValid());
    QColor fore = text;
    QColor back = history;
    if (p.imageKey) {
        const QColor centre = imageCentre(p.imageKey);
        QVERIFY2(centre.isValid(), p.imageKey);
        back = over(centre, history);
        if (p.ground == Ground::Veil)
            fore = over(centre, over(text, history));
    }

    const double ratio = contrast(fore, back);
    QVERIFY2(ratio >= MinimumContrast, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                       .arg(fore.name(), back.name())
                                                       .arg(ratio, 0, 'f', 2)));
}

void tst_ThemeContrast::focusFrameStandsOut_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("ground");
    for (const char* theme : {"light", "dark"}) {
        for (int i = 0; i < int(std::size(FrameGrounds)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1: frame %2").arg(theme, FrameGrounds[i].name))) << theme << i;
    }
}

void tst_ThemeContrast::focusFrameStandsOut()
{
    QFETCH(QString, theme);
    QFETCH(int, ground);
    QVERIFY(lumhost::loadBuiltinTheme(theme));
    const FrameGround& g = FrameGrounds[ground];

    const QColor history = historyBackground();
    QVERIFY2(history.isValid(), "the view's style sheet names no background colour");
    const QColor frame = styleColour("msg_bubble_focus_color");
    QVERIFY2(frame.isValid(), "the theme sets no msg_bubble_focus_color");
    QColor back = history;
    if (g.imageKey) {
        const QColor centre = imageCentre(g.imageKey);
        QVERIFY2(centre.isValid(), g.imageKey);
        back = over(centre, history);
    }
    // The frame itself may be translucent.
    const QColor fore = over(frame, back);
    const double ratio = contrast(fore, back);
    QVERIFY2(ratio >= MinimumFrameContrast, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                            .arg(fore.name(), back.name())
                                                            .arg(ratio, 0, 'f', 2)));
}

QTEST_MAIN(tst_ThemeContrast)
#include "tst_themecontrast.moc"
