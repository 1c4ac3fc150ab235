// The reference host's built-in themes and its theme notifier: "light" is
// the built-in theme, "dark" the dark values over it with images of the same
// sizes; the calls that replace or load a theme notify once, the others not.

#include "LumHostDarkTheme.h"
#include "LumHostDefaultTheme.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const lumhost::StyleEntry* darkEntry(const char* key)
{
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::darkStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(entries[i].key, key) == 0)
            return &entries[i];
    }
    return nullptr;
}

// Whether the style service answers `key` with the entry's value.
bool serves(const lumhost::StyleEntry& e)
{
    switch (e.kind) {
    case lumhost::StyleKind::Int:
        return getStyleInt(e.key) == e.numbers[0];
    case lumhost::StyleKind::String:
        return getStyleString(e.key) == e.text;
    case lumhost::StyleKind::Rect: {
        const tagRECT& r = getStyleRect(e.key);
        return r.left == e.numbers[0] && r.top == e.numbers[1] && r.right == e.numbers[2]
            && r.bottom == e.numbers[3];
    }
    case lumhost::StyleKind::Size: {
        const tagSIZE& s = getStyleSize(e.key);
        return s.cx == e.numbers[0] && s.cy == e.numbers[1];
    }
    }
    return false;
}

// Keys the host keeps of its own: a theme replaces them as a reset does.
const char* const HostKey = "host_own_key";
const char* const ChangedKey = "msg_bubble_max_width";
constexpr int ChangedValue = 777;

} // namespace

class tst_HostkitBuiltinThemes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void themeServesItsValues_data();
    void themeServesItsValues();
    void unknownNameChangesNothing_data();
    void unknownNameChangesNothing();
    void darkEntriesAreBuiltInKeys();
    void darkImagesKeepTheLightSizes();
    void notifiesOnceForWholeThemes_data();
    void notifiesOnceForWholeThemes();

private:
    QTemporaryDir dir;
    QString goodFile;
    QString badFile;
};

void tst_HostkitBuiltinThemes::initTestCase()
{
    QVERIFY(dir.isValid());
    goodFile = dir.filePath(QStringLiteral("good.json"));
    badFile = dir.filePath(QStringLiteral("bad.json"));
    QFile good(goodFile);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(R"({ "msg_bubble_max_width": 600 })");
    QFile bad(badFile);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(R"({ "msg_bubble_max_width": "wide" })");
}

void tst_HostkitBuiltinThemes::cleanup()
{
    lumhost::resetStyleTheme();
}

void tst_HostkitBuiltinThemes::themeServesItsValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::newRow("light after the built-in theme") << "light" << "";
    QTest::newRow("light after dark") << "light" << "dark";
    QTest::newRow("dark after the built-in theme") << "dark" << "";
    QTest::newRow("dark after dark") << "dark" << "dark";
}

void tst_HostkitBuiltinThemes::themeServesItsValues()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    if (!before.isEmpty())
        QVERIFY(lumhost::loadBuiltinTheme(before));
    lumhost::setStyleInt(ChangedKey, ChangedValue);
    lumhost::setStyleInt(HostKey, ChangedValue);

    QVERIFY(lumhost::loadBuiltinTheme(name));
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        const lumhost::StyleEntry* dark = name == QLatin1String("dark") ? darkEntry(entries[i].key) : nullptr;
        QVERIFY2(serves(dark ? *dark : entries[i]), entries[i].key);
    }
    QCOMPARE(getStyleInt(HostKey), 0);
}

void tst_HostkitBuiltinThemes::unknownNameChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("capitalised") << "Dark";
    QTest::newRow("another theme") << "solarized";
    QTest::newRow("with a blank") << "dark ";
}

void tst_HostkitBuiltinThemes::unknownNameChangesNothing()
{
    QFETCH(QString, name);
    lumhost::setStyleInt(ChangedKey, ChangedValue);
    QSignalSpy notified(lumhost::themeNotifier(), &lumhost::ThemeNotifier::themeChanged);
    QVERIFY(!lumhost::loadBuiltinTheme(name));
    QCOMPARE(getStyleInt(ChangedKey), ChangedValue);
    QCOMPARE(notified.count(), 0);
}

void tst_HostkitBuiltinThemes::darkEntriesAreBuiltInKeys()
{
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::darkStyleTheme(&count);
    QVERIFY(count > 0);
    for (std::size_t i = 0; i < count; ++i) {
        const lumhost::StyleEntry* builtIn = lumhost::findDefaultStyle(entries[i].key);
        QVERIFY2(builtIn, entries[i].key);
        QVERIFY2(builtIn->kind == entries[i].kind, entries[i].key);
        QVERIFY2(i == 0 || std::strcmp(entries[i - 1].key, entries[i].key) < 0, entries[i].key);
    }
}

void tst_HostkitBuiltinThemes::darkImagesKeepTheLightSizes()
{
    // Nine-grid borders and icon sizes are the light theme's: so must the
    // images be.
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::darkStyleTheme(&count);
    int images = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QString path = QString::fromUtf8(entries[i].text);
        if (!path.startsWith(QLatin1String(":/")))
            continue;
        ++images;
        const QImage dark(path);
        const QImage light(QString::fromUtf8(lumhost::findDefaultStyle(entries[i].key)->text));
        QVERIFY2(!dark.isNull(), entries[i].key);
        QVERIFY2(path != QString::fromUtf8(lumhost::findDefaultStyle(entries[i].key)->text), entries[i].key);
        QCOMPARE(dark.size(), light.size());
    }
    // Both bubbles and their right-to-left variants, the box, the event and
    // hint veils and three icons.
    QCOMPARE(images, 10);
}

void tst_HostkitBuiltinThemes::notifiesOnceForWholeThemes_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("notifications");
    QTest::newRow("loadBuiltinTheme light") << "light" << 1;
    QTest::newRow("loadBuiltinTheme dark") << "dark" << 1;
    QTest::newRow("loadStyleTheme, a good file") << "good file" << 1;
    QTest::newRow("loadStyleTheme, a refused file") << "bad file" << 0;
    QTest::newRow("loadStyleTheme, no file") << "no file" << 0;
    QTest::newRow("resetStyleTheme") << "reset" << 1;
    QTest::newRow("single-key setters") << "setters" << 0;
    QTest::newRow("notifyThemeChanged") << "notify" << 1;
}

void tst_HostkitBuiltinThemes::notifiesOnceForWholeThemes()
{
    QFETCH(QString, call);
    QFETCH(int, notifications);
    QSignalSpy notified(lumhost::themeNotifier(), &lumhost::ThemeNotifier::themeChanged);
    if (call == QLatin1String("light") || call == QLatin1String("dark"))
        QVERIFY(lumhost::loadBuiltinTheme(call));
    else if (call == QLatin1String("good file"))
        QVERIFY(lumhost::loadStyleTheme(goodFile));
    else if (call == QLatin1String("bad file"))
        QVERIFY(!lumhost::loadStyleTheme(badFile));
    else if (call == QLatin1String("no file"))
        QVERIFY(!lumhost::loadStyleTheme(dir.filePath(QStringLiteral("missing.json"))));
    else if (call == QLatin1String("reset"))
        lumhost::resetStyleTheme();
    else if (call == QLatin1String("notify"))
        lumhost::notifyThemeChanged();
    else {
        lumhost::setStyleInt(ChangedKey, ChangedValue);
        lumhost::setStyleString("msg_bubble_self_font_color", "#000000");
        lumhost::setStyleRect("msg_bubble_padding", 1, 2, 3, 4);
        lumhost::setStyleSize("msg_bubble_min_size", 5, 6);
    }
    QCOMPARE(notified.count(), notifications);
}

QTEST_MAIN(tst_HostkitBuiltinThemes)
#include "tst_hostkit_builtinthemes.moc"
