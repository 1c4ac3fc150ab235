#pragma once
// A copied selection written straight into its clipboard forms. Items and
// blocks give it what they would insert through a cursor into a
// LumBubbleCopyDocument, in the same order, and it builds the plain text and
// the HTML that the document's export would give for those insertions,
// character for character, without building the document.
//
// It knows only what the library inserts: text in the cursor's own format,
// written text, images by name. A block or an item that only has a cursor to
// write to asks for documentCursor(): the writer then builds the document
// after all, with everything given so far, and exports that.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QMimeData;
class QTextCursor;
class LumBubbleCopyDocument;

class LumBubbleCopyWriter {
public:
    LumBubbleCopyWriter();
    ~LumBubbleCopyWriter();

    LumBubbleCopyWriter(const LumBubbleCopyWriter&) = delete;
    LumBubbleCopyWriter& operator=(const LumBubbleCopyWriter&) = delete;

    // As QTextCursor::insertText on the copy document.
    void insertText(const QString& text);
    // As LumBubbleCopyDocument::insertWritten: the plain text keeps `text` as written.
    void insertWritten(const QString& text);
    // As QTextCursor::insertImage(name).
    void insertImage(const QString& name);
    // As insertText, for the break between two entries, which
    // takeBackSeparator() may take back again. A separator without a
    // paragraph break makes the writer build the document.
    void insertSeparator(const QString& text);
    // As the document's undo: called right after insertSeparator(), or after
    // insertions since that left nothing, takes the separator back.
    void takeBackSeparator();

    // A cursor at the end of the copy document, for content that only a
    // cursor can insert. From the first call on, the copy is built in the
    // document (holding everything given so far) and exported from there.
    QTextCursor& documentCursor();
    bool usesDocument() const;

    // Sets the plain text and the HTML on `mime` as LumBubbleCopyDocument::exportTo
    // does; once, as the last call. Should the document's export have another
    // frame than the one this writer knows, the copy is built in the document
    // from the start.
    void exportTo(QMimeData& mime);

private:
    enum class Kind { Text, Written, Image, Separator, TakeBack };

    // The paragraph direction the export marks: that of the first character
    // of strong direction (a surrogate pair counts as one character only
    // within one run of the document, as the document stores it).
    enum class Direction { Undecided, LeftToRight, RightToLeft };

    // One call as it came, to build the document with if it is needed: text
    // as the characters [start, end) of the plain text (which holds written
    // text as it came, and other text with its breaks as line feeds: the same
    // to the document), a picture or a separator as an index into
    // `imageNames` or `separators`.
    struct Insertion {
        Kind kind;
        int start;
        int end;
    };

    // Where the copy stood before the last separator. The open paragraph's
    // content is not kept: it is where the separator left it, in the
    // paragraph or, closed, in the body.
    struct Mark {
        int plainSize = 0;
        int bodySize = 0;
        int paragraphSize = 0;
        Direction direction = Direction::Undecided;
        char16_t pendingHigh = 0;
    };

    void write(const QString& text, Kind kind);
    void startDocument();
    // Gives `insertion` to the document through the cursor.
    void replay(const Insertion& insertion);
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
    // The export's head, then the closed paragraphs as exported, each
    // followed by the export's line feed.
    QString body;
    // The open paragraph's content as exported.
    QString paragraph;
    Direction direction = Direction::Undecided;
    // A high surrogate of the open paragraph's current run, its direction not
    // yet taken: 0 when none.
    char16_t pendingHigh = 0;
    Mark beforeSeparator;
    std::vector<Insertion> insertions;
    QStringList imageNames;
    QStringList separators;
    // Once needed.
    std::unique_ptr<LumBubbleCopyDocument> document;
    std::unique_ptr<QTextCursor> cursor;
};
