#pragma once
// A history entry that consists of one embedded control of the host, centred
// in the history's width, with an optional time text under its right edge.
// The item sizes the control, moves its widget to where the item is painted
// and shows it, hides it off screen, and schedules the widget's deletion when
// the item goes. Item coordinates throughout.

#include "ILumBubbleItem.h"

#include <QString>

class QWidget;
class LumOleControlInterface;
struct LumBubbleInfo;

class LumBubbleControlItem : public ILumBubbleItem {
public:
    // Nothing of `info` is shown. The control is not owned, but its widget is
    // deleted (later) with the item.
    LumBubbleControlItem(LumOleControlInterface* control, const LumBubbleInfo& info, const QString& timeText,
                         int textScale);
    ~LumBubbleControlItem() override;

    LumBubbleControlItem(const LumBubbleControlItem&) = delete;
    LumBubbleControlItem& operator=(const LumBubbleControlItem&) = delete;

    int type() const override;
    using ILumBubbleItem::copySelection;
    // Copies nothing.
    bool copySelection(LumBubbleCopyWriter& writer) override;
    int height() const override;
    int layout(int width) override;
    void hideControls() override;
    void paint(QPainter* painter) override;

    // The control's widget; null without one.
    QWidget* controlWidget() const;
    const QString& shownTime() const { return timeText; }

private:

    LumOleControlInterface* control;
    int layoutWidth;
    int controlWidth;
    int itemHeight;
    QString timeText;
    // Relative to the control's top-left corner.
    int timeX;
    int timeBaseline;
};
