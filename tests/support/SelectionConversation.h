#pragma once
// A conversation of every kind of entry, built twice alike into two
// histories, that keeps hold of every block and control it made so a test can
// read where each holds its selection. Entries are described by EntryPlan;
// mixed() gives a long, varied, repeatable list of them, with the unusual
// entries among the ordinary ones.

#include "TestControl.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>
#include <vector>

class ILumBubbleBlock;
class ILumBubbleItem;
class LumBubbleHistory;

namespace lumtest {

struct EntryPlan {
    enum Kind { Message, Event, Hint, SystemInfo, ControlItem };
    Kind kind = Message;
    bool self = false;
    bool hasBubble = true;
    bool hideAvatar = false;
    // The content, one block each, in order: "t:<text>" text, "l:<text>"
    // link, "n" line break, "e" emoji, "p" picture, "c" embedded control.
    // Events and hints take the text of their one "t:" part.
    QStringList content;
};

class SelectionConversation {
public:
    SelectionConversation();
    ~SelectionConversation();

    SelectionConversation(const SelectionConversation&) = delete;
    SelectionConversation& operator=(const SelectionConversation&) = delete;

    // Makes the item (not laid out) and keeps its blocks.
    std::shared_ptr<ILumBubbleItem> make(const EntryPlan& plan);
    // Makes the item and lists it in the history.
    void add(LumBubbleHistory& history, const EntryPlan& plan, bool append = true);

    // One line per block of every item made, in the order made, and one per
    // item with what it copies: the selection as the blocks hold it.
    QStringList state() const;

    // `count` entries of the benchmark's kind of mix (most of them messages
    // of a few lines of words, links and emoji; pictures, events, hints,
    // system information and controls now and then), with the edge cases
    // spread among them.
    static QVector<EntryPlan> mixed(int count, unsigned seed);
    // The edge cases alone, one entry each, with a name for each.
    static QVector<QPair<QString, EntryPlan>> edgeCases();

private:
    struct Made {
        std::shared_ptr<ILumBubbleItem> item;
        std::vector<std::shared_ptr<ILumBubbleBlock>> blocks;
        std::vector<TestControl*> controls;
    };

    std::shared_ptr<ILumBubbleBlock> makeBlock(const QString& part, const class QColor& textColour, Made& made);

    QTemporaryDir dir;
    QString emojiPath;
    QString picturePath;
    // Before the items, which ask their controls for their widgets as they go.
    std::vector<std::unique_ptr<TestControl>> ownedControls;
    std::vector<Made> made;
};

} // namespace lumtest

Q_DECLARE_METATYPE(lumtest::EntryPlan)
