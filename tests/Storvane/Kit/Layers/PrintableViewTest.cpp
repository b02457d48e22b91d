/*
 * Checks how a layer tree is cut into printed pages or shrunk onto one, and that the sheets in a
 * PDF or a print preview agree with that geometry. The first tests ask a view for its page size,
 * scale, content box and page rectangles on small trees with known frames. The later ones print
 * through printToPdf or printPages and compare text and pixels of the PDF with positions that
 * sheetPoint derives from the same view. A print run leaves no paper size in the view, so a test
 * sets it again before it asks where something lies on a printed sheet.
 */
#include "ArrowBoard.h"

#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// In points. The view takes 72 off in each direction, so the page on this paper is 540 × 720 with
// a margin of 36 on every side.
constexpr QSizeF viewTestLetterPaper(612, 792);

// A root at the origin with sublayers of the given frames.
std::unique_ptr<Layer> printableRoot(const std::vector<QRectF> &frames)
{
    // The root's 5000 × 5000 bounds play no part in the results: a single sublayer of 100 × 100
    // gives a content box of 100 × 100.
    auto root = std::make_unique<Layer>();
    Layer::t([&] {
        root->setAnchorPoint(QPointF(0, 0));
        root->setBounds(QRectF(0, 0, 5000, 5000));
    });
    for (const QRectF &frame : frames) {
        auto layer = std::make_unique<Layer>();
        Layer::t([&] { layer->setFrame(frame); });
        layer->setBackgroundColor(QColor(Qt::gray));
        // Ownership moves to the root here, so the layer has to be set up before this line, while
        // the pointer still holds it.
        root->addSublayer(std::move(layer));
    }
    // The caller must keep this pointer as long as it uses a view on the tree. The tests declare
    // it before the view, so it is destroyed after the view.
    return root;
}

// Four marked text layers, one in each corner of a content box of 2 × 2 pages of 540 × 720.
std::unique_ptr<Layer> markedCornersRoot()
{
    auto root = printableRoot({});
    // On 540 × 720 pages the cuts fall at x = -15 + 540 = 525 and y = 945 - 720 = 225. No mark
    // touches a cut, so every word ends up whole on one sheet.
    const std::vector<std::pair<QRectF, QString>> marks{
        {QRectF(0, 900, 200, 40), QStringLiteral("upperleft")},
        {QRectF(800, 900, 200, 40), QStringLiteral("upperright")},
        {QRectF(0, 0, 200, 40), QStringLiteral("lowerleft")},
        {QRectF(800, 0, 200, 40), QStringLiteral("lowerright")},
    };
    for (const auto &[place, text] : marks) {
        auto mark = std::make_unique<TextLayer>();
        mark->setString(text);
        // Copied: the clang of the sanitizer build cannot capture a structured binding in a lambda.
        const QRectF frame = place;
        Layer::t([&] { mark->setFrame(frame); });
        root->addSublayer(std::move(mark));
    }
    return root;
}

// Puts the rendered page on a white ground, so that places without ink compare equal to white
// whatever their alpha was in the render.
QImage renderedOnWhite(QPdfDocument &document, int page, const QSize &size)
{
    const QImage rendered = document.render(page, size);
    QImage onWhite(size, QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is returned.
    QPainter(&onWhite).drawImage(0, 0, rendered);
    return onWhite;
}

// Where a point of the tree lands on a sheet of the page loop, in points from the sheet's top left.
QPointF sheetPoint(const PrintableViewWithLayers &view, const QRectF &area, const QSizeF &paper, const QPointF &point)
{
    // Size and scale come from the view as it stands, so its mode and paper size must be those of
    // the print. Without a paper size the page would be 500 × 500 and not 540 × 720.
    const QSizeF page = view.pageSize();
    const qreal scale = view.drawingScale();
    // First the margin that centres the page on the paper, then the room left where the scaled
    // area is smaller than the page. On Letter the first is (612 - 540) / 2 = 36; a tiled area
    // fills its page at scale 1, so the second is 0.
    const QPointF corner((paper.width() - page.width()) / 2 + (page.width() - area.width() * scale) / 2,
                         (paper.height() - page.height()) / 2 + (page.height() - area.height() * scale) / 2);
    // The tree's y grows upwards and the sheet's downwards, so y is measured from area.bottom(),
    // the larger y and thus the upper edge. With the area (-15, 225, 540, 720), the point (100,
    // 940) lands at x = 36 + 115 = 151 and y = 36 + (945 - 940) = 41.
    return corner + QPointF((point.x() - area.left()) * scale, (area.bottom() - point.y()) * scale);
}

// The text of every page with the separators the PDF reader puts between runs and letters taken
// out: it breaks some runs letter by letter.
QString allPageText(QPdfDocument &document)
{
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char(' ');
    // This also removes literal question marks and the blank just added after each page. Pages
    // therefore run together, and a label looked up in the result must not contain such
    // characters.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{fffe}\\x{fffd}?]")));
    return text;
}

// Whether the label is in the text as a whole word: "knows4" is not in "knows41".
bool hasLabel(const QString &text, const QString &label)
{
    // escape() keeps characters of the label from acting as pattern syntax. The lookahead guards
    // the end alone, because with the separators gone other text may stand directly before a
    // label.
    return text.contains(QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("(?!\\d)")));
}

bool nearCardColour(const QColor &seen)
{
    // Each channel may be off by 6. White is still told apart from a card, since its blue of 255
    // is 50 away from 205.
    const QColor card(255, 250, 205);
    return std::abs(seen.red() - card.red()) <= 6 && std::abs(seen.green() - card.green()) <= 6
        && std::abs(seen.blue() - card.blue()) <= 6;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the table for the
// slot of the same name. The class has no fields: each test builds its own tree and view, so the
// order of the tests does not matter.
class PrintableViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTiledWithoutOverlap()
    {
        const auto root = printableRoot({QRectF(0, 0, 100, 100)});
        const PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        QVERIFY(!view.onePage());
        QCOMPARE(view.overlap(), 0.0);
        QCOMPARE(view.drawingScale(), 1.0);
        QCOMPARE(view.pageSize(), QSizeF(500, 500)); // no fixed size, no print running
    }

    void onePageScalesTheContentDown()
    {
        // The width asks for 500 / 1000 = 0.5 and the height for 500 / 500 = 1. The smaller factor
        // is taken, so that both directions fit.
        const auto root = printableRoot({QRectF(0, 0, 1000, 500)});
        PrintableViewWithLayers view(*root, QSizeF(500, 500), nullptr);
        view.setOnePage(true);
        QCOMPARE(view.scale(), 0.5);
        QCOMPARE(view.drawingScale(), 0.5);
        QCOMPARE(view.pageCount(), 1);
        view.setOnePage(false);
        QCOMPARE(view.drawingScale(), 1.0);
        QCOMPARE(view.pageCount(), 6); // 3 columns; the content's height of one page makes a second row
        // The setter stores; the drawing scale follows only the mode.
        view.setScale(0.25);
        QCOMPARE(view.scale(), 0.25);
        QCOMPARE(view.drawingScale(), 1.0);
    }

    void onePageRectangleHasAMarginAroundTheShiftedBox()
    {
        const auto root = printableRoot({QRectF(0, 0, 100, 100)});
        PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        // The box is the union of the sublayer frames moved by (5, 5); its size does not change.
        QCOMPARE(view.contentBox(), QRectF(5, 5, 100, 100));
        view.setOnePage(true);
        // A margin of 20 goes around the box: 5 - 20 = -15 for the origin and 100 + 2 × 20 = 140
        // for the size.
        QCOMPARE(view.rectForPage(1), QRectF(-15, -15, 140, 140));
    }

    // The column count is int(content width / page width) + 1, and rows follow the heights in the
    // same way. 1200 / 500 gives 2 + 1 = 3, while an exact fit of 500 / 500 gives 1 + 1 = 2. The
    // last row has an origin of (-300, 50), which must not change the counts.
    void tiledLayout_data()
    {
        QTest::addColumn<QRectF>("content");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("1200 × 400 on 500 × 500") << QRectF(0, 0, 1200, 400) << QSizeF(500, 500) << 3 << 1;
        QTest::newRow("exactly one page wide: a second column") << QRectF(0, 0, 500, 400) << QSizeF(500, 500) << 2 << 1;
        QTest::newRow("1200 × 1100 on 400 × 600") << QRectF(-300, 50, 1200, 1100) << QSizeF(400, 600) << 4 << 2;
    }
    void tiledLayout()
    {
        QFETCH(QRectF, content);
        QFETCH(QSizeF, page);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const auto root = printableRoot({content});
        const PrintableViewWithLayers view(*root, page, nullptr);
        QCOMPARE(view.pageCols(), columns);
        QCOMPARE(view.pageRows(), rows);
        QCOMPARE(view.pageCount(), columns * rows);
    }

    // Pages count from 1 along a row and then down. With 3 columns, page 5 has index 4, hence
    // column 4 % 3 = 1 and row 4 / 3 = 1. Its x is 5 - 20 + 500 = 485. The top row has y = 605 -
    // 500 = 105, and the row below it lies one page lower at -395.
    void rectForPage_data()
    {
        QTest::addColumn<qreal>("overlap");
        QTest::addColumn<int>("page");
        QTest::addColumn<QRectF>("expected");
        // Content box (5, 5, 1200, 600): 3 columns, 2 rows of 500 × 500; the top row's upper edge at 605.
        QTest::newRow("page 1: top left") << 0.0 << 1 << QRectF(-15, 105, 500, 500);
        QTest::newRow("page 3: top right") << 0.0 << 3 << QRectF(985, 105, 500, 500);
        QTest::newRow("page 5: column 1, row 1") << 0.0 << 5 << QRectF(485, -395, 500, 500);
        // An overlap shortens the step between pages, not the pages: 500 - 50 = 450. Page 2 starts
        // at -15 + 450 = 435, and page 6, in column 2 of row 1, at -15 + 900 = 885 and 105 - 450 =
        // -345.
        QTest::newRow("overlap 50, page 2") << 50.0 << 2 << QRectF(435, 105, 500, 500);
        QTest::newRow("overlap 50, page 6") << 50.0 << 6 << QRectF(885, -345, 500, 500);
    }
    void rectForPage()
    {
        QFETCH(qreal, overlap);
        QFETCH(int, page);
        QFETCH(QRectF, expected);
        const auto root = printableRoot({QRectF(0, 0, 1200, 600)});
        PrintableViewWithLayers view(*root, QSizeF(500, 500), nullptr);
        view.setOverlap(overlap);
        // The count has to be 3 with either overlap, or the page numbers in the table would stand
        // for other cells.
        QCOMPARE(view.pageCols(), 3);
        QCOMPARE(view.rectForPage(page), expected);
    }

    void onlyIncludedSublayersMakeTheContentBox()
    {
        const auto root = printableRoot({QRectF(0, 0, 100, 100), QRectF(-1000, -1000, 10, 10), QRectF(200, 50, 100, 100)});
        // The filter below tells layers apart by address, so it needs the pointer of the very
        // layer the root owns.
        const Layer *outside = root->sublayers()[1].get();
        const PrintableViewWithLayers view(*root, std::nullopt,
                                           [outside](const Layer &layer) { return &layer != outside; });
        // The two remaining frames unite to (0, 0, 300, 150), then move by 5. Had the excluded
        // layer counted, the box would start at -995.
        QCOMPARE(view.contentBox(), QRectF(5, 5, 300, 150));
        const PrintableViewWithLayers nothing(*root, std::nullopt, [](const Layer &) { return false; });
        // When the filter refuses everything, the result is a null rectangle without the move by
        // (5, 5).
        QCOMPARE(nothing.contentBox(), QRectF());
    }

    // A fixed size comes first, then the paper less 72 in each direction, then 500 × 500. A size
    // with a side that is zero, negative or not finite is dropped as a whole: paper of 72 × 800
    // would leave 0 × 728, and its usable height is not kept either.
    void pageSizeIsGuarded_data()
    {
        const qreal infinity = std::numeric_limits<qreal>::infinity();
        QTest::addColumn<std::optional<QSizeF>>("fixed");
        QTest::addColumn<std::optional<QSizeF>>("paper");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("fixed") << std::optional<QSizeF>(QSizeF(300, 400)) << std::optional<QSizeF>() << QSizeF(300, 400);
        QTest::newRow("fixed before the paper") << std::optional<QSizeF>(QSizeF(300, 400))
                                                << std::optional<QSizeF>(viewTestLetterPaper) << QSizeF(300, 400);
        QTest::newRow("paper less an inch") << std::optional<QSizeF>() << std::optional<QSizeF>(viewTestLetterPaper)
                                            << QSizeF(540, 720);
        QTest::newRow("paper of an inch") << std::optional<QSizeF>() << std::optional<QSizeF>(QSizeF(72, 800))
                                          << QSizeF(500, 500);
        QTest::newRow("tiny paper") << std::optional<QSizeF>() << std::optional<QSizeF>(QSizeF(10, 10))
                                    << QSizeF(500, 500);
        QTest::newRow("fixed zero width") << std::optional<QSizeF>(QSizeF(0, 300)) << std::optional<QSizeF>()
                                          << QSizeF(500, 500);
        QTest::newRow("fixed negative height") << std::optional<QSizeF>(QSizeF(300, -1)) << std::optional<QSizeF>()
                                               << QSizeF(500, 500);
        QTest::newRow("fixed infinite") << std::optional<QSizeF>(QSizeF(infinity, 300)) << std::optional<QSizeF>()
                                        << QSizeF(500, 500);
        QTest::newRow("fixed not a number")
            << std::optional<QSizeF>(QSizeF(300, std::numeric_limits<qreal>::quiet_NaN())) << std::optional<QSizeF>()
            << QSizeF(500, 500);
    }
    void pageSizeIsGuarded()
    {
        QFETCH(std::optional<QSizeF>, fixed);
        QFETCH(std::optional<QSizeF>, paper);
        QFETCH(QSizeF, expected);
        const auto root = printableRoot({QRectF(0, 0, 2000, 100)});
        PrintableViewWithLayers view(*root, fixed, nullptr);
        view.setPrintingPaperSize(paper);
        QCOMPARE(view.pageSize(), expected);
        // A page 300 wide gives int(6.67) + 1 = 7 columns here and min(300 / 2000, 400 / 100) =
        // 0.15 as the scale below. Both divide by or into the page size, which is why it has to be
        // positive and finite.
        QCOMPARE(view.pageCols(), int(2000 / expected.width()) + 1);
        // The mode is switched on after the paper size is set, so that the scale is worked out
        // from the guarded page.
        view.setOnePage(true);
        QCOMPARE(view.scale(), std::min(expected.width() / 2000, expected.height() / 100));
    }

    void onePageWithoutContentKeepsNaturalSize()
    {
        // An empty box gives nothing to divide by, so the scale stays 1. The page rectangle is
        // then just the margin of 20 around the origin, and tiling still yields int(0) + 1 = 1
        // page in each direction.
        const auto root = printableRoot({});
        PrintableViewWithLayers view(*root, QSizeF(500, 500), nullptr);
        view.setOnePage(true);
        QCOMPARE(view.scale(), 1.0);
        QCOMPARE(view.drawingScale(), 1.0);
        QCOMPARE(view.pageCount(), 1);
        QCOMPARE(view.rectForPage(1), QRectF(-20, -20, 40, 40));
        view.setOnePage(false);
        QCOMPARE(view.pageCount(), 1);
    }

    void pageLoopMapsEachPageOntoItsSheet()
    {
        const auto root = markedCornersRoot();
        // No size is fixed, so the page follows the paper of the print run. The content of 1000 ×
        // 940 on 540 × 720 gives int(1.85) + 1 = 2 columns and int(1.31) + 1 = 2 rows.
        PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("marks.pdf"));
        // printToPdf returns an empty string on success and a text on failure, so a failed
        // comparison shows that text.
        QCOMPARE(printToPdf(view, file, viewTestLetterPaper), QString());
        QVERIFY(!view.printingPaperSize()); // the running print is over

        QPdfDocument document;
        QCOMPARE(document.load(file), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 4);
        // Top row first, each row from the left.
        const QStringList expected{QStringLiteral("upperleft"), QStringLiteral("upperright"),
                                   QStringLiteral("lowerleft"), QStringLiteral("lowerright")};
        for (int page = 0; page < 4; ++page) {
            QCOMPARE(document.pagePointSize(page), viewTestLetterPaper);
            const QString text = document.getAllText(page).text();
            for (int other = 0; other < 4; ++other)
                QCOMPARE(text.contains(expected[other]), other == page);
        }
        // On its sheet, the upper left mark's text lies where the mapping puts the layer's top.
        view.setPrintingPaperSize(viewTestLetterPaper);
        // The first sheet holds a single mark, so the rectangle around all its text is the
        // rectangle of that mark.
        const QPdfSelection found = document.getAllText(0);
        const QRectF textBox = found.boundingRectangle();
        // (100, 940) is the middle of the mark's upper edge and lands at (151, 41). The text has
        // to be centred on it within 3 points and begin between 1 point above and 6 points below
        // it.
        const QPointF top = sheetPoint(view, view.rectForPage(1), viewTestLetterPaper, QPointF(100, 940));
        QVERIFY2(std::abs(textBox.center().x() - top.x()) < 3 && textBox.top() >= top.y() - 1
                     && textBox.top() < top.y() + 6,
                 qPrintable(QStringLiteral("text at %1, %2; layer top at %3, %4")
                                .arg(textBox.center().x())
                                .arg(textBox.top())
                                .arg(top.x())
                                .arg(top.y())));
    }

    void printerWithMarginsGetsTheSameSheets()
    {
        // A printer paints inside its own margins; the sheets must not move with them.
        const auto root = markedCornersRoot();
        PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("printer.pdf"));
        {
            // The printer lives in a block of its own, so it is destroyed before the file is
            // loaded.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            // The left and top margins are 50 and 30 points. If the sheet moved with them, the
            // text would fall outside the tolerances of 3 and 6 points checked below.
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(50, 30, 20, 60), QPageLayout::Point));
            QVERIFY(printPages(view, printer));
        }
        QPdfDocument document;
        QCOMPARE(document.load(file), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 4);
        view.setPrintingPaperSize(viewTestLetterPaper);
        // Index 3 is page 4, column 1 of row 1, with the area (525, -495, 540, 720). The middle of
        // the mark's upper edge, (900, 40), lands at x = 36 + 375 = 411 and y = 36 + (225 - 40) =
        // 221.
        const QRectF textBox = document.getAllText(3).boundingRectangle();
        QVERIFY(document.getAllText(3).text().contains(QStringLiteral("lowerright")));
        const QPointF top = sheetPoint(view, view.rectForPage(4), viewTestLetterPaper, QPointF(900, 40));
        QVERIFY2(std::abs(textBox.center().x() - top.x()) < 3 && textBox.top() >= top.y() - 1 && textBox.top() < top.y() + 6,
                 qPrintable(QStringLiteral("text at %1, %2; layer top at %3, %4")
                                .arg(textBox.center().x())
                                .arg(textBox.top())
                                .arg(top.x())
                                .arg(top.y())));
    }

    void previewWidgetShowsEveryPage_data()
    {
        QTest::addColumn<bool>("onePage");
        QTest::addColumn<int>("pages");
        QTest::newRow("tiled") << false << 4;
        QTest::newRow("one page") << true << 1;
    }
    void previewWidgetShowsEveryPage()
    {
        QFETCH(bool, onePage);
        QFETCH(int, pages);
        const auto root = markedCornersRoot();
        PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        view.setOnePage(onePage);
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QPrintPreviewWidget preview(&printer);
        bool printed = false;
        // The signal can come more than once, so the lambda keeps the latest result and does not
        // count runs. The check itself stays outside, because a QVERIFY in the lambda would return
        // from the lambda alone.
        connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                [&](QPrinter *target) { printed = printPages(view, *target); });
        preview.resize(600, 800);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.updatePreview();
        // updatePreview() emits paintRequested before it returns, so the flag is already set here.
        QVERIFY(printed);
        QCOMPARE(preview.pageCount(), pages);
    }

    void boardPrintsTiledWithOverlap()
    {
        PrintBoard board;
        QVERIFY2(board.layerCount() >= 290 && board.layerCount() <= 320, qPrintable(QString::number(board.layerCount())));
        // The filter holds the board by reference. The board is declared first and therefore
        // outlives the view that calls the filter.
        PrintableViewWithLayers view(board.canvas.rootLayer(), std::nullopt,
                                     [&board](const Layer &layer) { return board.includes(layer); });
        view.setOverlap(50);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("board.pdf"));
        QCOMPARE(printToPdf(view, file, viewTestLetterPaper), QString());

        QPdfDocument document;
        QCOMPARE(document.load(file), QPdfDocument::Error::None);
        // These are 4 columns by 3 rows, so the bottom row begins with page 2 × 4 + 1 = 9.
        QCOMPARE(document.pageCount(), 12);
        const QString text = allPageText(document);
        // Missing labels are gathered first, so that one failure names them all.
        QStringList missing;
        for (const QString &label : board.labels)
            if (!hasLabel(text, label))
                missing.append(label);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));

        // The first card (lower left on the board) lies on the bottom row, first column: page 9.
        view.setPrintingPaperSize(viewTestLetterPaper);
        const QRectF area = view.rectForPage(9);
        const QRectF card = board.canvas.cards.front().layer->frame();
        QVERIFY(area.contains(card));
        // topLeft() of a QRectF is the corner with the smaller y, which is the lower left one in
        // this tree. Adding 6 to both coordinates therefore goes into the card, and taking 10 off
        // goes out of it.
        const QPointF inCard = sheetPoint(view, area, viewTestLetterPaper, card.topLeft() + QPointF(6, 6));
        // render() counts pages from 0, so page 9 is index 8. At 612 × 792 pixels one pixel is one
        // point, and results of sheetPoint serve directly as pixel positions.
        const QImage page = renderedOnWhite(document, 8, viewTestLetterPaper.toSize());
        QVERIFY2(nearCardColour(page.pixelColor(inCard.toPoint())), qPrintable(page.pixelColor(inCard.toPoint()).name()));
        const QPointF outside = sheetPoint(view, area, viewTestLetterPaper, card.topLeft() + QPointF(-10, -10));
        QCOMPARE(page.pixelColor(outside.toPoint()), QColor(Qt::white));
    }

    void boardPrintsOnOnePage()
    {
        PrintBoard board;
        PrintableViewWithLayers view(board.canvas.rootLayer(), std::nullopt,
                                     [&board](const Layer &layer) { return board.includes(layer); });
        // The overlap has no say in one-page mode: a single sheet is expected in spite of it.
        view.setOverlap(50);
        view.setOnePage(true);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("board.pdf"));
        QCOMPARE(printToPdf(view, file, viewTestLetterPaper), QString());

        QPdfDocument document;
        QCOMPARE(document.load(file), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 1);
        const QString text = allPageText(document);
        QStringList missing;
        for (const QString &label : board.labels)
            if (!hasLabel(text, label))
                missing.append(label);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));

        // The print run has cleared its paper size. It is set again, and the mode after it, so
        // that the scale belongs to the 540 × 720 page and not to the 500 × 500 default.
        view.setPrintingPaperSize(viewTestLetterPaper);
        view.setOnePage(true);
        // The board is wider than the page for its height: its width fills the page.
        QCOMPARE(view.drawingScale(), 540 / view.contentBox().width());
        const QRectF area = view.rectForPage(1);
        // Twice the sheet size means 2 pixels per point, hence the factor 2 on the sample points.
        // The cards are scaled down on this sheet, so the offset of 8 into a card shrinks with
        // them.
        const QImage page = renderedOnWhite(document, 0, viewTestLetterPaper.toSize() * 2);
        for (const auto &card : {board.canvas.cards.front(), board.canvas.cards.back()}) {
            const QPointF inCard = sheetPoint(view, area, viewTestLetterPaper, card.layer->frame().topLeft() + QPointF(8, 8)) * 2;
            QVERIFY2(nearCardColour(page.pixelColor(inCard.toPoint())), qPrintable(page.pixelColor(inCard.toPoint()).name()));
        }
    }

    void failedWriteLeavesNoFile()
    {
        const auto root = printableRoot({QRectF(0, 0, 100, 100)});
        PrintableViewWithLayers view(*root, std::nullopt, nullptr);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("missing folder/board.pdf"));
        // The parent folder does not exist, so the file cannot be opened, and the failure comes
        // back as a non-empty string.
        QVERIFY(!printToPdf(view, file, viewTestLetterPaper).isEmpty());
        QVERIFY(!QFile::exists(file));
        // Paper that cannot be: nothing is written either, and an existing file stays as it was.
        const QString existing = folder.filePath(QStringLiteral("kept.pdf"));
        {
            // Leaving the block closes the file, which gets its content to disk before the print
            // is tried.
            QFile kept(existing);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("kept");
        }
        // The size must be refused before the file is opened for writing, because opening could
        // already empty it.
        QVERIFY(!printToPdf(view, existing, QSizeF(0, 0)).isEmpty());
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    // Pictures for a person to look at: the tests above compare geometry and page text.
    void screens()
    {
        {
            PlainCanvas canvas;
            canvas.resize(700, 520);
            canvas.show();
            QVERIFY(QTest::qWaitForWindowExposed(&canvas));
            canvas.setFrameSize(QSizeF(700, 520));
            Layer &root = canvas.rootLayer();
            // Builds a 140 × 80 card around the given centre and hands it to the root. The
            // returned reference is valid as long as the root keeps the layer. The title is 20
            // high and sits in the middle: (80 - 20) / 2 = 30.
            const auto card = [&root](const QPointF &centre, const QString &title) -> Layer & {
                auto layer = std::make_unique<Layer>();
                Layer::t([&] { layer->setFrame(QRectF(centre.x() - 70, centre.y() - 40, 140, 80)); });
                layer->setBackgroundColor(QColor(255, 250, 205));
                layer->setBorderColor(QColor(120, 120, 120));
                layer->setBorderWidth(1);
                layer->setCornerRadius(8);
                auto text = std::make_unique<TextLayer>();
                text->setString(title);
                text->setForegroundColor(Qt::black);
                text->setAlignmentMode(TextLayer::Alignment::center);
                Layer::t([&] { text->setFrame(QRectF(5, 30, 130, 20)); });
                layer->addSublayer(std::move(text));
                return *root.addSublayer(std::move(layer));
            };
            Layer &centre = card(QPointF(350, 260), QStringLiteral("Anna"));
            const std::vector<std::pair<QPointF, QString>> around{{QPointF(600, 260), QStringLiteral("Ben")},
                                                                  {QPointF(100, 260), QStringLiteral("Clara")},
                                                                  {QPointF(350, 450), QStringLiteral("Dora")},
                                                                  {QPointF(350, 70), QStringLiteral("Emil")}};
            // Matched with the outer cards by index, so this list needs an entry for each of them.
            const QStringList relations{QStringLiteral("trusts"), QStringLiteral("owes money to"),
                                        QStringLiteral("is the sister of"), QStringLiteral("hides from")};
            for (std::size_t i = 0; i < around.size(); ++i)
                connectBoardCards(root, centre, card(around[i].first, around[i].second), relations[int(i)]);
            QVERIFY(!saveScreen(canvas, QStringLiteral("ArrowsFourDirections")).isEmpty());
        }
        {
            PrintBoard board;
            PrintableViewWithLayers view(board.canvas.rootLayer(), std::nullopt,
                                         [&board](const Layer &layer) { return board.includes(layer); });
            view.setOnePage(true);
            QPrinter printer;
            printer.setPageSize(QPageSize(QPageSize::Letter));
            QPrintPreviewWidget preview(&printer);
            // A QVERIFY in a lambda records a failure but leaves the lambda alone, so the test
            // still goes on to take the picture.
            connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                    [&view](QPrinter *target) { QVERIFY(printPages(view, *target)); });
            preview.resize(640, 820);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            preview.updatePreview();
            QVERIFY(!saveScreen(preview, QStringLiteral("LayersPrintPreviewOnePage")).isEmpty());
        }
        for (const bool onePage : {false, true}) {
            // Each mode gets a fresh board and view, so nothing carries over from the tiled pass
            // to the one-page pass.
            PrintBoard board;
            PrintableViewWithLayers view(board.canvas.rootLayer(), std::nullopt,
                                         [&board](const Layer &layer) { return board.includes(layer); });
            view.setOverlap(50);
            view.setOnePage(onePage);
            QTemporaryDir folder;
            const QString file = folder.filePath(QStringLiteral("board.pdf"));
            QCOMPARE(printToPdf(view, file, viewTestLetterPaper), QString());
            QPdfDocument document;
            QCOMPARE(document.load(file), QPdfDocument::Error::None);
            QLabel sheet;
            // The factor 1.25 gives 765 × 990 pixels. Index 0 is the first sheet, which is the top
            // left one when tiled.
            sheet.setPixmap(QPixmap::fromImage(renderedOnWhite(document, 0, viewTestLetterPaper.toSize() * 1.25)));
            sheet.resize(sheet.pixmap().size());
            QVERIFY(!saveScreen(sheet, onePage ? QStringLiteral("LayersPrintOnePage") : QStringLiteral("LayersPrintTiledPage1"))
                         .isEmpty());
        }
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc file included there as well, or its
// meta-object is missing at link time.
STORVANE_QTEST(PrintableViewTest)

#include "PrintableViewTest.moc"
