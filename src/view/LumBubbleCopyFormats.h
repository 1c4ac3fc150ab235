#pragma once
// The clipboard forms of a copied selection beyond the history's own plain
// text and HTML: the private format that the host's message editor pastes,
// and the picture of an embedded control when the selection holds one.

#include <QString>
#include <QStringView>

class QMimeData;

class LumBubbleCopyFormats {
public:
    // The mime format of the host's message editor.
    static const QString& editorFormat();

    // The HTML with every style attribute removed, whatever its letter case;
    // the space before each removed attribute stays.
    static QString withoutStyles(const QString& html);

    // The file named by the first image tag of `html`: the tag's quoted text
    // from its first to its last double quote, without the quotes, its
    // character references decoded. False when there is no image tag or it
    // has no quoted text.
    static bool firstImageName(const QString& html, QString& fileName);

    // `text` with every character reference that HTML escaping makes (&amp;
    // &lt; &gt; &quot; &apos; and numeric &#…; &#x…;) replaced by its
    // character, in one pass. Anything else, a reference to no character
    // included, stays as it is.
    static QString withoutEntities(const QString& text);

    // Adds the editor format (the HTML without styles, UTF-8 without a byte
    // order mark) and, when that HTML has an image tag whose file can be read
    // as a picture, that picture. The plain text and the HTML stay as they
    // are. Does nothing without HTML.
    static void addFormats(QMimeData& mime);

private:
    static constexpr uint LastCodePoint = 0x10FFFF;

    // The character that the reference `&name;` stands for.
    static bool entityCodePoint(QStringView name, uint& codePoint);
};
