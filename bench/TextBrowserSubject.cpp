#include "TextBrowserSubject.h"

#include "BenchAssets.h"
#include "BenchConversation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr int AvatarSide = 32;
constexpr int EmojiSide = 20;
// A photo is shown as a chat client shows one, reduced to about the width of
// a bubble (the other widgets fit it to theirs, near 400 px in this window).
constexpr int PhotoShownWidth = 400;
constexpr int PhotoShownHeight = PhotoShownWidth * BenchAssets::PhotoHeight / BenchAssets::PhotoWidth;

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

TextBrowserSubject::TextBrowserSubject(QWidget* parent, const BenchAssets& assets, Pictures pictures)
    : assets(assets)
    , pictures(pictures)
    , browser(new QTextBrowser(parent))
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
    const bool images = pictures == Pictures::AsImages;
    QString h;
    h.reserve(m.text.size() + 400);
    if (m.self) {
        h += QStringLiteral("<p align=\"right\"><span style=\"color:#8a9099\">%1</span><br>").arg(m.time);
    } else if (!images) {
        h += QStringLiteral("<p><b>%1</b> <span style=\"color:#8a9099\">%2</span><br>")
                 .arg(BenchConversation::senderName(m.sender).toHtmlEscaped(), m.time);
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
    if (m.emoji >= 0 && images)
        h += QStringLiteral(" <img src=\"%1\" width=\"%2\" height=\"%2\">")
                 .arg(emojiUrls[m.emoji % BenchAssets::EmojiCount])
                 .arg(EmojiSide);
    if (m.picture && m.photo >= 0)
        h += QStringLiteral("<br><img src=\"%1\" width=\"%2\" height=\"%3\">")
                 .arg(fileUrl(assets.photo(m.photo)))
                 .arg(PhotoShownWidth)
                 .arg(PhotoShownHeight);
    else if (m.picture && images)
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

void TextBrowserSubject::selectAll()
{
    // A drag over the viewport selects only what it shows (beyond it Qt
    // scrolls on a timer, as fast as a hand holds the mouse there), so the
    // user's way to select everything is the keystroke.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(browser, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(browser, &release);
}

void TextBrowserSubject::copySelection()
{
    browser->copy();
}
