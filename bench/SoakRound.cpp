/*
 * Runs one round of the soak test on a view: fill, scroll, select, copy, clear, with each phase
 * timed and the memory read at the end. Every message bubble starts with a numbered marker, and
 * the numbers are collected while filling; after the copy, the clipboard text is searched for them
 * to count the messages that came through. Filling and scrolling stop early when the time budget
 * is used up, and the round then returns without being marked finished. The order matters, as each
 * phase works on the state the one before left in the view.
 */
#include "SoakRound.h"

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchPointer.h"
#include "BenchProcess.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScrollBar>

#include <vector>

namespace {

// Of every 25 entries, one event, one hint and one system information; the
// rest are message bubbles.
constexpr int KindCycle = 25;
// The slots must differ from each other and stay below KindCycle, or a kind would never be
// inserted. Slot 7 makes entries 7, 32, 57 and so on events.
constexpr int EventSlot = 7;
constexpr int HintSlot = 15;
constexpr int SystemInfoSlot = 21;
// Every 13th bubble has a line break after its marker; every 50th is drawn
// without a bubble background.
constexpr int LineBreakEvery = 13;
// Tested against the entry number, not the count of bubbles. Entries 0, 50, 100 and so on all have
// slot 0, which is a bubble slot.
constexpr int NoBubbleEvery = 50;
constexpr int SeverityLevels = 3;
constexpr int NoticeWords = 6;
// Limits only the list of examples; the found and expected counts stay exact.
constexpr int MissingShown = 10;
constexpr quint64 SelfUserId = 1;
constexpr quint64 FirstOtherUserId = 100;
constexpr double NanosecondsPerSecond = 1e9;

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / NanosecondsPerSecond;
}

// The closing '#' keeps numbers apart: without it, entry 1 would also seem present wherever entry
// 12 is.
QString marker(int index)
{
    return QStringLiteral("#%1#").arg(index);
}

} // namespace

SoakRound::SoakRound(LumBubbleBrowserView* view, const BenchAssets& assets, const QElapsedTimer& clock,
                     double budgetSeconds, bool trimHeap)
    : view(view)
    , assets(assets)
    , clock(clock)
    , budgetSeconds(budgetSeconds)
    , trimHeap(trimHeap)
{
}

bool SoakRound::overBudget() const
{
    return budgetSeconds > 0 && seconds(clock) > budgetSeconds;
}

// Returns false as soon as the budget is used up, leaving the view partly filled. Only bubbles add
// to markers; events, hints and system information carry none and are not looked for in the copy.
bool SoakRound::append(int messages, quint32 seed, QVector<int>& markers)
{
    BenchConversation conversation(seed);
    for (int i = 0; i < messages; ++i) {
        if (overBudget())
            return false;
        const int slot = i % KindCycle;
        if (slot == EventSlot) {
            view->insertEventMsg(QStringLiteral("event %1: %2").arg(i).arg(conversation.words(NoticeWords)), true);
            continue;
        }
        if (slot == HintSlot) {
            view->insertHintMsg(QStringLiteral("hint %1: %2").arg(i).arg(conversation.words(NoticeWords)), true);
            continue;
        }
        if (slot == SystemInfoSlot) {
            // System information falls on entries 21, 46, 71 and so on, whose remainders by 3 are
            // 0, 1, 2, so the levels take turns.
            view->beginSystemInfo(SeverityLevel(i % SeverityLevels));
            view->insertTextBlock(QStringLiteral("notice %1: %2 ").arg(i).arg(conversation.words(NoticeWords)), true);
            view->insertLinkBlock(QStringLiteral("details"), QStringLiteral("notice-%1").arg(i), true);
            view->endSystemInfo(true);
            continue;
        }

        const BenchMessage m = conversation.next();
        LumBubbleInfo info;
        info.isSelf = m.self;
        info.hasBubble = i % NoBubbleEvery != 0;
        info.userId = m.self ? SelfUserId : FirstOtherUserId + quint64(m.sender);
        info.name = m.self ? BenchConversation::selfName() : BenchConversation::senderName(m.sender);
        if (!m.self)
            info.avatarPath = assets.avatar(m.sender);
        info.copyHeader = info.name + QLatin1Char(' ') + m.time;

        // The size is the number of bubbles before this one, so the first, the 14th and the 27th
        // get the line break.
        const QLatin1Char separator(markers.size() % LineBreakEvery == 0 ? '\n' : ' ');
        view->beginMessage(&info);
        view->insertTextBlock(marker(i) + separator + m.text, false);
        if (!m.link.isEmpty())
            view->insertLinkBlock(m.link, QString(), false);
        if (m.emoji >= 0)
            view->insertEmojiBlock(assets.emoji(m.emoji));
        if (m.picture) {
            view->insertTextBlock(QStringLiteral("\n"), false);
            view->insertImageBlock(assets.picture());
        }
        view->endMessage(m.time, true);
        markers.append(i);
    }
    return true;
}

// Pages counts the steps, not the first paint at the top. The bar clamps a step past the end: with
// a maximum of 2000 and a page of 800 it goes 800, 1600, 2000, three pages. The maximum is read
// again each time, in case it changes on the way.
bool SoakRound::scrollThrough(Result& result)
{
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->minimum());
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    while (bar->value() < bar->maximum()) {
        if (overBudget())
            return false;
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        ++result.pages;
    }
    return true;
}

void SoakRound::selectAllByDrag()
{
    // From the top-left corner of the history widget to its bottom-right
    // corner, as a user's drag would go; the widget takes the mouse events
    // itself, wherever the view is scrolled.
    BenchPointer::dragAcross(view->widget(), 0);
}

// Goes through the copy once, ticking off each marker by entry number, then counts the expected
// ones. A marker that occurs twice counts once.
void SoakRound::check(const QString& copied, const QVector<int>& markers, Result& result) const
{
    // Without markers this stays -1: seen is empty, and the tests against highest below reject
    // every number before it is used as an index.
    int highest = -1;
    for (int m : markers)
        highest = qMax(highest, m);
    std::vector<bool> seen(size_t(highest + 1), false);

    // Markers are "#digits#"; no word of the conversation holds a '#'.
    const QChar* p = copied.constData();
    const QChar* end = p + copied.size();
    while (p < end) {
        if (*p != QLatin1Char('#')) {
            ++p;
            continue;
        }
        const QChar* q = p + 1;
        qint64 value = 0;
        // Stops once the value exceeds highest, so a long run of digits cannot overflow. With a
        // highest of 99, "#12345#" is given up at 123.
        while (q < end && q->isDigit() && value <= highest)
            value = value * 10 + q->digitValue(), ++q;
        if (q < end && q > p + 1 && *q == QLatin1Char('#') && value <= highest) {
            seen[size_t(value)] = true;
            p = q + 1;
        } else {
            // Resumes at the character that ended the attempt, not after it, because it may open a
            // real marker: in "##5#" the second '#' does.
            p = q;
        }
    }

    result.expected = markers.size();
    for (int m : markers) {
        if (seen[size_t(m)])
            ++result.found;
        else if (result.missing.size() < MissingShown)
            result.missing.append(m);
    }
}

SoakRound::Result SoakRound::run(int messages, quint32 seed)
{
    Result result;
    QElapsedTimer phase;

    phase.start();
    QVector<int> markers;
    const bool appended = append(messages, seed, markers);
    // Work the view has posted to the event loop is done here, so it counts as append time and not
    // as scroll time.
    QCoreApplication::processEvents();
    result.appendSeconds = seconds(phase);
    if (!appended)
        return result;

    phase.restart();
    const bool scrolled = scrollThrough(result);
    result.scrollSeconds = seconds(phase);
    if (!scrolled)
        return result;
    result.contentHeight = view->getContentHeight();

    phase.restart();
    selectAllByDrag();
    result.selectSeconds = seconds(phase);

    phase.restart();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Emptied first, so that older text cannot pass for this round's copy if nothing gets copied.
    clipboard->clear();
    view->copySelected();
    {
        // The inner block frees this string before memory is read. The time is taken after
        // fetching the text but before the check.
        const QString copied = clipboard->text();
        result.copySeconds = seconds(phase);
        result.copiedCharacters = copied.size();
        check(copied, markers, result);
    }
    // The copy is not the view's memory: drop it before measuring.
    clipboard->clear();

    phase.restart();
    view->clearMessages();
    QCoreApplication::processEvents();
    result.clearSeconds = seconds(phase);
    // Read before any trimming, so it still includes memory that was freed but that the allocator
    // has kept.
    result.residentAfterClear = benchprocess::residentBytes();
    if (trimHeap) {
        benchprocess::releaseFreeHeap();
        result.residentAfterTrim = benchprocess::residentBytes();
    }
    result.finished = true;
    return result;
}
