/*
 * Turns a stream of bytes into calls on a freshly built view and tests the view's state after each
 * operation. run() builds the view and loops: execute() draws an operation number and its
 * arguments from the shared FuzzInput and performs it, then check() lays the history out again.
 * fail() sets the flag that ends the loop. The view, the history pointer and the controls are
 * members, so an operation acts on whatever the earlier ones left behind. Each read moves the
 * stream on, so a change in what one operation reads changes the meaning of everything after it.
 */
#include "FuzzProgram.h"

#include "FuzzControl.h"
#include "FuzzImageSet.h"
#include "FuzzInput.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {
// The view keeps this size until a Resize operation, and the first check runs at it.
constexpr int InitialWidth = 400;
constexpr int InitialHeight = 300;
// A scroll area's layout may toggle its scroll bar and so change the width
// once more; content that grows as it narrows settles after two rounds.
constexpr int MaxRefitRounds = 4;
// pick() excludes its bound, so each side of a control lies between 0 and 399.
constexpr int MaxFixedControlExtent = 400;
constexpr int MaxGestureMoves = 6;
// Scales beyond the named ones: -4 to 1016 percent in steps of 4.
constexpr int ScaleStep = 4;
// The control mode byte that stands for a null control.
constexpr int NoControl = 0xff;

// execute() draws one of these by its position, so inserting or reordering entries changes which
// operation an existing input asks for. OperationCount must stay last, because it is the bound of
// that draw.
enum Operation {
    BeginMessage,
    BeginSystemInfo,
    InsertText,
    InsertLink,
    InsertEmoji,
    InsertImage,
    InsertControlBlock,
    EndMessage,
    EndSystemInfo,
    InsertEvent,
    InsertHint,
    InsertSystemInfoMsg,
    InsertControlMsg,
    InsertStickerOrDocument,
    ClearMessages,
    ClearFirst,
    ClearSecond,
    UpdateTextScale,
    Resize,
    Paint,
    MousePress,
    MouseMove,
    MouseRelease,
    DoubleClick,
    CopyKey,
    CopySelected,
    ControlRelayout,
    ControlChangesSize,
    ControlRelayoutFromCallback,
    ProcessEvents,
    DragGesture,
    ScrollQueries,
    OperationCount
};

// The order matters: presses, releases and double clicks use pick(3) and so get a real button,
// while a move uses pick(4) and can also reach NoButton, a move with nothing held.
const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::NoButton};

// The avatar path comes from the caller, because choosing one needs the image set. The three low
// bits of the first byte are the switches: 5 sets hasBubble and isSelf and leaves hideAvatar
// clear.
LumBubbleInfo sender(FuzzInput& in, const QString& avatar)
{
    LumBubbleInfo info;
    const uint8_t flags = in.byte();
    info.hasBubble = flags & 1;
    info.hideAvatar = flags & 2;
    info.isSelf = flags & 4;
    info.userId = in.byte();
    info.name = in.text();
    info.avatarPath = avatar;
    info.copyHeader = in.text();
    return info;
}
} // namespace

// Only a reference to the image set is kept, so the set must outlive this object. There is no view
// until run() builds one.
FuzzProgram::FuzzProgram(const FuzzImageSet& imageSet, FailureHandler handler, bool strict)
    : images(imageSet)
    , onFailure(std::move(handler))
    , strictHeights(strict)
{
}

FuzzProgram::~FuzzProgram()
{
    // The reverse order of member destruction would also take the view before the controls; the
    // explicit reset states that order where it can be seen.
    view.reset();
}

// The view, the controls and both flags are renewed on each call, so one object can run many
// inputs in turn. The clipboard belongs to the process and carries over.
bool FuzzProgram::run(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    failed = false;
    historyEmpty = true;
    // The text scale is the first thing read, ahead of any operation.
    view.reset(new LumBubbleBrowserView(nullptr, textScale(in)));
    // Borrowed from the view and valid only as long as it lives, hence the null assignment after
    // the view is reset.
    history = qobject_cast<LumBubbleHistoryWidget*>(view->widget());
    view->resize(InitialWidth, InitialHeight);
    view->show();
    // Until its window is exposed a widget's repaint() paints nothing.
    QCoreApplication::processEvents();
    // Covers the empty history, before any operation has touched it.
    check();

    // The loop ends at the operation limit, at the end of the input or at the first failure. An
    // operation that starts on the last byte still completes, with zeros for its missing
    // arguments.
    for (int op = 0; op < MaxOperations && !in.atEnd() && !failed; ++op) {
        execute(in);
        if (!failed)
            check();
    }

    view.reset();
    history = nullptr;
    // Control widgets whose message went were scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The control objects stay alive through the view's teardown and the pending deletions, and
    // are freed last.
    controls.clear();
    return !failed;
}

void FuzzProgram::execute(FuzzInput& in)
{
    switch (in.pick(OperationCount)) {
    case BeginMessage: {
        // Only the byte 0xff passes a null record. The avatar and the sender are read in either
        // case, so the bytes that follow keep their place.
        const bool nullRecord = in.byte() == 0xff;
        const QString avatar = image(in);
        LumBubbleInfo info = sender(in, avatar);
        view->beginMessage(nullRecord ? nullptr : &info);
        break;
    }
    case BeginSystemInfo:
        // Any int, not just the three named levels.
        view->beginSystemInfo(SeverityLevel(int8_t(in.byte())));
        break;
    case InsertText: {
        // Read before the call, because C++ leaves the evaluation order of arguments open and two
        // reads inside one call could swap their bytes.
        const bool toSystemInfo = in.flag();
        view->insertTextBlock(in.text(), toSystemInfo);
        break;
    }
    case InsertLink: {
        const bool toSystemInfo = in.flag();
        const QString text = in.text();
        // A clear flag gives a null key; a set one gives a text, which may itself be empty.
        const QString key = in.flag() ? in.text() : QString();
        view->insertLinkBlock(text, key, toSystemInfo);
        break;
    }
    case InsertEmoji:
        view->insertEmojiBlock(image(in));
        break;
    case InsertImage:
        view->insertImageBlock(image(in));
        break;
    case InsertControlBlock:
        view->insertControlBlock(newControl(in));
        break;
    case EndMessage: {
        const bool append = in.flag();
        view->endMessage(in.text(), append);
        // Cleared without asking the view whether an entry really resulted. A needless false only
        // skips a clipboard check, while a wrong true would report a failure that is none.
        historyEmpty = false;
        break;
    }
    case EndSystemInfo:
        view->endSystemInfo(in.flag());
        historyEmpty = false;
        break;
    case InsertEvent: {
        const bool append = in.flag();
        view->insertEventMsg(in.text(), append);
        historyEmpty = false;
        break;
    }
    case InsertHint: {
        const bool append = in.flag();
        view->insertHintMsg(in.text(), append);
        historyEmpty = false;
        break;
    }
    case InsertSystemInfoMsg: {
        const bool append = in.flag();
        view->insertSystemInfoMsg(in.text(), append);
        break;
    }
    case InsertControlMsg: {
        const bool append = in.flag();
        FuzzControl* control = newControl(in);
        const QString avatar = image(in);
        const LumBubbleInfo info = sender(in, avatar);
        view->insertControlMsg(control, info, in.text(), append);
        historyEmpty = false;
        break;
    }
    case InsertStickerOrDocument:
        if (in.flag())
            view->insertStickerMsg(image(in));
        else
            view->insertDocumentMsg(in.text());
        break;
    case ClearMessages:
        view->clearMessages();
        // Within a program this is the one place that sets the flag again; the two partial clears
        // leave it alone, even if nothing remains after them.
        historyEmpty = true;
        // Both ways of copying are tried, the view's own call and the key event sent to the
        // history.
        checkClipboardUntouched([this] { view->copySelected(); });
        checkClipboardUntouched([this] { sendCopyKey(); });
        break;
    case ClearFirst:
        view->clearFirstMessage();
        break;
    case ClearSecond: {
        const QSize size = view->viewport()->size();
        // If the call left this value in place, the comparison below would treat it as the
        // reported height and show the mismatch.
        int height = -1;
        view->clearSecondMessage(height);
        // The reported height is the one the history wants at the viewport's
        // size (when the scroll bar did not change that size meanwhile).
        if (view->viewport()->size() == size) {
            const int wanted = history->resizeHistory(size);
            if (wanted != height)
                fail(QStringLiteral("clearSecondMessage reported %1, a layout at once gives %2").arg(height).arg(wanted));
        }
        break;
    }
    case UpdateTextScale:
        view->updateTextScale(textScale(in));
        break;
    case Resize: {
        const int w = width(in);
        // A set flag gives a height of 0 to 3, a clear one 0 to 2047, so tiny heights come up far
        // more often than the wide range alone would give them.
        const int h = in.flag() ? in.pick(4) : in.word() % 2048;
        view->resize(w, h);
        break;
    }
    case Paint: {
        QScrollBar* bar = view->verticalScrollBar();
        switch (in.pick(4)) {
        case 0:
            bar->setValue(in.int32());
            break;
        case 1:
            bar->setValue(bar->maximum());
            break;
        case 2:
            // The byte is a fraction of the maximum: with a maximum of 1000, 51 gives 200 and 255
            // gives 1000. The product is taken in 64 bits because the maximum can be large enough
            // to overflow an int.
            bar->setValue(int(int64_t(bar->maximum()) * in.byte() / 255));
            break;
        default:
            // The widget's own setters accept any value a host passes.
            history->changeScrollValue(in.int32());
            history->setScrollBarPageStep(in.int32());
            break;
        }
        // repaint() paints at once instead of queueing, so whatever goes wrong while painting
        // happens inside this operation.
        history->repaint();
        break;
    }
    case MousePress: {
        const QPoint p = point(in);
        const Qt::MouseButton button = Buttons[in.pick(3)];
        // The menu's event loop runs inside the mouse() call below, so the guard has to be queued
        // first; queued afterwards, it would wait for a call that does not return.
        if (button == Qt::RightButton)
            rightPressGuard(in.flag());
        mouse(QEvent::MouseButtonPress, p, button, button);
        break;
    }
    case MouseMove: {
        const QPoint p = point(in);
        mouse(QEvent::MouseMove, p, Qt::NoButton, Buttons[in.pick(4)]);
        break;
    }
    case MouseRelease: {
        const QPoint p = point(in);
        // Qt's set of held buttons leaves out the one just released, hence NoButton as the last
        // argument.
        mouse(QEvent::MouseButtonRelease, p, Buttons[in.pick(3)], Qt::NoButton);
        break;
    }
    case DoubleClick: {
        const QPoint p = point(in);
        const Qt::MouseButton button = Buttons[in.pick(3)];
        // Sent with or without an earlier press, so the history also meets a double click out of
        // sequence.
        mouse(QEvent::MouseButtonDblClick, p, button, button);
        break;
    }
    case CopyKey: {
        // Arguments are read whatever the state, so an input means the same
        // program however it got there.
        const bool copy = in.flag();
        const int letter = in.pick(26);
        if (historyEmpty)
            checkClipboardUntouched([this] { sendCopyKey(); });
        else if (copy)
            sendCopyKey();
        else {
            // Letter 0 gives Ctrl+A, 2 gives Ctrl+C and 25 gives Ctrl+Z. Unlike sendCopyKey(), the
            // event carries no text.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A + letter, Qt::ControlModifier);
            QCoreApplication::sendEvent(history, &key);
        }
        break;
    }
    case CopySelected:
        if (historyEmpty)
            checkClipboardUntouched([this] { view->copySelected(); });
        else
            view->copySelected();
        break;
    case ControlRelayout:
        if (FuzzControl* control = pickControl(in))
            control->requestRelayout();
        break;
    case ControlChangesSize: {
        FuzzControl* control = pickControl(in);
        // Both arguments are read before the control is tested, so the operation uses up the same
        // bytes when there is none.
        const int mode = in.byte();
        const bool relayout = in.flag();
        if (control) {
            // With the flag clear the mode changes without a request for a layout; the check after
            // the operation lays the history out anyway.
            control->setMode(mode);
            if (relayout)
                control->requestRelayout();
        }
        break;
    }
    case ControlRelayoutFromCallback: {
        // The one byte picks the control and, above the control indices, the
        // callback: small values ask from sizeFor().
        const int choice = in.byte();
        if (!controls.empty())
            controls[size_t(choice) % controls.size()]->armRelayoutFrom(choice / MaxControls);
        break;
    }
    case ProcessEvents:
        // Runs the drag-scroll timer once and the deferred deletions.
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() requests when no event loop is running
        // around it, so they are sent by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        break;
    // Plays a whole press, move and release sequence, which separately drawn operations would
    // seldom line up. No check runs between its events, and the release lands on the last move's
    // position.
    case DragGesture: {
        const QPoint from = point(in);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const int moves = in.pick(MaxGestureMoves) + 1;
        QPoint to = from;
        for (int i = 0; i < moves; ++i) {
            to = point(in);
            mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        const bool copy = in.flag();
        if (copy) {
            if (historyEmpty)
                checkClipboardUntouched([this] { view->copySelected(); });
            else
                view->copySelected();
        }
        break;
    }
    case ScrollQueries:
        // The result is dropped; the point is that the call copes with any value.
        view->isScrollInBottom(in.int32());
        if (in.flag())
            view->scrollToBottom();
        break;
    default:
        break;
    }
}

// Holds what must be true after every operation. The clipboard test is not here because it has to
// wrap a copy call.
void FuzzProgram::check()
{
    checkRefit();
}

// Refits as the view does (the history laid out at the viewport's size, then
// the scroll area's layout) until the viewport keeps its size.
void FuzzProgram::checkRefit()
{
    int wanted = 0;
    for (int round = 0; round < MaxRefitRounds; ++round) {
        const QSize size = view->viewport()->size();
        wanted = history->resizeHistory(size);
        // The same size again: a layout that depends on what the previous one left behind gives a
        // different height here.
        const int again = history->resizeHistory(size);
        if (again != wanted) {
            fail(QStringLiteral("two layouts at %1x%2 gave heights %3 and %4")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(wanted)
                     .arg(again));
            return;
        }
        // Sent directly, not posted, so the scroll area has reacted before its viewport is
        // compared below. If a scroll bar appears and narrows the viewport, another round measures
        // the new width.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(view.get(), &request);
        if (view->viewport()->size() == size)
            break;
    }
    // A widget cannot be taller than QWIDGETSIZE_MAX: Qt clamps the minimum
    // height the history sets, so beyond that the view cannot show the
    // content whole. Known, and left to the strict mode to report.
    const int shown = strictHeights ? wanted : std::min(wanted, QWIDGETSIZE_MAX);
    // The content fills at least the viewport: in a viewport 300 high, 120 wanted means 300
    // expected, and 900 wanted means 900.
    const int expected = std::max(shown, view->viewport()->height());
    if (view->getContentHeight() != expected)
        fail(QStringLiteral("content height %1 after a refit that wants %2 (viewport %3x%4)")
                 .arg(view->getContentHeight())
                 .arg(wanted)
                 .arg(view->viewport()->width())
                 .arg(view->viewport()->height()));
}

// Formats and text are copied out before copy() runs, because new clipboard data may destroy the
// old object. Afterwards `before` is compared only as an address and not followed.
void FuzzProgram::checkClipboardUntouched(const std::function<void()>& copy)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* before = clipboard->mimeData();
    const QStringList formats = before ? before->formats() : QStringList();
    const QString text = before ? before->text() : QString();
    copy();
    const QMimeData* after = clipboard->mimeData();
    // Another data object counts as a change even if its text is equal; comparing the contents
    // catches an object altered in place.
    if (after != before || (after && (after->formats() != formats || after->text() != text)))
        fail(QStringLiteral("copying from an emptied history changed the clipboard"));
}

// Reports only the first failure. The flag is set before the handler is called, so a failure
// raised while the handler runs is not reported again.
void FuzzProgram::fail(const QString& what)
{
    if (failed)
        return;
    failed = true;
    if (onFailure)
        onFailure(what);
}

// The control belongs to `controls` and the caller gets a borrowed pointer. All arguments are read
// before the null cases are decided, so a refused control uses up the same bytes as a built one.
FuzzControl* FuzzProgram::newControl(FuzzInput& in)
{
    const int mode = in.byte();
    const QSizeF size(in.pick(MaxFixedControlExtent), in.pick(MaxFixedControlExtent));
    const QString imageName = image(in);
    // A host passing no control at all, or one more than we keep.
    if (mode == NoControl || controls.size() >= size_t(MaxControls))
        return nullptr;
    // The vector may move its elements as it grows, but each control sits behind a unique_ptr and
    // keeps its address, so pointers handed out earlier stay valid.
    controls.push_back(std::make_unique<FuzzControl>(mode, size, imageName));
    return controls.back().get();
}

// Maps the byte to a control by remainder, or gives null when there are none. Controls leave the
// list only when run() ends, so one whose message is gone can still be picked.
FuzzControl* FuzzProgram::pickControl(FuzzInput& in)
{
    const int index = in.byte();
    return controls.empty() ? nullptr : controls[size_t(index) % controls.size()].get();
}

// Needs at least one image in the set, since pick() requires a count above zero.
QString FuzzProgram::image(FuzzInput& in)
{
    return images.path(in.pick(images.count()));
}

int FuzzProgram::width(FuzzInput& in)
{
    static const int widths[] = {0, 1, 2, 3, 10, 40, 100, 200, 320, 480, 640, 1024, 2000};
    const int count = int(sizeof(widths) / sizeof(widths[0]));
    // The extra choice beyond the 13 listed widths draws a free one from 0 to 4095.
    const int choice = in.pick(count + 1);
    return choice < count ? widths[choice] : in.word() % 4096;
}

int FuzzProgram::textScale(FuzzInput& in)
{
    // Ordinary scales stand beside zero, negatives and both ends of int, so arithmetic on the
    // scale is tried at its limits.
    static const int scales[] = {100, 0, -1, -100, 1, 50, 150, 400, 1000, 32767, INT_MAX, INT_MIN};
    const int count = int(sizeof(scales) / sizeof(scales[0]));
    const int choice = in.pick(count + 1);
    // Fonts are cached per scale for the life of the process, so the other
    // scales come from a small range: a host offers a handful of sizes.
    return choice < count ? scales[choice] : int(in.byte()) * ScaleStep - ScaleStep;
}

// Gives a position in the history's own coordinates, not the viewport's. Each axis picks its own
// method, so one may be ordinary while the other is extreme.
QPoint FuzzProgram::point(FuzzInput& in)
{
    const int w = history->width();
    const int h = history->height();
    auto coordinate = [&in](int extent) {
        switch (in.pick(4)) {
        case 0:
            // The word is taken as signed, so 65535 becomes -1.
            return int(int16_t(in.word()));
        case 1:
            // Scales the word to the extent: 32768 of 65535 on 1000 gives 500, and 65535 gives
            // 1000, one past the last pixel.
            return int(int64_t(extent) * in.word() / 65535);
        case 2: {
            // Far beyond any screen as well, to keep distances between
            // positions honest.
            static const int edges[] = {0, -1, 1, INT_MIN / 2, INT_MAX / 2};
            // The halved limits are still one int apart: INT_MAX / 2 - INT_MIN / 2 is exactly
            // INT_MAX.
            return edges[in.pick(5)];
        }
        default:
            // Lands one past the last pixel, on it or just before it.
            return extent - in.pick(3);
        }
    };
    const int x = coordinate(w);
    const int y = coordinate(h);
    return QPoint(x, y);
}

// Delivers the event straight to the history and returns when it is handled. No hit testing takes
// place, so positions outside the widget arrive too.
void FuzzProgram::mouse(int type, const QPoint& p, int button, int buttons)
{
    QMouseEvent event(QEvent::Type(type), QPointF(p), Qt::MouseButton(button), Qt::MouseButtons(buttons),
                      Qt::NoModifier);
    QCoreApplication::sendEvent(history, &event);
}

// A right press on a selection opens the context menu, which waits for the
// user; this closes it from inside its event loop, optionally choosing
// "Copy" first.
void FuzzProgram::rightPressGuard(bool triggerCopy)
{
    // The timer fires in the next event loop that runs: the menu's, if one opened, or a later
    // processEvents(), where the lambda returns if no menu is up. The view as context cancels it
    // when the view is destroyed.
    QTimer::singleShot(0, view.get(), [this, triggerCopy] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (triggerCopy && !menu->actions().isEmpty()) {
            if (historyEmpty)
                checkClipboardUntouched([menu] { menu->actions().first()->trigger(); });
            else
                menu->actions().first()->trigger();
        }
        // Ends the menu's event loop, which lets the mouse() call that opened it return.
        menu->close();
    });
}

// Goes directly to the history, so the copy does not depend on which widget has the focus.
void FuzzProgram::sendCopyKey()
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(history, &key);
}
