// Copy fidelity end to end on a real conversation (tests/fixtures/
// conversation.txt): right-to-left, Indic, CJK, Thai, combining marks, ZWJ
// emoji, mixed direction, no-break spaces and wrapped lines, built in a
// LumBubbleBrowserView through the host's calls. A drag from above a message
// to below it, or from above the first to below the last, copies each
// message's copy header and its text exactly as sent, joined by the "\n"
// breaks that the library puts after a header and between messages.

#include "MouseEvents.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleInfo.h"
#include "LumBubbleMessage.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using lumtest::HistoryWidgetAccess;

namespace {
constexpr int BandHeight = 4;
constexpr int ViewHeight = 480;
// Where a drag starts and ends across: the left and right edges, one pixel in.
constexpr int EdgeInset = 1;
const char* const MessageStart = ":: ";
const QString FieldSeparator = QStringLiteral(" | ");
constexpr int FieldCount = 4;

struct Part {
    QString text;
    bool link;
};

struct FixtureMessage {
    QString name;
    QString header;
    QString language;
    bool isSelf = false;
    QList<Part> parts;

    QString text() const
    {
        QString all;
        for (const Part& part : parts)
            all += part.text;
        return all;
    }

    // What a drag from above it copies.
    QString copied() const { return header + QLatin1Char('\n') + text(); }

    // Its first strong character is right to left (Unicode's rule for the
    // direction of a paragraph).
    bool isRightToLeft() const
    {
        for (const uint c : text().toUcs4()) {
            const QChar::Direction d = QChar::direction(c);
            if (d == QChar::DirL)
                return false;
            if (d == QChar::DirR || d == QChar::DirAL)
                return true;
        }
        return false;
    }

    // Right-to-left characters in a left-to-right text.
    bool isMixed() const
    {
        if (isRightToLeft())
            return false;
        for (const uint c : text().toUcs4()) {
            const QChar::Direction d = QChar::direction(c);
            if (d == QChar::DirR || d == QChar::DirAL)
                return true;
        }
        return false;
    }
};

QString decodeEscapes(const QString& line)
{
    static const QRegularExpression escape(QStringLiteral("\\\\u\\{([0-9A-Fa-f]{4,6})\\}"));
    QString decoded;
    int done = 0;
    auto it = escape.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        decoded += line.mid(done, m.capturedStart() - done);
        const uint codePoint = m.captured(1).toUInt(nullptr, 16);
        decoded += QString::fromUcs4(&codePoint, 1);
        done = m.capturedEnd();
    }
    return decoded + line.mid(done);
}

QList<Part> splitLinks(const QString& text)
{
    static const QRegularExpression link(QStringLiteral("\\[\\[(.+?)\\]\\]"));
    QList<Part> parts;
    int done = 0;
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > done)
            parts.append(Part{text.mid(done, m.capturedStart() - done), false});
        parts.append(Part{m.captured(1), true});
        done = m.capturedEnd();
    }
    if (done < text.size() || parts.isEmpty())
        parts.append(Part{text.mid(done), false});
    return parts;
}

QString fixturePath()
{
    return QStringLiteral(LUMBUBBLE_TEST_FIXTURES "/conversation.txt");
}

// The conversation of the fixture; empty when it cannot be read.
QList<FixtureMessage> readConversation()
{
    QFile file(fixturePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<FixtureMessage> messages;
    QStringList body;
    auto finish = [&]() {
        if (!messages.isEmpty())
            messages.last().parts = splitLinks(decodeEscapes(body.join(QLatin1Char('\n'))));
        body.clear();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String(MessageStart))) {
            finish();
            const QStringList fields = line.mid(int(qstrlen(MessageStart))).split(FieldSeparator);
            if (fields.size() != FieldCount)
                return {};
            FixtureMessage m;
            m.name = fields.at(0);
            m.header = decodeEscapes(fields.at(1));
            m.language = fields.at(2);
            m.isSelf = fields.at(3) == QLatin1String("self");
            messages.append(m);
        } else if (!messages.isEmpty()) {
            // The file's own last line feed ends the file, not a message.
            if (i + 1 < lines.size() || !line.isEmpty())
                body.append(line);
        }
    }
    finish();
    return messages;
}

// The conversation in a browser view of the given width, built as a host
// builds it.
class ConversationView {
public:
    ConversationView(const QList<FixtureMessage>& messages, int width)
    {
        view.resize(width, ViewHeight);
        view.show();
        for (const FixtureMessage& m : messages) {
            LumBubbleInfo info;
            info.isSelf = m.isSelf;
            info.name = m.name;
            info.copyHeader = m.header;
            info.userId = qHash(m.name);
            view.beginMessage(&info);
            for (const Part& part : m.parts) {
                if (part.link)
                    view.insertLinkBlock(part.text, QString(), false);
                else
                    view.insertTextBlock(part.text, false);
            }
            view.endMessage(QString(), true);
        }
        QCoreApplication::processEvents();
    }

    LumBubbleHistoryWidget* widget() const { return static_cast<LumBubbleHistoryWidget*>(view.widget()); }

    // The widget rows of entry i: its top and the row below it.
    int top(int i) const { return tops().at(i); }
    int below(int i) const { return tops().at(i + 1); }
    int count() const { return HistoryWidgetAccess::history(*widget()).entries().size(); }

    // How many of the messages take more than `lines` lines.
    int longerThan(size_t lines) const
    {
        int longer = 0;
        for (const auto& item : HistoryWidgetAccess::history(*widget()).entries()) {
            const auto* message = dynamic_cast<const LumBubbleMessage*>(item.get());
            longer += message && message->lineList().size() > lines ? 1 : 0;
        }
        return longer;
    }

    // Drags from `fromY` to `toY` across the whole width and copies; the
    // clipboard's plain text.
    QString dragAndCopy(int fromY, int toY)
    {
        QWidget* w = widget();
        const QPoint from(EdgeInset, fromY);
        const QPoint to(w->width() - 1 - EdgeInset, toY);
        lumtest::dragWithLeftButton(w, from, to);
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied"));
        view.copySelected();
        return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)->text();
    }

    const QMimeData* clipboard() const { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

private:
    std::vector<int> tops() const
    {
        LumBubbleHistoryWidget* w = widget();
        std::vector<int> result{BandHeight};
        for (const auto& item : HistoryWidgetAccess::history(*w).entries())
            result.push_back(result.back() + item->height());
        return result;
    }

    LumBubbleBrowserView view;
};

// Widths at which the long messages wrap onto several lines, and one at
// which most fit on one.
const int Widths[] = {260, 420, 900};
constexpr size_t LongMessageLines = 3;
constexpr int MinLongMessages = 5;

QString visible(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA1) || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph
            || c.unicode() == 0x202F || c.unicode() == 0xFFFC)
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
} // namespace

class tst_CopyConversation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fixtureIsWhatItSays();
    void wholeConversation_data();
    void wholeConversation();
    void eachMessage_data();
    void eachMessage();

private:
    QTemporaryDir styleDir;
    QList<FixtureMessage> conversation;
};

void tst_CopyConversation::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", BandHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BandHeight);
    QVERIFY(styleDir.isValid());
    lumtest::messagestyle::apply(styleDir.path());
    conversation = readConversation();
    QVERIFY2(!conversation.isEmpty(), qPrintable(fixturePath()));
}

void tst_CopyConversation::fixtureIsWhatItSays()
{
    // The reading of the fixture, checked on what it is meant to hold.
    QVERIFY(conversation.size() >= 30);
    QSet<QString> languages;
    int rightToLeft = 0;
    int mixed = 0;
    int links = 0;
    int emptyLines = 0;
    QString all;
    for (const FixtureMessage& m : conversation) {
        QVERIFY2(!m.text().isEmpty(), qPrintable(m.header));
        QVERIFY2(!m.text().endsWith(QLatin1Char('\n')), qPrintable(m.header));
        languages.insert(m.language);
        rightToLeft += m.isRightToLeft() ? 1 : 0;
        mixed += m.isMixed() ? 1 : 0;
        for (const Part& p : m.parts)
            links += p.link ? 1 : 0;
        emptyLines += m.text().contains(QLatin1String("\n\n")) ? 1 : 0;
        all += m.text();
    }
    for (const char* language : {"he", "ar", "fa", "ur", "hi", "ta", "zh", "ja", "th", "mixed"})
        QVERIFY2(languages.contains(QLatin1String(language)), language);
    QVERIFY(rightToLeft >= 10);
    QVERIFY(mixed >= 2);
    QVERIFY(links >= 2);
    QVERIFY(emptyLines >= 2);
    for (const char16_t c : {u'\u00A0', u'\u202F', u'\u200D', u'\u200C', u'\u2028', u'\uFFFC', u'\u0301', u'\u05B8', u'\t'})
        QVERIFY2(all.contains(QChar(c)), qPrintable(QString::number(c, 16)));
    QVERIFY(!all.contains(QLatin1String("\\u{")));
    QVERIFY(!all.contains(QLatin1String("[[")));
}

void tst_CopyConversation::wholeConversation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rightToLeft");

    for (const int width : Widths) {
        QTest::addRow("all but right-to-left messages, width %d", width) << width << false;
        QTest::addRow("all messages, width %d", width) << width << true;
    }
}

void tst_CopyConversation::wholeConversation()
{
    QFETCH(int, width);
    QFETCH(bool, rightToLeft);

    QList<FixtureMessage> messages;
    for (const FixtureMessage& m : conversation) {
        if (rightToLeft || !m.isRightToLeft())
            messages.append(m);
    }
    ConversationView view(messages, width);
    QCOMPARE(view.count(), messages.size());
    QCOMPARE(view.below(view.count() - 1), HistoryWidgetAccess::history(*view.widget()).contentHeight());
    // Narrow, the long messages (Latin, Hebrew, Chinese, Thai, Hindi) wrap.
    if (width == Widths[0])
        QVERIFY(view.longerThan(LongMessageLines) >= MinLongMessages);

    QStringList expected;
    for (const FixtureMessage& m : messages)
        expected.append(m.copied());
    const QString copied = view.dragAndCopy(view.top(0) - 1, view.below(view.count() - 1));
    QCOMPARE(visible(copied), visible(expected.join(QLatin1Char('\n'))));

    // The HTML holds the same text: read back, it gives what a document of
    // the copied text gives (whose plain text folds the same characters), but
    // for the U+FFFC that stands for no picture.
    QTextDocument expectedDocument;
    QTextCursor(&expectedDocument).insertText(QString(copied).remove(QChar(QChar::ObjectReplacementCharacter)));
    QTextDocument html;
    html.setHtml(view.clipboard()->html());
    QCOMPARE(visible(html.toPlainText()), visible(expectedDocument.toPlainText()));
}

void tst_CopyConversation::eachMessage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");

    for (const int width : {Widths[0], Widths[1]}) {
        for (int i = 0; i < conversation.size(); ++i) {
            const FixtureMessage& m = conversation.at(i);
            QTest::addRow("width %d, message %02d, %s%s, %s", width, i + 1, qPrintable(m.language),
                          m.isRightToLeft() ? " (right to left)" : m.isMixed() ? " (mixed direction)" : "",
                          m.isSelf ? "self" : "other")
                << width << i;
        }
    }
}

void tst_CopyConversation::eachMessage()
{
    QFETCH(int, width);
    QFETCH(int, index);

    ConversationView view(conversation, width);
    QCOMPARE(view.count(), conversation.size());
    // From the last row of the entry above to the last row of its own band:
    // below the bubble, but not yet on the next message.
    const QString copied = view.dragAndCopy(view.top(index) - 1, view.below(index) - 1);
    QCOMPARE(visible(copied), visible(conversation.at(index).copied()));
}

QTEST_MAIN(tst_CopyConversation)
#include "tst_copyconversation.moc"
