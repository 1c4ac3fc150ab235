// The reference localisation service.

#include "LumHostLang.h"
#include "MultiLang.h"

#include <QtTest>

#include <cstring>
#include <string>

namespace {

// Asks at index 0 only, which is enough because oneTranslatorForEveryIndex() expects the same
// object at index 0 and index 3. fromUtf8 copies the text, so the result stays as it was when a
// later setTranslation() changes the key.
QString trans(const char* key)
{
    return QString::fromUtf8(Utilities::MultiLang::get(0)->trans(key));
}

} // namespace

class TestHostkitLang : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void oneTranslatorForEveryIndex();
    void copyIsEnglish();
    void unknownKeyTranslatesToItself_data();
    void unknownKeyTranslatesToItself();
    void nullKeyGivesEmptyText();
    void setTranslationKeepsEarlierTexts_data();
    void setTranslationKeepsEarlierTexts();
};

// Qt Test calls this after each data row. Translations outlive the test that set them, so "Copy"
// is put back here; "Select all" is not, and keeps its last text until the program ends.
void TestHostkitLang::cleanup()
{
    lumhost::setTranslation("Copy", QStringLiteral("Copy"));
}

void TestHostkitLang::oneTranslatorForEveryIndex()
{
    Utilities::MultiLang* first = Utilities::MultiLang::get(0);
    QVERIFY(first);
    QCOMPARE(Utilities::MultiLang::get(0), first);
    QCOMPARE(Utilities::MultiLang::get(3), first);
}

void TestHostkitLang::copyIsEnglish()
{
    QCOMPARE(trans("Copy"), QStringLiteral("Copy"));
}

void TestHostkitLang::unknownKeyTranslatesToItself_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("plain word") << QByteArray("Paste");
    QTest::newRow("empty key") << QByteArray("");
    QTest::newRow("non-ASCII UTF-8") << QString::fromUtf8("Kopieren \xc3\xbc \xe5\xa4\x8d\xe5\x88\xb6").toUtf8();
    QTest::newRow("differs only in case from a known key") << QByteArray("copy");
}

void TestHostkitLang::unknownKeyTranslatesToItself()
{
    QFETCH(QByteArray, key);
    // The key lives in a buffer the caller frees at once: the translation
    // must be a copy of its own.
    std::string buffer(key.constData(), size_t(key.size()));
    const char* text = Utilities::MultiLang::get(0)->trans(buffer.c_str());
    QVERIFY(text != buffer.c_str());
    // Refilling the buffer with 40 more characters than before overwrites or frees the key's
    // bytes, so a translation that only pointed at them would no longer compare equal. For the
    // empty key the buffer ends up holding 40 times x.
    buffer.assign(buffer.size() + 40, 'x');
    buffer.shrink_to_fit();
    QCOMPARE(QByteArray(text), key);
}

void TestHostkitLang::nullKeyGivesEmptyText()
{
    const char* text = Utilities::MultiLang::get(0)->trans(nullptr);
    QVERIFY(text);
    QCOMPARE(text[0], '\0');
    // A text set under the null key must not be stored: the next null lookup still has to give an
    // empty string, and never a null pointer.
    lumhost::setTranslation(nullptr, QStringLiteral("ignored"));
    QCOMPARE(Utilities::MultiLang::get(0)->trans(nullptr)[0], '\0');
}

void TestHostkitLang::setTranslationKeepsEarlierTexts_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("known key") << QByteArray("Copy") << QStringLiteral("Kopieren");
    QTest::newRow("key asked before, unknown then") << QByteArray("Select all") << QStringLiteral("Alles auswählen");
    QTest::newRow("longer than a short-string buffer")
        << QByteArray("Copy") << QStringLiteral("Copy the selected messages with their senders and times");
    QTest::newRow("to the empty text") << QByteArray("Copy") << QString();
}

void TestHostkitLang::setTranslationKeepsEarlierTexts()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, text);
    // This lookup is also what makes "Select all" a key asked before it is known. The pointer is
    // kept and its text copied, so the two can be compared after 51 changes. The last change has i
    // = 49, so "Kopieren" ends as "Kopieren49".
    const char* old = Utilities::MultiLang::get(0)->trans(key.constData());
    const QByteArray oldText(old);

    lumhost::setTranslation(key.constData(), text);
    QCOMPARE(trans(key.constData()), text);
    // Several more changes must not move or free what was handed out first.
    for (int i = 0; i < 50; ++i)
        lumhost::setTranslation(key.constData(), text + QString::number(i));
    QCOMPARE(QByteArray(old), oldText);
    QCOMPARE(trans(key.constData()), text + QStringLiteral("49"));
}

QTEST_MAIN(TestHostkitLang)
#include "tst_hostkit_lang.moc"
