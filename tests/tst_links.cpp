// The link objects that tell the widget what lies under the pointer.

#include "LumBubbleImageLink.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkLink.h"
#include "LumBubbleSystemInfoLink.h"
#include "LumBubbleTextLink.h"

#include <QtTest>

#include <memory>

namespace {

// Checks the small objects that report what lies under the pointer as a kind number and a string
// value. makeLink() builds any of the five kinds behind a base-class pointer, so the tests see
// them through that interface. The tests then check the kind and value, that a link is unaffected
// when the caller changes its strings, and that deleting it through the base releases them. The
// strings' reference counts serve as the witness for that release.
enum class Made { Base, Text, Link, Image, SystemInfo };

// `first` and `second` are the constructor's strings, where it takes any.
std::unique_ptr<LumBubbleLink> makeLink(Made made, const QString& first, const QString& second)
{
    // Base leaves the switch and reaches the final return, so the result is never null. Kinds that
    // take fewer strings ignore the rest: only SystemInfo uses `second`.
    switch (made) {
    case Made::Text:
        return std::unique_ptr<LumBubbleLink>(new LumBubbleTextLink());
    case Made::Link:
        return std::unique_ptr<LumBubbleLink>(new LumBubbleLinkLink(first));
    case Made::Image:
        return std::unique_ptr<LumBubbleLink>(new LumBubbleImageLink(first));
    case Made::SystemInfo:
        return std::unique_ptr<LumBubbleLink>(new LumBubbleSystemInfoLink(first, second));
    case Made::Base:
        break;
    }
    return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, after the
// enum is complete.
Q_DECLARE_METATYPE(Made)

class TestLinks : public QObject {
    Q_OBJECT

private slots:
    void kindAndValue_data();
    void kindAndValue();
    void keepsItsOwnCopy_data();
    void keepsItsOwnCopy();
    void destroyedThroughTheBase_data();
    void destroyedThroughTheBase();
    void systemInfoKeepsItsShownText();
};

// The kinds are written as plain numbers, so renumbering them fails here even if all the code
// using their names still compiles.
void TestLinks::kindAndValue_data()
{
    QTest::addColumn<Made>("made");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");

    QTest::newRow("nothing of interest") << Made::Base << QString() << QString() << 4 << QString();
    QTest::newRow("plain text") << Made::Text << QString() << QString() << 0 << QString();
    QTest::newRow("link reports its target") << Made::Link << "https://example.org/a?b=c" << QString() << 1
                                             << "https://example.org/a?b=c";
    QTest::newRow("link with empty target") << Made::Link << QString() << QString() << 1 << QString();
    QTest::newRow("picture reports its path") << Made::Image << QString::fromUtf8("/tmp/bild \xC3\xBC.png")
                                              << QString() << 2 << QString::fromUtf8("/tmp/bild \xC3\xBC.png");
    // The first string is the text shown and the second is the key; value() must return the
    // second.
    QTest::newRow("system info reports the key, not the text")
        << Made::SystemInfo << "Open settings" << "settings:open" << 3 << "settings:open";
}

void TestLinks::kindAndValue()
{
    QFETCH(Made, made);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, type);
    QFETCH(QString, value);

    const std::unique_ptr<LumBubbleLink> link = makeLink(made, first, second);
    QCOMPARE(link->type(), type);
    QCOMPARE(link->value(), value);
    // Asking twice changes nothing.
    QCOMPARE(link->type(), type);
    QCOMPARE(link->value(), value);
}

void TestLinks::keepsItsOwnCopy_data()
{
    QTest::addColumn<Made>("made");
    QTest::newRow("link") << Made::Link;
    QTest::newRow("picture") << Made::Image;
    QTest::newRow("system info") << Made::SystemInfo;
}

void TestLinks::keepsItsOwnCopy()
{
    QFETCH(Made, made);
    QString first = "first";
    QString second = "second";
    const std::unique_ptr<LumBubbleLink> link = makeLink(made, first, second);
    const QString before = link->value();

    // Writing to a shared QString detaches it, so only the caller's copy becomes "First" or
    // "Second". A link that merely referred to the caller's string would change with it.
    first.replace(0, 1, "F");
    second.replace(0, 1, "S");
    QCOMPARE(link->value(), before);
}

void TestLinks::destroyedThroughTheBase_data()
{
    QTest::addColumn<Made>("made");
    QTest::newRow("link") << Made::Link;
    QTest::newRow("picture") << Made::Image;
    QTest::newRow("system info") << Made::SystemInfo;
}

// The links share the strings they were given (implicit sharing); the string
// is alone again only when the derived destructor has released its copy.
void TestLinks::destroyedThroughTheBase()
{
    QFETCH(Made, made);
    QString first = QString("shown text %1").arg(int(made));
    QString second = QString("key %1").arg(int(made));
    // Each string must have a single owner at the start, or the checks after the deletion would
    // prove nothing.
    QVERIFY(first.isDetached());
    QVERIFY(second.isDetached());

    LumBubbleLink* link = makeLink(made, first, second).release();
    QVERIFY(!first.isDetached());
    // Only the system information link holds the second string, so for the other kinds it stays
    // unshared.
    QCOMPARE(second.isDetached(), made != Made::SystemInfo);
    // Deleting through the base pointer needs a virtual destructor there; without one the derived
    // class's strings need not be released.
    delete link;

    QVERIFY(first.isDetached());
    QVERIFY(second.isDetached());
}

void TestLinks::systemInfoKeepsItsShownText()
{
    // Built directly rather than with makeLink(), because text() is called on the concrete type.
    const LumBubbleSystemInfoLink link("Open settings", "settings:open");
    QCOMPARE(link.text(), QString("Open settings"));
    QCOMPARE(link.value(), QString("settings:open"));
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
