#include "CardControl.h"

#include "CardWidget.h"
#include "LumOleHostInterface.h"

#include <QDir>
#include <QPixmap>
#include <QSizeF>
#include <QTextImageFormat>

#include <algorithm>

namespace {
// Message bubbles offer a control a little more than their line width, so a
// card takes at most this share of what it is offered.
constexpr double OfferedWidthShare = 0.9;
// A card narrower than this cannot show its button beside the title.
constexpr int MinimumWidth = 200;
} // namespace

CardControl::CardControl(CardWidget* card, int preferredWidth, const QString& imageFolder)
    : card(card)
    , preferredWidth(preferredWidth)
    , imageFolder(imageFolder)
{
    QObject::connect(card, &CardWidget::wantedSizeChanged, card, [this] {
        if (host)
            host->relayoutHost();
    });
}

CardControl::~CardControl()
{
    if (!card)
        return;
    QObject::disconnect(card, &CardWidget::wantedSizeChanged, nullptr, nullptr);
    // Only a card that never reached a history is still ours.
    if (!card->parent())
        delete card;
}

QWidget* CardControl::widget()
{
    return card;
}

QSizeF CardControl::sizeFor(double width, double)
{
    if (!card)
        return QSizeF();
    // As wide as the card likes, and never so narrow that its texts are cut,
    // unless the history has no more room.
    const int wanted = std::max(preferredWidth, card->minimumSizeHint().width());
    const int w = std::max(MinimumWidth, std::min(wanted, static_cast<int>(width * OfferedWidthShare)));
    const int h = card->heightAt(w);
    // The history moves the widget but leaves its size to the control.
    card->resize(w, h);
    return QSizeF(w, h);
}

void CardControl::copyImage(QTextImageFormat& format)
{
    if (!card)
        return;
    const QString path = QDir(imageFolder).filePath(QStringLiteral("card-%1.png").arg(reinterpret_cast<quintptr>(this), 0, 16));
    if (card->grab().save(path, "PNG"))
        format.setName(path);
}

void CardControl::setSelected(bool selected)
{
    this->selected = selected;
    if (card)
        card->setSelected(selected);
}

bool CardControl::isSelected()
{
    return selected;
}

void CardControl::setHost(LumOleHostInterface* host)
{
    this->host = host;
}
