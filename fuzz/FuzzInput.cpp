/*
 * Turns a block of raw bytes into numbers, choices and strings, so that equal bytes give equal
 * values in the same order of calls. The other readers draw on byte(), which moves the shared
 * position forward and gives zeros once the data has run out. Strings are put together from pieces
 * that the bytes select, and a budget shared by all text() calls limits their total length.
 */
#include "FuzzInput.h"

namespace {
// Caps that keep one execution fast.
constexpr int MaxPiecesPerText = 12;
constexpr int MaxTextLength = 8192;
constexpr int TextBudgetPerInput = 40000;
constexpr int LongWordUnit = 64;
constexpr int MaxLongWordUnits = 64;
constexpr int MaxCombiningMarks = 40;

const QChar HighSurrogate(0xD83D);
const QChar LowSurrogate(0xDE00);
const QChar CombiningAcute(0x0301);
const QChar RightToLeftOverride(0x202E);
const QChar RightToLeftMark(0x200F);

// The order decides which byte selects which piece: 33 % 20 = 13 gives LongWord. Inserting a kind
// changes the text that existing inputs produce.
enum Piece {
    AsciiWord,
    RawLatin1,
    RawUtf16,
    CarriageReturn,
    LineFeed,
    VerticalTab,
    CrLf,
    SurrogatePair,
    LoneHigh,
    LoneLow,
    Hebrew,
    Arabic,
    Combining,
    LongWord,
    Spaces,
    JoinedEmoji,
    Separators,
    Cjk,
    Markup,
    Url,
    PieceCount
};
} // namespace

// Keeps the pointer without copying the bytes, so the buffer must outlive this object.
FuzzInput::FuzzInput(const uint8_t* d, size_t s)
    : data(d)
    , size(s)
    , textBudget(TextBudgetPerInput)
{
}

bool FuzzInput::atEnd() const
{
    return pos >= size;
}

uint8_t FuzzInput::byte()
{
    return pos < size ? data[pos++] : 0;
}

bool FuzzInput::flag()
{
    return byte() & 1;
}

uint16_t FuzzInput::word()
{
    // Read in a statement of its own because the operands of | have no fixed order of evaluation.
    // The bytes 12 34 (hex) give 0x1234.
    const uint16_t high = byte();
    return uint16_t(high << 8 | byte());
}

int32_t FuzzInput::int32()
{
    const uint32_t high = word();
    return int32_t(high << 16 | word());
}

int FuzzInput::pick(int count)
{
    // Uses one byte, so a count above 256 would leave some choices out of reach; the count must
    // not be zero.
    return byte() % count;
}

QString FuzzInput::text()
{
    QString result;
    const int pieces = pick(MaxPiecesPerText + 1);
    for (int i = 0; i < pieces && result.size() < MaxTextLength; ++i)
        appendPiece(result);
    // The loop checks the length only between pieces, so the last one can overshoot: 8000
    // characters and a long word of 4096 are cut back to 8192.
    result.truncate(MaxTextLength);
    // A text over the remaining budget is dropped whole and costs nothing, so a shorter one may
    // still fit later. Four full texts use 32768 of 40000, and a fifth of 8192 comes back empty.
    if (result.size() > textBudget)
        result.clear();
    textBudget -= result.size();
    return result;
}

void FuzzInput::appendPiece(QString& text)
{
    switch (pick(PieceCount)) {
    case AsciiWord: {
        const int n = pick(16);
        for (int i = 0; i < n; ++i)
            text += QChar('a' + byte() % 26);
        break;
    }
    case RawLatin1: {
        const int n = pick(16);
        for (int i = 0; i < n; ++i)
            text += QChar(byte());
        break;
    }
    case RawUtf16: {
        const int n = pick(8);
        // Any 16-bit value can appear, unpaired surrogates included.
        for (int i = 0; i < n; ++i)
            text += QChar(word());
        break;
    }
    case CarriageReturn:
        text += QLatin1Char('\r');
        break;
    case LineFeed:
        text += QLatin1Char('\n');
        break;
    case VerticalTab:
        text += QLatin1Char('\v');
        break;
    case CrLf:
        text += QLatin1String("\r\n");
        break;
    case SurrogatePair:
        text += HighSurrogate;
        text += LowSurrogate;
        break;
    case LoneHigh:
        text += HighSurrogate;
        break;
    case LoneLow:
        text += LowSurrogate;
        break;
    case Hebrew:
        text += QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d ");
        break;
    case Arabic:
        // The piece does not close the override, so it can also affect pieces that follow in the
        // same paragraph.
        text += RightToLeftOverride;
        text += QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
        text += RightToLeftMark;
        break;
    case Combining: {
        text += QLatin1Char('e');
        const int n = pick(MaxCombiningMarks);
        for (int i = 0; i < n; ++i)
            text += CombiningAcute;
        break;
    }
    case LongWord: {
        // Gives 64 to 4096 copies of one letter, in steps of 64, with no space to wrap at.
        const int n = (pick(MaxLongWordUnits) + 1) * LongWordUnit;
        text += QString(n, QChar('a' + byte() % 26));
        break;
    }
    case Spaces:
        text += QString(pick(8) + 1, QLatin1Char(' '));
        break;
    case JoinedEmoji:
        text += QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7");
        break;
    case Separators: {
        static const ushort separators[] = {0x0009, 0x2028, 0x2029, 0x0000, 0xFFFF, 0xFEFF, 0x00A0, 0x200B};
        text += QChar(separators[pick(int(sizeof(separators) / sizeof(separators[0])))]);
        break;
    }
    case Cjk:
        text += QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88");
        break;
    case Markup:
        text += QLatin1String("<b>&amp;<img src=\"x\"></b>");
        break;
    case Url:
        text += QLatin1String("http://example.invalid/a?b=c&d");
        break;
    default:
        break;
    }
}
