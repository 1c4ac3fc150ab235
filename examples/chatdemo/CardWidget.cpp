/*
 * Draws one attachment or call card and plays a simulated transfer on it. The button's caption is
 * the state: a click on "Download" starts a timer whose ticks fill the progress bar, and the last
 * tick turns the caption into "Open"; a click on another caption only reports an activity. Showing
 * and hiding the bar changes the wanted height, so both ends of a transfer emit
 * wantedSizeChanged() for the owner to measure again with heightAt(). The light or dark look is
 * one flag shared by all cards, read when a card is built or updateLook() is called.
 */
#include "CardWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int IconSide = 40;
constexpr int TransferStepMs = 40;
// At 4 percent every 40 ms a transfer takes 25 ticks, about one second.
constexpr int TransferStepPercent = 4;

// The selected="true" rule matches the dynamic property that setSelected() writes, and the label
// rules match the object names given in the constructor.
const char* const CardStyle = R"(
CardWidget { background: #ffffff; border: 1px solid #dfe3ea; border-radius: 10px; }
CardWidget[selected="true"] { background: #eaf1ff; border: 1px solid #3d7eff; }
QLabel#cardTitle { color: #1f2329; font-weight: 600; font-size: 13px; }
QLabel#cardDetails { color: #8a9099; font-size: 12px; }
QPushButton { background: #eef3ff; color: #2f6fed; border: none; border-radius: 13px;
              padding: 5px 14px; font-weight: 600; font-size: 12px; }
QPushButton:hover { background: #dfe8ff; }
QPushButton:pressed { background: #cddcff; }
QPushButton:disabled { background: #f1f3f6; color: #a0a6b0; }
QProgressBar { background: #eef0f4; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: #2f6fed; border-radius: 2px; }
)";

const char* const DarkCardStyle = R"(
CardWidget { background: #23262c; border: 1px solid #353a42; border-radius: 10px; }
CardWidget[selected="true"] { background: #22314f; border: 1px solid #4c8dff; }
QLabel#cardTitle { color: #e6e8eb; font-weight: 600; font-size: 13px; }
QLabel#cardDetails { color: #a3aab5; font-size: 12px; }
QPushButton { background: #2a3550; color: #8ab4f8; border: none; border-radius: 13px;
              padding: 5px 14px; font-weight: 600; font-size: 12px; }
QPushButton:hover { background: #324066; }
QPushButton:pressed { background: #3a4a78; }
QPushButton:disabled { background: #2a2d33; color: #6b7280; }
QProgressBar { background: #2f333a; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: #4c8dff; border-radius: 2px; }
)";

bool darkLook = false;

} // namespace

void CardWidget::setDarkLook(bool dark)
{
    darkLook = dark;
}

void CardWidget::updateLook()
{
    setStyleSheet(QString::fromUtf8(darkLook ? DarkCardStyle : CardStyle));
}

CardWidget::CardWidget(const QPixmap& icon, const QString& title, const QString& details, const QString& action,
                       QWidget* parent)
    : QFrame(parent)
    , titleLabel(new QLabel(title))
    , detailsLabel(new QLabel(details))
    , progress(new QProgressBar)
    , button(new QPushButton(action))
    , details(details)
{
    setAttribute(Qt::WA_StyledBackground);
    updateLook();
    setProperty("selected", false);

    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(icon);
    iconLabel->setFixedSize(IconSide, IconSide);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    detailsLabel->setObjectName(QStringLiteral("cardDetails"));
    titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    progress->setTextVisible(false);
    progress->setRange(0, 100);
    // A hidden bar takes no room in the layout, so an idle card is shorter than one with a
    // transfer running.
    progress->hide();

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(titleLabel);
    text->addWidget(detailsLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(iconLabel);
    row->addLayout(text, 1);
    row->addWidget(button, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 12, 10);
    column->setSpacing(8);
    column->addLayout(row);
    column->addWidget(progress);

    transferTimer.setInterval(TransferStepMs);
    connect(&transferTimer, &QTimer::timeout, this, &CardWidget::onTransferStep);
    connect(button, &QPushButton::clicked, this, &CardWidget::onAction);
}

void CardWidget::setSelected(bool selected)
{
    // Polishing again is costly enough to skip when the state stays the same.
    if (property("selected").toBool() == selected)
        return;
    setProperty("selected", selected);
    // Property selectors are matched when the widget is polished.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

int CardWidget::heightAt(int width) const
{
    // A layout whose height does not depend on its width has no heightForWidth(), so the plain
    // size hint answers then.
    return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
}

void CardWidget::onAction()
{
    if (transferTimer.isActive())
        return;
    // The caption is compared in its translated form, so this text must stay the same as the one
    // the card's creator passes in.
    if (button->text() != tr("Download")) {
        Q_EMIT activity(tr("%1: %2").arg(button->text(), titleLabel->text()));
        return;
    }
    progress->setValue(0);
    progress->show();
    button->setEnabled(false);
    detailsLabel->setText(tr("Downloading\u2026"));
    transferTimer.start();
    // Emitted once the bar is shown, so that a new measurement includes it.
    Q_EMIT wantedSizeChanged();
}

void CardWidget::onTransferStep()
{
    // The value runs 4, 8, and so on to 100, where the check below lets the transfer end.
    progress->setValue(progress->value() + TransferStepPercent);
    if (progress->value() < progress->maximum())
        return;
    transferTimer.stop();
    progress->hide();
    button->setEnabled(true);
    button->setText(tr("Open"));
    // Built from the stored details, because the label itself holds the downloading text by now.
    detailsLabel->setText(details + tr(" \u00b7 downloaded"));
    Q_EMIT wantedSizeChanged();
    Q_EMIT activity(tr("Downloaded %1").arg(titleLabel->text()));
}
