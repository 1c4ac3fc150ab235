#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class QAbstractScrollArea;
class QTextLayout;

// Paints a chat message as a bubble with word-wrapped text (QTextLayout), an
// avatar and a name line for other users, an emoji after the text and a
// picture below it. The size hint comes from the same layout at the width of
// the view's viewport.
class BubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit BubbleDelegate(QAbstractScrollArea* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Row coordinates: the origin is the row's top-left corner.
    struct Geometry {
        QRect avatar;
        QRect name;
        QRect bubble;
        QPoint text;
        QRect emoji;
        QRect picture;
        int height = 0;
    };

    Geometry layOut(const QStyleOptionViewItem& option, const QModelIndex& index, int rowWidth,
                    QTextLayout& layout) const;
    static QPixmap pixmap(const QString& path);
    static QPixmap shownPicture(const QModelIndex& index, int rowWidth);

    QAbstractScrollArea* view;
};
