#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"

#include "support/QtTestRegistry.h"

#include <QTest>

namespace {

// The share of the picture's pixels that are drawn (not clear).
double analyzeEmptyPictureInk(const QImage &picture)
{
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    return double(drawn) / (picture.width() * picture.height());
}

} // namespace

class AnalyzeEmptyPicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachGroupHasItsOwnPictureInBothAppearances_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("characters") << int(AnalyzeEmptyPictures::Kind::characters);
        QTest::newRow("props") << int(AnalyzeEmptyPictures::Kind::props);
        QTest::newRow("locations") << int(AnalyzeEmptyPictures::Kind::locations);
    }
    void eachGroupHasItsOwnPictureInBothAppearances()
    {
        QFETCH(int, kind);
        const auto picture = [](int which, bool dark) {
            return AnalyzeEmptyPictures::picture(AnalyzeEmptyPictures::Kind(which), dark)
                .convertToFormat(QImage::Format_ARGB32);
        };
        const QImage light = picture(kind, false);
        const QImage dark = picture(kind, true);
        // Sized by pixels where it is shown.
        QCOMPARE(light.size(), QSize(AnalyzeEmptyPictures::pointSide, AnalyzeEmptyPictures::pointSide));
        // A line drawing: some ink, mostly clear, and the corners clear.
        const double ink = analyzeEmptyPictureInk(light);
        QVERIFY2(ink > 0.03 && ink < 0.5, qPrintable(QString::number(ink)));
        QCOMPARE(qAlpha(light.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(light.pixel(light.width() - 1, light.height() - 1)), 0);
        // The same shape in another grey for the dark appearance.
        QVERIFY(light != dark);
        QCOMPARE(analyzeEmptyPictureInk(dark), ink);
        // And another shape than the other groups'.
        for (int other = 0; other < 3; ++other)
            if (other != kind)
                QVERIFY(picture(other, false) != light);
    }
};

STORVANE_QTEST(AnalyzeEmptyPicturesTest)
#include "AnalyzeEmptyPicturesTest.moc"
