// Unicode's own segmentation test files (Debian's unicode-data, installed by
// scripts/setup) as messages: every line of WordBreakTest, LineBreakTest and
// GraphemeBreakTest, laid out at several widths, must be selected whole by a
// drag over the message, never have a grapheme cluster cut by a line break,
// and give, for a double click on each of its words, that word. Copied from a
// history widget, its plain text is the text as sent.
//
// The files may be of a newer Unicode version than Qt's own data, and the
// library segments text with Qt's. So the clusters and words expected here are
// those of QTextBoundaryFinder, not the breaks marked in the files; the files
// provide the text. How often Qt and a file disagree is only reported.

#include "MouseEvents.h"
#include "ILumBubbleBlock.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleTextBlock.h"
#include "LumBubbleTextPiece.h"
#include "MessageTestStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace ms = lumtest::messagestyle;

namespace {

const QString UnicodeDataDir = QStringLiteral("/usr/share/unicode/auxiliary/");

// One test line: the text and the boundaries the file marks.
struct Case {
    int lineNumber;
    QString text;
    std::vector<int> breaks; // UTF-16 positions with "÷", 0 and the end included
};

// The files' format: "÷ 0061 × 0308 ÷ 0020 ÷ # comment".
std::vector<Case> readCases(const QString& fileName)
{
    std::vector<Case> cases;
    QFile file(UnicodeDataDir + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine());
        const QString body = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (body.isEmpty())
            continue;
        Case c;
        c.lineNumber = lineNumber;
        for (const QString& token : body.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QStringLiteral("\u00F7")) {
                c.breaks.push_back(c.text.length());
            } else if (token != QStringLiteral("\u00D7")) {
                const uint codePoint = token.toUInt(nullptr, 16);
                c.text += QString::fromUcs4(&codePoint, 1);
            }
        }
        cases.push_back(c);
    }
    return cases;
}

std::vector<int> boundaries(QTextBoundaryFinder::BoundaryType type, const QString& text)
{
    std::vector<int> result;
    QTextBoundaryFinder finder(type, text);
    for (int p = 0; p >= 0; p = finder.toNextBoundary())
        result.push_back(p);
    return result;
}

// A message built as the history builds it from the text: text blocks split
// at carriage returns, line feeds and vertical tabs, line breaks between them.
struct Message {
    LumBubbleInfo info;
    std::unique_ptr<LumBubbleMessage> item;
    std::vector<std::shared_ptr<ILumBubbleBlock>> blocks;
    std::map<const ILumBubbleBlock*, QString> texts;

    Message(const QString& text, int textScale)
    {
        info.hideAvatar = true;
        item.reset(new LumBubbleMessage(&info, textScale));
        const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\r\n\v]")));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                add(LumBubbleNewLineBlock::create(), QString());
            add(LumBubbleTextBlock::create(parts.at(i), item->textColor()), parts.at(i));
        }
    }

    void add(std::shared_ptr<ILumBubbleBlock> block, const QString& text)
    {
        item->addBlock(block);
        blocks.push_back(block);
        texts[block.get()] = text;
    }

    // What the blocks hold as selected, in order.
    QString selected() const
    {
        QString s;
        for (const auto& block : blocks)
            s += block->selectedText();
        return s;
    }

    // The item point of a content point.
    QPoint itemPoint(const QPointF& content) const
    {
        return QPoint(int(content.x()), int(content.y())) - item->contentPoint(0, 0);
    }
};

// The text of a message as its blocks give it back: each separator a break.
QString asCopied(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("[\r\n\v]")), QStringLiteral("\n"));
}

QString show(const QString& text)
{
    QString s;
    for (uint c : text.toUcs4())
        s += QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ');
    return s.trimmed();
}

// The part of the word [start, end) around position that a double click
// takes: between underscores (connector punctuation), without white space at
// its ends.
QString clickedPart(const QString& text, int start, int end, int position)
{
    const QVector<uint> all = text.mid(start, end - start).toUcs4();
    std::vector<int> offsets; // UTF-16 offset of each code point
    int o = start;
    for (uint c : all) {
        offsets.push_back(o);
        o += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    offsets.push_back(end);
    int at = 0;
    while (at + 1 < int(offsets.size()) && offsets[size_t(at)] < position)
        ++at;
    int first = at;
    while (first > 0 && QChar::category(all[first - 1]) != QChar::Punctuation_Connector)
        --first;
    int last = at;
    while (last < all.size() && QChar::category(all[last]) != QChar::Punctuation_Connector)
        ++last;
    while (last > first && QChar::isSpace(all[last - 1]))
        --last;
    while (first < last && QChar::isSpace(all[first]))
        ++first;
    return text.mid(offsets[size_t(first)], offsets[size_t(last)] - offsets[size_t(first)]);
}

struct Width {
    const char* name;
    int width;
    int textScale;
};

// Narrow enough to break every few characters, every character (the glyphs
// wider than the line at the large scale), and wide enough for none.
const Width widths[] = {
    {"narrowest", 60, 100},
    {"narrow", 80, 100},
    {"wide", 500, 100},
    {"narrowest, large text", 60, 250},
};

const char* const files[] = {"WordBreakTest.txt", "LineBreakTest.txt", "GraphemeBreakTest.txt"};

constexpr int MaxReported = 8;

const QString CopyHeader = QStringLiteral("Ann:");

} // namespace

class TestUnicodeFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void files_data();
    void files();
    void clipboard_data();
    void clipboard();

private:
    QTemporaryDir images;
};

void TestUnicodeFiles::initTestCase()
{
    QVERIFY(images.isValid());
    ms::apply(images.path());
    for (const char* name : ::files) {
        const std::vector<Case> cases = readCases(QLatin1String(name));
        QVERIFY2(!cases.empty(), qPrintable(UnicodeDataDir + QLatin1String(name)
                                            + QStringLiteral(" missing: scripts/setup installs unicode-data")));
        const QTextBoundaryFinder::BoundaryType type = QLatin1String(name).startsWith(QLatin1String("Word"))
            ? QTextBoundaryFinder::Word
            : QLatin1String(name).startsWith(QLatin1String("Line")) ? QTextBoundaryFinder::Line
                                                                    : QTextBoundaryFinder::Grapheme;
        int differ = 0;
        for (const Case& c : cases) {
            std::vector<int> qt = boundaries(type, c.text);
            if (type == QTextBoundaryFinder::Line && !qt.empty() && qt.front() == 0)
                qt.erase(qt.begin()); // the file marks no break before the text
            if (qt != c.breaks)
                ++differ;
        }
        qInfo("%s: Qt's segmentation (QChar::UnicodeVersion %d) differs from the file on %d of %d lines", name,
              int(QChar::currentUnicodeVersion()), differ, int(cases.size()));
    }
}

void TestUnicodeFiles::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("textScale");
    for (const char* name : ::files) {
        for (const Width& w : widths)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(w.name))))
                << QString::fromLatin1(name) << w.width << w.textScale;
    }
}

void TestUnicodeFiles::files()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, textScale);

    const std::vector<Case> cases = readCases(file);
    QVERIFY(!cases.empty());

    QStringList dragFaults;
    QStringList clusterFaults;
    QStringList wordFaults;
    int words = 0;
    int clicked = 0;
    int brokenLines = 0;
    for (const Case& c : cases) {
        Message m(c.text, textScale);
        LumBubbleMessage& message = *m.item;
        message.layout(width);
        const QString where = QStringLiteral("line %1 [%2]").arg(c.lineNumber).arg(show(c.text));

        // A drag from above the message to below it.
        std::vector<QRect> rects;
        message.clearSelection();
        message.select(QPoint(0, -5), QPoint(0, message.height() + 5), rects);
        if (m.selected() != asCopied(c.text))
            dragFaults << where + QStringLiteral(": selected [%1]").arg(show(m.selected()));

        // Line breaks fall between grapheme clusters.
        for (const LumBubbleLine* line : message.lineList()) {
            for (const auto& piece : line->pieceList()) {
                const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get());
                if (!text)
                    continue;
                const QString& blockText = m.texts.at(text->block().lock().get());
                QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, blockText);
                const QTextLine& textLine = text->textLine();
                for (int edge : {textLine.textStart(), textLine.textStart() + textLine.textLength()}) {
                    if (edge == 0 || edge == blockText.length())
                        continue;
                    clusters.setPosition(edge);
                    if (!clusters.isAtBoundary())
                        clusterFaults << where + QStringLiteral(": a line ends at %1").arg(edge);
                }
                if (textLine.textStart() > 0)
                    ++brokenLines;
            }
        }

        // A double click on the first cluster of every word.
        for (const LumBubbleLine* line : message.lineList()) {
            for (const auto& piece : line->pieceList()) {
                const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get());
                if (!text)
                    continue;
                const QString& blockText = m.texts.at(text->block().lock().get());
                const QTextLine& textLine = text->textLine();
                const int lineEnd = textLine.textStart() + textLine.textLength();
                QTextBoundaryFinder finder(QTextBoundaryFinder::Word, blockText);
                const std::vector<int> bounds = boundaries(QTextBoundaryFinder::Word, blockText);
                for (size_t i = 0; i + 1 < bounds.size(); ++i) {
                    const int start = bounds[i];
                    const int end = bounds[i + 1];
                    finder.setPosition(start);
                    if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || start < textLine.textStart()
                        || start >= lineEnd)
                        continue;
                    ++words;
                    int leading = start;
                    int trailing = start;
                    const qreal x1 = textLine.cursorToX(&leading, QTextLine::Leading);
                    const qreal x2 = textLine.cursorToX(&trailing, QTextLine::Trailing);
                    const qreal y = textLine.naturalTextRect().center().y();
                    // The piece turns the point into the nearest cursor
                    // position; only clicks that land inside the word count.
                    int position = -1;
                    QPoint point;
                    for (const qreal x : {(x1 + x2) / 2, x1}) {
                        point = m.itemPoint(QPointF(x, y));
                        const QPoint content = message.contentPoint(point);
                        const int p = textLine.xToCursor(content.x(), QTextLine::CursorBetweenCharacters);
                        // A column that two pieces of one block share (the
                        // next one starts at the previous one's width, cut
                        // to whole pixels) gives the double click to both.
                        const auto& pieces = line->pieceList();
                        const auto hits = std::count_if(pieces.begin(), pieces.end(), [&content](const auto& other) {
                            return other->contains(content);
                        });
                        if (p >= start && p < end && text->contains(content) && hits == 1) {
                            position = p;
                            break;
                        }
                    }
                    if (position < 0)
                        continue;
                    ++clicked;
                    message.clearSelection();
                    message.selectWordAt(point.x(), point.y());
                    const QString expected = clickedPart(blockText, start, end, position);
                    if (m.selected() != expected)
                        wordFaults << where + QStringLiteral(": at %1 expected [%2], selected [%3]")
                                                  .arg(position)
                                                  .arg(show(expected), show(m.selected()));
                }
            }
        }
    }

    const auto report = [](const QStringList& faults) {
        return QStringLiteral("%1 faults, first: %2").arg(faults.size()).arg(faults.mid(0, MaxReported).join("; "));
    };
    QVERIFY2(dragFaults.isEmpty(), qPrintable(report(dragFaults)));
    QVERIFY2(clusterFaults.isEmpty(), qPrintable(report(clusterFaults)));
    QVERIFY2(wordFaults.isEmpty(), qPrintable(report(wordFaults)));
    // The widths do what they are for: narrow ones break lines, and most
    // words can be clicked on.
    if (width < ms::maxWidth)
        QVERIFY(brokenLines > 0);
    if (file.startsWith(QLatin1String("Word")))
        QVERIFY(clicked > words / 2);
}

void TestUnicodeFiles::clipboard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    for (const char* name : ::files) {
        for (const int width : {100, 500})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 px").arg(QLatin1String(name)).arg(width)))
                << QString::fromLatin1(name) << width;
    }
}

// Every line as a message of its own in one widget: a drag from above it to
// below it copies the header and the text, character for character.
void TestUnicodeFiles::clipboard()
{
    QFETCH(QString, file);
    QFETCH(int, width);

    const std::vector<Case> cases = readCases(file);
    QVERIFY(!cases.empty());
    LumBubbleHistoryWidget widget;
    QStringList faults;
    for (const Case& c : cases) {
        widget.clearMessages();
        LumBubbleInfo info;
        info.copyHeader = CopyHeader;
        widget.beginMessage(&info);
        widget.insertTextBlock(c.text, false);
        widget.endMessage(QString(), true);
        const int height = widget.resizeHistory(QSize(width, 200));
        widget.resize(width, height);
        const QPoint from(5, 1);
        const QPoint to(width - 5, height - 2);
        lumtest::dragWithLeftButton(&widget, from, to);
        widget.copySelected();
        const QString copied = QGuiApplication::clipboard()->text();
        const QString expected = CopyHeader + QLatin1Char('\n') + asCopied(c.text);
        if (copied != expected)
            faults << QStringLiteral("line %1 [%2]: copied [%3]").arg(c.lineNumber).arg(show(c.text), show(copied));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, first: %2")
                                              .arg(faults.size())
                                              .arg(faults.mid(0, MaxReported).join(QStringLiteral("; ")))));
}

QTEST_MAIN(TestUnicodeFiles)
#include "tst_unicode_files.moc"
