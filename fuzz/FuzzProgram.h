#pragma once
// Runs a fuzzer input as a program of operations on a LumBubbleBrowserView:
// every building call, removals, text scales, resizes, paints at any scroll
// value, pointer gestures, copying and embedded controls, in any order and
// with any arguments, including calls outside the building protocol. After
// every operation it checks what a host relies on:
//  - laying the history out twice at one size gives one height;
//  - after a refit the view's content height is the height the history
//    wants (or the viewport's, when that is taller);
//  - copying while the history holds nothing leaves the clipboard alone.
// Needs a QApplication.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FuzzControl;
class FuzzImageSet;
class FuzzInput;
class LumBubbleBrowserView;
class LumBubbleHistoryWidget;
class QPoint;

class FuzzProgram {
public:
    // Called once with a description when an invariant breaks; the program
    // stops there.
    using FailureHandler = std::function<void(const QString&)>;

    // Bounds that keep one execution fast.
    static constexpr int MaxOperations = 48;
    static constexpr int MaxControls = 12;

    // `strictHeights` also demands content heights beyond what a QWidget can
    // be (QWIDGETSIZE_MAX), a known limit of the history widget.
    FuzzProgram(const FuzzImageSet& images, FailureHandler onFailure, bool strictHeights = false);
    ~FuzzProgram();

    // Returns false when an invariant broke.
    bool run(const uint8_t* data, size_t size);

private:
    void execute(FuzzInput& in);
    void check();
    void checkRefit();
    void checkClipboardUntouched(const std::function<void()>& copy);
    void fail(const QString& what);

    FuzzControl* newControl(FuzzInput& in);
    FuzzControl* pickControl(FuzzInput& in);
    QString image(FuzzInput& in);
    int width(FuzzInput& in);
    int textScale(FuzzInput& in);
    QPoint point(FuzzInput& in);
    void mouse(int type, const QPoint& p, int button, int buttons);
    void rightPressGuard(bool triggerCopy);
    void sendCopyKey();

    const FuzzImageSet& images;
    FailureHandler onFailure;
    // Declared before the view: the host's controls outlive the items that
    // show them.
    std::vector<std::unique_ptr<FuzzControl>> controls;
    std::unique_ptr<LumBubbleBrowserView> view;
    LumBubbleHistoryWidget* history = nullptr;
    bool strictHeights;
    bool failed = false;
    // True from clearMessages() until something can add an entry again.
    bool historyEmpty = true;
};
