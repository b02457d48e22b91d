#include "Components/Sociogram/SociogramPngWriter.h"

#include "support/QtTestRegistry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace SociogramPngWriterTesting {

// A picture with something in every row and column: flat areas, runs that repeat down the picture, and
// pixels that change from one to the next, so that a wrong filter, a lost row or a band painted at the
// wrong place shows as a wrong pixel.
QRgb writerTestPixel(int x, int y)
{
    if ((x / 7 + y / 5) % 3 == 0)
        return qRgb(255, 255, 255);
    if (y % 11 < 4)
        return qRgb(30, 144, 255);
    return qRgb((x * 37 + y * 11) & 0xff, (x * 5 + y * 97) & 0xff, (x ^ y) & 0xff);
}

// The same with each row repeated down the picture `repeat` times: runs of rows equal to the row above,
// long and short, across bands and the halves' border.
int writerTestRow(int y, int repeat)
{
    return repeat > 1 ? y / repeat * repeat : y;
}

QImage writerTestPicture(QSize size, int repeat)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, writerTestPixel(x, writerTestRow(y, repeat)));
    return picture;
}

class SociogramPngWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesToThePaintedPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bandRows");
        QTest::addColumn<int>("repeat");
        QTest::newRow("one row") << QSize(40, 1) << 16 << 1;
        QTest::newRow("one column, two halves") << QSize(1, 301) << 8 << 1;
        QTest::newRow("fewer rows than a band") << QSize(120, 10) << 64 << 1;
        QTest::newRow("one half: below four bands") << QSize(90, 255) << 64 << 1;
        QTest::newRow("two halves, bands even") << QSize(200, 512) << 64 << 1;
        QTest::newRow("two halves, odd height, last bands short") << QSize(333, 1001) << 50 << 1;
        QTest::newRow("runs of three equal rows: short runs") << QSize(150, 700) << 64 << 3;
        QTest::newRow("runs of five: just long enough") << QSize(150, 700) << 64 << 5;
        QTest::newRow("runs of 37 across bands") << QSize(210, 1001) << 50 << 37;
        QTest::newRow("runs past a block and the halves' border") << QSize(77, 1200) << 64 << 450;
        QTest::newRow("one half ending in a run") << QSize(60, 200) << 64 << 150;
    }
    void decodesToThePaintedPicture()
    {
        QFETCH(QSize, size);
        QFETCH(int, bandRows);
        QFETCH(int, repeat);
        const QImage expected = writerTestPicture(size, repeat);
        QList<int> tops;
        const std::optional<QByteArray> png = SociogramPngWriter::encode(size, bandRows, [&](QImage &band, int top) {
            // Each band comes filled with white and as wide as the picture.
            QCOMPARE(band.width(), size.width());
            QCOMPARE(band.pixel(0, 0), qRgb(255, 255, 255));
            tops << top;
            for (int y = 0; y < band.height() && top + y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    band.setPixel(x, y, writerTestPixel(x, writerTestRow(top + y, repeat)));
        });
        QVERIFY(png);
        // No band painted twice, none left out.
        std::sort(tops.begin(), tops.end());
        QCOMPARE(tops.front(), 0);
        for (qsizetype i = 1; i < tops.size(); ++i)
            QVERIFY(tops[i] > tops[i - 1] && tops[i] - tops[i - 1] <= bandRows);
        QVERIFY(tops.back() + bandRows >= size.height());

        QBuffer buffer(const_cast<QByteArray *>(&*png));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer, "png");
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(decoded.size(), size);
        QVERIFY(!decoded.hasAlphaChannel());
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(std::lround(decoded.dotsPerMeterX() * 0.0254), 120L);
        QCOMPARE(std::lround(decoded.dotsPerMeterY() * 0.0254), 120L);
    }

    void largeFlatPicturesComeOutSmall()
    {
        // 3000 × 3000 white with one blue bar: a few kilobytes, not the 27 MB of its pixels.
        const QSize size(3000, 3000);
        const std::optional<QByteArray> png = SociogramPngWriter::encode(size, 128, [](QImage &band, int top) {
            for (int y = 0; y < band.height(); ++y)
                if ((top + y) % 1000 < 20)
                    for (int x = 100; x < 2900; ++x)
                        band.setPixel(x, y, qRgb(0, 0, 200));
        });
        QVERIFY(png);
        QVERIFY2(png->size() < 100 * 1024, qPrintable(QString::number(png->size())));
        const QImage decoded = QImage::fromData(*png, "PNG");
        QCOMPARE(decoded.size(), size);
        QCOMPARE(decoded.pixel(1500, 1010), qRgb(0, 0, 200));
        QCOMPARE(decoded.pixel(1500, 1020), qRgb(255, 255, 255));
        QCOMPARE(decoded.pixel(50, 2010), qRgb(255, 255, 255));
    }

    void emptySizesGiveNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bandRows");
        QTest::newRow("no width") << QSize(0, 10) << 8;
        QTest::newRow("no height") << QSize(10, 0) << 8;
        QTest::newRow("no band rows") << QSize(10, 10) << 0;
    }
    void emptySizesGiveNothing()
    {
        QFETCH(QSize, size);
        QFETCH(int, bandRows);
        int painted = 0;
        QVERIFY(!SociogramPngWriter::encode(size, bandRows, [&](QImage &, int) { ++painted; }));
        QCOMPARE(painted, 0);
    }
};

STORVANE_QTEST(SociogramPngWriterTest)

} // namespace SociogramPngWriterTesting

#include "SociogramPngWriterTest.moc"
