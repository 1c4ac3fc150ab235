#pragma once

#include "BenchAssets.h"
#include "IBenchSubject.h"

#include <QString>

class QTextBrowser;

// A QTextBrowser used as a chat log: one append() of an HTML fragment per
// message.
class TextBrowserSubject : public IBenchSubject {
public:
    TextBrowserSubject(QWidget* parent, const BenchAssets& assets);

    QAbstractScrollArea* view() const override;
    QWidget* paintedWidget() const override;
    void append(const BenchMessage& message) override;
    void finishLoadLayout() override;
    void finishResizeLayout() override;

private:
    QString html(const BenchMessage& message) const;

    QTextBrowser* browser;
    QString avatarUrls[BenchAssets::AvatarCount];
    QString emojiUrls[BenchAssets::EmojiCount];
    QString pictureUrl;
};
