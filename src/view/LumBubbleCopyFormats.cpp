#include "LumBubbleCopyFormats.h"

#include "LumBubbleBlockImage.h"

#include <QImage>
#include <QMimeData>
#include <QRegExp>
#include <QVariant>

namespace {
// Built once and kept: the patterns are fixed, and only the GUI thread
// copies, so sharing their match state is safe.
QRegExp& styleAttribute()
{
    static QRegExp re(QStringLiteral("style=\"[^><\"]*\""), Qt::CaseInsensitive, QRegExp::RegExp);
    return re;
}

QRegExp& imageTag()
{
    static QRegExp re(QStringLiteral("<img[^>]? src=[^>]*>"), Qt::CaseInsensitive, QRegExp::RegExp);
    return re;
}

QRegExp& quotedText()
{
    static QRegExp re(QStringLiteral("\".*\""), Qt::CaseInsensitive, QRegExp::RegExp);
    return re;
}

// The value of an ASCII digit of a character reference, -1 for anything else.
int digitOf(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return 10 + (u - u'a');
    if (hex && u >= u'A' && u <= u'F')
        return 10 + (u - u'A');
    return -1;
}
} // namespace

const QString& LumBubbleCopyFormats::editorFormat()
{
    static const QString format = QStringLiteral("application/lum.text-messageedit");
    return format;
}

QString LumBubbleCopyFormats::withoutStyles(const QString& html)
{
    QString cleaned = html;
    cleaned.replace(styleAttribute(), QString());
    return cleaned;
}

bool LumBubbleCopyFormats::firstImageName(const QString& html, QString& fileName)
{
    QRegExp& tag = imageTag();
    if (tag.indexIn(html, 0) < 0)
        return false;
    const QString matchedTag = tag.cap(0);
    QRegExp& quoted = quotedText();
    if (quoted.indexIn(matchedTag, 0) < 0)
        return false;
    QString quotedName = quoted.cap(0);
    quotedName.replace(QStringLiteral("\""), QString(), Qt::CaseSensitive);
    // The export escapes the name as attribute text.
    fileName = withoutEntities(quotedName);
    return true;
}

QString LumBubbleCopyFormats::withoutEntities(const QString& text)
{
    QString decoded;
    decoded.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int semicolon = text.at(i) == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        uint codePoint = 0;
        if (semicolon > 0 && entityCodePoint(QStringView(text).mid(i + 1, semicolon - i - 1), codePoint)) {
            decoded += QString::fromUcs4(&codePoint, 1);
            i = semicolon + 1;
        } else {
            decoded += text.at(i);
            ++i;
        }
    }
    return decoded;
}

bool LumBubbleCopyFormats::entityCodePoint(QStringView name, uint& codePoint)
{
    static const struct {
        const char* name;
        char character;
    } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : named) {
        if (name == QLatin1String(entity.name)) {
            codePoint = uint(entity.character);
            return true;
        }
    }
    if (name.size() < 2 || name.at(0) != QLatin1Char('#'))
        return false;
    const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
    const QStringView digits = name.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return false;
    const uint base = hex ? 16 : 10;
    uint value = 0;
    for (const QChar c : digits) {
        const int digit = digitOf(c, hex);
        if (digit < 0)
            return false;
        value = value * base + uint(digit);
        // Past the last code point already: no need to read on (nor to overflow).
        if (value > LastCodePoint)
            return false;
    }
    // Nothing that names no character: no NUL, no lone surrogate.
    if (value == 0 || QChar::isSurrogate(value))
        return false;
    codePoint = value;
    return true;
}

void LumBubbleCopyFormats::addFormats(QMimeData& mime)
{
    if (!mime.hasHtml())
        return;
    const QString cleaned = withoutStyles(mime.html());
    mime.setData(editorFormat(), cleaned.toUtf8());

    // A picture that cannot be read is not offered at all: a null image would
    // tell the paste that there is one.
    QString fileName;
    if (!firstImageName(cleaned, fileName) || fileName.isEmpty())
        return;
    const QImage image = LumBubbleBlockImage::load(fileName);
    if (!image.isNull())
        mime.setImageData(QVariant(image));
}
