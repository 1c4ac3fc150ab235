// docs/theme.md against the code: its key table is the reference host's
// built-in theme row for row, it lists exactly the keys the library's sources
// read, and its theme file examples load and take effect.

#include "LumHostDefaultTheme.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString sourceRoot()
{
    // The tests folder of the source tree, given by the build: a compiler
    // cache may make __FILE__ relative.
    return QDir(QStringLiteral(LUMBUBBLE_TEST_SOURCES)).absoluteFilePath(QStringLiteral(".."));
}

// Gives an empty string when the file cannot be opened, so callers must check for that:
// initTestCase does so directly, the example data by requiring at least one example.
QString readDoc()
{
    QFile file(sourceRoot() + QStringLiteral("/docs/theme.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// One table row with its cells already stripped by cellText. A row with the wrong number of cells
// keeps its whole line in key and leaves the other three empty.
struct DocRow {
    QString key, kind, value, meaning;
};

// A cell without its surrounding code marks; "\|" stands for "|".
QString cellText(QString cell)
{
    cell = cell.trimmed();
    // The size check keeps a lone code mark from counting as both the opening and the closing one.
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('`')) && cell.endsWith(QLatin1Char('`')))
        cell = cell.mid(1, cell.size() - 2);
    // Unescaping has to come after the row is split, or a bar inside a value would be taken for a
    // cell border.
    return cell.replace(QStringLiteral("\\|"), QStringLiteral("|"));
}

// The rows of the generated key table, in document order.
QVector<DocRow> tableRows(const QString& doc)
{
    QVector<DocRow> rows;
    // Only lines between the two markers count, and of those only the ones whose first cell opens
    // with a code mark, which leaves out the heading and separator lines.
    bool inTable = false;
    for (const QString& line : doc.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("<!-- style-table:"))) {
            inTable = true;
        } else if (line.startsWith(QStringLiteral("<!-- end of style-table -->"))) {
            inTable = false;
        } else if (inTable && line.startsWith(QStringLiteral("| `"))) {
            // Split at "|" not escaped by a backslash.
            QStringList cells = line.split(QRegularExpression(QStringLiteral("(?<!\\\\)\\|")));
            // "| `k` | Int | `4` | gap |" splits into six parts: an empty one, the four cells, and
            // an empty one.
            if (cells.size() != 6) { // empty before the first and after the last bar
                // The malformed row is kept rather than dropped, so the rows after it stay aligned
                // with the theme entries and the failing comparison prints the offending line.
                rows.push_back(DocRow{line, QString(), QString(), QString()});
                continue;
            }
            rows.push_back(DocRow{cellText(cells[1]), cellText(cells[2]), cellText(cells[3]), cellText(cells[4])});
        }
    }
    return rows;
}

// Every style key named in the library's sources.
QSet<QString> keysInSources()
{
    // The quotes are part of the pattern, so a key counts only when it is the entire literal; one
    // put together at run time, or with capitals in it, is not found.
    static const QRegularExpression keyLiteral(QStringLiteral("\"((?:msg_bubble|global|color)_[a-z0-9_]+)\""));
    QSet<QString> keys;
    QDirIterator it(sourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = keyLiteral.globalMatch(text); m.hasNext();)
            keys.insert(m.next().captured(1));
    }
    return keys;
}

QStringList jsonExamples(const QString& doc)
{
    // The lazy match ends at the first closing fence, so two examples are not joined into one; the
    // option lets it run across line breaks.
    static const QRegularExpression block(QStringLiteral("```json\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList examples;
    for (auto m = block.globalMatch(doc); m.hasNext();)
        examples << m.next().captured(1);
    return examples;
}

// What the lookups now give for `key`, as the theme file would write it.
QJsonValue currentValue(const char* key, lumhost::StyleKind kind)
{
    // The kind decides which lookup is called and the JSON shape: a number, a string, or an array
    // whose order matters, since arrays compare element by element.
    switch (kind) {
    case lumhost::StyleKind::Int:
        return getStyleInt(key);
    case lumhost::StyleKind::String:
        return QString::fromStdString(getStyleString(key));
    case lumhost::StyleKind::Rect: {
        const tagRECT& r = getStyleRect(key);
        return QJsonArray{r.left, r.top, r.right, r.bottom};
    }
    case lumhost::StyleKind::Size: {
        const tagSIZE& s = getStyleSize(key);
        return QJsonArray{s.cx, s.cy};
    }
    }
    return QJsonValue();
}

QJsonValue defaultValueOf(const lumhost::StyleEntry& entry)
{
    return lumhost::defaultStyleThemeJson().value(QString::fromUtf8(entry.key));
}

} // namespace

class TestDocsTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after each data row, even when a check ended the test early, so values loaded by one
    // example cannot make the next one pass.
    void cleanup();
    void tableIsTheBuiltInTheme();
    void tableListsTheKeysTheLibraryReads();
    void themeFileExamplesLoad_data();
    void themeFileExamplesLoad();

private:
    QString doc;
};

void TestDocsTheme::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, so they can rely on doc being
    // filled.
    doc = readDoc();
    QVERIFY2(!doc.isEmpty(), qPrintable(sourceRoot() + QStringLiteral("/docs/theme.md cannot be read")));
}

void TestDocsTheme::cleanup()
{
    lumhost::resetStyleTheme();
}

void TestDocsTheme::tableIsTheBuiltInTheme()
{
    const QVector<DocRow> rows = tableRows(doc);
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    // With no entries and no rows, the loop and the final count comparison would both pass without
    // checking anything.
    QVERIFY(count > 0);

    const QString hint = QStringLiteral(" (run scripts/update-theme-doc)");
    // Stops at the shorter side, so a missing or extra row is first reported by the key where the
    // order diverges.
    for (std::size_t i = 0; i < count && int(i) < rows.size(); ++i) {
        const lumhost::StyleEntry& e = entries[i];
        const DocRow& row = rows[int(i)];
        const QString key = QString::fromUtf8(e.key);
        QVERIFY2(row.key == key, qPrintable(QStringLiteral("row %1 is '%2', the theme has %3").arg(i).arg(row.key, key) + hint));
        QVERIFY2(row.kind == QString::fromUtf8(lumhost::styleKindName(e.kind)), qPrintable(key + QStringLiteral(": kind") + hint));
        QVERIFY2(row.value == lumhost::styleValueText(e),
                 qPrintable(key + QStringLiteral(": '%1' instead of '%2'").arg(row.value, lumhost::styleValueText(e)) + hint));
        QVERIFY2(row.meaning == QString::fromUtf8(e.meaning), qPrintable(key + QStringLiteral(": meaning") + hint));
    }
    // Catches a difference at the end only: with 9 matching rows for 10 entries, the loop passes
    // and this fails.
    QCOMPARE(std::size_t(rows.size()), count);
}

void TestDocsTheme::tableListsTheKeysTheLibraryReads()
{
    QSet<QString> listed;
    for (const DocRow& row : tableRows(doc))
        listed.insert(row.key);
    const QSet<QString> read = keysInSources();
    // An empty scan would otherwise be reported as every listed key being unread, or pass if the
    // table were empty too.
    QVERIFY2(!read.isEmpty(), "no style keys found in src/");

    // If the sources read a and b and the table lists b and c, a is unlisted and c is unread. Both
    // lists are sorted because a QSet has no fixed order.
    QStringList unlisted = (read - listed).values();
    QStringList unread = (listed - read).values();
    unlisted.sort();
    unread.sort();
    QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("read but not listed: ") + unlisted.join(QStringLiteral(", "))));
    QVERIFY2(unread.isEmpty(), qPrintable(QStringLiteral("listed but never read: ") + unread.join(QStringLiteral(", "))));
}

void TestDocsTheme::themeFileExamplesLoad_data()
{
    QTest::addColumn<QString>("json");
    const QStringList examples = jsonExamples(readDoc());
    QVERIFY(!examples.isEmpty());
    for (int i = 0; i < examples.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("example %1").arg(i + 1))) << examples[i];
}

void TestDocsTheme::themeFileExamplesLoad()
{
    QFETCH(QString, json);
    QJsonParseError parseError;
    const QJsonObject theme = QJsonDocument::fromJson(json.toUtf8(), &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    // Valid JSON that is not an object, such as an array, also ends up empty here.
    QVERIFY(!theme.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("theme.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
    // Closing flushes the text to disk before the loader opens the same path.
    file.close();

    // Starts non-empty so that the check after loading proves a successful load clears it.
    QString error = QStringLiteral("not cleared");
    QVERIFY2(lumhost::loadStyleTheme(path, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    for (auto it = theme.begin(); it != theme.end(); ++it) {
        // Held in a variable because the lookups and failure messages below use a pointer into its
        // data.
        const QByteArray key = it.key().toUtf8();
        // The examples show library keys, so each has a built-in kind.
        const lumhost::StyleEntry* entry = lumhost::findDefaultStyle(key.constData());
        QVERIFY2(entry, key.constData());
        QVERIFY2(currentValue(key.constData(), entry->kind) == it.value(), key.constData());
        // Otherwise the example would not show that the file took effect.
        QVERIFY2(it.value() != defaultValueOf(*entry), key.constData());
    }
}

QTEST_GUILESS_MAIN(TestDocsTheme)
#include "tst_docs_theme.moc"
