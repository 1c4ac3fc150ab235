/*
 * Supplies texts for copy tests and compares the resulting copies. The texts come from a fixture
 * file, from the Unicode break test files installed on the system and from a fixed list of awkward
 * pieces; cutAt() shortens a text at a place picked by a number. sameForms() first completes both
 * copies with the library's added formats, then compares them form by form and describes the first
 * difference.
 */
#include "CopyMaterial.h"

#include "LumBubbleCopyFormats.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>

#include <memory>

namespace lumtest {
namespace copymaterial {

namespace {
const char* const MessageStart = ":: ";
const QString FieldSeparator = QStringLiteral(" | ");
// Counted after MessageStart is taken off: in ":: a | b | c" field 1 is "b".
constexpr int HeaderField = 1;
const QString UnicodeDataDir = QStringLiteral("/usr/share/unicode/auxiliary/");
const char* const UnicodeDataFiles[] = {"WordBreakTest.txt", "LineBreakTest.txt", "GraphemeBreakTest.txt"};

// "\u{XXXX}" stands for U+XXXX in the fixture.
QString decodeEscapes(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("\\\\u\\{([0-9A-Fa-f]+)\\}"));
    QString decoded;
    int done = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        decoded += text.mid(done, m.capturedStart() - done);
        const uint codePoint = m.captured(1).toUInt(nullptr, 16);
        // fromUcs4() writes a code point above U+FFFF as a surrogate pair, which one QChar could
        // not hold.
        decoded += QString::fromUcs4(&codePoint, 1);
        done = m.capturedEnd();
    }
    decoded += text.mid(done);
    return decoded;
}

// The clipboard forms of a copy, as the history widget completes them.
QMimeData* completed(const QMimeData& copy)
{
    // A new object, so the copy passed in stays unchanged. The caller owns it.
    auto* mime = new QMimeData();
    for (const QString& format : copy.formats())
        mime->setData(format, copy.data(format));
    if (copy.hasText())
        mime->setText(copy.text());
    if (copy.hasHtml())
        mime->setHtml(copy.html());
    LumBubbleCopyFormats::addFormats(*mime);
    return mime;
}

// Empty when there is no picture, so two copies without one compare equal, while a picture against
// none differs.
QByteArray imageBytes(const QMimeData& mime)
{
    if (!mime.hasImage())
        return QByteArray();
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// A message's header field and its body become separate entries, the header first. A file that
// cannot be opened gives an empty list.
QStringList fixtureTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QStringList body;
    // Closes the body gathered so far. It runs at each message start and once more after the loop,
    // because nothing in the file marks the end of the last message.
    auto finish = [&]() {
        if (!body.isEmpty()) {
            QString text = decodeEscapes(body.join(QLatin1Char('\n')));
            // Only the brackets go, the text between them stays: "a[[b]]c" becomes "abc".
            text.remove(QStringLiteral("[[")).remove(QStringLiteral("]]"));
            texts.append(text);
        }
        body.clear();
    };
    // Lines before the first message start belong to no message and are passed over.
    bool inMessages = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(MessageStart))) {
            finish();
            inMessages = true;
            const QStringList fields = line.mid(int(qstrlen(MessageStart))).split(FieldSeparator);
            if (fields.size() > HeaderField)
                texts.append(decodeEscapes(fields.at(HeaderField)));
        } else if (inMessages && !line.isEmpty()) {
            // Empty lines do not get here, so the lines on either side of one are joined by a
            // single line break.
            body.append(line);
        }
    }
    finish();
    return texts;
}

QStringList unicodeDataTexts(int step)
{
    QStringList texts;
    for (const char* name : UnicodeDataFiles) {
        QFile file(UnicodeDataDir + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int index = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            const QString body = line.section(QLatin1Char('#'), 0, 0).trimmed();
            // The order matters: a blank or comment-only line ends the test before `index` is
            // raised, so only data lines count towards the step.
            if (body.isEmpty() || index++ % step != 0)
                continue;
            QString text;
            for (const QString& token : body.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // The break and no-break signs between the code points are not hexadecimal, so
                // they fail the conversion and are left out: "÷ 0061 × 0308 ÷" gives "a" followed
                // by U+0308.
                bool ok = false;
                const uint codePoint = token.toUInt(&ok, 16);
                if (ok)
                    text += QString::fromUcs4(&codePoint, 1);
            }
            texts.append(text);
        }
    }
    return texts;
}

// Line separators, control characters and lone surrogates stand beside markup and entity
// look-alikes. One literal is split before its last "e", since a hex escape takes in every hex
// digit that follows it.
QStringList specialPieces()
{
    return {
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QStringLiteral("\r\n"),
        QStringLiteral("\n\r"),
        QString(QChar(QChar::LineSeparator)),
        QString(QChar(QChar::ParagraphSeparator)),
        QString(QChar(0xFDD0)),
        QString(QChar(0xFDD1)),
        QString(QChar(QChar::ObjectReplacementCharacter)),
        QString(QChar(QChar::Nbsp)),
        QString(QChar(0xFEFF)),
        QString(QChar(0x200B)),
        QString(QChar(0x200D)),
        QString(QChar(u'\0')),
        QString(QChar(0x0001)),
        QString(QChar(0x001B)),
        QString(QChar(0x007F)),
        QString(QChar(0xD83D)),                  // a high surrogate alone
        QString(QChar(0xDE00)),                  // a low surrogate alone
        QString::fromUtf8("\xF0\x9F\x98\x80"),   // an emoji outside the BMP
        QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"), // joined by ZWJ
        QStringLiteral("\t"),
        QStringLiteral(" "),
        QStringLiteral("   "),
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("&"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("&amp;"),
        QStringLiteral("&#x41;"),
        QStringLiteral("&#65;"),
        QStringLiteral("&nbsp;"),
        QStringLiteral("style=\"color:red\""),
        QStringLiteral("STYLE=\"x\""),
        QStringLiteral("<img src=\"picture.png\">"),
        QStringLiteral("<IMG src=x>"),
        QStringLiteral("<p>"),
        QStringLiteral("</p></body></html>"),
        QStringLiteral("<br />"),
        QStringLiteral("-qt-paragraph-type:empty;"),
        QStringLiteral("word"),
        QStringLiteral("two words"),
        QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e"),
        QString::fromUtf8("\xC5\xBFtyle=\"x\""),  // long s: not an ASCII letter
    };
}

// The cut may fall at either end, so the result can be empty or the whole text. For "hello" and 13
// it is 13 % 6 = 1: "h" with keepStart, "ello" without. It counts UTF-16 units and can therefore
// part a surrogate pair.
QString cutAt(const QString& text, quint32 random, bool keepStart)
{
    if (text.isEmpty())
        return text;
    const int at = int(random % quint32(text.size() + 1));
    return keepStart ? text.left(at) : text.mid(at);
}

// `difference` is written only when the result is false; on success it keeps what it held.
bool sameForms(const QMimeData& actual, const QMimeData& expected, QString& difference)
{
    const std::unique_ptr<QMimeData> a(completed(actual));
    const std::unique_ptr<QMimeData> e(completed(expected));
    // The lists are compared in order, so the same formats in another order also count as a
    // difference.
    if (a->formats() != e->formats()) {
        difference = QStringLiteral("formats: ") + a->formats().join(QLatin1Char(','))
            + QStringLiteral(" instead of ") + e->formats().join(QLatin1Char(','));
        return false;
    }
    if (a->text() != e->text()) {
        difference = QStringLiteral("text/plain:\n") + a->text() + QStringLiteral("\ninstead of\n") + e->text();
        return false;
    }
    if (a->html() != e->html()) {
        difference = QStringLiteral("text/html:\n") + a->html() + QStringLiteral("\ninstead of\n") + e->html();
        return false;
    }
    // Both sides have the same formats by now, so one list serves for both. Comparing raw bytes
    // also covers the formats that text() and html() do not show.
    for (const QString& format : e->formats()) {
        if (a->data(format) != e->data(format)) {
            difference = format + QStringLiteral(":\n") + QString::fromUtf8(a->data(format))
                + QStringLiteral("\ninstead of\n") + QString::fromUtf8(e->data(format));
            return false;
        }
    }
    // Pictures are compared as PNG bytes, which takes in their content and not just whether there
    // is one.
    if (imageBytes(*a) != imageBytes(*e)) {
        difference = QStringLiteral("the picture differs");
        return false;
    }
    return true;
}

} // namespace copymaterial
} // namespace lumtest
