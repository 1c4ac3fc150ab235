#pragma once
// One entry of a history as assistive technologies see it: a list item for
// a message (named "sender: text"), static text for an event, a hint or
// system information (an alert for errors), with the entry's plain text
// behind a text interface. A message's avatar and the links of an entry are
// its children, made when first asked for; a control message's child is the
// control widget's own interface.
//
// It refers to the entry by id and reads the widget's model at each call; it
// is valid while the entry is listed. Character offsets are those of the
// entry's plain text (LumBubbleAccessibleText); rectangles are in screen
// coordinates.

#include <QAccessible>
#include <QPointer>

#include <vector>

class ILumBubbleItem;
class LumBubbleAccessibleText;
class LumBubbleHistoryWidget;

class LumBubbleAccessibleEntry : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    LumBubbleAccessibleEntry(LumBubbleHistoryWidget* widget, quint64 id);
    ~LumBubbleAccessibleEntry() override;

    quint64 entryId() const { return id; }
    // How many entry interfaces live now, over every widget.
    static int liveCount();

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // The selection now, [start, end) of the plain text.
    void selectedRange(int& start, int& end) const;
    // Whether the selection differs from the one last told; keeps it then.
    bool selectionChanged(int& start, int& end);

    // The band in the widget's coordinates; null when not listed.
    QRect bandInWidget() const;
    // Whether the band lies outside what the widget shows now.
    bool offscreen() const;
    // The index among the children of the avatar, and of the first link.
    int avatarIndex() const;
    int firstLinkIndex() const;
    // The child interfaces made so far, for focus events.
    QAccessibleInterface* avatarChild() const;
    QAccessibleInterface* linkChild(int link) const;

    LumBubbleHistoryWidget* widget() const { return history.data(); }
    ILumBubbleItem* item() const;

private:
    // The offset's visual line [start, end), from the layout; false when the
    // text is empty.
    bool lineAt(int offset, int& start, int& end) const;
    // The line before (step -1), at (0) or after (1) the one holding offset,
    // with its offsets; empty, offsets -1, where there is none.
    QString lineText(int offset, int step, int* startOffset, int* endOffset) const;
    bool hasAvatar() const;
    int linkCount() const;
    QWidget* controlWidget() const;

    QPointer<LumBubbleHistoryWidget> history;
    const quint64 id;
    mutable QAccessible::Id avatarId = 0;
    mutable std::vector<QAccessible::Id> linkIds;
    // The selection last told to assistive technologies.
    int toldStart = 0;
    int toldEnd = 0;
};
