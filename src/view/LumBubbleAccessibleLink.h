#pragma once
// A link of an entry (or a message's avatar) as assistive technologies see
// it: a child of the entry's interface that a press activates exactly as a
// click does. It refers to the entry by id and to the link by its place in
// the entry's links, read from the model at each call.

#include "LumBubbleEntryTargets.h"

#include <QAccessible>
#include <QPointer>

class LumBubbleHistoryWidget;
class LumBubbleAccessibleEntry;

class LumBubbleAccessibleLink : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `link` is the index into the entry's links, or AvatarLink.
    static constexpr int AvatarLink = LumBubbleEntryTargets::Avatar;

    LumBubbleAccessibleLink(LumBubbleHistoryWidget* widget, quint64 entryId, int link);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    int linkIndex() const { return link; }

private:
    LumBubbleAccessibleEntry* entry() const;
    // The link's range of the item's found text; false when it is gone.
    bool range(int& start, int& end) const;
    // In the widget's coordinates; null when not shown.
    QRect rectInWidget() const;

    QPointer<LumBubbleHistoryWidget> history;
    const quint64 id;
    const int link;
};
