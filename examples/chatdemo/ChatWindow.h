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
    // `dark`: the built-in theme the window starts in; `themeFile`: the theme
    // file loaded over it, again after every switch (may be empty).
    ChatWindow(const DemoAssets& assets, bool dark, const QString& themeFile, QWidget* parent = nullptr);
    ~ChatWindow() override;

    // Lets layout and painting settle and shows the newest message.
    void settleAtBottom();
    // Opens the find bar with `text`, as typing it there would.
    void find(const QString& text);
    // Gives the history the keyboard's focus and puts it on the link of the
    // newest message but one, as Tab, Up and Right would.
    void showKeyboardFocus();

private:
    QWidget* makeHeader();
    QWidget* makeComposer();
    // The find bar under the header: Ctrl+F shows it, Escape closes it.
    QWidget* makeFindBar();
    void showFindCount();
    void closeFind();

    void send();
    void reply();
    void loadEarlier();
    void changeTextScale(int percent);
    // Switches the host kit's theme; the histories follow its notifier.
    void switchTheme(bool dark);
    void paintSpinBox(bool dark);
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
    const QString themeFile;
    ChatView* view;
    std::unique_ptr<SampleConversation> conversation;
    QLineEdit* input = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* jumpButton = nullptr;
    QWidget* findBar = nullptr;
    QLineEdit* findInput = nullptr;
    QLabel* findCount = nullptr;
    QSpinBox* textScale = nullptr;
    QAction* loadEarlierAction = nullptr;
    QAction* darkAction = nullptr;
    QLabel* hoverLabel = nullptr;
};
