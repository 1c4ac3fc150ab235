#pragma once
// The clipboard forms of a copied selection beyond the history's own plain
// text and HTML: the private format that the host's message editor pastes,
// and the picture of an embedded control when the selection holds one.

#include <QString>

class QMimeData;

class LumBubbleCopyFormats {
public:
    // The mime format of the host's message editor.
    static const QString& editorFormat();

    // The HTML with every style attribute removed, whatever its letter case;
    // the space before each removed attribute stays.
    static QString withoutStyles(const QString& html);

    // The file named by the first image tag of `html`: the tag's quoted text
    // from its first to its last double quote, without the quotes. False when
    // there is no image tag or it has no quoted text.
    static bool firstImageName(const QString& html, QString& fileName);

    // Adds the editor format (the HTML without styles, UTF-8 without a byte
    // order mark) and, when that HTML has an image tag, the image it names
    // (a null image when the file cannot be read). The plain text and the
    // HTML stay as they are. Does nothing without HTML.
    static void addFormats(QMimeData& mime);
};
