#pragma once
// The text of a block, kept in as few bytes as it takes: one byte a character
// while every character is Latin-1 (U+0000 to U+00FF), two otherwise, behind
// a single pointer with a five-byte header. A history holds a great many
// blocks, and nearly all of them hold only unaccented Latin text.
//
// Reads give back exactly the text that was stored, null or empty as it was;
// toString() builds a QString each time, so callers that read the text
// character by character take it once.

#include <QChar>
#include <QString>

#include <memory>

class LumBubbleCompactText {
public:
    LumBubbleCompactText();
    explicit LumBubbleCompactText(const QString& text);
    LumBubbleCompactText(const LumBubbleCompactText& other);
    LumBubbleCompactText& operator=(const LumBubbleCompactText& other);
    ~LumBubbleCompactText();

    QString toString() const;
    operator QString() const { return toString(); }

    int length() const;
    int size() const { return length(); }
    bool isEmpty() const { return length() == 0; }
    bool isNull() const { return !storage; }
    QChar at(int i) const;
    // As QString::mid() gives it.
    QString mid(int position, int n = -1) const;
    bool isRightToLeft() const;
    // The direction of the first strong character outside isolates, as the
    // paragraph direction of the text takes it: Qt::LayoutDirectionAuto when
    // there is none.
    Qt::LayoutDirection direction() const;
    static Qt::LayoutDirection direction(const QString& text);
    // True when the text is kept one byte a character.
    bool isLatin1() const;
    // Bytes the text takes on the heap, for measuring.
    qint64 storedBytes() const;

private:
    void assign(const QString& text);
    const char* payload() const;

    std::unique_ptr<char[]> storage;
};
