// docs/api.md against the public headers: every operation a host can call or
// override on the two widgets, and every signal, is described there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString sourceRoot()
{
    // The tests folder of the source tree, given by the build: a compiler
    // cache may make __FILE__ relative.
    return QDir(QStringLiteral(LUMBUBBLE_TEST_SOURCES)).absoluteFilePath(QStringLiteral(".."));
}

QString readSource(const QString& relativePath)
{
    QFile file(sourceRoot() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Names of the operations a host reaches in a class declaration: public
// members and signals, and protected virtual functions that are hooks of the
// class itself (not overrides of Qt's handlers). Destructors are left out.
QStringList hostOperations(const QString& header)
{
    static const QRegularExpression access(QStringLiteral("^\\s*(public|protected|private)?\\s*(Q_SIGNALS|Q_SLOTS|signals|slots)?\\s*:\\s*$"));
    static const QRegularExpression function(QStringLiteral("^\\s*(?:virtual\\s+|explicit\\s+|static\\s+)*(?:[\\w:<>,*& ]+\\s+)?[*&]?(~?\\w+)\\s*\\("));
    QStringList names;
    QString section;
    bool inClass = false;
    for (const QString& line : header.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("class LUMBUBBLE_EXPORT"))) {
            inClass = true;
            section = QStringLiteral("private");
            continue;
        }
        if (!inClass)
            continue;
        if (line.startsWith(QStringLiteral("};")))
            break;
        const auto a = access.match(line);
        if (a.hasMatch()) {
            section = a.captured(2).contains(QStringLiteral("SIGNALS")) ? QStringLiteral("signals")
                                                                         : (a.captured(1).isEmpty() ? section : a.captured(1));
            if (a.captured(2).contains(QStringLiteral("SLOTS")) && a.captured(1) != QStringLiteral("public"))
                section = QStringLiteral("private");
            continue;
        }
        const auto f = function.match(line);
        if (!f.hasMatch() || line.trimmed().startsWith(QStringLiteral("//")))
            continue;
        const QString name = f.captured(1);
        if (name.startsWith(QLatin1Char('~')) || name == QStringLiteral("Q_OBJECT"))
            continue;
        const bool hook = section == QStringLiteral("protected") && line.contains(QStringLiteral("virtual"))
            && !line.contains(QStringLiteral("override"));
        if (section == QStringLiteral("public") || section == QStringLiteral("signals") || hook)
            names << name;
    }
    names.removeDuplicates();
    return names;
}

} // namespace

class TestDocsApi : public QObject {
    Q_OBJECT

private slots:
    void operationIsDocumented_data();
    void operationIsDocumented();
};

void TestDocsApi::operationIsDocumented_data()
{
    QTest::addColumn<QString>("name");
    int found = 0;
    for (const char* header : {"include/LumBubbleBrowserView.h", "include/LumBubbleHistoryWidget.h"}) {
        const QString text = readSource(QString::fromLatin1(header));
        QVERIFY2(!text.isEmpty(), header);
        const QStringList names = hostOperations(text);
        // Both widgets have well over a dozen; far fewer means the reading broke.
        QVERIFY2(names.size() > 15, qPrintable(QStringLiteral("%1: only %2 operations read").arg(header).arg(names.size())));
        for (const QString& name : names)
            QTest::newRow(qPrintable(QFileInfo(QString::fromLatin1(header)).baseName() + QStringLiteral("::") + name)) << name;
        found += names.size();
    }
    QVERIFY(found > 0);
}

void TestDocsApi::operationIsDocumented()
{
    QFETCH(QString, name);
    const QString doc = readSource(QStringLiteral("docs/api.md"));
    QVERIFY(!doc.isEmpty());
    // Named in code marks, alone or with its arguments.
    const QRegularExpression mention(QStringLiteral("`(?:[\\w:<>*& ]+ )?%1[`(]").arg(QRegularExpression::escape(name)));
    QVERIFY2(mention.match(doc).hasMatch(), qPrintable(name + QStringLiteral(" is not described in docs/api.md")));
}

QTEST_GUILESS_MAIN(TestDocsApi)
#include "tst_docs_api.moc"
