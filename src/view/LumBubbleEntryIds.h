#pragma once
// The ids of the history's entries, in list order, and the position of each
// id. Entries come at either end and leave anywhere, and an id may take the
// place of another; finding an id's position must not cost a walk over a
// long history, nor must a removal renumber every entry after it.
//
// Each id holds a slot number: entries at the front get ever lower slotOfId,
// entries at the end ever higher ones, so slotOfId rise along the list. An
// entry's position is its slot's distance from the first slot less the slotOfId
// of removed entries between them (the holes). When holes pile up, the slotOfId
// are numbered afresh.

#include <QVector>
#include <QtGlobal>

#include <unordered_map>
#include <vector>

class LumBubbleEntryIds {
public:
    // The id the next listed entry gets; ids are never given twice.
    quint64 take() { return ++lastId; }
    quint64 last() const { return lastId; }

    int count() const { return order.size(); }
    // 0 out of range.
    quint64 idAt(int index) const;
    // -1 when the id is not listed.
    int indexOf(quint64 id) const;

    void prepend(quint64 id);
    void append(quint64 id);
    void removeAt(int index);
    // The entry at `index` gets `id`, which is not listed.
    void replaceAt(int index, quint64 id);
    void clear();

private:
    // Renumbering costs a walk over the list; this many holes cost a binary
    // search over them at each lookup.
    static constexpr int MaxHoles = 1024;

    void renumber();

    quint64 lastId = 0;
    QVector<quint64> order;
    std::unordered_map<quint64, qint64> slotOfId;
    // The slot of the first entry, and one past that of the last.
    qint64 firstSlot = 0;
    qint64 endSlot = 0;
    // Slots in (firstSlot, endSlot) whose entries were removed, ascending.
    std::vector<qint64> holes;
};
