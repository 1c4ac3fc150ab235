#include "LumBubbleCopyFormats.h"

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
    fileName = quoted.cap(0);
    fileName.replace(QStringLiteral("\""), QString(), Qt::CaseSensitive);
    return true;
}

void LumBubbleCopyFormats::addFormats(QMimeData& mime)
{
    if (!mime.hasHtml())
        return;
    const QString cleaned = withoutStyles(mime.html());
    mime.setData(editorFormat(), cleaned.toUtf8());

    QString fileName;
    if (firstImageName(cleaned, fileName))
        mime.setImageData(QVariant(QImage(fileName)));
}
