/*
 * Remembers which character ranges came from written texts, so that the plain text can put the
 * originals back. Each insertion records its range, and plainText() walks the ranges in order,
 * copying the document's own characters between them. Nothing tracks edits: a range counts only
 * while the document still holds what the insertion put there.
 */
#include "LumBubbleCopyDocument.h"

#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {
// What QTextCursor::insertText and the document use as structure; as
// characters a sender may write them too.
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

bool startsParagraph(QChar c)
{
    const char16_t u = c.unicode();
    return u == LineFeed || u == CarriageReturn || u == QChar::ParagraphSeparator || u == FrameStart || u == FrameEnd;
}
} // namespace

LumBubbleCopyDocument::LumBubbleCopyDocument(QObject* parent) : QTextDocument(parent) {}

LumBubbleCopyDocument::~LumBubbleCopyDocument() = default;

void LumBubbleCopyDocument::insertWritten(QTextCursor& cursor, const QString& text)
{
    // Taken before the insertion, which replaces any selection and moves the cursor to the end of
    // the new text.
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    if (auto* document = qobject_cast<LumBubbleCopyDocument*>(cursor.document()))
        document->record(start, cursor.position(), text);
}

// Keeps the ranges sorted and free of overlaps, which the single pass in plainText() relies on.
// With ranges ending at 5 and 9, a new start of 7 drops the second.
void LumBubbleCopyDocument::record(int start, int end, const QString& text)
{
    // Texts go in one after another; one that ends past this start was
    // edited away since.
    while (!written.empty() && written.back().end > start)
        written.pop_back();
    written.push_back(Written{start, end, text});
}

QString LumBubbleCopyDocument::plainText() const
{
    const QString raw = toRawText();
    QString plain;
    plain.reserve(raw.size());
    int done = 0;
    for (const Written& w : written) {
        // The bounds are checked before the slice is compared. A skipped range leaves `done`
        // alone, so its characters come out with the next stretch of raw text.
        if (w.start < done || w.end > raw.size()
            || QStringView(raw).mid(w.start, w.end - w.start) != asInserted(w.text))
            continue;
        plain += withLineFeeds(raw, done, w.start);
        plain += w.text;
        done = w.end;
    }
    plain += withLineFeeds(raw, done, raw.size());
    return plain;
}

void LumBubbleCopyDocument::exportTo(QMimeData& mime)
{
    // The plain text comes first: removing characters shifts the positions that the recorded
    // ranges refer to.
    mime.setText(plainText());
    dropStrayObjectCharacters();
    mime.setHtml(toHtml());
}

// Must break text exactly as the cursor does, or plainText() would reject unedited ranges.
// "a\r\nb" has four characters but becomes three: a, one paragraph separator, b.
QString LumBubbleCopyDocument::asInserted(const QString& text)
{
    QString inserted;
    inserted.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!startsParagraph(c)) {
            inserted += c;
            continue;
        }
        // A carriage return and a line feed make one break.
        if (c == CarriageReturn && i + 1 < text.size() && text.at(i + 1) == LineFeed)
            ++i;
        inserted += QChar(QChar::ParagraphSeparator);
    }
    return inserted;
}

QString LumBubbleCopyDocument::withLineFeeds(const QString& raw, int from, int to)
{
    QString part = raw.mid(from, to - from);
    for (QChar& c : part) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == FrameStart || u == FrameEnd)
            c = QLatin1Char('\n');
    }
    return part;
}

void LumBubbleCopyDocument::dropStrayObjectCharacters()
{
    const QString object(QChar::ObjectReplacementCharacter);
    if (!toRawText().contains(object))
        return;
    // Each search resumes from the last match; after a removal the cursor stands where the
    // character was, so one directly behind it is found too.
    QTextCursor found(this);
    while (!(found = find(object, found)).isNull()) {
        // The found character is the one before the cursor.
        if (!found.charFormat().isImageFormat())
            found.removeSelectedText();
    }
}
