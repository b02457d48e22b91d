/*
 * Checks how an arrow between two points is placed, coloured, labelled, outlined and measured, and
 * draws a sample screen in light and dark. A test canvas turns a relation and two end points into
 * an Arrow, whose body, head and label are separate layers under the canvas root; a null relation
 * gives the temporary arrow of a drag. Tests then read frames, converted points and the plain
 * print numbers, which must describe the same placement. Changes reach the layers through moveTo,
 * updateFrom, addBorder and removeBorders, so expectations are read after those calls. The
 * appearance setting is shared by the whole application and is put back by a guard object.
 */
#include "SociogramLayersTestSupport.h"

#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

#include <cmath>

using namespace SociogramLayersTesting;

namespace ArrowTesting {

// Compares the four edges with an absolute tolerance. An edge meant to be 0 can come out of a
// rotation as a tiny number, which a relative comparison against 0 would reject.
bool arrowNear(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 1e-6 && std::abs(a.top() - b.top()) < 1e-6
        && std::abs(a.right() - b.right()) < 1e-6 && std::abs(a.bottom() - b.bottom()) < 1e-6;
}

// Text for failure messages, as left, top, width, height.
QString arrowRect(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// Restores the application's own appearance setting.
class ArrowAppearanceSetting
{
public:
    // The old setting is read in the initialiser, before the body replaces it; the other way round
    // the destructor would restore the new one.
    explicit ArrowAppearanceSetting(AppearanceSetting setting) : m_saved(DarkMode::shared().appearanceSetting())
    {
        DarkMode::shared().setAppearanceSetting(setting);
    }
    ~ArrowAppearanceSetting() { DarkMode::shared().setAppearanceSetting(m_saved); }

    // A copy would restore the setting a second time, perhaps after a later guard has changed it.
    ArrowAppearanceSetting(const ArrowAppearanceSetting &) = delete;
    ArrowAppearanceSetting &operator=(const ArrowAppearanceSetting &) = delete;

private:
    AppearanceSetting m_saved;
};

class ArrowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBodyAndHeadSpanTheEnds()
    {
        // At zoom 30 the head is 5 long and 10 wide and the body 2.5 thick; at 60 these double. A
        // line of 100 therefore leaves 95 or 90 to the body. The third row turns the line
        // downwards, so width and height change places.
        const struct
        {
            qreal zoom;
            QPointF from;
            QPointF to;
            QRectF body;
            QRectF head;
            // Length of the body on the canvas over its own length of 70 units, such as (100 - 5)
            // / 70 at zoom 30.
            qreal bodyScale;
        } cases[] = {
            {30, {0, 0}, {100, 0}, {0, -1.25, 95, 2.5}, {95, -5, 5, 10}, 95.0 / 70},
            {60, {0, 0}, {100, 0}, {0, -2.5, 90, 5}, {90, -10, 10, 20}, 90.0 / 70},
            {30, {10, 20}, {10, 120}, {8.75, 20, 2.5, 95}, {5, 115, 10, 5}, 95.0 / 70},
        };
        SociogramWorld world;
        for (const auto &each : cases) {
            TestLabCanvas canvas;
            // Set before show(), because the frames are read straight after it with no further
            // update.
            canvas.canvasZoom = each.zoom;
            SociogramRelation *relation = world.relation(world.freeNode(QStringLiteral("A")),
                                                         world.freeNode(QStringLiteral("B")), QStringLiteral("loves"), 1);
            Arrow &arrow = canvas.show(relation, each.from, each.to);
            QVERIFY2(arrowNear(arrow.body().frame(), each.body), qPrintable(arrowRect(arrow.body().frame())));
            QVERIFY2(arrowNear(arrow.head().frame(), each.head), qPrintable(arrowRect(arrow.head().frame())));
            QCOMPARE(arrow.body().zPosition(), sociogramArrowZPosition);
            QCOMPARE(arrow.head().zPosition(), sociogramArrowZPosition);
            // The tip of the head is the end point.
            const QPointF tip = arrow.head().convertToSuperlayer(QPointF(5, 5));
            // The tip has the local coordinates (5, 5) at both zooms, although the frame is 5 by
            // 10 at zoom 30 and 10 by 20 at 60: the zoom is in the head's transform, not in its
            // own coordinates.
            QVERIFY2(std::hypot(tip.x() - each.to.x(), tip.y() - each.to.y()) < 1e-6,
                     qPrintable(QStringLiteral("%1, %2").arg(tip.x()).arg(tip.y())));
            // Printing has the same placement as plain numbers.
            QCOMPARE(*arrow.body().printScaleX, each.bodyScale);
            QCOMPARE(*arrow.body().printScaleY, 1.0);
            // In radians: 0 for the horizontal rows, π / 2 for the downward one.
            QCOMPARE(*arrow.body().printAngle, std::atan2(each.to.y() - each.from.y(), each.to.x() - each.from.x()));
            // Where the line starts, measured from the frame's top left corner. The first row
            // gives (0, 1.25), half the thickness down; the downward row gives (10 - 8.75, 0) =
            // (1.25, 0).
            QCOMPARE(*arrow.body().printX, each.from.x() - arrow.body().frame().left());
            QCOMPARE(*arrow.body().printY, each.from.y() - arrow.body().frame().top());
        }
    }

    // The print offset is where the head's own corner (0, 0) lands within its rotated bounding
    // box. Turned by 90°, the 5 by 10 box reaches from -10 to 0 across and from 0 to 5 down, so
    // the corner is 10 from the left and 0 from the top. Turned by 180° it becomes the opposite
    // corner, (5, 10).
    void theHeadPrintsFromItsRotatedCorners()
    {
        const struct
        {
            QPointF to;
            qreal printX;
            qreal printY;
        } cases[] = {{{100, 0}, 0, 0}, {{0, 100}, 10, 0}, {{-100, 0}, 5, 10}, {{0, -100}, 0, 5}};
        SociogramWorld world;
        TestLabCanvas canvas;
        for (const auto &each : cases) {
            Arrow &arrow = canvas.show(nullptr, QPointF(0, 0), each.to);
            // An absolute tolerance again, since several expected values are 0 and the rotation
            // leaves rounding errors.
            QVERIFY(std::abs(*arrow.head().printX - each.printX) < 1e-9);
            QVERIFY(std::abs(*arrow.head().printY - each.printY) < 1e-9);
            QCOMPARE(*arrow.head().printScaleX, 1.0);
        }
    }

    // The label sits beside the point at 70 %, turned +90° from the line: 20 off a horizontal line, half its
    // width and 10 off a vertical one.
    void theLabelSitsBesideTheLine()
    {
        SociogramWorld world;
        SociogramNode *a = world.freeNode(QStringLiteral("A"));
        SociogramNode *b = world.freeNode(QStringLiteral("B"));
        SociogramRelation *relation = world.relation(a, b, QStringLiteral("trusts"), 2);
        for (const qreal zoom : {30.0, 60.0}) {
            TestLabCanvas canvas;
            canvas.canvasZoom = zoom;
            const qreal s = zoom / 30;
            Arrow &horizontal = canvas.show(relation, QPointF(0, 0), QPointF(100, 0));
            const qreal w = horizontal.arrowLabel().preferredWidth();
            // At a width of 20 the vertical offset w / 2 + 10 would equal the horizontal 20, and
            // the two placements could not be told apart.
            QVERIFY(w > 20);
            // The bounds stay unscaled at both zooms; the factor s shows up in the frame.
            QCOMPARE(horizontal.arrowLabel().bounds(), QRectF(0, 0, w, 20));
            // The centre is at (70, 20 * s). At zoom 60 that is y 40, and a label 40 high then
            // starts at y 20.
            QVERIFY(arrowNear(horizontal.arrowLabel().frame(), QRectF(70 - w * s / 2, 20 * s - 10 * s, w * s, 20 * s)));
            Arrow &vertical = canvas.show(relation, QPointF(0, 0), QPointF(0, 100));
            // With w = 40 and s = 2 the centre is at x -60 and the label's half width is 40, so
            // its near edge is 20 from the line: 10 times s.
            const QPointF centre = vertical.arrowLabel().frame().center();
            QVERIFY2(std::abs(centre.x() + s * (w / 2 + 10)) < 1e-6 && std::abs(centre.y() - 70) < 1e-6,
                     qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
        }
    }

    void moodsColourAndNameTheArrow()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        SociogramNode *a = world.freeNode(QStringLiteral("A"));
        SociogramNode *b = world.freeNode(QStringLiteral("B"));
        const QColor mood4(222, 58, 67);
        QCOMPARE(SociogramRelation::color(4).rgb(), mood4.rgb());
        // An arrow is drawn in its mood's colour with each channel at 60 %, here about (133, 35,
        // 40).
        const QColor expected = QColor::fromRgbF(mood4.redF() * 0.6f, mood4.greenF() * 0.6f, mood4.blueF() * 0.6f);

        SociogramRelation *named = world.relation(a, b, QStringLiteral("rivals"), 4);
        Arrow &arrow = canvas.show(named, QPointF(0, 0), QPointF(100, 0));
        // Compared as 8-bit rgb(), so that small rounding differences of the floating-point
        // channels don't count.
        QCOMPARE(arrow.body().backgroundColor()->rgb(), expected.rgb());
        QCOMPARE(arrow.head().color()->rgb(), expected.rgb());
        QCOMPARE(arrow.arrowLabel().realLabel(), std::optional<QString>(QStringLiteral("rivals")));
        // The label hangs under the canvas root beside body and head, not inside the arrow's
        // rotated layers.
        QCOMPARE(arrow.arrowLabel().superlayer(), &canvas.root);

        SociogramRelation *unnamed = world.relation(b, a, QString(), 4);
        Arrow &moodOnly = canvas.show(unnamed, QPointF(0, 50), QPointF(100, 50));
        // Without a name, label() still gives a text for the mood. This check keeps the next one
        // from comparing two empty strings.
        QVERIFY(!unnamed->label().isEmpty());
        QCOMPARE(moodOnly.arrowLabel().realLabel(), std::optional<QString>(unnamed->label()));
        QCOMPARE(moodOnly.body().backgroundColor()->rgb(), expected.rgb());
        // The label reads on either canvas.
        for (const bool dark : {true, false}) {
            ArrowAppearanceSetting setting(dark ? AppearanceSetting::Dark : AppearanceSetting::Light);
            // The arrow was made under an earlier setting; this update comes after the switch and
            // must bring the label's colour up to date.
            moodOnly.updateFrom(*unnamed, 1);
            QCOMPARE(moodOnly.arrowLabel().foregroundColor(), dark ? QColor::fromRgbF(0.9, 0.9, 0.9) : QColor(Qt::black));
        }

        // Without name and mood the label is empty; renaming makes one new label layer, and a second update
        // with the same text keeps it.
        SociogramRelation *plain = world.relation(a, b, QString(), 0);
        Arrow &plainArrow = canvas.show(plain, QPointF(0, 100), QPointF(100, 100));
        // The label holds an empty string, which is not the same as holding no value.
        QCOMPARE(plainArrow.arrowLabel().realLabel(), std::optional<QString>(QString()));
        plain->setName(QStringLiteral("owes"));
        // Counted before the update: an equal count afterwards shows that the old label layer left
        // the root when the new one came.
        const size_t layers = canvas.root.sublayers().size();
        plainArrow.updateFrom(*plain, 1);
        ArrowLabel *renamed = &plainArrow.arrowLabel();
        QCOMPARE(renamed->realLabel(), std::optional<QString>(QStringLiteral("owes")));
        QCOMPARE(canvas.root.sublayers().size(), layers);
        plainArrow.updateFrom(*plain, 1);
        // The same address, so the unchanged text did not cost a new layer.
        QCOMPARE(&plainArrow.arrowLabel(), renamed);
    }

    void bordersAreMadeOnceAndReused()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        SociogramRelation *relation = world.relation(world.freeNode(QStringLiteral("A")), world.freeNode(QStringLiteral("B")),
                                                     QStringLiteral("helps"), 4);
        Arrow &arrow = canvas.show(relation, QPointF(0, 0), QPointF(100, 0));
        // Border copies don't exist until the first addBorder().
        QVERIFY(arrow.bodies().empty());
        arrow.addBorder();
        const std::vector<Layer *> bodies = arrow.bodies();
        const std::vector<Triangle *> heads = arrow.heads();
        QCOMPARE(bodies.size(), size_t(9));
        QCOMPARE(heads.size(), size_t(9));
        const QColor border = darker(SociogramRelation::color(4), 0.8);
        // The copies form a three by three grid: i / 3 chooses dx and i % 3 chooses dy from -0.5,
        // 0 and 0.5. Copy 0 is at (-0.5, -0.5), copy 4 is unshifted and copy 5 is at (0, 0.5). The
        // casts to int matter, as size_t would wrap when 1 is taken from 0.
        for (size_t i = 0; i < 9; ++i) {
            QCOMPARE(bodies[i]->superlayer(), &canvas.root);
            QCOMPARE(heads[i]->superlayer(), &canvas.root);
            QCOMPARE(bodies[i]->zPosition(), 5.0);
            QCOMPARE(*bodies[i]->backgroundColor(), border);
            QCOMPARE(*heads[i]->color(), border);
            // Shifted by (dx, dy) in the body's own coordinates.
            const QPointF shift(qreal(int(i / 3) - 1) * 0.5, qreal(int(i % 3) - 1) * 0.5);
            // Going through the body's transform includes its stretch: a shift of 0.5 along the
            // line becomes 0.5 × 95 / 70, about 0.68, on the canvas.
            const QPointF expected = arrow.body().convertToSuperlayer(shift);
            const QPointF shown = bodies[i]->convertToSuperlayer(QPointF(0, 0));
            QVERIFY2(std::hypot(shown.x() - expected.x(), shown.y() - expected.y()) < 1e-9, qPrintable(QString::number(i)));
        }
        arrow.addBorder();
        // The vectors hold pointers, so equality means the very same layers and not just equal
        // looks.
        QCOMPARE(arrow.bodies(), bodies);
        QCOMPARE(arrow.heads(), heads);

        arrow.removeBorders();
        // The copies leave the layer tree but stay owned, so the pointers taken above can still be
        // read below.
        QCOMPARE(arrow.bodies().size(), size_t(9));
        for (size_t i = 0; i < 9; ++i) {
            QCOMPARE(bodies[i]->superlayer(), nullptr);
            QCOMPARE(heads[i]->superlayer(), nullptr);
        }
        // Moves keep the parked copies in step.
        arrow.moveTo(0, 0, 0, 100);
        // Copy 4 has no shift, and the line now runs down the y axis. Ten units along the body are
        // 10 × 95 / 70, about 13.57, further down, although the copy is still out of the tree.
        QVERIFY(std::abs(bodies[4]->convertToSuperlayer(QPointF(10, 0)).y() - 10 * 95.0 / 70) < 1e-9);
        arrow.addBorder();
        QCOMPARE(arrow.bodies(), bodies);
        QCOMPARE(bodies[0]->superlayer(), &canvas.root);

        // The temporary arrow has no selected look.
        Arrow &temporary = canvas.show(nullptr, QPointF(0, 0), QPointF(50, 50));
        temporary.addBorder();
        QVERIFY(temporary.bodies().empty());

        // Removing takes everything out of the tree.
        arrow.remove();
        QCOMPARE(arrow.body().superlayer(), nullptr);
        QCOMPARE(arrow.head().superlayer(), nullptr);
        QCOMPARE(arrow.arrowLabel().superlayer(), nullptr);
        // Body, head, label and copies are read after remove(), so it must detach the layers
        // without destroying them.
        QCOMPARE(bodies[8]->superlayer(), nullptr);
    }

    // A distance exists where the point's foot on the line falls within the segment, both ends
    // included. (0, 4) has its foot on the start and gives 4; (101, 0) lies on the line but past
    // the end and gives nothing, and so does (-0.5, 2) before the start. The side does not matter:
    // y 3 and y -3 both give 3.
    void distancesToTheSegment()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        Arrow &arrow = canvas.show(nullptr, QPointF(0, 0), QPointF(100, 0));
        const struct
        {
            Vector point;
            std::optional<qreal> distance;
        } cases[] = {{{50, 3}, 3.0}, {{50, -3}, 3.0}, {{0, 4}, 4.0}, {{100, 0}, 0.0}, {{101, 0}, std::nullopt},
                     {{-0.5, 2}, std::nullopt}, {{30, 0}, 0.0}};
        for (const auto &each : cases) {
            const std::optional<qreal> distance = arrow.distToSegment(each.point);
            // Presence is compared first, so both values exist when the next check dereferences
            // them.
            QVERIFY2(distance.has_value() == each.distance.has_value(), qPrintable(each.point.description()));
            if (distance)
                QVERIFY2(std::abs(*distance - *each.distance) < 1e-9, qPrintable(each.point.description()));
        }
        // A segment of no length has no direction to project on, so the distance to its one point
        // counts: (3, 4) away gives 5.
        Arrow &dot = canvas.show(nullptr, QPointF(10, 10), QPointF(10, 10));
        QCOMPARE(*dot.distToSegment(Vector(13, 14)), 5.0);
    }

    void theTemporaryArrowIsGreyByAppearance()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        Arrow &temporary = canvas.show(nullptr, QPointF(0, 0), QPointF(100, 0));
        // Light comes again after dark, to show that the greys also change back. In dark the head
        // has the body's 0.9; in light it has a grey of its own.
        const struct
        {
            AppearanceSetting setting;
            qreal bodyGrey;
            QColor head;
        } cases[] = {
            {AppearanceSetting::Light, 0.7, Arrow::temporaryHeadColor(false)},
            {AppearanceSetting::Dark, 0.9, QColor::fromRgbF(0.9, 0.9, 0.9)},
            {AppearanceSetting::Light, 0.7, Arrow::temporaryHeadColor(false)},
        };
        for (const auto &each : cases) {
            ArrowAppearanceSetting applied(each.setting);
            // A temporary arrow has no relation to update from, so moving it is what picks up the
            // new appearance.
            temporary.moveTo(0, 0, 120, 10);
            QCOMPARE(temporary.body().backgroundColor()->rgb(), QColor::fromRgbF(each.bodyGrey, each.bodyGrey, each.bodyGrey).rgb());
            QCOMPARE(temporary.head().color()->rgb(), each.head.rgb());
        }
        QVERIFY(Arrow::temporaryHeadColor(false) != Arrow::temporaryBodyColor(false));
    }

    void arrowsOfSeveralMoods_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::newRow("light") << int(Appearance::Light);
        QTest::newRow("dark") << int(Appearance::Dark);
    }

    // Nodes joined by arrows of several moods, a two-way pair drawn as two offset arrows, a selected arrow
    // and the grey drag line.
    void arrowsOfSeveralMoods()
    {
        QFETCH(int, appearance);
        ApplicationAppearance applied{Appearance(appearance)};
        // Both guards name the same appearance: the arrows take their colours from this setting,
        // and the sheet below gets its palette from ApplicationAppearance.
        ArrowAppearanceSetting setting(appearance == int(Appearance::Dark) ? AppearanceSetting::Dark : AppearanceSetting::Light);
        SociogramWorld world;
        TestLabCanvas canvas;
        Layer::t([&] { canvas.root.setFrame(QRectF(0, 0, 800, 400)); });
        SociogramNode *anna = world.characterNode(QStringLiteral("Anna"), 1, 1);
        SociogramNode *ben = world.characterNode(QStringLiteral("Ben"), 1, 4);
        SociogramNode *clara = world.freeNode(QStringLiteral("Clara"), 2, 6);
        SociogramNode *town = world.freeNode(QStringLiteral("The town"), 0, 2);
        const std::pair<SociogramNode *, QPointF> places[] = {
            {anna, {130, 320}}, {ben, {620, 320}}, {clara, {380, 80}}, {town, {650, 110}}};
        for (const auto &[node, at] : places) {
            NodeLayer &layer = canvas.show(*node);
            // The nodes are placed by their centres, while the arrows' end points below are given
            // by hand and do not follow from them. Move a place and its arrows must be moved too.
            layer.centerAt(Vector(at.x(), at.y()), 1);
        }
        // Anna and Ben love each other: a two-way pair on two parallel lines.
        Arrow &loves = canvas.show(world.relation(anna, ben, QStringLiteral("loves"), 1), QPointF(200, 328), QPointF(550, 328));
        // Running the other way also turns the label's side, so the two labels lie outside the
        // pair and not between its lines.
        canvas.show(world.relation(ben, anna, QString(), 4), QPointF(550, 312), QPointF(200, 312));
        Arrow &envies = canvas.show(world.relation(clara, anna, QStringLiteral("envies"), 5), QPointF(340, 100), QPointF(170, 300));
        canvas.show(world.relation(clara, town, QString(), 2), QPointF(460, 85), QPointF(590, 105));
        canvas.show(world.relation(town, ben, QString(), 7), QPointF(640, 130), QPointF(625, 300));
        envies.addBorder();
        (void)loves;
        // The drag line from Clara's disc.
        canvas.show(nullptr, QPointF(450, 70), QPointF(560, 20));

        SociogramSheet sheet(canvas.root);
        sheet.setPalette(ApplicationAppearance::paletteFor(Appearance(appearance)));
        // A name for each appearance, so that the second run does not overwrite the first one's
        // picture.
        const QString file = saveScreen(sheet, appearance == int(Appearance::Dark) ? QStringLiteral("SociogramArrows-dark")
                                                                                    : QStringLiteral("SociogramArrows-light"));
        QVERIFY(!file.isEmpty());
    }
};

STORVANE_QTEST(ArrowTest)

} // namespace ArrowTesting

#include "ArrowTest.moc"
