// Pictures read once and kept: block images shared by the blocks that show
// the same unchanged file, avatars scaled and rounded once per message. Each
// must give what a fresh read of the file gives now, and follow the file
// when it changes.

#include "LumBubbleAvatar.h"
#include "LumBubbleBlockImage.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int AvatarSide = 36;

bool writePng(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// A picture more than the shared limit holds, in a few bytes of file.
QSize beyondSharedLimit()
{
    const int side = int(std::sqrt(double(LumBubbleBlockImage::SharedBytesLimit) / 4)) + 8;
    return QSize(side, side);
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class tst_EquivalencePictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sameFileSharesPixels_data();
    void sameFileSharesPixels();
    void changedFileIsReadAgain();
    void unreadableFilesStayNull();

    void avatarIsRoundedOnceAndFollowsItsFile();
    void avatarOfMissingFileOrNoSideIsNull();

private:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

void tst_EquivalencePictures::initTestCase()
{
    QVERIFY(dir.isValid());
}

void tst_EquivalencePictures::sameFileSharesPixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shared");

    QTest::newRow("emoji-sized") << QSize(20, 20) << true;
    QTest::newRow("picture-sized") << QSize(160, 100) << true;
    QTest::newRow("beyond the shared limit") << beyondSharedLimit() << false;
}

void tst_EquivalencePictures::sameFileSharesPixels()
{
    QFETCH(QSize, size);
    QFETCH(bool, shared);
    const QString file = path(QTest::currentDataTag());
    QVERIFY(writePng(file, size, QColor(10, 200, 30)));

    const QImage first = LumBubbleBlockImage::load(file);
    const QImage second = LumBubbleBlockImage::load(file);
    QCOMPARE(first.size(), size);
    QVERIFY(first == second);
    QVERIFY(first == QImage(file).convertToFormat(first.format()));
    QCOMPARE(first.constBits() == second.constBits(), shared);
}

void tst_EquivalencePictures::changedFileIsReadAgain()
{
    const QString file = path("changing.png");
    QVERIFY(writePng(file, QSize(20, 20), Qt::red));
    const QImage before = LumBubbleBlockImage::load(file);
    QCOMPARE(centre(before), QColor(Qt::red));

    QVERIFY(writePng(file, QSize(24, 22), Qt::blue));
    const QImage after = LumBubbleBlockImage::load(file);
    QCOMPARE(after.size(), QSize(24, 22));
    QCOMPARE(centre(after), QColor(Qt::blue));
    // What the earlier block holds stays as it was read.
    QCOMPARE(centre(before), QColor(Qt::red));

    QVERIFY(QFile::remove(file));
    QVERIFY(LumBubbleBlockImage::load(file).isNull());
}

void tst_EquivalencePictures::unreadableFilesStayNull()
{
    const QString file = path("not-an-image.png");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no picture in here");
    f.close();
    QVERIFY(LumBubbleBlockImage::load(file).isNull());
    QVERIFY(LumBubbleBlockImage::load(file).isNull());
    QVERIFY(LumBubbleBlockImage::load(QString()).isNull());

    // Within the pixel limit of one call but not of the next: the limit is
    // part of what a shared image was read with.
    const QString big = path("limited.png");
    QVERIFY(writePng(big, QSize(40, 40), Qt::green));
    QVERIFY(!LumBubbleBlockImage::load(big).isNull());
    QVERIFY(LumBubbleBlockImage::load(big, 1000).isNull());
    QVERIFY(!LumBubbleBlockImage::load(big).isNull());
}

void tst_EquivalencePictures::avatarIsRoundedOnceAndFollowsItsFile()
{
    const QString file = path("avatar.png");
    QVERIFY(writePng(file, QSize(48, 48), Qt::red));

    LumBubbleAvatar one;
    LumBubbleAvatar two;
    const QPixmap first = one.picture(file, AvatarSide);
    QCOMPARE(first.size(), QSize(AvatarSide, AvatarSide));
    const QImage firstImage = first.toImage();
    QCOMPARE(centre(firstImage), QColor(Qt::red));
    // Rounded: the corners are clear.
    QCOMPARE(firstImage.pixelColor(0, 0).alpha(), 0);
    // Kept between paints, and shared with another message of the same file.
    QCOMPARE(one.picture(file, AvatarSide).cacheKey(), first.cacheKey());
    QCOMPARE(two.picture(file, AvatarSide).cacheKey(), first.cacheKey());

    QVERIFY(writePng(file, QSize(64, 64), Qt::blue));
    const QPixmap changed = one.picture(file, AvatarSide);
    QVERIFY(changed.cacheKey() != first.cacheKey());
    QCOMPARE(changed.size(), QSize(AvatarSide, AvatarSide));
    QCOMPARE(centre(changed.toImage()), QColor(Qt::blue));
    QCOMPARE(centre(two.picture(file, AvatarSide).toImage()), QColor(Qt::blue));

    // Another side is another picture.
    QCOMPARE(one.picture(file, AvatarSide / 2).size(), QSize(AvatarSide / 2, AvatarSide / 2));
}

void tst_EquivalencePictures::avatarOfMissingFileOrNoSideIsNull()
{
    const QString file = path("coming-later.png");
    LumBubbleAvatar avatar;
    QVERIFY(avatar.picture(file, AvatarSide).isNull());
    QVERIFY(avatar.picture(QString(), AvatarSide).isNull());

    // The file appears: the next paint shows it.
    QVERIFY(writePng(file, QSize(40, 40), Qt::green));
    QCOMPARE(centre(avatar.picture(file, AvatarSide).toImage()), QColor(Qt::green));
    QVERIFY(avatar.picture(file, 0).isNull());
    QVERIFY(avatar.picture(file, -4).isNull());

    // And goes again.
    QVERIFY(QFile::remove(file));
    QVERIFY(avatar.picture(file, AvatarSide).isNull());
}

QTEST_MAIN(tst_EquivalencePictures)
#include "tst_equivalence_pictures.moc"
