#include "LumBubbleCopyFormats.h"

#include "LumBubbleBlockImage.h"

#include <QImage>
#include <QMimeData>
#include <QVariant>

namespace {
// The attribute and the tag that the editor format and the picture look for.
// Their letters match in either case (ASCII only); everything else exactly.
const QLatin1String StyleName("style");
const QLatin1String ImageTagStart("<img");
const QLatin1String SourceName(" src=");
constexpr char16_t Quote = u'"';
constexpr char16_t TagOpen = u'<';
constexpr char16_t TagClose = u'>';
constexpr char16_t Equals = u'=';

char16_t asciiLower(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u - u'A' + u'a') : u;
}

// `text` holds `word` (lower case) at `at`, its letters in either case.
bool holdsAt(QStringView text, int at, QLatin1String word)
{
    if (at < 0 || at + word.size() > text.size())
        return false;
    for (int k = 0; k < word.size(); ++k) {
        if (asciiLower(text.at(at + k).unicode()) != char16_t(word.at(k).unicode()))
            return false;
    }
    return true;
}

// The length of a style attribute (style="…", no quote or angle bracket
// inside) whose opening quote is at `quote`; 0 when there is none.
int styleAttributeAt(QStringView text, int quote)
{
    const int start = quote - StyleName.size() - 1;
    if (start < 0 || text.at(quote - 1).unicode() != Equals || !holdsAt(text, start, StyleName))
        return 0;
    for (int k = quote + 1; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        if (u == Quote)
            return k + 1 - start;
        if (u == TagOpen || u == TagClose)
            return 0;
    }
    return 0;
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
    const QStringView text(html);
    QString cleaned;
    cleaned.reserve(html.size());
    int done = 0;
    // Every attribute has an opening quote six characters in.
    int quote = text.indexOf(QChar(Quote), StyleName.size() + 1);
    while (quote >= 0) {
        const int length = styleAttributeAt(text, quote);
        if (length > 0) {
            const int start = quote - StyleName.size() - 1;
            cleaned += text.mid(done, start - done);
            done = start + length;
            quote = text.indexOf(QChar(Quote), done + StyleName.size() + 1);
        } else {
            quote = text.indexOf(QChar(Quote), quote + 1);
        }
    }
    if (done == 0)
        return html;
    cleaned += text.mid(done);
    return cleaned;
}

bool LumBubbleCopyFormats::firstImageName(const QString& html, QString& fileName)
{
    const QStringView text(html);
    QStringView tag;
    for (int at = text.indexOf(QChar(TagOpen)); at >= 0 && tag.isEmpty(); at = text.indexOf(QChar(TagOpen), at + 1)) {
        if (!holdsAt(text, at, ImageTagStart))
            continue;
        // One character, but no tag end, may stand between the name and the source.
        const int afterName = at + ImageTagStart.size();
        const bool source = holdsAt(text, afterName, SourceName)
            || (afterName < text.size() && text.at(afterName).unicode() != TagClose
                && holdsAt(text, afterName + 1, SourceName));
        if (!source)
            continue;
        const int end = text.indexOf(QChar(TagClose), afterName);
        if (end < 0)
            continue;
        tag = text.mid(at, end + 1 - at);
    }
    if (tag.isEmpty())
        return false;
    // From the tag's first double quote to its last.
    const int first = tag.indexOf(QChar(Quote));
    const int last = tag.lastIndexOf(QChar(Quote));
    if (first < 0 || last == first)
        return false;
    QString quotedName = tag.mid(first, last + 1 - first).toString();
    quotedName.remove(QChar(Quote));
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
