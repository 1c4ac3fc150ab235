#include "MouseEvents.h"
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "TestArtefacts.h"
#include "TestControl.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lumtest::HistoryWidgetAccess;
using lumtest::TestControl;
namespace messagestyle = lumtest::messagestyle;

namespace {
constexpr int TopHeight = 10;
constexpr int BottomHeight = 14;
constexpr int WidgetWidth = 420;
constexpr int ViewHeight = 600;

// Remembers where the control's widget stood when the library first asked
// for its size, which happens when the block is laid out.
class ParentRecordingControl : public TestControl {
public:
    QSizeF sizeFor(double width, double heightBound) override
    {
        if (sizeRequests.isEmpty())
            parentAtFirstSize = widget()->parentWidget();
        return TestControl::sizeFor(width, heightBound);
    }
    QWidget* parentAtFirstSize = nullptr;
};

int countPixels(const QImage& image, const QColor& colour, int fromY, int toY)
{
    int n = 0;
    const QRgb wanted = colour.rgba();
    for (int y = qMax(0, fromY); y < qMin(toY, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted)
                ++n;
        }
    }
    return n;
}

bool rowsTransparent(const QImage& image, int fromY, int toY)
{
    for (int y = qMax(0, fromY); y < qMin(toY, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

class tst_HistoryWidgetBuilding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void endMessageFitsFromItemHeights();
    void singleCallEntriesDoNotFit();
    void controlAdoptedWithoutOpenMessage();
    void controlAdoptedBeforeItsBlockIsLaidOut();
    void controlMessageAdopted();
    void nullControlIgnored();
    void controlRelayoutRequestEmitsUpdate();
    void stickerAndDocumentChangeNothing();
    void conversationRender();

private:
    QTemporaryDir imageDir;
};

void tst_HistoryWidgetBuilding::initTestCase()
{
    QVERIFY(imageDir.isValid());
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
    messagestyle::apply(imageDir.path());
}

void tst_HistoryWidgetBuilding::endMessageFitsFromItemHeights()
{
    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 40);
    widget.resizeHistory(widget.size());
    LumBubbleInfo info;
    widget.beginMessage(&info);
    widget.insertTextBlock(QStringLiteral("one\ntwo"), false);
    // Building alone does not fit the height.
    QCOMPARE(widget.minimumHeight(), TopHeight + BottomHeight);
    widget.endMessage(QString(), true);

    const auto& entries = HistoryWidgetAccess::history(widget).entries();
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries[0]->height() > 0);
    QCOMPARE(widget.minimumHeight(), TopHeight + entries[0]->height() + BottomHeight);

    widget.beginSystemInfo(SeverityLevel::Info);
    widget.insertTextBlock(QStringLiteral("note"), true);
    widget.insertLinkBlock(QStringLiteral("more"), QStringLiteral("k"), true);
    widget.endSystemInfo(false);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(widget.minimumHeight(), TopHeight + entries[0]->height() + entries[1]->height() + BottomHeight);
}

void tst_HistoryWidgetBuilding::singleCallEntriesDoNotFit()
{
    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 40);
    widget.resizeHistory(widget.size());
    const int before = widget.minimumHeight();

    widget.insertEventMsg(QStringLiteral("an event"), true);
    widget.insertHintMsg(QStringLiteral("a hint"), true);
    widget.insertSystemInfoMsg(QStringLiteral("ignored"), true);
    QCOMPARE(HistoryWidgetAccess::history(widget).entries().size(), 2);
    QCOMPARE(widget.minimumHeight(), before);

    const int wanted = widget.resizeHistory(widget.size());
    QVERIFY(wanted > before);
    QCOMPARE(widget.minimumHeight(), wanted);
}

void tst_HistoryWidgetBuilding::controlAdoptedWithoutOpenMessage()
{
    TestControl control;
    LumBubbleHistoryWidget widget;
    widget.insertControlBlock(&control);

    QCOMPARE(control.widget()->parentWidget(), &widget);
    QCOMPARE(control.host, static_cast<LumOleHostInterface*>(&widget));
    QVERIFY(HistoryWidgetAccess::history(widget).entries().isEmpty());
    QVERIFY(control.sizeRequests.isEmpty());
}

void tst_HistoryWidgetBuilding::controlAdoptedBeforeItsBlockIsLaidOut()
{
    ParentRecordingControl control;
    LumBubbleHistoryWidget widget;
    widget.resizeHistory(QSize(WidgetWidth, ViewHeight));
    LumBubbleInfo info;
    widget.beginMessage(&info);
    widget.insertControlBlock(&control);
    widget.endMessage(QString(), true);

    QVERIFY(!control.sizeRequests.isEmpty());
    QCOMPARE(control.parentAtFirstSize, &widget);
    QCOMPARE(control.host, static_cast<LumOleHostInterface*>(&widget));
    QCOMPARE(HistoryWidgetAccess::history(widget).entries().size(), 1);
}

void tst_HistoryWidgetBuilding::controlMessageAdopted()
{
    auto* control = new ParentRecordingControl;
    {
        LumBubbleHistoryWidget widget;
        widget.resizeHistory(QSize(WidgetWidth, ViewHeight));
        LumBubbleInfo info;
        widget.insertControlMsg(control, info, QStringLiteral("12:00"), true);

        QCOMPARE(control->parentAtFirstSize, &widget);
        QCOMPARE(control->host, static_cast<LumOleHostInterface*>(&widget));
        const auto& entries = HistoryWidgetAccess::history(widget).entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->type(), int(ILumBubbleItem::ControlMessageKind));
        QVERIFY(entries[0]->height() > 0);
    }
    // The widget went with the history widget that had adopted it.
    QVERIFY(control->widgetPointer.isNull());
    delete control;
}

void tst_HistoryWidgetBuilding::nullControlIgnored()
{
    LumBubbleHistoryWidget widget;
    widget.resizeHistory(QSize(WidgetWidth, ViewHeight));
    LumBubbleInfo info;
    widget.beginMessage(&info);
    widget.insertControlBlock(nullptr);
    widget.endMessage(QString(), true);
    widget.insertControlMsg(nullptr, info, QStringLiteral("12:00"), true);

    const auto& entries = HistoryWidgetAccess::history(widget).entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]->type(), int(ILumBubbleItem::MessageKind));
}

void tst_HistoryWidgetBuilding::controlRelayoutRequestEmitsUpdate()
{
    TestControl control;
    LumBubbleHistoryWidget widget;
    LumBubbleInfo info;
    widget.beginMessage(&info);
    widget.insertControlBlock(&control);
    QSignalSpy updates(&widget, &LumBubbleHistoryWidget::onUpdate);
    QVERIFY(control.host);
    control.host->relayoutHost();
    QCOMPARE(updates.count(), 1);
}

void tst_HistoryWidgetBuilding::stickerAndDocumentChangeNothing()
{
    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, 40);
    widget.resizeHistory(widget.size());
    LumBubbleInfo info;
    widget.beginMessage(&info);
    widget.insertStickerMsg(QStringLiteral("sticker.png"));
    widget.insertDocumentMsg(QStringLiteral("document.pdf"));
    widget.endMessage(QString(), true);
    const auto& entries = HistoryWidgetAccess::history(widget).entries();
    QCOMPARE(entries.size(), 1);
    // An empty message: just as tall as one built without those calls.
    LumBubbleHistoryWidget reference;
    reference.resize(WidgetWidth, 40);
    reference.resizeHistory(reference.size());
    reference.beginMessage(&info);
    reference.endMessage(QString(), true);
    QCOMPARE(entries[0]->height(), HistoryWidgetAccess::history(reference).entries()[0]->height());
}

void tst_HistoryWidgetBuilding::conversationRender()
{
    LumBubbleHistoryWidget widget;
    widget.resize(WidgetWidth, ViewHeight);
    widget.resizeHistory(widget.size());

    LumBubbleInfo other;
    other.name = QStringLiteral("Ann");
    other.userId = 7;
    other.avatarPath = messagestyle::avatarFile(imageDir.path());
    LumBubbleInfo self;
    self.isSelf = true;

    widget.insertEventMsg(QStringLiteral("Yesterday"), true);
    widget.beginMessage(&other);
    widget.insertTextBlock(QStringLiteral("Hello! Have you seen the new release notes?\nThey are here:"), false);
    widget.insertLinkBlock(QStringLiteral("example.org/notes"), QString(), false);
    widget.endMessage(QString(), true);
    widget.beginMessage(&self);
    widget.insertTextBlock(QStringLiteral("Not yet, reading them now."), false);
    widget.endMessage(QString(), true);
    widget.insertHintMsg(QStringLiteral("Ann is typing"), true);
    widget.beginSystemInfo(SeverityLevel::Warning);
    widget.insertTextBlock(QStringLiteral("The connection was interrupted. "), true);
    widget.insertLinkBlock(QStringLiteral("Retry"), QStringLiteral("retry"), true);
    widget.endSystemInfo(true);

    const int wanted = widget.resizeHistory(QSize(WidgetWidth, ViewHeight));
    widget.resize(WidgetWidth, qMax(wanted, ViewHeight));
    widget.changeScrollValue(0);
    widget.setScrollBarPageStep(ViewHeight);

    const auto& entries = HistoryWidgetAccess::history(widget).entries();
    QCOMPARE(entries.size(), 5);
    const int firstTop = TopHeight + entries[0]->height();
    const int secondTop = firstTop + entries[1]->height();
    const int secondBottom = secondTop + entries[2]->height();
    const int contentBottom = wanted - BottomHeight;

    auto render = [&widget] {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Without the window background, which is not the widget's own painting.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage image = render();
    QVERIFY(image.save(lumtest::artefactPath(QStringLiteral("history-conversation.png"))));

    // The widget paints no background: the bands above and below the items
    // stay untouched.
    QVERIFY(rowsTransparent(image, 0, TopHeight));
    QVERIFY(rowsTransparent(image, contentBottom, image.height()));
    QVERIFY(!rowsTransparent(image, TopHeight, firstTop));
    QVERIFY(!rowsTransparent(image, secondBottom, contentBottom));
    // The other side's bubble and avatar, and the own bubble, show in the rows
    // of their messages; nothing is selected yet.
    QVERIFY(countPixels(image, messagestyle::otherBubble, firstTop, secondTop) > 0);
    QCOMPARE(countPixels(image, messagestyle::otherBubble, secondTop, image.height()), 0);
    QVERIFY(countPixels(image, messagestyle::avatar, firstTop, secondTop) > 0);
    QVERIFY(countPixels(image, messagestyle::selfBubble, secondTop, secondBottom) > 0);
    QCOMPARE(countPixels(image, messagestyle::selection, 0, image.height()), 0);

    // A drag from the first message into the second selects in both.
    const QPoint from(WidgetWidth / 2, firstTop + entries[1]->height() / 2);
    const QPoint to(WidgetWidth - 40, secondTop + entries[2]->height() / 2);
    lumtest::dragWithLeftButton(&widget, from, to);
    const QImage selected = render();
    QVERIFY(countPixels(selected, messagestyle::selection, firstTop, secondTop) > 0);
    QVERIFY(countPixels(selected, messagestyle::selection, secondTop, secondBottom) > 0);
    QCOMPARE(countPixels(selected, messagestyle::selection, secondBottom, selected.height()), 0);
}

QTEST_MAIN(tst_HistoryWidgetBuilding)
#include "tst_historywidgetbuilding.moc"
