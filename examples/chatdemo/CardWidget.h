#pragma once

#include <QFrame>
#include <QTimer>
#include <QVariant>

class QLabel;
class QProgressBar;
class QPushButton;

// A card for an attachment or a call: icon, title, details and one action
// button. "Download" runs a short fake transfer with a progress bar, which
// makes the card taller while it runs.
class CardWidget : public QFrame {
    Q_OBJECT

public:
    CardWidget(const QPixmap& icon, const QString& title, const QString& details, const QString& action,
               QWidget* parent = nullptr);

    void setSelected(bool selected);
    // The look of cards made from now on, light or dark; updateLook() gives
    // it to a card made before.
    static void setDarkLook(bool dark);
    void updateLook();
    // The height the card needs at `width`.
    int heightAt(int width) const;

Q_SIGNALS:
    // The wanted size changed; the history must lay the card out again.
    void wantedSizeChanged();
    // The user finished something worth telling ("Opened Roadmap-Q3.pdf").
    void activity(const QString& description);

private:
    void onAction();
    void onTransferStep();

    QLabel* titleLabel;
    QLabel* detailsLabel;
    QProgressBar* progress;
    QPushButton* button;
    QTimer transferTimer;
    QString details;
};
