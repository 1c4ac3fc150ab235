#pragma once

#include "IBenchSubject.h"

class BenchAssets;
class BubbleDelegate;
class ChatListModel;
class QListView;

// A QListView over an own list model, with a delegate that paints bubbles;
// item sizes are not uniform and the view scrolls per pixel.
class ListViewSubject : public IBenchSubject {
public:
    ListViewSubject(QWidget* parent, const BenchAssets& assets);

    QAbstractScrollArea* view() const override;
    QWidget* paintedWidget() const override;
    void append(const BenchMessage& message) override;
    void finishLoadLayout() override;
    void finishResizeLayout() override;
    void selectAll() override;
    void copySelection() override;

private:
    QListView* list;
    ChatListModel* model;
    BubbleDelegate* delegate;
};
