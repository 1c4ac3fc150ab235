#pragma once

#include "BenchAssets.h"
#include "IBenchSubject.h"

#include <QString>

class QTextBrowser;

// A QTextBrowser used as a chat log: one append() of an HTML fragment per
// message.
class TextBrowserSubject : public IBenchSubject {
public:
    // Text-only HTML leaves avatars, emoji and the small picture out (an
    // <img> in appended HTML makes every further append() slower); photos are
    // shown either way, they are what a photo conversation is made of.
    enum class Pictures { TextOnly, AsImages };

    TextBrowserSubject(QWidget* parent, const BenchAssets& assets, Pictures pictures);

    QAbstractScrollArea* view() const override;
    QWidget* paintedWidget() const override;
    void append(const BenchMessage& message) override;
    void finishLoadLayout() override;
    void finishResizeLayout() override;
    void selectAll() override;
    void copySelection() override;

private:
    QString html(const BenchMessage& message) const;

    const BenchAssets& assets;
    const Pictures pictures;
    QTextBrowser* browser;
    QString avatarUrls[BenchAssets::AvatarCount];
    QString emojiUrls[BenchAssets::EmojiCount];
    QString pictureUrl;
};
