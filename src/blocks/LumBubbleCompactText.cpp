/*
 * Packs a QString into one heap buffer and unpacks it again. assign() picks one character width
 * for the whole text and records it in the header, and the readers choose their way of reading by
 * that flag. A null text has no buffer, while an empty one has a buffer holding just the header,
 * which keeps the two apart. Once filled, a buffer is not changed: assignment swaps in a new one,
 * and a copy gets its own.
 */
#include "LumBubbleCompactText.h"

#include <cstring>

namespace {
// The header: the length in characters, then whether they take two bytes.
constexpr int LengthBytes = int(sizeof(qint32));
constexpr int WideFlagOffset = LengthBytes;
// Characters start at offset 5, which is not aligned for two-byte units, so they are read and
// written with memcpy rather than through a ushort pointer.
constexpr int HeaderBytes = LengthBytes + 1;
constexpr ushort Latin1Limit = 0x100;

bool fitsLatin1(const QString& text)
{
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    for (; c != end; ++c) {
        if (c->unicode() >= Latin1Limit)
            return false;
    }
    return true;
}
} // namespace

LumBubbleCompactText::LumBubbleCompactText() = default;

LumBubbleCompactText::LumBubbleCompactText(const QString& text)
{
    assign(text);
}

LumBubbleCompactText::LumBubbleCompactText(const LumBubbleCompactText& other)
{
    if (other.storage) {
        const size_t bytes = size_t(other.storedBytes());
        storage.reset(new char[bytes]);
        std::memcpy(storage.get(), other.storage.get(), bytes);
    }
}

LumBubbleCompactText& LumBubbleCompactText::operator=(const LumBubbleCompactText& other)
{
    if (this != &other) {
        // The copy is complete before the old buffer goes, so a failed allocation leaves this text
        // as it was.
        LumBubbleCompactText copy(other);
        storage = std::move(copy.storage);
    }
    return *this;
}

LumBubbleCompactText::~LumBubbleCompactText() = default;

void LumBubbleCompactText::assign(const QString& text)
{
    if (text.isNull()) {
        storage.reset();
        return;
    }
    const qint32 length = text.size();
    const bool wide = !fitsLatin1(text);
    const size_t characterBytes = wide ? sizeof(QChar) : 1;
    // "abc" takes 5 + 3 = 8 bytes, three Cyrillic letters 5 + 6 = 11. A single character above
    // U+00FF makes the whole text wide.
    storage.reset(new char[size_t(HeaderBytes) + size_t(length) * characterBytes]);
    std::memcpy(storage.get(), &length, LengthBytes);
    storage[WideFlagOffset] = wide ? 1 : 0;
    char* out = storage.get() + HeaderBytes;
    if (wide) {
        std::memcpy(out, text.constData(), size_t(length) * sizeof(QChar));
        return;
    }
    const QChar* c = text.constData();
    for (qint32 i = 0; i < length; ++i)
        out[i] = char(uchar(c[i].unicode()));
}

// Needs a buffer: callers rule out the null text first.
const char* LumBubbleCompactText::payload() const
{
    return storage.get() + HeaderBytes;
}

int LumBubbleCompactText::length() const
{
    if (!storage)
        return 0;
    qint32 length = 0;
    std::memcpy(&length, storage.get(), LengthBytes);
    return length;
}

bool LumBubbleCompactText::isLatin1() const
{
    // A null text counts as Latin-1, so this answer alone does not mean there is a payload to
    // read.
    return !storage || storage[WideFlagOffset] == 0;
}

qint64 LumBubbleCompactText::storedBytes() const
{
    if (!storage)
        return 0;
    return HeaderBytes + qint64(length()) * (isLatin1() ? 1 : qint64(sizeof(QChar)));
}

QString LumBubbleCompactText::toString() const
{
    if (!storage)
        return QString();
    const int n = length();
    if (isLatin1())
        return QString::fromLatin1(payload(), n);
    // Left uninitialized because the copy below overwrites all n characters.
    QString text(n, Qt::Uninitialized);
    std::memcpy(text.data(), payload(), size_t(n) * sizeof(QChar));
    return text;
}

// The text must not be null and `i` must lie from 0 to length() - 1; neither is checked.
QChar LumBubbleCompactText::at(int i) const
{
    // Through uchar, because where char is signed a stored 0xE9 would be negative before it became
    // a character.
    if (isLatin1())
        return QChar(uchar(payload()[i]));
    ushort unit = 0;
    std::memcpy(&unit, payload() + size_t(i) * sizeof(QChar), sizeof(QChar));
    return QChar(unit);
}

QString LumBubbleCompactText::mid(int position, int n) const
{
    // Below, n is compared with what remains after `position`, since position + n could overflow
    // for a huge n.
    const int length = this->length();
    // The common case without building the whole text; anything else as
    // QString has it.
    if (storage && isLatin1() && position >= 0 && n > 0 && n <= length - position)
        return QString::fromLatin1(payload() + position, n);
    // Also serves the default n of -1 and ranges past the end: mid(3, 10) of a five-character text
    // gives its last two.
    return toString().mid(position, n);
}

bool LumBubbleCompactText::isRightToLeft() const
{
    return toString().isRightToLeft();
}

Qt::LayoutDirection LumBubbleCompactText::direction() const
{
    if (!storage)
        return Qt::LayoutDirectionAuto;
    if (isLatin1()) {
        // No Latin-1 character is right to left or opens an isolate: the
        // first strong one is a letter written left to right.
        const char* c = payload();
        const int n = length();
        for (int i = 0; i < n; ++i) {
            if (QChar::direction(uint(uchar(c[i]))) == QChar::DirL)
                return Qt::LeftToRight;
        }
        return Qt::LayoutDirectionAuto;
    }
    return direction(toString());
}

Qt::LayoutDirection LumBubbleCompactText::direction(const QString& text)
{
    // How many isolates are open. Strong characters inside them do not count: an isolate holding
    // Hebrew, once closed and followed by "abc", gives left to right, and one never closed hides
    // the rest of the text.
    int isolates = 0;
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        uint c = text.at(i).unicode();
        // A surrogate pair is judged as one code point, and the extra step skips its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            // A closing mark without an opening one is ignored, so the count cannot go below zero.
            if (isolates > 0)
                --isolates;
            break;
        case QChar::DirL:
            if (isolates == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return Qt::LayoutDirectionAuto;
}
