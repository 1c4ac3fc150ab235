#pragma once
// Text for copy tests: every message text and header of the fixture
// conversation, lines of Unicode's segmentation test files, and the
// characters that the clipboard forms treat apart (paragraph and line
// breaks, markup characters, object replacement characters, lone
// surrogates...), plus the comparison of two copies' clipboard forms.

#include <QString>
#include <QStringList>

class QMimeData;

namespace lumtest {
namespace copymaterial {

// The message texts (links as their text) and copy headers of the fixture
// conversation in the file at `path`, escapes decoded; empty when the file
// cannot be read.
QStringList fixtureTexts(const QString& path);

// The text of every `step`-th test line of WordBreakTest, LineBreakTest and
// GraphemeBreakTest (Debian's unicode-data); empty when none can be read.
QStringList unicodeDataTexts(int step);

// Short pieces that the copy treats apart, one per entry.
QStringList specialPieces();

// `text` cut at the place `random` picks, as a selection that ends inside it
// keeps its start (`keepStart`), and one that starts inside it its end.
QString cutAt(const QString& text, quint32 random, bool keepStart);

// Compares every clipboard form of `actual` and `expected` (the plain text,
// the HTML and the formats LumBubbleCopyFormats adds to a copy of each):
// true when each holds the same bytes, else false with the first
// difference described in `difference`.
bool sameForms(const QMimeData& actual, const QMimeData& expected, QString& difference);

} // namespace copymaterial
} // namespace lumtest
