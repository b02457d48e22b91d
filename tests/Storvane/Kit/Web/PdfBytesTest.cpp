#include "Kit/Web/PdfBytes.h"

#include "support/QtTestRegistry.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

namespace {

// A PDF of two pages of the given sizes in points, the first filled black.
QByteArray pdfBytesTestTwoPages(QSizeF first, QSizeF second)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(first, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRectF(QPointF(), QSizeF(writer.width(), writer.height())), Qt::black);
        writer.setPageSize(QPageSize(second, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.newPage();
    }
    return buffer.data();
}

} // namespace

// A printed report read back from memory, for printing and for its footers.
class PdfBytesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPagesFromMemory()
    {
        PdfBytes bytes(pdfBytesTestTwoPages(QSizeF(200, 100), QSizeF(50, 300)));
        QVERIFY(bytes.isReadable());
        QCOMPARE(bytes.document().pageCount(), 2);
        const QSizeF second = bytes.document().pagePointSize(1);
        QVERIFY2(qAbs(second.width() - 50) < 1 && qAbs(second.height() - 300) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(second.width()).arg(second.height())));
        // Drawn after the bytes were handed over: the document still reads its buffer.
        const QImage page = bytes.document().render(0, QSize(40, 20));
        QVERIFY(!page.isNull());
        QCOMPARE(QColor(page.pixel(20, 10)), QColor(Qt::black));
    }

    void refusesWhatIsNoPdf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("words") << QByteArray("no report at all");
        QTest::newRow("cut short") << pdfBytesTestTwoPages(QSizeF(200, 100), QSizeF(200, 100)).left(40);
    }
    void refusesWhatIsNoPdf()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!PdfBytes(bytes).isReadable());
    }
};

STORVANE_QTEST(PdfBytesTest)

#include "PdfBytesTest.moc"
