/*
 * Checks the size read from picture and PDF files by writing small files into a temporary folder
 * and passing their paths to ideaPictureSize(). A table covers bitmaps around the limits and files
 * that are no pictures; a generated two-page PDF covers the choice of page.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaPictureSize.h"

#include "support/QtTestRegistry.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

// The size the board reads from a picture file before it takes the file onto a card: pictures and PDF
// files within the decoding limits give their size, anything else none.
class IdeaPictureSizeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A default QSizeF stands for "no size expected": it counts as empty, which pictureFiles()
    // turns into the expectation that nothing is returned.
    void pictureFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSizeF>("size");
        // Plain bitmaps state their size in a text header, which is all the reader may look at.
        QTest::newRow("small bitmap") << "small.pbm" << QByteArray("P1\n3 2\n0 1 0\n1 0 1\n") << QSizeF(3, 2);
        // The limit itself is still allowed: 20000 passes and 20001 fails. In the 10000 × 10000
        // row both sides are well below it, so that row fails on its 100,000,000 pixels.
        QTest::newRow("side at the limit") << "wide.pbm" << QByteArray("P1\n20000 2\n") << QSizeF(20000, 2);
        QTest::newRow("side beyond the limit") << "wider.pbm" << QByteArray("P1\n20001 2\n") << QSizeF();
        QTest::newRow("too many pixels") << "large.pbm" << QByteArray("P1\n10000 10000\n") << QSizeF();
        QTest::newRow("no picture") << "note.png" << QByteArray("just words") << QSizeF();
        QTest::newRow("no PDF") << "note.pdf" << QByteArray("just words") << QSizeF();
        QTest::newRow("empty file") << "empty.png" << QByteArray() << QSizeF();
    }
    void pictureFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QSizeF, size);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        // Closing writes out the buffered bytes; the file is then read again by its path.
        file.close();
        const std::optional<QSizeF> read = ideaPictureSize(file.fileName());
        QCOMPARE(read.has_value(), !size.isEmpty());
        if (read)
            QCOMPARE(*read, size);
    }

    void pdfCountsByItsFirstPage()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Plan.PDF"));
        {
            // The painter is declared after the writer and so ends first, and leaving the block
            // completes the PDF before it is read.
            QPdfWriter writer(path);
            // ExactMatch keeps the 300 × 150 points instead of letting Qt settle on a similar
            // standard size.
            writer.setPageSize(QPageSize(QSizeF(300, 150), QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.drawLine(0, 0, 100, 100);
            // The new size is set before newPage(), so it applies to the second page. At 100 × 400
            // that page differs from the first in both directions, and reading the wrong one
            // cannot pass.
            writer.setPageSize(QPageSize(QSizeF(100, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.newPage();
            painter.drawLine(0, 0, 100, 100);
        }
        const std::optional<QSizeF> read = ideaPictureSize(path);
        QVERIFY(read);
        // A tolerance of one point allows for rounding in the page box.
        QVERIFY2(qAbs(read->width() - 300) < 1 && qAbs(read->height() - 150) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(read->width()).arg(read->height())));
        QVERIFY(!ideaPictureSize(folder.filePath(QStringLiteral("missing.pdf"))));
    }
};

STORVANE_QTEST(IdeaPictureSizeTest)

#include "IdeaPictureSizeTest.moc"
