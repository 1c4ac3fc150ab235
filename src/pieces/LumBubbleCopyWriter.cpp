#include "LumBubbleCopyWriter.h"

#include "LumBubbleCopyDocument.h"

#include <QLatin1String>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {
// What the cursor turns into paragraph breaks (see LumBubbleCopyDocument).
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

// The export's frame around paragraphs: every paragraph of a copy has the
// same block format, so the same opening tag but for its direction; one
// without characters is marked empty and holds a line break instead.
const QLatin1String ParagraphTag("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                                 "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">");
const QLatin1String RightToLeftParagraphTag("<p dir='rtl' style=\" margin-top:0px; margin-bottom:0px; "
                                            "margin-left:0px; margin-right:0px; -qt-block-indent:0; "
                                            "text-indent:0px;\">");
const QLatin1String EmptyParagraphTag("<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; "
                                      "margin-left:0px; margin-right:0px; -qt-block-indent:0; "
                                      "text-indent:0px;\"><br />");
const QLatin1String ParagraphEnd("</p>");
const QLatin1String ParagraphGap("\n");
const QLatin1String DocumentEnd("</body></html>");
const QLatin1String LineBreak("<br />");
const QLatin1String ImageStart("<img src=\"");
const QLatin1String ImageEnd("\" />");

bool startsParagraph(char16_t u)
{
    return u == LineFeed || u == CarriageReturn || u == QChar::ParagraphSeparator || u == FrameStart || u == FrameEnd;
}

// A character that the export writes other than as itself, or that breaks
// the paragraph.
bool isSpecial(char16_t u)
{
    if (u <= u'>')
        return u == LineFeed || u == CarriageReturn || u == u'"' || u == u'&' || u == u'<' || u == u'>';
    if (u < QChar::LineSeparator)
        return false;
    return u == QChar::LineSeparator || u == QChar::ParagraphSeparator || u == FrameStart || u == FrameEnd
        || u == QChar::ObjectReplacementCharacter;
}

// The character references the export writes, in text and attributes alike.
bool appendReference(QString& out, char16_t u)
{
    switch (u) {
    case u'<':
        out += QLatin1String("&lt;");
        return true;
    case u'>':
        out += QLatin1String("&gt;");
        return true;
    case u'&':
        out += QLatin1String("&amp;");
        return true;
    case u'"':
        out += QLatin1String("&quot;");
        return true;
    default:
        return false;
    }
}
} // namespace

LumBubbleCopyWriter::LumBubbleCopyWriter() : body(emptyDocumentHead())
{
    if (body.isEmpty())
        startDocument();
}

LumBubbleCopyWriter::~LumBubbleCopyWriter() = default;

void LumBubbleCopyWriter::insertText(const QString& text)
{
    if (cursor) {
        cursor->insertText(text);
        return;
    }
    const int start = plain.size();
    write(text, Kind::Text);
    insertions.push_back(Insertion{Kind::Text, start, plain.size()});
}

void LumBubbleCopyWriter::insertWritten(const QString& text)
{
    if (cursor) {
        LumBubbleCopyDocument::insertWritten(*cursor, text);
        return;
    }
    const int start = plain.size();
    write(text, Kind::Written);
    insertions.push_back(Insertion{Kind::Written, start, plain.size()});
}

void LumBubbleCopyWriter::insertImage(const QString& name)
{
    if (cursor) {
        cursor->insertImage(name);
        return;
    }
    insertions.push_back(Insertion{Kind::Image, imageNames.size(), 0});
    imageNames.append(name);
    plain += QChar(QChar::ObjectReplacementCharacter);
    // The image is a run of its own, of no strong direction.
    endRun();
    paragraph += ImageStart;
    for (const QChar c : name) {
        if (!appendReference(paragraph, c.unicode()))
            paragraph += c;
    }
    paragraph += ImageEnd;
}

void LumBubbleCopyWriter::insertSeparator(const QString& text)
{
    // The document's undo takes back a break with the paragraph it opens,
    // but text without one together with the text before it.
    if (!cursor && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return startsParagraph(c.unicode()); }))
        startDocument();
    if (cursor) {
        cursor->insertText(text);
        return;
    }
    insertions.push_back(Insertion{Kind::Separator, separators.size(), 0});
    separators.append(text);
    beforeSeparator = Mark{plain.size(), body.size(), paragraph.size(), direction, pendingHigh};
    write(text, Kind::Text);
}

void LumBubbleCopyWriter::takeBackSeparator()
{
    if (document) {
        document->undo();
        return;
    }
    insertions.push_back(Insertion{Kind::TakeBack, 0, 0});
    // Closed paragraphs are only ever appended to, so cutting them is enough;
    // the paragraph open before the separator may be among them.
    plain.truncate(beforeSeparator.plainSize);
    if (body.size() > beforeSeparator.bodySize) {
        const QStringView closed = QStringView(body).mid(beforeSeparator.bodySize);
        const int tag = closed.startsWith(RightToLeftParagraphTag) ? RightToLeftParagraphTag.size()
                                                                    : ParagraphTag.size();
        paragraph = beforeSeparator.paragraphSize == 0 ? QString()
                                                       : closed.mid(tag, beforeSeparator.paragraphSize).toString();
        body.truncate(beforeSeparator.bodySize);
    } else {
        paragraph.truncate(beforeSeparator.paragraphSize);
    }
    direction = beforeSeparator.direction;
    pendingHigh = beforeSeparator.pendingHigh;
    // What the document inserts next goes into a run of its own.
    endRun();
}

QTextCursor& LumBubbleCopyWriter::documentCursor()
{
    if (!cursor)
        startDocument();
    return *cursor;
}

bool LumBubbleCopyWriter::usesDocument() const
{
    return bool(document);
}

void LumBubbleCopyWriter::startDocument()
{
    document.reset(new LumBubbleCopyDocument());
    cursor.reset(new QTextCursor(document.get()));
    for (const Insertion& insertion : insertions)
        replay(insertion);
    insertions.clear();
    imageNames.clear();
    separators.clear();
}

void LumBubbleCopyWriter::replay(const Insertion& insertion)
{
    const QString text = plain.mid(insertion.start, insertion.end - insertion.start);
    switch (insertion.kind) {
    case Kind::Text:
        cursor->insertText(text);
        break;
    case Kind::Written:
        LumBubbleCopyDocument::insertWritten(*cursor, text);
        break;
    case Kind::Image:
        cursor->insertImage(imageNames.at(insertion.start));
        break;
    case Kind::Separator:
        cursor->insertText(separators.at(insertion.start));
        break;
    case Kind::TakeBack:
        document->undo();
        break;
    }
}

void LumBubbleCopyWriter::write(const QString& text, Kind kind)
{
    const bool asWritten = kind == Kind::Written;
    if (asWritten)
        plain += text;
    const int size = text.size();
    const QChar* chars = text.constData();
    // Characters before these are in the plain text (for text that is not
    // written) and in the paragraph; the rest go in runs.
    int plainDone = 0;
    int paragraphDone = 0;
    for (int i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        if (!isSpecial(u)) {
            if (direction == Direction::Undecided)
                takeDirection(u);
            continue;
        }
        paragraph.append(chars + paragraphDone, i - paragraphDone);
        if (startsParagraph(u)) {
            const int breakAt = i;
            // A carriage return and a line feed make one break.
            if (u == CarriageReturn && i + 1 < size && chars[i + 1].unicode() == LineFeed)
                ++i;
            if (!asWritten) {
                plain.append(chars + plainDone, breakAt - plainDone);
                plain += QLatin1Char('\n');
                plainDone = i + 1;
            }
            breakParagraph();
        } else {
            appendEscaped(chars[i]);
        }
        paragraphDone = i + 1;
    }
    paragraph.append(chars + paragraphDone, size - paragraphDone);
    if (!asWritten)
        plain.append(chars + plainDone, size - plainDone);
}

void LumBubbleCopyWriter::appendEscaped(QChar c)
{
    const char16_t u = c.unicode();
    if (u == QChar::ObjectReplacementCharacter) {
        // It stands for no image: the export leaves it out, and the runs on
        // either side stay apart.
        endRun();
        return;
    }
    takeDirection(u);
    if (appendReference(paragraph, u))
        return;
    if (u == QChar::LineSeparator)
        paragraph += LineBreak;
    else
        paragraph += c;
}

void LumBubbleCopyWriter::takeDirection(char16_t u)
{
    if (direction != Direction::Undecided)
        return;
    if (pendingHigh != 0) {
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (QChar::isLowSurrogate(u)) {
            decideDirection(QChar::surrogateToUcs4(high, u));
            return;
        }
        decideDirection(high);
        if (direction != Direction::Undecided)
            return;
    }
    if (QChar::isHighSurrogate(u))
        pendingHigh = u;
    else
        decideDirection(u);
}

void LumBubbleCopyWriter::decideDirection(uint codePoint)
{
    switch (QChar::direction(codePoint)) {
    case QChar::DirL:
        direction = Direction::LeftToRight;
        break;
    case QChar::DirR:
    case QChar::DirAL:
        direction = Direction::RightToLeft;
        break;
    default:
        break;
    }
}

void LumBubbleCopyWriter::endRun()
{
    if (pendingHigh == 0)
        return;
    const char16_t high = pendingHigh;
    pendingHigh = 0;
    if (direction == Direction::Undecided)
        decideDirection(high);
}

void LumBubbleCopyWriter::breakParagraph()
{
    appendClosedParagraph(body);
    body += ParagraphGap;
    paragraph.truncate(0);
    direction = Direction::Undecided;
    pendingHigh = 0;
}

void LumBubbleCopyWriter::appendClosedParagraph(QString& out) const
{
    if (paragraph.isEmpty()) {
        out += EmptyParagraphTag;
    } else {
        out += direction == Direction::RightToLeft ? RightToLeftParagraphTag : ParagraphTag;
        out += paragraph;
    }
    out += ParagraphEnd;
}

void LumBubbleCopyWriter::exportTo(QMimeData& mime)
{
    if (document) {
        document->exportTo(mime);
        return;
    }
    // A high surrogate still pending could only make the paragraph left to
    // right, which the tag does not mark.
    appendClosedParagraph(body);
    body += DocumentEnd;
    mime.setText(plain);
    mime.setHtml(body);
}

QString LumBubbleCopyWriter::emptyDocumentHead()
{
    const QString empty = LumBubbleCopyDocument().toHtml();
    const QString tail = QString(EmptyParagraphTag) + ParagraphEnd + DocumentEnd;
    if (!empty.endsWith(tail))
        return QString();
    return empty.left(empty.size() - tail.size());
}
