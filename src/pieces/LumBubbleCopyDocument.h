#pragma once
// The rich-text document that a copied selection is built in. Blocks insert
// into it through a cursor as into any QTextDocument; text that a sender wrote
// goes in through insertWritten(), so the plain text can give it back as
// written. The document's own plain text cannot: it folds NBSP to a space and
// U+2028 to a line feed, and the cursor turns line feeds, carriage returns,
// U+2029 and the frame marks into paragraph breaks, which look the same as the
// breaks the library puts between lines and entries.

#include <QString>
#include <QTextDocument>

#include <vector>

class QMimeData;
class QTextCursor;

class LumBubbleCopyDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit LumBubbleCopyDocument(QObject* parent = nullptr);
    ~LumBubbleCopyDocument() override;

    // Inserts `text` at the cursor as QTextCursor::insertText does. When the
    // cursor is on a copy document, that document also keeps `text` as written.
    static void insertWritten(QTextCursor& cursor, const QString& text);

    // Every written text as written; everything else as the document holds it,
    // with each paragraph break (and frame mark) as "\n". A written text whose
    // characters were edited since falls back to the document's own.
    QString plainText() const;

    // Sets the plain text (above) and the HTML export (toHtml with the default
    // encoding) on `mime`. An object replacement character that stands for no
    // image is taken out of the document before the export: the export would
    // drop the whole run of text that holds it.
    void exportTo(QMimeData& mime);

private:
    // A written text and the characters [start, end) that it became.
    struct Written {
        int start;
        int end;
        QString text;
    };

    // `text` as the cursor stores it.
    static QString asInserted(const QString& text);
    // The document's characters [from, to) with paragraph breaks as "\n".
    static QString withLineFeeds(const QString& raw, int from, int to);
    void record(int start, int end, const QString& text);
    void dropStrayObjectCharacters();

    std::vector<Written> written;
};
