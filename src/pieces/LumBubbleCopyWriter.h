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
    // Where the copy stands, to go back to with rollBack().
    struct Mark {
        int plainSize;
        int htmlSize;
        int paragraphTag;
        int paragraphContent;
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
    // undo takes back one insertion.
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
    void breakParagraph();
    void openParagraph();
    void closeParagraph();
    void appendEscaped(QChar c);

    // The export of an empty copy document: its head (the default font is
    // the application's at the time of the copy) followed by the empty
    // paragraph. Empty when its end is not the one this writer writes.
    static QString emptyDocumentHead();

    QString plain;
    // The body so far: closed paragraphs, then the open one's opening tag and content.
    QString body;
    // Where the open paragraph's tag and its content begin in `body`.
    int paragraphTag = 0;
    int paragraphContent = 0;
    bool documentNeeded = false;
};
