/*
 * Fills the view under test from the conversation, so that a benchmark starts from a settled,
 * painted history.
 */
#include "BenchLongHistory.h"

#include "LumBubbleBrowserView.h"

#include <QCoreApplication>

namespace {

constexpr int WindowWidth = 600;
constexpr int WindowHeight = 800;

} // namespace

// Members are built in declaration order: subject needs window's address, and view refers into
// subject.
BenchLongHistory::BenchLongHistory(int size, const BenchAssets& assets)
    : subject(&window, assets)
    , view(static_cast<LumBubbleBrowserView&>(*subject.view()))
{
    window.resize(WindowWidth, WindowHeight);
    view.setGeometry(0, 0, WindowWidth, WindowHeight);
    window.show();
    for (const BenchMessage& message : conversation.take(size))
        subject.append(message);
    subject.finishLoadLayout();
    QCoreApplication::processEvents();
    view.scrollToBottom();
    view.viewport()->repaint();
}
