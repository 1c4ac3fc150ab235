// Text lines keep the glyphs their layout shaped and paint those instead of
// shaping the text again: the pixels must be the ones the line itself draws,
// whatever the script, and text the kept glyphs cannot draw exactly is left
// to the line.

#include "LumBubbleGlyphs.h"
#include "LumBubbleLine.h"
#include "LumBubbleTextBlock.h"

#include "TestLayout.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QtTest>

#include <vector>

using lumtest::TestLayout;

namespace {

// Neither black nor white: a painter's default pen is black, so text drawn without this colour
// differs from the expected image instead of matching by chance.
const QColor Ink(0x20, 0x30, 0xc0);
const QSize Canvas(420, 260);

QFont testFont(int pixelSize, bool underline = false)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

// A layout broken into lines the way text blocks break theirs, with each
// line's glyphs taken before the layout lets go of its shaping, and the lines
// then moved to uneven places.
struct BrokenText {
    QTextLayout layout;
    std::vector<LumBubbleGlyphs> glyphs;

    BrokenText(const QString& text, const QFont& font, int width)
        : layout(text)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setFont(font);
        layout.setTextOption(option);
        layout.beginLayout();
        // The width has to be set before the next createLine(), since the next line starts at the
        // text this one could not hold. The loop ends on the invalid line returned once the text
        // is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        for (int i = 0; i < layout.lineCount(); ++i)
            glyphs.push_back(LumBubbleGlyphs::take(layout.lineAt(i)));
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i)
            layout.lineAt(i).setPosition(QPointF(5 + 3 * i, 4 + 23 * i));
    }
};

QImage canvas()
{
    QImage image(Canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

// The first test compares kept glyphs directly with the lines they were taken from; the second
// goes through a text block and the pieces it builds.
class tst_Glyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptGlyphsDrawAsTheLine_data();
    void keptGlyphsDrawAsTheLine();
    void textPiecesDrawAsTheirLines_data();
    void textPiecesDrawAsTheirLines();
};

void tst_Glyphs::keptGlyphsDrawAsTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("underline");
    // Rows write 1.0 and not 1, because Qt Test checks each streamed value against the column's
    // type and an int would not match.
    QTest::addColumn<qreal>("scale");
    // 1: every line keeps glyphs, 0: none does, -1: either (the text's
    // shaping decides).
    QTest::addColumn<int>("kept");

    const QString latin = QStringLiteral("Ordinary words of some length such as extraordinarily and "
                                         "counterrevolutionaries, with punctuation; and a fi ligature.");
    QTest::newRow("latin, wrapped") << latin << 14 << false << 1.0 << 1;
    QTest::newRow("latin, large") << latin << 23 << false << 1.0 << 1;
    QTest::newRow("latin, painter scaled") << latin << 14 << false << 1.5 << 1;
    // Here every line falls back to drawing itself, so the images agree anyway and the count of
    // keeping lines is the real check.
    QTest::newRow("underlined") << latin << 14 << true << 1.0 << 0;
    QTest::newRow("right to left inside left to right")
        << QString::fromUtf8("before \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and \u0645\u0631\u062d\u0628\u0627 after")
        << 15 << false << 1.0 << 1;
    QTest::newRow("fallback fonts") << QString::fromUtf8("mixed \u4f60\u597d\u4e16\u754c and \u0928\u092e\u0938\u094d\u0924\u0947 scripts")
                                    << 15 << false << 1.0 << -1;
    QTest::newRow("combining marks") << QString::fromUtf8("e\u0301 a\u0308\u0323 o\u0302\u0301 n\u0303 stacked")
                                     << 16 << false << 1.0 << -1;
    QTest::newRow("surrogate pairs") << QString::fromUtf8("smile \U0001F600 and \U0001D400\U0001D401 math")
                                     << 15 << false << 1.0 << -1;
    // Without a space to break at, the wrap mode splits the word itself, so lines begin and end
    // inside it.
    QTest::newRow("one word wider than the line") << QString(300, QLatin1Char('w')) << 14 << false << 1.0 << 1;
    QTest::newRow("spaces only") << QStringLiteral("          ") << 14 << false << 1.0 << -1;
    QTest::newRow("tab") << QStringLiteral("a\tb\tc") << 14 << false << 1.0 << -1;
}

void tst_Glyphs::keptGlyphsDrawAsTheLine()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, underline);
    QFETCH(qreal, scale);
    QFETCH(int, kept);

    // The width is in layout units: with the painter scaled by 1.5, the 180 cover 270 pixels,
    // while the text is still shaped at its own pixel size.
    BrokenText broken(text, testFont(pixelSize, underline), 180);
    QVERIFY(broken.layout.lineCount() > 0);
    int keeping = 0;
    for (const LumBubbleGlyphs& g : broken.glyphs)
        keeping += g.isEmpty() ? 0 : 1;
    // For -1 the count is left unchecked and only the pixels decide.
    if (kept == 1)
        QCOMPARE(keeping, broken.layout.lineCount());
    else if (kept == 0)
        QCOMPARE(keeping, 0);

    QImage byLine = canvas();
    QImage byGlyphs = canvas();
    {
        // The inner scope ends the painter before the image is compared.
        QPainter p(&byLine);
        p.scale(scale, scale);
        p.setPen(Ink);
        // QTextLine::draw() adds the line's own position to the point given, hence the zero
        // offset.
        for (int i = 0; i < broken.layout.lineCount(); ++i)
            broken.layout.lineAt(i).draw(&p, QPointF(0, 0));
    }
    {
        QPainter p(&byGlyphs);
        p.scale(scale, scale);
        p.setPen(Ink);
        for (int i = 0; i < broken.layout.lineCount(); ++i) {
            const QTextLine line = broken.layout.lineAt(i);
            if (broken.glyphs[size_t(i)].isEmpty())
                line.draw(&p, QPointF(0, 0));
            else
                broken.glyphs[size_t(i)].draw(&p, line.position());
        }
    }
    // Two blank images would compare equal, so something must have been painted. Text of spaces
    // only is exempt, as it leaves no ink.
    if (!text.trimmed().isEmpty())
        QVERIFY(byLine != canvas());
    QCOMPARE(byGlyphs, byLine);
}

void tst_Glyphs::textPiecesDrawAsTheirLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    const QString text = QStringLiteral("A message long enough to wrap over a few lines, counterrevolutionaries.");
    QTest::newRow("wrapped") << text << 150;
    QTest::newRow("one line") << text << 2000;
    // To fit in 200, the 40 letters could be at most 5 pixels wide each, so at 14 pixels the
    // second word is too long for any line.
    QTest::newRow("first word moved whole") << QStringLiteral("tiny ") + QString(40, QLatin1Char('m')) << 200;
}

// Through a text block: the pieces it builds paint what the text lines of
// its layout paint at the places the pieces gave them.
void tst_Glyphs::textPiecesDrawAsTheirLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);

    const std::shared_ptr<ILumBubbleBlock> block = LumBubbleTextBlock::create(text, Ink);
    block->setFont(testFont(14));
    TestLayout layout;
    layout.build({block}, width);
    // Only the front layout is drawn for comparison below, so text spread over a second one would
    // be missed.
    QCOMPARE(int(layout.textLayouts.size()), 1);

    QImage byPieces = canvas();
    {
        QPainter p(&byPieces);
        // No pen is set on this painter: the pieces have to bring the block's colour themselves,
        // while the bare lines below need it as the pen.
        for (LumBubbleLine* line : layout.lines)
            line->paint(&p);
    }
    QImage byLines = canvas();
    {
        QPainter p(&byLines);
        p.setPen(Ink);
        const QTextLayout* textLayout = layout.textLayouts.front();
        for (int i = 0; i < textLayout->lineCount(); ++i)
            textLayout->lineAt(i).draw(&p, QPointF(0, 0));
    }
    QVERIFY(byLines != canvas());
    QCOMPARE(byPieces, byLines);
}

QTEST_MAIN(tst_Glyphs)
#include "tst_glyphs.moc"
