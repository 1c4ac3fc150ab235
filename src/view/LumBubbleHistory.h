#pragma once
// The model behind LumBubbleHistoryWidget: the ordered list of history items,
// their vertical stacking, band painting, hit testing, selection across items,
// copy assembly, removal and the building protocol.
//
// All points are in the widget's coordinates: the history occupies the widget
// from y = 0 downwards, the first item starts below a top band of topHeight.

#include "SystemInfoMessageInfo.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QColor;
class QMimeData;
class QPainter;
class ILumBubbleBlock;
class ILumBubbleItem;
class LumBubbleLink;
class LumBubbleMessage;
class LumBubbleSystemInfo;
class LumOleControlInterface;
struct LumBubbleInfo;

class LumBubbleHistory {
public:
    explicit LumBubbleHistory(int textScale);
    ~LumBubbleHistory();

    LumBubbleHistory(const LumBubbleHistory&) = delete;
    LumBubbleHistory& operator=(const LumBubbleHistory&) = delete;

    void updateTextScale(int scale);

    // Layout, painting and measuring.
    int relayout(int width);
    int contentHeight() const;
    void paint(QPainter* painter, int top, int bottom);

    // Hit testing and selection.
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p);
    bool avatarAt(const QPoint& p, quint64& userId);
    void selectRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects);
    void selectWordAt(const QPoint& p);
    void clearSelection();
    bool hasSelection() const;
    // A new mime object holding the selection as plain text and HTML; the
    // caller owns it.
    QMimeData* selectedMimeData();

    // Removing.
    void clearMessages();
    bool clearFirstMessage();
    bool clearSecondMessage();

    // Building protocol: a message or a system information box is opened,
    // filled with blocks and ended; calls without an open target are ignored.
    // An ended item stays open: blocks inserted later extend it, and ending
    // it again lays it out without listing it a second time.
    void beginMessage(LumBubbleInfo* info);
    void beginSystemInfo(SeverityLevel level);
    void insertTextBlock(const QString& text, bool toSystemInfo);
    void insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo);
    void endMessage(const QString& text, bool append);
    void endSystemInfo(bool append);

    // Further entries. Null controls are ignored.
    void insertEmojiBlock(const QString& path);
    void insertImageBlock(const QString& path);
    void insertControlBlock(LumOleControlInterface* control);
    void insertEventMsg(const QString& text, bool append);
    void insertHintMsg(const QString& text, bool append);
    void insertSystemInfoMsg(const QString& text, bool append);
    void insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                          const QString& timeText, bool append);

    // For tests and the widget: the items in display order.
    const QList<std::shared_ptr<ILumBubbleItem>>& entries() const { return items; }
    // Adds a finished item at the end or the front.
    void addItem(std::shared_ptr<ILumBubbleItem> item, bool append);

private:
    // The index of the item whose band holds y, with its top; -1 when none.
    int itemAt(int y, int& itemTop) const;
    bool isListed(const ILumBubbleItem* item) const;
    // Adds the block to the open message and lays the message out again.
    void addToOpenMessage(std::shared_ptr<ILumBubbleBlock> block);

    QList<std::shared_ptr<ILumBubbleItem>> items;
    std::shared_ptr<LumBubbleMessage> openMessage;
    std::shared_ptr<LumBubbleSystemInfo> openSystemInfo;
    bool selectionActive;
    int layoutWidth;
    int topHeight;
    int textScale;
};
