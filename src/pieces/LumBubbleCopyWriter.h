#pragma once
// A copied selection written straight into its clipboard forms. Items and
// blocks give it what they would insert through a cursor into a
// LumBubbleCopyDocument, in the same order, and it builds the plain text and
// the HTML that the document's export would give for those insertions,
// character for character, without building the document.
//
// It knows only what the library inserts: text in the cursor's own format,
// written text, images by name. Anything else (a block or an item that only
// has a cursor to write to) asks for the document instead through
// needDocument(); the copy is then built the slow way.

#include <QString>

class QMimeData;

class LumBubbleCopyWriter {
public:
    // The paragraph direction the export marks: that of the first character
    // of strong direction (a surrogate pair counts as one character only
    // within one run of the document, as the document stores it).
    enum class Direction { Undecided, LeftToRight, RightToLeft };

    // Where the copy stands, to go back to with rollBack().
    struct Mark {
        int plainSize;
        int bodySize;
        QString paragraph;
        Direction direction;
        char16_t pendingHigh;
    };

    LumBubbleCopyWriter();

    // As QTextCursor::insertText on the copy document.
    void insertText(const QString& text);
    // As LumBubbleCopyDocument::insertWritten: the plain text keeps `text` as written.
    void insertWritten(const QString& text);
    // As QTextCursor::insertImage(name).
    void insertImage(const QString& name);

    Mark mark() const;
    // Takes back everything inserted since `at` was taken, as the document's
    // undo takes back the last insertion; what follows starts a new run.
    void rollBack(const Mark& at);

    // What was inserted cannot be written here; only the document can export it.
    void needDocument();
    bool needsDocument() const;

    // The copy document's plain text for the same insertions.
    const QString& plainText() const { return plain; }

    // Sets the plain text and the HTML on `mime` as LumBubbleCopyDocument::exportTo
    // does. False, leaving `mime` as it was, when the document is needed, or
    // when the document's export has a frame that this writer does not know.
    bool exportTo(QMimeData& mime) const;

private:
    enum class Kind { Text, Written };

    void insert(const QString& text, Kind kind);
    void appendEscaped(QChar c);
    void breakParagraph();
    // The open paragraph as the export writes it, closed.
    void appendClosedParagraph(QString& out) const;
    // Takes in a character of the open paragraph towards its direction.
    void takeDirection(char16_t u);
    void decideDirection(uint codePoint);
    // The document's run of text ends: a high surrogate before it stays alone.
    void endRun();

    // The export of an empty copy document (its head holds the application's
    // default font at the time of the copy) without its empty paragraph and
    // end; empty when its end is not the one this writer writes.
    static QString emptyDocumentHead();

    QString plain;
    // Closed paragraphs as exported, each followed by the export's line feed.
    QString body;
    // The open paragraph's content as exported.
    QString paragraph;
    Direction direction = Direction::Undecided;
    // A high surrogate of the open paragraph's current run, its direction not
    // yet taken: 0 when none.
    char16_t pendingHigh = 0;
    bool documentNeeded = false;
};
