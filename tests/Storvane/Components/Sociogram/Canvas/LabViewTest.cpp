/*
 * Drives a LabView canvas with synthetic Qt mouse, key and wheel events and checks what comes out:
 * layer positions, arrow ends, selection, the calls made on the owner, and the rendered picture.
 * Most tests start from a fixture that wires world, selection, owner, view and model together, and
 * read results back from the layers or from a recorder's list of call strings. Node positions are
 * in model units; moving a node's layer converts them to canvas points, and arrows are then
 * computed from the layers, so a position change has to be followed by both steps in that order.
 * The picture tests render the same canvas to an image or PNG and store it through a recording
 * store whose steps can be made to fail.
 */
#include "../Layers/SociogramLayersTestSupport.h"

#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"
#include "Services/SegmentGeometry.h"

#include "Kit/TouchBar/TouchBar.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "StorvaneTestPaths.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>

#include <cmath>
#include <limits>

using namespace SociogramLayersTesting;

namespace LabViewTesting {

// Records what the canvas asks of its owner; selection questions are answered from the real selection.
class RecordingLabController final : public LabViewController
{
public:
    explicit RecordingLabController(SelectionObjects &selection) : m_selection(selection) {}

    // Tests compare this whole list in order, so an extra, missing or reordered call fails them
    // just as a wrong value does.
    QStringList calls;
    // Returned by currentSociogram(). It stays null unless a test sets it, as the fixture does.
    Sociogram *sociogram = nullptr;

    bool nodeIsSelected(const SociogramNode &node) const override
    {
        // SelectedObject is a variant that can hold a ManagedObject pointer, so the node is cast
        // to that base type to match how the tests put objects into the selection. The const_cast
        // is needed only because the variant holds a non-const pointer.
        return m_selection.isSelected(SelectionObjectsCategory::select,
                                      SelectedObject(static_cast<ManagedObject *>(const_cast<SociogramNode *>(&node))));
    }
    bool relationIsSelected(const SociogramRelation &relation) const override
    {
        return m_selection.isSelected(SelectionObjectsCategory::select,
                                      SelectedObject(static_cast<ManagedObject *>(const_cast<SociogramRelation *>(&relation))));
    }
    void sliderMoved(qreal x) override { calls << QStringLiteral("slider %1").arg(x); }
    // QString::arg writes a qreal without trailing zeros, so 10.0 is recorded as "zoom 10" and
    // 0.25 stays "0.25"; the expected strings in the tests depend on that.
    void gestureDone(qreal zoom) override { calls << QStringLiteral("zoom %1").arg(zoom); }
    Sociogram *currentSociogram() const override { return sociogram; }
    void doDelete() override { calls << QStringLiteral("delete"); }
    std::optional<QImage> imageFor(const SociogramNode &) override { return std::nullopt; }
    void nodeDraggingStopped(const std::vector<SociogramNode *> &nodes) override
    {
        calls << QStringLiteral("dragStopped %1").arg(nodes.size());
    }
    void createRelation(SociogramNode &source, SociogramNode &target) override
    {
        // Only the labels are recorded; no relation is made, so the canvas keeps the same arrows
        // after a relation drag.
        calls << QStringLiteral("relation %1 -> %2").arg(source.label(), target.label());
    }
    void generatePNGs() override { calls << QStringLiteral("pictures"); }

private:
    SelectionObjects &m_selection;
};

// A store whose steps can fail; it records the order of its calls.
class RecordingPictureStore final : public SociogramPictureStore
{
public:
    QStringList calls;
    bool failAdd = false;
    bool failSave = false;
    // A depth rather than a flag: disableUndo() raises it and enableUndo() lowers it, so a final 0
    // shows that the two calls were balanced, even after a failed add.
    int undoDisabled = 0;
    QImage lastImage;

    std::optional<QString> addImage(const QImage &image) override
    {
        // The entry is logged before the name is built, so the number in the name counts this call
        // too: after a single "undo off" entry the name is "picture-2.png". A failing add is still
        // logged and still leaves its image in lastImage.
        calls << QStringLiteral("add (undo off: %1)").arg(undoDisabled > 0 ? "true" : "false");
        lastImage = image;
        if (failAdd)
            return std::nullopt;
        return QStringLiteral("picture-%1.png").arg(calls.size());
    }
    bool saveImage(const QImage &image, const QString &name) override
    {
        calls << QStringLiteral("save %1").arg(name);
        lastImage = image;
        return !failSave;
    }
    // Each name counts as an existing file, so a stored picture name can be reused without any
    // file on disk. The method is const and leaves no entry in calls.
    std::optional<QString> existingFile(const QString &name) const override { return name; }
    void disableUndo() override { ++undoDisabled; calls << QStringLiteral("undo off"); }
    void enableUndo() override { --undoDisabled; calls << QStringLiteral("undo on"); }
    void processPendingChanges() override { calls << QStringLiteral("flush"); }
};

// A canvas of a code-built sociogram: Anna and Ben related both ways, a text node Note, Ben → Note.
struct LabViewFixture
{
    SociogramWorld world;
    SelectionObjects selection;
    // Keeps a reference to selection, so selection has to be declared before it; members are
    // destroyed in reverse order, which lets the reference outlive its last use.
    RecordingLabController owner{selection};
    LabView view;
    std::unique_ptr<LabModel> model;
    SociogramNode *anna = nullptr;
    SociogramNode *ben = nullptr;
    SociogramNode *note = nullptr;
    SociogramRelation *annaBen = nullptr;
    SociogramRelation *benAnna = nullptr;
    SociogramRelation *benNote = nullptr;

    LabViewFixture()
    {
        selection.activate();
        owner.sociogram = world.sociogram;
        view.controller = &owner;
        view.selectionObjects = &selection;
        // Pins the pixel scale so that the rounding of layer positions does not depend on the
        // screen of the machine running the test; placesNodes() sets other scales to check that
        // rounding.
        view.backingScaleOverride = 1;
        view.resize(900, 600);
        model = std::make_unique<LabModel>(view);
        view.lab = model.get();
        anna = world.characterNode(QStringLiteral("Anna"));
        anna->setLabel(QStringLiteral("Anna"));
        ben = world.characterNode(QStringLiteral("Ben"));
        ben->setLabel(QStringLiteral("Ben"));
        note = world.freeNode(QStringLiteral("Note"));
        // At 30 points per unit and the offset of 100 set below, Anna's centre lands at (100,
        // 100), Ben's at (400, 100) and Note's at (250, 340).
        model->add(*anna, 0, 0);
        model->add(*ben, 10, 0);
        model->add(*note, 5, 8);
        annaBen = world.relation(anna, ben, QStringLiteral("loves"), 1);
        benAnna = world.relation(ben, anna, QStringLiteral("fears"), 2);
        benNote = world.relation(ben, note, QStringLiteral("writes"), 0);
        model->add(*annaBen);
        model->add(*benAnna);
        model->add(*benNote);
        view.setOffset(QPointF(100, 100));
        view.setFrameSize(QSizeF(900, 600));
        place();
    }
    ~LabViewFixture()
    {
        // The view is declared before the model and therefore outlives it, so its pointer is
        // cleared before the model goes away.
        view.lab = nullptr;
        model.reset();
    }

    // Layers go first because arrow ends are worked out from the layers' positions and frames; in
    // the other order the arrows would still fit the old places. Call this after changing a node's
    // position by hand.
    void place()
    {
        view.moveNodeLayersToTheirPositions();
        view.updateArrows();
    }

    // The qualified name picks the lookup by node, while view.nodeLayerFor() is used in these
    // tests with a point. The result is dereferenced, so the node must already have a layer.
    NodeLayer &layerOf(SociogramNode *node) { return *view.LabCanvasLayers::nodeLayerFor(*node); }
    // Looks up the arrow by its relation; view.arrowFor() with a point gives back the relation
    // instead. The relation must already have been added to the view.
    Arrow &arrowOf(SociogramRelation *relation) { return *view.LabCanvasLayers::arrowFor(*relation); }

    // Turns a canvas point into viewport coordinates and delivers the event synchronously, so a
    // test can check the result on its next line. The event goes to the viewport because a Qt
    // scroll area receives its mouse input there.
    void send(QEvent::Type type, const QPointF &canvasPoint, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local = view.mapFromScene(canvasPoint);
        // Qt's convention for a move is that no button caused it; the ones held down are reported
        // in buttons. That is also why release() passes no buttons: the left one is already up.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, modifiers);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void press(const QPointF &p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
    }
    void drag(const QPointF &p) { send(QEvent::MouseMove, p, Qt::LeftButton); }
    void release(const QPointF &p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    // Differs from drag() only in the held buttons, and that is what separates pointing at a node
    // from moving it.
    void hover(const QPointF &p) { send(QEvent::MouseMove, p, Qt::NoButton); }

    // Keeps the order of the selection and skips entries that are not managed objects. Tests
    // compare the vectors directly, so the order in which nodes were selected matters to them.
    std::vector<ManagedObject *> selected(SelectionObjectsKind kind) const
    {
        std::vector<ManagedObject *> objects;
        for (const SelectedObject &object : selection.selected(kind))
            if (const auto *managed = std::get_if<ManagedObject *>(&object))
                objects.push_back(*managed);
        return objects;
    }
    // Reads the first aggregation entry of the state category, and gives nothing if there is none
    // or if it is not a number. In the tests below it is 1 after a node is pressed, 2 after an
    // arrow and 0 after empty space.
    std::optional<qint64> tab() const
    {
        const SelectedObjects &tabs = selection.objectsFor(SelectionObjectsCategory::stateCategory,
                                                           SelectionObjectsKind::aggregation);
        if (tabs.empty() || !std::holds_alternative<qint64>(tabs.front()))
            return std::nullopt;
        return std::get<qint64>(tabs.front());
    }
    // A point of the node's box away from its disc.
    QPointF bodyOf(SociogramNode *node)
    {
        const QRectF frame = layerOf(node).frame();
        return {frame.left() + frame.width() * 0.3, frame.center().y()};
    }
    // The disc's centre depends on the zoom; dividing by 30 makes the factor 1 at a zoom of 30.
    QPointF discOf(SociogramNode *node) { return layerOf(node).centerOfDraggedLine(view.infiniteViewZoom() / 30); }
};

// Cross product whose sign tells on which side of the line from a to b the point p lies; 0 means
// on the line. With a = (0, 0) and b = (10, 0), p = (3, 2) gives 20 and p = (3, -2) gives -20.
qreal labViewCross(const QPointF &a, const QPointF &b, const QPointF &p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies rows for the one
// it is named after. Tests build their own objects, so what they share is DarkMode::shared(); a
// test that changes its setting saves the old one first.
class LabViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A position is multiplied by 30, cut to a whole device pixel and shifted by the offset. 0.25
    // gives 7.5 points, which is 15 whole pixels at scale 2 and stays, but is cut to 7 at scale 1.
    void placesNodes_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("y");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QPointF>("expected");
        const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
        const qreal inf = std::numeric_limits<qreal>::infinity();
        QTest::newRow("offset 20") << 1.0 << 2.0 << 1.0 << QPointF(20, 20) << QPointF(50, 80);
        QTest::newRow("quarter at 2") << 0.25 << 0.0 << 2.0 << QPointF() << QPointF(7.5, 0);
        QTest::newRow("quarter at 1") << 0.25 << 0.0 << 1.0 << QPointF() << QPointF(7, 0);
        // Cutting goes toward zero: -7.5 becomes -7, where rounding down would give -8.
        QTest::newRow("negative truncates to zero") << -0.25 << 0.0 << 1.0 << QPointF() << QPointF(-7, 0);
        // One unusable coordinate resets both. The valid y of 3 would have given 20 + 90 = 110,
        // but the node lands at the offset, as if it stood at (0, 0).
        QTest::newRow("nan x") << nan << 3.0 << 1.0 << QPointF(20, 20) << QPointF(20, 20);
        QTest::newRow("nan y") << 3.0 << nan << 1.0 << QPointF(20, 20) << QPointF(20, 20);
        QTest::newRow("infinite") << inf << 1.0 << 2.0 << QPointF() << QPointF(0, 0);
        // Unclamped, 1e9 units would give 3e10 points; the expected 3e7 corresponds to 1e6 units.
        QTest::newRow("huge clamped") << 1e9 << -1e9 << 1.0 << QPointF() << QPointF(3e7, -3e7);
    }
    void placesNodes()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, y);
        QFETCH(qreal, scale);
        QFETCH(QPointF, offset);
        QFETCH(QPointF, expected);
        LabViewFixture f;
        f.view.backingScaleOverride = scale;
        f.view.setOffset(offset);
        f.anna->position = Vector(x, y);
        f.view.moveNodeLayersToTheirPositions();
        QCOMPARE(f.layerOf(f.anna).position(), expected);
        // Checks the node rather than its layer: the bad value must have been replaced in the
        // stored position too, not just skipped while drawing.
        QVERIFY(std::isfinite(f.anna->position.x) && std::isfinite(f.anna->position.y));
    }

    void boundingBoxWithoutNodes()
    {
        SociogramWorld world;
        SelectionObjects selection;
        RecordingLabController owner(selection);
        LabView view;
        view.controller = &owner;
        // An empty canvas still reports a usable box, 50 by 50 around the origin, instead of an
        // empty rectangle.
        QCOMPARE(view.elementsBoundingBoxInInternalUnits(), QRectF(-25, -25, 50, 50));
        // Declared after the view it refers to, so it is destroyed first. The result below equals
        // the node's own rectangle because internal units contain neither zoom nor offset.
        LabModel model(view);
        SociogramNode *node = world.freeNode(QStringLiteral("One"));
        model.add(*node, 3, 4);
        QCOMPARE(view.elementsBoundingBoxInInternalUnits(), node->boundingRect());
    }

    void twoWayPairRunsSideBySide()
    {
        LabViewFixture f;
        const QPointF a = f.layerOf(f.anna).position();
        const QPointF b = f.layerOf(f.ben).position();
        const Arrow &there = f.arrowOf(f.annaBen);
        const Arrow &back = f.arrowOf(f.benAnna);
        const QPointF thereStart(there.x(), there.y());
        const QPointF backStart(back.x(), back.y());
        // Each arrow of the pair starts 15 points from the centre of its own source node, Anna for
        // one and Ben for the other.
        QCOMPARE(std::hypot(thereStart.x() - a.x(), thereStart.y() - a.y()), 15.0);
        QCOMPARE(std::hypot(backStart.x() - b.x(), backStart.y() - b.y()), 15.0);
        // Opposite sides of the centre line from A to B.
        QVERIFY(labViewCross(a, b, thereStart) * labViewCross(a, b, backStart) < 0);
        // The one-way arrow starts at its source's centre and stops before the text node's sharp box.
        const Arrow &oneWay = f.arrowOf(f.benNote);
        QCOMPARE(QPointF(oneWay.x(), oneWay.y()), b);
        const QPointF end(oneWay.x2(), oneWay.y2());
        // The frame is shrunk by half a point on each side, so an end exactly on the border passes
        // while one inside the box fails.
        QVERIFY(!f.layerOf(f.note).frame().adjusted(0.5, 0.5, -0.5, -0.5).contains(end));
        // Rules out an arrow that collapsed onto Ben: the centres are about 283 points apart, so a
        // properly clipped arrow is well over 100 long.
        QVERIFY(std::hypot(end.x() - b.x(), end.y() - b.y()) > 100);
    }

    void clipsToRoundedAndSharpTargets()
    {
        LabViewFixture f;
        // Put Note along the diagonal of its own box from Ben, so that the line runs into its corner.
        const QSizeF noteSize = f.layerOf(f.note).frame().size();
        // Moves Note away from Ben by one and a half box sizes, divided by 30 to get units. For a
        // 60 by 30 box that is 90 and 45 points, or 3 and 1.5 units, so the centre line has the
        // slope of the diagonal and meets the corner.
        f.note->position = Vector(f.ben->position.x + 3 * noteSize.width() / 2 / 30,
                                  f.ben->position.y + 3 * noteSize.height() / 2 / 30);
        f.place();
        const Arrow &sharp = f.arrowOf(f.benNote);
        const QRectF noteFrame = f.layerOf(f.note).frame();
        // The expected end comes from the layers as actually placed, after pixel rounding, and not
        // from the model positions. The last argument is the corner radius, 0 for a text node.
        const SegmentGeometry::Segment expectedSharp = SegmentGeometry::clipSegment(
            f.layerOf(f.ben).position(), {f.layerOf(f.note).position(), noteFrame}, 0);
        QCOMPARE(QPointF(sharp.x2(), sharp.y2()), expectedSharp.end);
        // The corner matters here: a rounded clip would end elsewhere.
        QVERIFY(SegmentGeometry::clipSegment(f.layerOf(f.ben).position(), {f.layerOf(f.note).position(), noteFrame}, 5).end
                != expectedSharp.end);
        // A one-way relation from Note to the character Anna, placed along the diagonal of Anna's box.
        SociogramRelation *noteAnna = f.world.relation(f.note, f.anna, QStringLiteral("about"), 0);
        f.model->add(*noteAnna);
        const QSizeF annaSize = f.layerOf(f.anna).frame().size();
        // Same construction with the opposite sign, so the line from Note meets the corner of
        // Anna's box that faces Note.
        f.anna->position = Vector(f.note->position.x - 3 * annaSize.width() / 2 / 30,
                                  f.note->position.y - 3 * annaSize.height() / 2 / 30);
        f.place();
        const Arrow &rounded = f.arrowOf(noteAnna);
        const QRectF annaFrame = f.layerOf(f.anna).frame();
        const QPointF from = f.layerOf(f.note).position();
        const QPointF to = f.layerOf(f.anna).position();
        // A character's box is clipped with a corner radius of 5, and the start stays at the
        // source's centre because this relation runs one way.
        const SegmentGeometry::Segment expectedRounded = SegmentGeometry::clipSegment(from, {to, annaFrame}, 5);
        QCOMPARE(QPointF(rounded.x(), rounded.y()), from);
        QCOMPARE(QPointF(rounded.x2(), rounded.y2()), expectedRounded.end);
        // Makes sure the setup can tell the two radii apart; if both gave the same end, the
        // comparison above would prove nothing.
        QVERIFY(SegmentGeometry::clipSegment(from, {to, annaFrame}, 0).end != expectedRounded.end);
    }

    void danglingRelationDrawsNothing()
    {
        LabViewFixture f;
        SociogramNode *stranger = f.world.freeNode(QStringLiteral("Stranger"));
        SociogramRelation *dangling = f.world.relation(f.anna, stranger, QStringLiteral("?"), 0);
        // Only the relation is announced to the view. Stranger never gets a layer, so this arrow
        // has a source to start from but no target.
        f.view.wasAdded(*dangling);
        // Shows that the other arrows are still updated. Anna moves to 100 - 120 = -20, and her
        // arrow starts at most 15 from there, so its x has to be negative.
        f.anna->position = Vector(-4, 0);
        f.place();
        QCOMPARE(QPointF(f.arrowOf(dangling).x2(), f.arrowOf(dangling).y2()), QPointF(0, 0));
        QCOMPARE(QPointF(f.arrowOf(f.annaBen).x(), f.arrowOf(f.annaBen).y()).x() < 0, true);
    }

    void selectionLiftsAndKeepsZ()
    {
        LabViewFixture f;
        // Gives the canvas a known highest layer, so the selected node is expected exactly one
        // above it, at 71.
        f.layerOf(f.note).setZPosition(70);
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                           SelectedObjects{static_cast<ManagedObject *>(f.anna)}, true);
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                           SelectedObjects{static_cast<ManagedObject *>(f.benNote)}, true);
        f.view.showSelectedBorders();
        QCOMPARE(f.layerOf(f.anna).zPosition(), 71.0);
        QCOMPARE(f.layerOf(f.anna).shadowColor(), FixedColors::yellow());
        QCOMPARE(f.layerOf(f.ben).shadowColor(), FixedColors::lightGray());
        QVERIFY(!f.arrowOf(f.benNote).bodies().empty() && f.arrowOf(f.benNote).bodies().front()->superlayer());
        f.selection.unselect({SelectionObjectsKind::sociogramNode, SelectionObjectsKind::sociogramRelation});
        f.view.showSelectedBorders();
        // Unselecting takes the yellow shadow away but not the height: Anna stays at 71, in front
        // of the nodes she was lifted over.
        QCOMPARE(f.layerOf(f.anna).zPosition(), 71.0);
        QCOMPARE(f.layerOf(f.anna).shadowColor(), FixedColors::lightGray());
        // The arrow keeps its body layer after unselecting, but the layer is detached from the
        // canvas; while selected it had a superlayer.
        QVERIFY(!f.arrowOf(f.benNote).bodies().front()->superlayer());
    }

    void discDragCreatesRelation()
    {
        LabViewFixture f;
        const QPointF disc = f.discOf(f.anna);
        // Confirms that the point hits the disc, since a press elsewhere on the box would select
        // the node instead of starting a relation.
        QVERIFY(f.layerOf(f.anna).targetDiscContains(disc, 30));
        f.press(disc);
        QVERIFY(f.view.wholeFreezed);
        QCOMPARE(f.view.lineOrigin, std::optional<QPointF>(disc));
        f.drag(f.bodyOf(f.ben));
        QVERIFY(f.view.temporaryArrow());
        QCOMPARE(QPointF(f.view.temporaryArrow()->x2(), f.view.temporaryArrow()->y2()), f.bodyOf(f.ben));
        f.release(f.bodyOf(f.ben));
        QVERIFY(!f.view.temporaryArrow());
        QVERIFY(!f.view.wholeFreezed);
        // The order is part of the check. The drag ends with a count of 0 because no node was
        // moved, then the relation is requested, and the pictures come last.
        QCOMPARE(f.owner.calls, QStringList({"dragStopped 0", "relation Anna -> Ben", "pictures"}));
    }

    void discReleasedElsewhere_data()
    {
        QTest::addColumn<bool>("onSameNode");
        QTest::newRow("same node") << true;
        QTest::newRow("empty space") << false;
    }
    void discReleasedElsewhere()
    {
        QFETCH(bool, onSameNode);
        LabViewFixture f;
        f.press(f.discOf(f.anna));
        const QPointF end = onSameNode ? f.bodyOf(f.anna) : QPointF(850, 550);
        f.release(end);
        // No move is sent between press and release, so there is no "dragStopped" entry here.
        // Releasing on the source node itself asks for a relation from Anna to Anna; empty space
        // asks for nothing, not even new pictures.
        QCOMPARE(f.owner.calls, onSameNode ? QStringList({"relation Anna -> Anna", "pictures"}) : QStringList());
    }

    void pressOnNodesSelects()
    {
        LabViewFixture f;
        f.press(f.bodyOf(f.anna));
        f.release(f.bodyOf(f.anna));
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramNode), std::vector<ManagedObject *>{f.anna});
        QCOMPARE(f.tab(), std::optional<qint64>(1));
        // With Shift, pressing an unselected node adds it after the ones already selected, and
        // pressing a selected one, as below with Anna, takes just that one out.
        f.press(f.bodyOf(f.ben), Qt::ShiftModifier);
        f.release(f.bodyOf(f.ben));
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramNode), (std::vector<ManagedObject *>{f.anna, f.ben}));
        f.press(f.bodyOf(f.anna), Qt::ShiftModifier);
        f.release(f.bodyOf(f.anna));
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramNode), std::vector<ManagedObject *>{f.ben});
    }

    void dragMovesEverySelectedNode()
    {
        LabViewFixture f;
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                           SelectedObjects{static_cast<ManagedObject *>(f.anna), static_cast<ManagedObject *>(f.note)},
                           true);
        const QPointF annaBefore = f.layerOf(f.anna).position();
        const QPointF noteBefore = f.layerOf(f.note).position();
        const QPointF benBefore = f.layerOf(f.ben).position();
        const QPointF start = f.bodyOf(f.anna);
        // Pressing a node that is already selected must keep the rest of the selection, otherwise
        // Note would not move along.
        f.press(start);
        f.drag(start + QPointF(5, 3));
        // Movement is measured from the press point, not added up: after (5, 3) and (12, -4) the
        // nodes are expected 12 and -4 from their old places, not 17 and -1.
        f.drag(start + QPointF(12, -4));
        QCOMPARE(f.layerOf(f.anna).position(), annaBefore + QPointF(12, -4));
        QCOMPARE(f.layerOf(f.note).position(), noteBefore + QPointF(12, -4));
        QCOMPARE(f.layerOf(f.ben).position(), benBefore);
        // The arrows follow the moved layers.
        QCOMPARE(QPointF(f.arrowOf(f.benNote).x(), f.arrowOf(f.benNote).y()), benBefore);
        // Anna's end of the arrow sits 15 points beside her centre and turns slightly with the
        // line, so its x is only required to have moved by more than 11 of the 12 points.
        QVERIFY(f.arrowOf(f.annaBen).x() > annaBefore.x() + 11);
        f.release(start + QPointF(12, -4));
        QCOMPARE(f.owner.calls, QStringList({"dragStopped 2"}));
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramNode).size(), size_t(2));
    }

    void overlappingNodesPickHigherThenEarlier()
    {
        LabViewFixture f;
        f.ben->position = f.anna->position;
        f.place();
        const QPointF p = f.layerOf(f.anna).position();
        // Both boxes cover the point and no height has been changed yet, so Anna wins as the node
        // added first. Raising Ben by one then outweighs that order.
        QCOMPARE(f.view.nodeLayerFor(p), &f.layerOf(f.anna));
        f.layerOf(f.ben).setZPosition(f.layerOf(f.anna).zPosition() + 1);
        QCOMPARE(f.view.nodeLayerFor(p), &f.layerOf(f.ben));
    }

    // The two rows straddle the limit: 4 points from the line still hits the arrow, while exactly
    // 5 already misses.
    void arrowPickDistance_data()
    {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("picked");
        QTest::newRow("4 px") << 4.0 << true;
        QTest::newRow("5 px") << 5.0 << false;
    }
    void arrowPickDistance()
    {
        QFETCH(qreal, distance);
        QFETCH(bool, picked);
        LabViewFixture f;
        const Arrow &arrow = f.arrowOf(f.benNote);
        const QPointF a(arrow.x(), arrow.y());
        const QPointF b(arrow.x2(), arrow.y2());
        const QPointF mid = (a + b) / 2;
        const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Unit vector at right angles to the arrow. For a line from (0, 0) to (30, 40) the length
        // is 50 and the normal (-0.8, 0.6), so multiplying it by the distance moves the point
        // exactly that far from the line.
        const QPointF normal(-(b.y() - a.y()) / length, (b.x() - a.x()) / length);
        const QPointF p = mid + normal * distance;
        // A node under the point would make the press select that node, and the test would no
        // longer say anything about arrows.
        QVERIFY(!f.view.nodeLayerFor(p));
        QCOMPARE(f.view.arrowFor(p), picked ? f.benNote : nullptr);
        f.press(p);
        f.release(p);
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramRelation),
                 picked ? std::vector<ManagedObject *>{f.benNote} : std::vector<ManagedObject *>{});
        QCOMPARE(f.tab(), std::optional<qint64>(picked ? 2 : 0));
    }

    void rubberBandSelectsIntersectingNodes()
    {
        LabViewFixture f;
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                           SelectedObjects{static_cast<ManagedObject *>(f.benNote)}, true);
        // Below and to the left of Anna's box, so the band can later be pulled up into one corner
        // of it.
        const QPointF empty(f.layerOf(f.anna).frame().left() - 30, f.layerOf(f.anna).frame().bottom() + 40);
        QVERIFY(!f.view.nodeLayerFor(empty) && !f.view.arrowFor(empty));
        f.press(empty);
        QVERIFY(f.view.selectionLayer());
        // The press alone, before any movement, already clears the selected relation and switches
        // the tab.
        QCOMPARE(f.tab(), std::optional<qint64>(0));
        QVERIFY(f.selected(SelectionObjectsKind::sociogramRelation).empty());
        // A band reaching into Anna's box only.
        const QPointF end(f.layerOf(f.anna).frame().left() + 2, f.layerOf(f.anna).frame().top() + 2);
        // The end lies only 2 points inside the box, so touching a node is enough to select it,
        // and that happens during the drag, not at release.
        f.drag(end);
        QCOMPARE(f.selected(SelectionObjectsKind::sociogramNode), std::vector<ManagedObject *>{f.anna});
        QCOMPARE(f.tab(), std::optional<qint64>(1));
        // The band is pulled upward, so the rectangle built from start and end has a negative
        // height; normalizing swaps its edges before the comparison.
        QCOMPARE(f.view.selectionLayer()->frame(), QRectF(empty, end).normalized());
        f.release(end);
        QVERIFY(!f.view.selectionLayer());
        // The release reports the one node the band selected, although it was not moved, and asks
        // for no pictures.
        QCOMPARE(f.owner.calls, QStringList({"dragStopped 1"}));
    }

    void hoverShowsDiscAndToolTip()
    {
        LabViewFixture f;
        const QPointF disc = f.discOf(f.ben);
        // Three distances from the disc's centre give three states: at 30 the disc shows without a
        // tooltip, at 10 the tooltip is added, and at 60 both are gone and the remembered layer is
        // cleared.
        f.hover(disc + QPointF(0, 30));
        QVERIFY(f.layerOf(f.ben).showArrowSource());
        QVERIFY(f.view.toolTip().isEmpty());
        f.hover(disc + QPointF(0, 10));
        QVERIFY(!f.view.toolTip().isEmpty());
        QCOMPARE(f.view.nodeLayerWithToolTip, &f.layerOf(f.ben));
        f.hover(disc + QPointF(0, 60));
        QVERIFY(!f.layerOf(f.ben).showArrowSource());
        QVERIFY(f.view.toolTip().isEmpty());
        QVERIFY(!f.view.nodeLayerWithToolTip);
    }

    void olderRevisionChangesNothing()
    {
        LabViewFixture f;
        Revision *later = newRevision(f.world.document.context(), QSizeF(612, 792)).value();
        // With a following revision set, the sociogram's own revision is no longer the latest one,
        // and the canvas must ignore presses, drags and hovering.
        f.world.document.revision()->setNext(later);
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                           SelectedObjects{static_cast<ManagedObject *>(f.world.sociogram)}, true);
        const QPointF before = f.layerOf(f.anna).position();
        f.press(f.bodyOf(f.anna));
        f.drag(f.bodyOf(f.anna) + QPointF(20, 0));
        f.release(f.bodyOf(f.anna) + QPointF(20, 0));
        f.hover(f.discOf(f.anna));
        QVERIFY(f.selected(SelectionObjectsKind::sociogramNode).empty());
        QCOMPARE(f.layerOf(f.anna).position(), before);
        QVERIFY(!f.layerOf(f.anna).showArrowSource());
        QVERIFY(!f.view.wholeFreezed);
        // Not even an empty "dragStopped 0" may reach the owner.
        QVERIFY(f.owner.calls.isEmpty());
    }

    void deleteKeysAskToDelete()
    {
        LabViewFixture f;
        QTest::keyClick(&f.view, Qt::Key_Delete);
        QTest::keyClick(&f.view, Qt::Key_Backspace);
        // An ordinary key must leave no trace, which is why three key clicks give only two
        // entries.
        QTest::keyClick(&f.view, Qt::Key_A);
        QCOMPARE(f.owner.calls, QStringList({"delete", "delete"}));
    }

    void controlWheelAsksForZoom()
    {
        LabViewFixture f;
        const QPointF centre(f.view.viewport()->rect().center());
        // An angle delta of 240 is two standard wheel notches of 120 each. With Control held it
        // produces one request of 10; the second event, without Control, must add none.
        QWheelEvent zoomIn(centre, f.view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.viewport(), &zoomIn);
        QWheelEvent scroll(centre, f.view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.viewport(), &scroll);
        QCOMPARE(f.owner.calls, QStringList({"zoom 10"}));
    }

    void sliderFollowsZoom()
    {
        LabViewFixture f;
        // The scale has two straight halves that meet at zoom 30. Below it, 6 to 30 covers 0 to
        // 0.5, so 15 gives (15 - 6) / 24 * 0.5 = 0.1875; above it, 30 to 60 covers 0.5 to 1.
        const std::vector<std::pair<qreal, qreal>> cases{{6, 0}, {15, 0.1875}, {30, 0.5}, {60, 1}};
        for (const auto &[zoom, value] : cases) {
            QVERIFY(f.view.setInfiniteViewZoom(zoom));
            QCOMPARE(f.view.sliderValue(), value);
        }
        // The touch strip's slider shows the zoom and reports its moves to the owner.
        QVERIFY(f.view.setInfiniteViewZoom(15));
        f.view.makeTouchBar();
        QVERIFY(f.view.sliderTouchBar);
        QCOMPARE(f.view.sliderTouchBar->value, 0.1875);
        QVERIFY(f.view.setInfiniteViewZoom(60));
        f.view.ideaZoomChanged();
        QCOMPARE(f.view.sliderTouchBar->value, 1.0);
        f.view.sliderTouchBar->slide(0.25);
        QCOMPARE(f.owner.calls, QStringList({"slider 0.25"}));
    }

    void pictureIsWidenedAndTripled()
    {
        LabViewFixture f;
        f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                           SelectedObjects{static_cast<ManagedObject *>(f.anna)}, true);
        f.view.showSelectedBorders();
        // Everything close together: the box is narrower than 400.
        f.ben->position = Vector(0, 2);
        f.note->position = Vector(0, 4);
        f.place();
        QRectF box;
        for (const NodeLayer *layer : f.view.nodeLayers)
            box = box.isNull() ? layer->frame() : box.united(layer->frame());
        // Arrow labels count toward the picture's area as well as the node frames, so the expected
        // height has to include them.
        for (const auto &arrow : f.view.arrows)
            box = box.united(arrow->arrowLabel().frame());
        QVERIFY(box.width() < 400);
        const QImage picture = SociogramPicture::render(f.view);
        // The narrow box is widened to 400 points and drawn at three pixels a point, giving 1200.
        QCOMPARE(picture.width(), 1200);
        // The height has no such minimum; it is tripled and rounded up, so 180.4 points would
        // become 542 pixels.
        QCOMPARE(picture.height(), int(std::ceil(box.height() * 3)));
        // White where nothing is drawn; no yellow selection shadow anywhere.
        QCOMPARE(picture.pixelColor(picture.width() - 2, 1), QColor(Qt::white));
        int yellowish = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Strong red and green with little blue counts as yellow, while white fails on its
                // blue part. Anna is selected and has a yellow shadow on the canvas, so the count
                // would rise if the selection were drawn.
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80)
                    ++yellowish;
            }
        QCOMPARE(yellowish, 0);
        QString file = saveScreenImage(picture, QStringLiteral("sociogram-picture"));
        QVERIFY(!file.isEmpty());
    }

    void pictureIsLightWhileDark()
    {
        LabViewFixture f;
        const AppearanceSetting saved = DarkMode::shared().appearanceSetting();
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
        // Refreshes the arrows after the switch, so that the label colour read next is the dark
        // one.
        f.view.updateArrows();
        const QColor shownLabel = f.arrowOf(f.annaBen).arrowLabel().foregroundColor();
        const QImage picture = SociogramPicture::render(f.view);
        const bool maskedAfter = DarkMode::shared().masked();
        const bool darkAfter = DarkMode::shared().dark();
        // The results are gathered in locals and the appearance is restored before the first
        // check, because a failing QVERIFY returns at once and would leave later tests running
        // dark.
        DarkMode::shared().setAppearanceSetting(saved);
        QVERIFY(!picture.isNull());
        // Rendering must not leave the dark mode masked, and the setting itself must still be dark
        // afterwards.
        QVERIFY(!maskedAfter);
        QVERIFY(darkAfter);
        QCOMPARE(shownLabel, Arrow::labelColor(true));
        // The label text is drawn black: some pixel of the picture is dark.
        int darkPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 40)
                    ++darkPixels;
        QVERIFY(darkPixels > 0);
    }

    void pngPictureIsTheRenderedPicture_data()
    {
        // At 30 points a unit and three pixels a point, 70 units down are 6300 pixels and 90 units
        // across are 8100, so the rows give a small, a very tall and a very wide picture.
        QTest::addColumn<QPointF>("notePosition");
        QTest::newRow("a few bands") << QPointF(5, 8);
        QTest::newRow("tall: two halves, layers across bands") << QPointF(5, 70);
        QTest::newRow("wide and low") << QPointF(90, -3);
    }
    void pngPictureIsTheRenderedPicture()
    {
        QFETCH(QPointF, notePosition);
        LabViewFixture f;
        f.note->position = Vector(notePosition.x(), notePosition.y());
        f.place();
        const QImage rendered = SociogramPicture::render(f.view);
        const std::optional<QByteArray> png = SociogramPicture::renderPng(f.view);
        QVERIFY(!rendered.isNull());
        QVERIFY(png);
        const QImage decoded = QImage::fromData(*png, "PNG");
        // Must come before the pixel loop, which reads both images with the bounds of just one of
        // them.
        QCOMPARE(decoded.size(), rendered.size());
        // Painted band by band with only the layers that reach into each band: the same picture. Qt places
        // the single antialiasing pixels of a long thin line that leaves its band a little differently, so
        // a few lone pixels may differ; a layer left out would differ in whole runs of pixels.
        const QImage bands = decoded.convertToFormat(QImage::Format_RGB32);
        // Both images are brought to the same format so that pixel values can be compared
        // directly.
        const QImage whole = rendered.convertToFormat(QImage::Format_RGB32);
        qint64 differing = 0;
        qint64 runs = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (bands.pixel(x, y) != whole.pixel(x, y)) {
                    // Each differing pixel counts here, but it counts as a run only if its right
                    // or lower neighbour differs too. Looking in two directions is enough, since a
                    // touching pair is found from its left or upper pixel.
                    ++differing;
                    if ((x + 1 < whole.width() && bands.pixel(x + 1, y) != whole.pixel(x + 1, y))
                        || (y + 1 < whole.height() && bands.pixel(x, y + 1) != whole.pixel(x, y + 1)))
                        ++runs;
                }
        QCOMPARE(runs, 0);
        // Fewer than one pixel in 10000 may differ: a picture of 1200 by 1500 allows at most 179.
        // The width is widened to 64 bits before multiplying.
        QVERIFY2(differing * 10000 < qint64(whole.width()) * whole.height(), qPrintable(QString::number(differing)));
        // The file as the package stores it.
        if (QTest::currentDataTag() == QLatin1String("tall: two halves, layers across bands"))
            QVERIFY(!saveScreenImage(decoded, QStringLiteral("sociogram-picture-stored")).isEmpty());
    }

    void pictureStoring()
    {
        LabViewFixture f;
        RecordingPictureStore store;
        SociogramPicture::generateSociogramPNG(f.view, f.world.sociogram, store);
        // With no stored name a new file is added. Undo is off during the add and stays off until
        // the pending changes have been flushed, so the order of these four entries matters.
        QCOMPARE(store.calls, QStringList({"undo off", "add (undo off: true)", "flush", "undo on"}));
        const std::optional<QString> first = f.world.sociogram->hugeThumbnail;
        QVERIFY(first && !first->isEmpty());
        store.calls.clear();
        SociogramPicture::generateSociogramPNG(f.view, f.world.sociogram, store);
        // With a name already stored, the same file is overwritten under that name and undo is not
        // touched.
        QCOMPARE(store.calls, QStringList({"save " + *first}));
        QCOMPARE(f.world.sociogram->hugeThumbnail, first);
        // A failed save drops the stored name, so the next call takes the adding path again.
        store.failSave = true;
        SociogramPicture::generateSociogramPNG(f.view, f.world.sociogram, store);
        QVERIFY(!f.world.sociogram->hugeThumbnail);
        store.calls.clear();
        store.failAdd = true;
        SociogramPicture::generateSociogramPNG(f.view, f.world.sociogram, store);
        // When the add fails there is nothing to flush, but undo must still be switched back on.
        QCOMPARE(store.calls, QStringList({"undo off", "add (undo off: true)", "undo on"}));
        QCOMPARE(store.undoDisabled, 0);
        QVERIFY(!f.world.sociogram->hugeThumbnail);
    }

    void noNodesNoPicture()
    {
        SociogramWorld world;
        SelectionObjects selection;
        RecordingLabController owner(selection);
        RecordingPictureStore store;
        QVERIFY(!SociogramPicture::offscreenSociogram(*world.sociogram, owner, store, {.reuseStoredPicture = false}));
        QVERIFY(!world.sociogram->hugeThumbnail);
        // A stored name is left as it is: rendering stops before storing.
        world.sociogram->hugeThumbnail = QStringLiteral("kept.png");
        // Reuse is off, so the stored name cannot simply be returned and rendering is attempted.
        // Unlike a failed save, having nothing to draw keeps the old name.
        SociogramPicture::offscreenSociogram(*world.sociogram, owner, store, {.reuseStoredPicture = false});
        QVERIFY(store.calls.isEmpty());
        QCOMPARE(world.sociogram->hugeThumbnail, std::optional<QString>(QStringLiteral("kept.png")));
    }

    void offscreenRendersFromStoredPositions()
    {
        SociogramWorld world;
        SelectionObjects selection;
        RecordingLabController owner(selection);
        RecordingPictureStore store;
        SociogramNode *a = world.freeNode(QStringLiteral("Left"));
        SociogramNode *b = world.freeNode(QStringLiteral("Right"));
        // Positions are written straight to the nodes and the test creates no view, so the
        // offscreen rendering has to build its layout from them.
        a->setX(0);
        b->setX(30);
        world.relation(a, b, QStringLiteral("knows"), 0);
        const std::optional<QString> file =
            SociogramPicture::offscreenSociogram(*world.sociogram, owner, store, {.reuseStoredPicture = true});
        QVERIFY(file);
        QCOMPARE(file, world.sociogram->hugeThumbnail);
        // 30 model units at zoom 30 apart, three pixels a point: far wider than the minimum.
        QVERIFY(store.lastImage.width() > 900 * 3);
        store.calls.clear();
        QCOMPARE(SociogramPicture::offscreenSociogram(*world.sociogram, owner, store, {.reuseStoredPicture = true}), file);
        QVERIFY(store.calls.isEmpty());
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        const AppearanceSetting saved = DarkMode::shared().appearanceSetting();
        DarkMode::shared().setAppearanceSetting(dark ? AppearanceSetting::Dark : AppearanceSetting::Light);
        {
            LabViewFixture f;
            f.view.resizeViewToContainAllElementsAndAMargin();
            f.view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.view));
            // Places layers and arrows again after the resize and the show, before frames are read
            // from them below.
            f.place();
            f.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                               SelectedObjects{static_cast<ManagedObject *>(f.anna)}, true);
            f.view.showSelectedBorders();
            // A rubber band from below Anna reaching into her box, then a relation drag from Ben toward
            // empty space.
            const QRectF annaFrame = f.layerOf(f.anna).frame();
            const QPointF bandStart = annaFrame.topLeft() + QPointF(-40, -70);
            // The band and the relation line are set up by calling the view directly, because a
            // single mouse gesture starts one or the other and the screenshot is meant to show
            // both.
            f.view.addSelectionLayer(bandStart);
            f.view.mouseDraggedSelecting(annaFrame.topLeft() + QPointF(60, 10));
            f.view.updateExtraArrow(f.discOf(f.ben), f.discOf(f.ben) + QPointF(120, -90));
            f.hover(f.discOf(f.ben));
            const QString file = saveScreen(f.view, dark ? QStringLiteral("sociogram-canvas-dark")
                                                         : QStringLiteral("sociogram-canvas-light"));
            QVERIFY(!file.isEmpty());
        }
        DarkMode::shared().setAppearanceSetting(saved);
    }

private:
    // Gives the path of the written PNG, or an empty string if the folder cannot be made or the
    // image cannot be saved. It is outside the private slots, so Qt Test does not run it as a
    // test.
    static QString saveScreenImage(const QImage &image, const QString &name)
    {
        const QDir folder(STORVANE_SCREENS_DIR);
        // Creates the folder itself together with any missing parents, and also succeeds when it
        // already exists.
        if (!folder.mkpath(QStringLiteral(".")))
            return {};
        const QString file = folder.filePath(name + QStringLiteral(".png"));
        return image.save(file, "PNG") ? file : QString();
    }
};

STORVANE_QTEST(LabViewTest)

} // namespace LabViewTesting

#include "LabViewTest.moc"
