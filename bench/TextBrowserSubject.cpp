#include "TextBrowserSubject.h"

#include "BenchAssets.h"
#include "BenchConversation.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr int AvatarSide = 32;
constexpr int EmojiSide = 20;

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

TextBrowserSubject::TextBrowserSubject(QWidget* parent, const BenchAssets& assets)
    : browser(new QTextBrowser(parent))
{
    for (int i = 0; i < BenchAssets::AvatarCount; ++i)
        avatarUrls[i] = fileUrl(assets.avatar(i));
    for (int i = 0; i < BenchAssets::EmojiCount; ++i)
        emojiUrls[i] = fileUrl(assets.emoji(i));
    pictureUrl = fileUrl(assets.picture());
    browser->setOpenLinks(false);
}

QAbstractScrollArea* TextBrowserSubject::view() const
{
    return browser;
}

QWidget* TextBrowserSubject::paintedWidget() const
{
    return browser->viewport();
}

QString TextBrowserSubject::html(const BenchMessage& m) const
{
    QString h;
    h.reserve(m.text.size() + 400);
    if (m.self) {
        h += QStringLiteral("<p align=\"right\"><span style=\"color:#8a9099\">%1</span><br>").arg(m.time);
    } else {
        h += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%2\"> <b>%3</b> "
                            "<span style=\"color:#8a9099\">%4</span><br>")
                 .arg(avatarUrls[m.sender % BenchAssets::AvatarCount])
                 .arg(AvatarSide)
                 .arg(BenchConversation::senderName(m.sender).toHtmlEscaped(), m.time);
    }
    h += m.text.toHtmlEscaped();
    if (!m.link.isEmpty())
        h += QStringLiteral("<a href=\"%1\">%1</a>").arg(m.link.toHtmlEscaped());
    if (m.emoji >= 0)
        h += QStringLiteral(" <img src=\"%1\" width=\"%2\" height=\"%2\">")
                 .arg(emojiUrls[m.emoji % BenchAssets::EmojiCount])
                 .arg(EmojiSide);
    if (m.picture)
        h += QStringLiteral("<br><img src=\"%1\">").arg(pictureUrl);
    h += QStringLiteral("</p>");
    return h;
}

void TextBrowserSubject::append(const BenchMessage& message)
{
    browser->append(html(message));
}

void TextBrowserSubject::finishLoadLayout()
{
    // The document lays itself out lazily, part by part while the event loop
    // is idle; asking for its size completes the layout.
    browser->document()->size();
}

void TextBrowserSubject::finishResizeLayout()
{
    browser->document()->size();
}
