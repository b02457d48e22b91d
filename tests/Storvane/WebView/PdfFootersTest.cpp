/*
 * Draws footer pages through a callback, lays them over a finished PDF, and reads the result back
 * as text to see what stands on a page and where. The body PDF is made by the same page-drawing
 * call as the footers, so these tests need no web engine. The sizes read from a body feed the
 * footer pages, and the overlay then needs both documents to agree in their page count. Bad input
 * is expected to come back as an error result with a message.
 */
#include "PrintedPdf.h"

#include "WebView/PdfFooters.h"

#include "support/QtTestRegistry.h"

#include <QFont>
#include <QPainter>
#include <QTest>

namespace {

// A small PDF whose pages carry the text "Body <n>", as a printed report would.
QByteArray bodyPages(int count)
{
    QList<QSizeF> sizes;
    for (int page = 0; page < count; ++page)
        sizes.append(QSizeF(300, 400));
    const auto pages = PdfFooters::footerPages(sizes, [](QPainter &painter, const QSizeF &, int number) {
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QPointF(20, 40), QStringLiteral("Body %1").arg(number));
    });
    // A failure becomes empty bytes, which pageSizes answers with an error, so
    // overlayKeepsBothTexts stops there.
    return pages.ok() ? pages.value() : QByteArray();
}

} // namespace

class PdfFootersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void footerPagesHaveTheSizesAndNumbersAsked()
    {
        // One upright and one wide page, so that a page given the other's size would show.
        const QList<QSizeF> sizes{QSizeF(300, 400), QSizeF(500, 250)};
        QList<int> numbers;
        const auto pages = PdfFooters::footerPages(sizes, [&](QPainter &painter, const QSizeF &size, int number) {
            numbers.append(number);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
            painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignBottom | Qt::AlignRight,
                             QStringLiteral("Footer %1").arg(number));
        });
        QVERIFY(pages.ok());
        // The callback counts pages from 1, PrintedPdf from 0, hence the page + 1 below.
        QCOMPARE(numbers, (QList<int>{1, 2}));
        const PrintedPdf pdf(pages.value());
        QCOMPARE(pdf.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            QCOMPARE(pdf.pageSize(page), sizes[page]);
            const QRectF bounds = pdf.boundsOf(page, QStringLiteral("Footer %1").arg(page + 1));
            // On the first page, 300 by 400, the text must end between 388 and 400 downwards and
            // between 288 and 300 across.
            QVERIFY(!bounds.isNull());
            // Drawn at the bottom right, in points of the page.
            QVERIFY(bounds.bottom() <= sizes[page].height() && bounds.bottom() > sizes[page].height() - 12);
            QVERIFY(bounds.right() <= sizes[page].width() && bounds.right() > sizes[page].width() - 12);
        }
    }

    void overlayKeepsBothTexts()
    {
        const QByteArray body = bodyPages(2);
        const auto sizes = PdfFooters::pageSizes(body);
        QVERIFY(sizes.ok());
        QCOMPARE(sizes.value(), (QList<QSizeF>{QSizeF(300, 400), QSizeF(300, 400)}));
        const auto footers = PdfFooters::footerPages(sizes.value(), [](QPainter &painter, const QSizeF &, int number) {
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
            painter.drawText(QPointF(20, 380), QStringLiteral("Footer %1").arg(number));
        });
        QVERIFY(footers.ok());
        const auto laid = PdfFooters::overlay(body, footers.value());
        // The message argument may be evaluated even when the check passes, so error() is asked
        // only of a failed result.
        QVERIFY2(laid.ok(), qPrintable(laid.ok() ? QString() : laid.error().message()));
        const PrintedPdf pdf(laid.value());
        QCOMPARE(pdf.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const QRectF body = pdf.boundsOf(page, QStringLiteral("Body %1").arg(page + 1));
            const QRectF footer = pdf.boundsOf(page, QStringLiteral("Footer %1").arg(page + 1));
            QVERIFY(!body.isNull());
            QVERIFY(!footer.isNull());
            // The baselines are 40 and 380 on a page 400 high. A page laid upside down would put
            // the body near 360 and fail these ranges.
            QVERIFY(qAbs(body.left() - 20) < 2 && body.bottom() < 45 && body.bottom() > 30);
            QVERIFY(qAbs(footer.left() - 20) < 2 && footer.bottom() < 385 && footer.bottom() > 370);
        }
    }

    void unreadableInputIsAnError_data()
    {
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QByteArray>("footers");
        const QByteArray good = bodyPages(2);
        QTest::newRow("printed bytes are no PDF") << QByteArray("not a PDF at all") << good;
        QTest::newRow("footer bytes are no PDF") << good << QByteArray("%PDF-1.4 broken");
        QTest::newRow("empty") << QByteArray() << good;
        // Both sides are readable PDFs here; two pages against three is the whole error.
        QTest::newRow("page counts differ") << good << bodyPages(3);
    }

    void unreadableInputIsAnError()
    {
        QFETCH(QByteArray, printed);
        QFETCH(QByteArray, footers);
        const auto laid = PdfFooters::overlay(printed, footers);
        QVERIFY(!laid.ok());
        QVERIFY(!laid.error().message().isEmpty());
    }

    void pageSizesOfNoPdfIsAnError()
    {
        QVERIFY(!PdfFooters::pageSizes(QByteArray("not a PDF")).ok());
        QVERIFY(!PdfFooters::pageSizes(QByteArray()).ok());
        // No sizes at all is an error too, not a PDF without pages.
        QVERIFY(!PdfFooters::footerPages({}, [](QPainter &, const QSizeF &, int) {}).ok());
    }
};

STORVANE_QTEST(PdfFootersTest)

#include "PdfFootersTest.moc"
