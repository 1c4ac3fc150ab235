#include "ListViewSubject.h"

#include "BubbleDelegate.h"
#include "ChatListModel.h"

#include <QListView>

ListViewSubject::ListViewSubject(QWidget* parent, const BenchAssets& assets)
    : list(new QListView(parent))
    , model(new ChatListModel(assets, list))
    , delegate(new BubbleDelegate(list))
{
    list->setUniformItemSizes(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows wrap their text, so a change of width must lay them out again.
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setItemDelegate(delegate);
    list->setModel(model);
}

QAbstractScrollArea* ListViewSubject::view() const
{
    return list;
}

QWidget* ListViewSubject::paintedWidget() const
{
    return list->viewport();
}

void ListViewSubject::append(const BenchMessage& message)
{
    model->appendMessage(message);
}

void ListViewSubject::finishLoadLayout()
{
    // Inserted rows are laid out by a zero-delay timer, which the processed
    // events have already run.
}

void ListViewSubject::finishResizeLayout()
{
    // After a change of width the view lays its rows out behind a short delay
    // timer; run that layout now.
    static_cast<QAbstractItemView*>(list)->doItemsLayout();
}
