/*
 * Prints a report built with the reports' own markup and stylesheet, checks the footer on its
 * first page and saves that page as a picture. The view gets its footer closures before the load
 * and the print, and the PDF is then read back for text and positions. The picture is written
 * last, so it is renewed only when the checks before it have passed.
 */
#include "PrintedPdf.h"
#include "WebViewTestSupport.h"
#include "StorvaneTestPaths.h"

#include "WebView/SVWebView.h"

#include "Reports/Reporter.h"
#include "Services/Localization.h"

#include "support/QtTestRegistry.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

using namespace WebViewTestSupport;

namespace {

// A report page as the reports build them: their stylesheet and titled sections of rows.
QString threePageReport()
{
    const Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    QString body = QStringLiteral("<h2>Scenes &amp; pages</h2>");
    // Sixteen sections fill the three pages the test expects; another count or a changed
    // stylesheet can alter that.
    for (int scene = 1; scene <= 16; ++scene) {
        const QStringList cells{QStringLiteral("INT. LIGHTHOUSE %1 – NIGHT").arg(scene),
                                QStringLiteral("p. %1").arg(scene * 2),
                                QStringLiteral("Mara, Tobias, Zoë")};
        body += reporter.genericSection(QStringLiteral("Scene %1").arg(scene), scene, cells, 1);
    }
    return QStringLiteral("<html><head><style>") + reporter.style(0, true) + QStringLiteral("</style></head><body>")
           + body + QStringLiteral("</body></html>");
}

} // namespace

class ReportScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPageOfAPrintedReportWithItsFooter()
    {
        SVWebView view;
        QList<int> pages;
        // The footer as the analysis reports draw it: the page word and number, from the middle of the
        // footer's width on its lower edge.
        view.footerHeight = [] { return 20.0f; };
        view.drawFooter = [&pages](QPainter &painter, const QRectF &rect, int page) {
            pages.append(page);
            const QFont font(QStringLiteral("DejaVu Sans"), 9);
            painter.setFont(font);
            // drawText puts the baseline on the point, so it is raised by the descent to keep the
            // tail of a letter such as g inside the rectangle.
            painter.drawText(QPointF(rect.center().x(), rect.bottom() - QFontMetricsF(font).descent()),
                             loc(LocalizedString::ANALYZE_PAGE) + u' ' + QString::number(page));
        };
        QVERIFY(load(view, threePageReport()));
        const auto printed = print(view);
        QVERIFY(printed.ok());
        const PrintedPdf pdf(printed.value());
        QCOMPARE(pdf.pageCount(), 3);
        QCOMPARE(pages, (QList<int>{1, 2, 3}));
        QVERIFY(pdf.text(0).contains(QStringLiteral("INT. LIGHTHOUSE 1 – NIGHT")));
        const QSizeF size = pdf.pageSize(0);
        // The footer strip lies inside margins of 36 points and is 20 high. On a page 842 points
        // high it runs from 786 to 806.
        const QRectF footerRect(36, size.height() - 36 - 20, size.width() - 72, 20);
        // The search text is English, so the localized page word has to be Page in the test's
        // language.
        const QRectF footer = pdf.boundsOf(0, QStringLiteral("Page 1"));
        QVERIFY(!footer.isNull());
        QVERIFY(footerRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(footer));
        // The text starts at the middle of the strip and is not centred on it, so its left edge is
        // compared.
        QVERIFY(qAbs(footer.left() - footerRect.center().x()) < 2);

        const QDir folder(STORVANE_SCREENS_DIR);
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // Scale 2 gives two pixels for a point.
        const QImage picture = pdf.render(0, 2);
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(folder.filePath(QStringLiteral("ReportWebViewFirstPage.png")), "PNG"));
    }
};

STORVANE_QTEST(ReportScreenTest)

#include "ReportScreenTest.moc"
