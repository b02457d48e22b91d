/*
 * Tests the three layers that make up an arrow: the bar, the triangular head and the text label.
 * Drawing is checked in two ways, by reading pixels from an image and by looking at the fills a
 * PrintRecorder collects while a QPainter is open on it. The print fields shift, turn and stretch
 * a layer on paper only when all five are set, and clones drop them. Other clone tests pin down
 * what a copy keeps and what falls back to the default look. Methods ending in _data supply the
 * rows for the test of the same name, which runs once for each row.
 */
#include "PrintRecorder.h"

#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/Printing/LayerPrinting.h"

#include "Services/ColorExtensions.h"
#include "Text/Font.h"

#include "support/QtTestRegistry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The five print fields, each set or not.
struct ArrowPrintFields
{
    // The tests fill this by position in braces, so the order x, y, angle, scaleX, scaleY must
    // stay as it is.
    std::optional<qreal> x, y, angle, scaleX, scaleY;
};

// Writes all five fields, the empty ones as well, so a field left out here also clears a value the
// layer had before.
void setArrowPrintFields(LayerWithTransformations &layer, const ArrowPrintFields &fields)
{
    layer.printX = fields.x;
    layer.printY = fields.y;
    layer.printAngle = fields.angle;
    layer.printScaleX = fields.scaleX;
    layer.printScaleY = fields.scaleY;
}

// The tolerance is needed because a turn by pi / 2 in floating point leaves tiny remainders where
// exact arithmetic gives zero.
bool arrowPointsNear(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

} // namespace

// Lets the struct travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace and before the first use as a column type.
Q_DECLARE_METATYPE(ArrowPrintFields)

class ArrowLayersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodyIsABarCentredOnItsAxis_data()
    {
        QTest::addColumn<qreal>("w");
        QTest::addColumn<qreal>("h");
        QTest::newRow("sociogram body") << 1.0 << 2.5;
        QTest::newRow("long and thick") << 120.0 << 6.0;
    }
    void bodyIsABarCentredOnItsAxis()
    {
        QFETCH(qreal, w);
        QFETCH(qreal, h);
        const ArrowBody body(w, h, Qt::darkGreen);
        // The bar begins at x 0 and straddles y 0: a height of 2.5 gives bounds from −1.25 to
        // 1.25.
        QCOMPARE(body.bounds(), QRectF(0, -h / 2, w, h));
        QCOMPARE(body.backgroundColor(), std::optional<QColor>(QColor(Qt::darkGreen)));
        // No print field has been set yet, so there is no transform to apply.
        QVERIFY(!body.printTransform());
    }

    void headFillsItsTriangle_data()
    {
        // With size 5 in bounds of 5 × 10 the corners are (0, 0), (0, 10) and the tip (5, 5). The
        // slanted edges are therefore y = x and y = 10 − x: (0.5, 0.8) lies just inside the lower
        // one, while (4, 1) lies well outside it.
        QTest::addColumn<QPointF>("point"); // head units, y-up
        QTest::addColumn<bool>("filled");
        QTest::newRow("near the base's middle") << QPointF(0.5, 5) << true;
        QTest::newRow("near the tip") << QPointF(4.5, 5) << true;
        QTest::newRow("near the lower corner") << QPointF(0.5, 0.8) << true;
        QTest::newRow("near the upper corner") << QPointF(0.5, 9.2) << true;
        QTest::newRow("below the lower edge") << QPointF(4, 1) << false;
        QTest::newRow("above the upper edge") << QPointF(4, 9) << false;
        QTest::newRow("beyond the tip") << QPointF(5.5, 5) << false;
        QTest::newRow("behind the base") << QPointF(-0.5, 5) << false;
    }
    void headFillsItsTriangle()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, filled);
        constexpr qreal pixelsPerUnit = 20;
        Triangle head(5);
        head.setColor(QColor(Qt::red));
        Layer::t([&] { head.setBounds(QRectF(0, 0, 5, 10)); });
        // Nine units wide and 13 high around the head, y-up, the head's origin 2 units in.
        QImage picture(int(9 * pixelsPerUnit), int(14 * pixelsPerUnit), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; the white ground makes every unpainted pixel
        // comparable.
        picture.fill(Qt::white);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read.
            QPainter painter(&picture);
            painter.translate(2 * pixelsPerUnit, 12 * pixelsPerUnit);
            // The negative y factor turns the image's downward axis into the y-up one that the
            // points are given in.
            painter.scale(pixelsPerUnit, -pixelsPerUnit);
            head.print(painter);
        }
        // The same mapping as the painter's, done by hand: the point (4.5, 5) becomes pixel (6.5 ×
        // 20, 7 × 20) = (130, 140).
        const QPoint pixel(int((point.x() + 2) * pixelsPerUnit), int((12 - point.y()) * pixelsPerUnit));
        const QColor seen = picture.pixelColor(pixel);
        QCOMPARE(seen == QColor(Qt::red), filled);
        // A blended edge colour would count as not filled above, so it is ruled out here. The
        // points keep clear of the edges for this: (0.5, 0.8) is about 0.21 units, or 4 pixels,
        // from the lower one.
        QVERIFY(seen == QColor(Qt::red) || seen == QColor(Qt::white));
    }

    void headWithoutColourDrawsNothing()
    {
        // Starts with neither size nor colour. The bounds alone must not lead to a fill.
        Triangle head;
        Layer::t([&] { head.setBounds(QRectF(0, 0, 5, 10)); });
        PrintRecorder recorder;
        {
            QPainter painter(&recorder);
            head.print(painter);
        }
        QVERIFY(recorder.calls.empty());
        head.setD(5);
        head.setColor(QColor(Qt::blue));
        {
            // A second painter may open on the recorder because the first was destroyed with its
            // block.
            QPainter painter(&recorder);
            head.print(painter);
        }
        // The recorder was not emptied in between, so the single fill covers both print calls and
        // belongs to the second.
        QCOMPARE(int(recorder.of(PrintRecorder::Kind::fill).size()), 1);
    }

    void printTransformOnlyWithAllFiveFields_data()
    {
        QTest::addColumn<ArrowPrintFields>("fields");
        QTest::addColumn<bool>("applied");
        const qreal quarter = std::numbers::pi / 2;
        // The one complete row; each row after it leaves out a different field, so no field can be
        // optional unnoticed.
        QTest::newRow("all five") << ArrowPrintFields{10, 20, quarter, 3, 2} << true;
        QTest::newRow("no x") << ArrowPrintFields{std::nullopt, 20, quarter, 3, 2} << false;
        QTest::newRow("no y") << ArrowPrintFields{10, std::nullopt, quarter, 3, 2} << false;
        QTest::newRow("no angle") << ArrowPrintFields{10, 20, std::nullopt, 3, 2} << false;
        QTest::newRow("no x scale") << ArrowPrintFields{10, 20, quarter, std::nullopt, 2} << false;
        QTest::newRow("no y scale") << ArrowPrintFields{10, 20, quarter, 3, std::nullopt} << false;
    }
    void printTransformOnlyWithAllFiveFields()
    {
        QFETCH(ArrowPrintFields, fields);
        QFETCH(bool, applied);
        ArrowBody body(1, 2, Qt::black);
        // Differs from the centre, so that the check at the end can tell whether printing
        // disturbed the anchor.
        const QPointF anchor(0, 0.5);
        Layer::t([&] { body.setAnchorPoint(anchor); });
        setArrowPrintFields(body, fields);

        PrintRecorder recorder;
        {
            QPainter painter(&recorder);
            body.print(painter);
        }
        const auto fills = recorder.of(PrintRecorder::Kind::fill);
        // The bar is filled once in either case: an incomplete set of fields drops the transform,
        // not the drawing.
        QCOMPARE(int(fills.size()), 1);
        // The bar (0, −1) to (1, 1): translated, then rotated a quarter, then scaled, its corner
        // (1, 1) lands at (10, 20) + rotate(3, 2) = (8, 23); untransformed it stays where it is.
        const QPointF corner = applied ? QPointF(8, 23) : QPointF(1, 1);
        const QPolygonF &outline = fills[0].outline;
        // Any corner may match, as the order of the outline's points is not part of what is
        // tested.
        const bool found = std::any_of(outline.begin(), outline.end(),
                                       [&](const QPointF &point) { return arrowPointsNear(point, corner); });
        // On failure the message shows points 0 and 2 of the outline, which are opposite corners
        // of a four-cornered bar and so tell where it landed.
        QVERIFY2(found, qPrintable(QStringLiteral("%1, %2 / %3, %4")
                                       .arg(outline[0].x())
                                       .arg(outline[0].y())
                                       .arg(outline[2].x())
                                       .arg(outline[2].y())));
        // Printing is a read-only act for the layer: its placement on screen must be the same
        // afterwards.
        QCOMPARE(body.anchorPoint(), anchor);
    }

    void printTransformFollowsThePlacementInATree()
    {
        Layer root;
        Layer::t([&] {
            root.setAnchorPoint(QPointF(0, 0));
            root.setBounds(QRectF(0, 0, 500, 500));
        });
        auto owned = std::make_unique<ArrowBody>(1, 2, Qt::black);
        Layer::t([&] { owned->setFrame(QRectF(100, 200, 1, 2)); });
        // An angle of 0 counts as set, so the transform applies. The print y of 1 makes up for the
        // bar's bounds starting at −1: 200 + 1 − 1 = 200. The fields are set before the move
        // below, which leaves `owned` null.
        setArrowPrintFields(*owned, {5, 1, 0, 40, 1});
        root.addSublayer(std::move(owned));
        PrintRecorder recorder;
        {
            QPainter painter(&recorder);
            LayerPrinting::drawForPrinting(painter, root);
        }
        const auto fills = recorder.of(PrintRecorder::Kind::fill);
        QCOMPARE(int(fills.size()), 1);
        // Frame corner (100, 200), then the print translation (5, 1), then the bar stretched 40 long.
        QCOMPARE(fills[0].outline.boundingRect(), QRectF(105, 200, 40, 2));
    }

    void copiesLeaveThePrintFieldsEmpty()
    {
        ArrowBody body(1, 2.5, Qt::blue);
        setArrowPrintFields(body, {1, 2, 0.5, 3, 4});
        const std::unique_ptr<Layer> bodyCopy = body.clone();
        // clone hands back a plain Layer pointer, so the cast also proves that the copy has kept
        // its concrete type.
        const auto *copiedBody = dynamic_cast<const ArrowBody *>(bodyCopy.get());
        QVERIFY(copiedBody);
        // Tests whether each optional holds a value, so even a copied 0 would fail. The fields are
        // looked at one by one because printTransform is already empty when a single one is
        // missing.
        QVERIFY(!copiedBody->printX && !copiedBody->printY && !copiedBody->printAngle && !copiedBody->printScaleX
                && !copiedBody->printScaleY);
        QCOMPARE(copiedBody->bounds(), body.bounds());
        QCOMPARE(copiedBody->backgroundColor(), body.backgroundColor());

        Triangle head(5);
        setArrowPrintFields(head, {1, 2, 0.5, 3, 4});
        const std::unique_ptr<Layer> headCopy = head.clone();
        const auto *copiedHead = dynamic_cast<const Triangle *>(headCopy.get());
        QVERIFY(copiedHead);
        QVERIFY(!copiedHead->printTransform());
        // The original must still have its fields: cloning empties them in the copy only.
        QVERIFY(head.printTransform());
    }

    void headCopyKeepsSizeAndColourThroughItsText_data()
    {
        QTest::addColumn<std::optional<qreal>>("d");
        QTest::addColumn<std::optional<QColor>>("color");
        // Separate from the colour put in, because a head without a colour does not come back
        // without one: its copy is red.
        QTest::addColumn<std::optional<QColor>>("expected");
        // The number of parts in the colour's text form: three for an opaque colour, four when
        // alpha is below 1.
        QTest::addColumn<int>("components");
        QTest::newRow("opaque") << std::optional<qreal>(5) << std::optional<QColor>(QColor::fromRgbF(0.2, 0.4, 0.6))
                                << std::optional<QColor>(QColor::fromRgbF(0.2, 0.4, 0.6)) << 3;
        QTest::newRow("half transparent")
            << std::optional<qreal>(7.5) << std::optional<QColor>(QColor::fromRgbF(1, 0, 0.5, 0.5))
            << std::optional<QColor>(QColor::fromRgbF(1, 0, 0.5, 0.5)) << 4;
        QTest::newRow("no colour: red") << std::optional<qreal>(5) << std::optional<QColor>()
                                        << std::optional<QColor>(QColor(Qt::red)) << 3;
        QTest::newRow("no size") << std::optional<qreal>() << std::optional<QColor>(QColor(Qt::blue))
                                 << std::optional<QColor>(QColor(Qt::blue)) << 3;
    }
    void headCopyKeepsSizeAndColourThroughItsText()
    {
        QFETCH(std::optional<qreal>, d);
        QFETCH(std::optional<QColor>, color);
        QFETCH(std::optional<QColor>, expected);
        QFETCH(int, components);
        Triangle head;
        head.setD(d);
        head.setColor(color);
        const std::unique_ptr<Layer> copy = head.clone();
        const auto *copied = dynamic_cast<const Triangle *>(copy.get());
        QVERIFY(copied);
        // Compares the optionals themselves, so a missing size has to stay missing rather than
        // become 0.
        QCOMPARE(copied->d(), d);
        // Guards the dereference below; a copy has a colour even when its source had none.
        QVERIFY(copied->color());
        const QColor seen = *copied->color();
        // Compared channel by channel with a tolerance, since QColor's own equality is exact and
        // would trip over rounding in the text form.
        QVERIFY2(std::abs(seen.redF() - expected->redF()) < 1e-3 && std::abs(seen.greenF() - expected->greenF()) < 1e-3
                     && std::abs(seen.blueF() - expected->blueF()) < 1e-3
                     && std::abs(seen.alphaF() - expected->alphaF()) < 1e-3,
                 qPrintable(stringFromColor(seen)));
        // The parts are separated by semicolons, so an opaque colour that came back with an alpha
        // part would give 4 here instead of 3.
        QCOMPARE(stringFromColor(seen).split(QLatin1Char(';')).size(), components);
    }

    void labelHasItsLook()
    {
        const ArrowLabel label(QStringLiteral("loves"));
        QCOMPARE(label.realLabel(), std::optional<QString>(QStringLiteral("loves")));
        QCOMPARE(label.string(), QStringLiteral("loves"));
        QCOMPARE(label.fontSize(), 11.0);
        QCOMPARE(label.alignmentMode(), TextLayer::Alignment::left);
        QCOMPARE(label.foregroundColor(), QColor(Qt::black));
        // A label made without text holds no value at all, which is kept apart from holding an
        // empty string.
        QVERIFY(!ArrowLabel().realLabel());
    }

    void labelCopyReturnsToItsLook()
    {
        // Everything the label's look covers is moved away from its default first, so that a copy
        // which merely carried the values over would fail.
        ArrowLabel label(QStringLiteral("owes money to"));
        label.setFontSize(20);
        label.setAlignmentMode(TextLayer::Alignment::center);
        label.setForegroundColor(Qt::red);
        // From here the shown string and realLabel differ; the copy has to take its text from
        // realLabel and show that.
        label.setString(QStringLiteral("shown otherwise"));
        label.setWrapped(true);
        Layer::t([&] { label.setFrame(QRectF(10, 20, 80, 14)); });

        const std::unique_ptr<Layer> copy = label.clone();
        const auto *copied = dynamic_cast<const ArrowLabel *>(copy.get());
        QVERIFY(copied);
        QCOMPARE(copied->realLabel(), std::optional<QString>(QStringLiteral("owes money to")));
        QCOMPARE(copied->string(), QStringLiteral("owes money to"));
        QCOMPARE(copied->fontSize(), 11.0);
        QCOMPARE(copied->alignmentMode(), TextLayer::Alignment::left);
        QCOMPARE(copied->foregroundColor(), QColor(Qt::black));
        // What the text layer keeps survives.
        QVERIFY(copied->isWrapped());
        QCOMPARE(copied->frame(), QRectF(10, 20, 80, 14));
    }

    void labelWithoutTextCopiesWithoutText()
    {
        ArrowLabel label;
        // The size is changed so that the last check proves the look is restored even when there
        // is no text to restore.
        label.setFontSize(20);
        const std::unique_ptr<Layer> copy = label.clone();
        const auto *copied = dynamic_cast<const ArrowLabel *>(copy.get());
        QVERIFY(copied);
        // The copy must not turn a missing text into an empty one, although its shown string is
        // empty either way.
        QCOMPARE(copied->realLabel(), std::nullopt);
        QCOMPARE(copied->string(), QString());
        QCOMPARE(copied->fontSize(), 11.0);
    }

    void preferredWidthFitsTheLabelOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("fontSize");
        QTest::newRow("a word at 11") << QStringLiteral("rivals") << 11.0;
        QTest::newRow("a phrase at 11") << QStringLiteral("is the sister of") << 11.0;
        QTest::newRow("a phrase at 22") << QStringLiteral("is the sister of") << 22.0;
    }
    void preferredWidthFitsTheLabelOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(qreal, fontSize);
        ArrowLabel label(text);
        label.setFontSize(fontSize);
        // Measured after the font size was changed, so the width has to follow the label's current
        // font and not the default of 11.
        const qreal width = label.preferredWidth();
        // Measured independently with the system font at the same size, so the test holds whatever
        // font the machine provides.
        const qreal needed = QFontMetricsF(Font::systemFont(fontSize).toQFont()).horizontalAdvance(text);
        // A tenth to spare over what the text needs.
        QVERIFY2(std::abs(width - needed * 1.1) < 0.01 * needed, qPrintable(QString::number(width)));
        // The width is then put to use: with exactly that much room, the text must come out as a
        // single unbroken line.
        Layer::t([&] { label.setBounds(QRectF(0, 0, width, 20)); });
        QCOMPARE(label.shownLines(), QStringList{text});
    }

    void preferredWidthOfAnEmptyLabelIsZero()
    {
        // The margin is a factor and not a fixed amount, so nothing is added to a width of zero,
        // whether the text is empty or missing.
        QCOMPARE(ArrowLabel(QString()).preferredWidth(), 0.0);
        QCOMPARE(ArrowLabel().preferredWidth(), 0.0);
    }
};

STORVANE_QTEST(ArrowLayersTest)

#include "ArrowLayersTest.moc"
