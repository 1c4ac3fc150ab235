#include "LumBubbleCopyWriter.h"

#include "LumBubbleCopyDocument.h"

#include <QLatin1String>
#include <QMimeData>

namespace {
// What the cursor turns into paragraph breaks (see LumBubbleCopyDocument).
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

// The export's frame around paragraphs: every paragraph of a copy has the
// same block format, so the same opening tag; one without characters is
// marked empty and holds a line break instead.
const QLatin1String ParagraphTag("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                                 "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">");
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

// The character references the export writes, for text and attributes alike.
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

LumBubbleCopyWriter::LumBubbleCopyWriter()
{
    openParagraph();
}

void LumBubbleCopyWriter::insertText(const QString& text)
{
    insert(text, Kind::Text);
}

void LumBubbleCopyWriter::insertWritten(const QString& text)
{
    insert(text, Kind::Written);
}

void LumBubbleCopyWriter::insertImage(const QString& name)
{
    plain += QChar(QChar::ObjectReplacementCharacter);
    body += ImageStart;
    for (const QChar c : name) {
        if (!appendReference(body, c.unicode()))
            body += c;
    }
    body += ImageEnd;
}

void LumBubbleCopyWriter::insert(const QString& text, Kind kind)
{
    if (kind == Kind::Written)
        plain += text;
    const int size = text.size();
    const QChar* chars = text.constData();
    for (int i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        if (startsParagraph(u)) {
            // A carriage return and a line feed make one break.
            if (u == CarriageReturn && i + 1 < size && chars[i + 1].unicode() == LineFeed)
                ++i;
            if (kind == Kind::Text)
                plain += QLatin1Char('\n');
            breakParagraph();
            continue;
        }
        if (kind == Kind::Text)
            plain += chars[i];
        appendEscaped(chars[i]);
    }
}

void LumBubbleCopyWriter::appendEscaped(QChar c)
{
    const char16_t u = c.unicode();
    if (appendReference(body, u))
        return;
    if (u == QChar::LineSeparator)
        body += LineBreak;
    else if (u != QChar::ObjectReplacementCharacter) // it stands for no image: the export leaves it out
        body += c;
}

void LumBubbleCopyWriter::breakParagraph()
{
    closeParagraph();
    body += ParagraphGap;
    openParagraph();
}

void LumBubbleCopyWriter::openParagraph()
{
    paragraphTag = body.size();
    body += ParagraphTag;
    paragraphContent = body.size();
}

void LumBubbleCopyWriter::closeParagraph()
{
    if (body.size() == paragraphContent) {
        body.truncate(paragraphTag);
        body += EmptyParagraphTag;
    }
    body += ParagraphEnd;
}

LumBubbleCopyWriter::Mark LumBubbleCopyWriter::mark() const
{
    return Mark{plain.size(), body.size(), paragraphTag, paragraphContent};
}

void LumBubbleCopyWriter::rollBack(const Mark& at)
{
    plain.truncate(at.plainSize);
    if (at.htmlSize > at.paragraphContent) {
        body.truncate(at.htmlSize);
    } else {
        // The paragraph open then was empty, and closing it since may have
        // rewritten its tag as an empty one's.
        body.truncate(at.paragraphTag);
        body += ParagraphTag;
    }
    paragraphTag = at.paragraphTag;
    paragraphContent = at.paragraphContent;
}

void LumBubbleCopyWriter::needDocument()
{
    documentNeeded = true;
}

bool LumBubbleCopyWriter::needsDocument() const
{
    return documentNeeded;
}

bool LumBubbleCopyWriter::exportTo(QMimeData& mime) const
{
    if (documentNeeded)
        return false;
    const QString head = emptyDocumentHead();
    if (head.isEmpty())
        return false;

    const bool lastEmpty = body.size() == paragraphContent;
    const QStringView kept = lastEmpty ? QStringView(body).left(paragraphTag) : QStringView(body);
    QString html;
    html.reserve(head.size() + kept.size() + EmptyParagraphTag.size() + ParagraphEnd.size() + DocumentEnd.size());
    html += head;
    html += kept;
    if (lastEmpty)
        html += EmptyParagraphTag;
    html += ParagraphEnd;
    html += DocumentEnd;

    mime.setText(plain);
    mime.setHtml(html);
    return true;
}

QString LumBubbleCopyWriter::emptyDocumentHead()
{
    const QString empty = LumBubbleCopyDocument().toHtml();
    const QString tail = QString(EmptyParagraphTag) + ParagraphEnd + DocumentEnd;
    if (!empty.endsWith(tail))
        return QString();
    return empty.left(empty.size() - tail.size());
}
