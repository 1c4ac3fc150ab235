#include "ListViewSubject.h"

#include "BubbleDelegate.h"
#include "ChatListModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>
#include <vector>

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
    // The delegate paints no selection state: rows look the same selected or
    // not, and selecting all costs what the view's own selection costs.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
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

void ListViewSubject::selectAll()
{
    list->selectAll();
}

void ListViewSubject::copySelection()
{
    // A list view has no copy of its own: the rows' texts joined in row order,
    // one line break between rows, as a chat client built on it would do.
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    std::vector<int> rows;
    rows.reserve(size_t(selected.size()));
    for (const QModelIndex& index : selected)
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += model->copyText(row);
    }
    QGuiApplication::clipboard()->setText(text);
}
