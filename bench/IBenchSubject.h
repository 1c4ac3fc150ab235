#pragma once

class QAbstractScrollArea;
class QWidget;
struct BenchMessage;

// A chat widget under measurement, driven the way its documentation intends.
class IBenchSubject {
public:
    virtual ~IBenchSubject() = default;

    // The scroll area placed in the window.
    virtual QAbstractScrollArea* view() const = 0;
    // The widget whose paint events show that the content was painted.
    virtual QWidget* paintedWidget() const = 0;

    // One message through the widget's normal API.
    virtual void append(const BenchMessage& message) = 0;

    // Layout that the widget defers past the event loop (lazily, or behind a
    // delay timer), done now so that the measurement contains it. Called
    // after the events of a load or of a resize have been processed.
    virtual void finishLoadLayout() = 0;
    virtual void finishResizeLayout() = 0;

    // Selects the whole conversation the way a user of this widget does.
    virtual void selectAll() = 0;
    // Puts the selection on the clipboard as the widget's own copy does.
    virtual void copySelection() = 0;
};
