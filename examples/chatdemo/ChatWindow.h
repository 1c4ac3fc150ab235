#pragma once

#include <QMainWindow>

#include <memory>

class ChatView;
class DemoAssets;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class SampleConversation;

// The demo's main window: a conversation header, the history view, an input
// line, a text size control and a status bar that tells what the pointer is
// over and what was clicked.
class ChatWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ChatWindow(const DemoAssets& assets, QWidget* parent = nullptr);
    ~ChatWindow() override;

    // Lets layout and painting settle and shows the newest message.
    void settleAtBottom();

private:
    QWidget* makeHeader();
    QWidget* makeComposer();

    void send();
    void reply();
    void loadEarlier();
    void changeTextScale(int percent);
    void showHover(const QString& value, bool isSystemInfo);
    void showClick(const QString& value, bool isSystemInfo);
    void showAvatarClick(quint64 userId);
    void showActivity(const QString& text);
    // The host's part of the history's context menu: copying the message or
    // the link, and editing or deleting your own messages.
    void fillContextMenu(QMenu* menu, quint64 entryId, const QString& linkValue);
    void editMessage(quint64 entryId);
    void chatter();

    const DemoAssets& assets;
    ChatView* view;
    std::unique_ptr<SampleConversation> conversation;
    QLineEdit* input = nullptr;
    QPushButton* sendButton = nullptr;
    QSpinBox* textScale = nullptr;
    QAction* loadEarlierAction = nullptr;
    QLabel* hoverLabel = nullptr;
};
