// The sociogram page: rebuilding the layout for the selected sociogram, the layout timer, writing positions
// back, following the model's changes, zoom, the add and relate commands, deleting, saving the picture, the
// add-character lists and the older revision. Screens are saved as pictures (screens/SociogramPage*.png).
#include "SociogramPageTestSupport.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/Page/SociogramAddLists.h"
#include "Components/Sociogram/Page/SociogramSaveChooser.h"
#include "Components/Sociogram/Page/SociogramZoom.h"

#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Random.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UserDefaults.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sets "keyAutoLayout" for the fixture's lifetime.
class SociogramPageAutoLayout
{
public:
    // The old value is taken in the initialiser, before the body overwrites the key. Reading it in
    // the body after setString would save the test's own value and restore that.
    explicit SociogramPageAutoLayout(bool on) : m_before(UserDefaults::standard().string(u"keyAutoLayout"_s))
    {
        UserDefaults::standard().setString(u"keyAutoLayout"_s, on ? u"1"_s : u"0"_s);
    }
    ~SociogramPageAutoLayout()
    {
        // A key that was absent must become absent again. Writing an empty string instead would
        // leave a set value behind for the tests that run later in the same process.
        if (m_before)
            UserDefaults::standard().setString(u"keyAutoLayout"_s, *m_before);
        else
            UserDefaults::standard().remove(u"keyAutoLayout"_s);
    }

private:
    // Empty means the key was not set before the fixture, which the destructor treats differently
    // from any stored text.
    std::optional<QString> m_before;
};

// Answers the save dialog as a test wants.
class SociogramPageChooser final : public SociogramSaveChooser
{
public:
    // Opens no dialog: it records the proposed name, counts the call and hands back whatever the
    // test put in answer. The parent widget is ignored.
    std::optional<QString> chooseFile(QWidget *, const QString &suggestedName) override
    {
        suggested = suggestedName;
        ++asked;
        return answer;
    }
    // Without a value it stands for a cancelled dialog; otherwise it is the full path the page is
    // to write to.
    std::optional<QString> answer;
    QString suggested;
    // Counts the calls, so a test can prove that the page gave up before asking for a place.
    int asked = 0;
};

// The search goes through all descendants of the host and also finds boxes that are closed but not
// yet destroyed. A test that counts alerts a second time has to get rid of the earlier ones first.
QList<QMessageBox *> sociogramPageAlerts(QWidget &host)
{
    return host.findChildren<QMessageBox *>();
}

// The empty-state placeholder shown on the page, if any.
NothingToSeeHereView *sociogramPagePlaceholder(SociogramViewController &page)
{
    // isHidden() tells whether the view itself was hidden, not whether it can be seen on the
    // screen, so the result does not depend on the state of the parents. The first view that is
    // not hidden wins.
    for (NothingToSeeHereView *view : page.findChildren<NothingToSeeHereView *>())
        if (!view->isHidden())
            return view;
    return nullptr;
}

// Reads the package's metadata and not the page, so it shows what would be found on reopening. It
// is empty both when the key is absent and when its value has no number.
std::optional<double> sociogramPageStoredZoom(Document &document)
{
    const std::optional<ArchiveValue> value = document.packageManager().metadata()->metadata(u"sociogram-zoom"_s);
    return value ? value->toDouble() : std::nullopt;
}

// Keeps the order of the input, because callers compare it with an ordered list of names.
QStringList sociogramPageNames(const std::vector<Charakter *> &characters)
{
    QStringList names;
    for (const Charakter *charakter : characters)
        names << charakter->name();
    return names;
}

} // namespace

// Tests that need the page build a SociogramPageWorld of their own, so no model or widget passes
// from one slot to the next. Its family sociogram starts with the nodes anna and ben and the
// relation annaToBen, and friends starts empty. The cast is ANNA, BEN, CLARA and DAVID, in that
// order, and all four occur in the scene. Many expected counts below rest on this start. A slot
// ending in _data supplies the rows for the slot of the same name.
class SociogramPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Showing a sociogram

    void selectingASociogramRebuildsTheLayoutFromTheModel()
    {
        SociogramPageWorld w;
        w.open();
        QVERIFY(w.page->shown());
        // Nothing selected: the canvas is hidden and the missing-sociogram message covers the page.
        QVERIFY(w.canvas().isHidden());
        // The pointer is checked before its text is read, since the helper returns null when no
        // placeholder is showing.
        NothingToSeeHereView *none = sociogramPagePlaceholder(*w.page);
        QVERIFY(none);
        QVERIFY(none->textField()->text().contains(loc(LocalizedString::ORGANIZE_SOCIOGRAM_NO_SOCIOGRAM_TEXT)));
        QVERIFY(!w.page->addPersonButton()->isEnabled());
        QVERIFY(!w.page->addAllCharakter()->isEnabled());

        w.show(w.family);
        QVERIFY(!w.canvas().isHidden());
        // The comparison is by pointer and in order: the lab works on the model's own nodes, not
        // on copies of them.
        QCOMPARE(w.lab().nodes(), (std::vector<SociogramNode *>{w.anna, w.ben}));
        QCOMPARE(w.lab().relations(), (std::vector<SociogramRelation *>{w.annaToBen}));
        QCOMPARE(w.canvas().nodeLayers.size(), size_t(2));
        QCOMPARE(w.canvas().arrows.size(), size_t(1));
        // The arrow was made after both node layers: it is drawn between them.
        const Arrow &arrow = *w.canvas().arrows.front();
        const NodeLayer &annaLayer = *w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        const NodeLayer &benLayer = *w.canvas().LabCanvasLayers::nodeLayerFor(*w.ben);
        QCOMPARE(QPointF(arrow.x(), arrow.y()), annaLayer.position());
        // This fixes only that the arrow's end lies nearer to Ben than its start does. How far it
        // stops short of him is left open, so a change of the arrow head's size does not break the
        // test.
        QVERIFY(QLineF(QPointF(arrow.x2(), arrow.y2()), benLayer.position()).length()
                < QLineF(annaLayer.position(), benLayer.position()).length());
        QVERIFY(sociogramPagePlaceholder(*w.page) == nullptr);
        QVERIFY(w.page->zoomSlider()->isEnabled());
        QVERIFY(w.page->addPersonButton()->isEnabled());
        // The timer already runs once a sociogram is shown. No fire has been asked for yet, so the
        // places compared above are those from the model.
        QVERIFY(w.page->animationInProgress());

        // The empty sociogram: no layers, its own message over the canvas, no zoom.
        w.show(w.friends);
        QVERIFY(w.lab().nodes().empty());
        QVERIFY(w.canvas().nodeLayers.empty());
        QVERIFY(w.canvas().arrows.empty());
        NothingToSeeHereView *empty = sociogramPagePlaceholder(*w.page);
        QVERIFY(empty);
        QVERIFY(empty->textField()->text().contains(loc(LocalizedString::ORGANIZE_SOCIOGRAM_NO_CHARACTERS_TEXT)));
        QVERIFY(!w.page->zoomSlider()->isEnabled());
        // Adding must stay possible in an empty sociogram, in contrast to the state with nothing
        // selected, where the same button is disabled.
        QVERIFY(w.page->addPersonButton()->isEnabled());
    }

    // The columns steps and placesLayers are separate because the timer does two jobs. Without
    // auto layout or outside the main window the simulation rests but the layers are still placed;
    // during a drag both stop, so that the timer does not pull a layer away from the pointer.
    void theTimerStepsOnlyWhereTheLayoutMayMove_data()
    {
        QTest::addColumn<bool>("autoLayout");
        QTest::addColumn<bool>("mainPane");
        QTest::addColumn<bool>("freezed");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<bool>("placesLayers");
        QTest::newRow("auto layout, main window") << true << true << false << true << true;
        QTest::newRow("auto layout off") << false << true << false << false << true;
        QTest::newRow("another window") << true << false << false << false << true;
        QTest::newRow("during a drag") << true << true << true << false << false;
    }
    // Whether the simulation stepped is read from dampingCounter, which rises with the steps.
    // Whether the layers were placed is read from the position of Anna's layer.
    void theTimerStepsOnlyWhereTheLayoutMayMove()
    {
        QFETCH(bool, autoLayout);
        QFETCH(bool, mainPane);
        QFETCH(bool, freezed);
        QFETCH(bool, steps);
        QFETCH(bool, placesLayers);
        SociogramPageAutoLayout layout(autoLayout);
        SociogramPageWorld w(u"Screenplay"_s, mainPane);
        w.open();
        w.show(w.family);
        w.canvas().wholeFreezed = freezed;
        // Starting from zero makes a positive counter afterwards proof that the fires below
        // stepped the lab, whatever showing the sociogram had done to it.
        w.lab().dampingCounter = 0;
        // The layer must follow the node's simulated position on every fire that is not frozen.
        w.anna->position = Vector(7, 7);
        NodeLayer &layer = *w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        // Anna's position was changed in the node alone, so her layer still has its old place
        // here. The frozen row must find exactly this place again after ten fires.
        const QPointF before = layer.position();
        w.fires(10);
        QCOMPARE(w.lab().dampingCounter > 0, steps);
        // Calculated after the fires, because with auto layout on Anna has moved on from (7, 7) by
        // then. The result is cut to whole units: with a zoom of 30 and an offset of 100, an x of
        // 7 gives 7 * 30 + 100 = 310.
        const QPointF expected(std::trunc(w.anna->position.x * w.canvas().infiniteViewZoom() + w.canvas().offset().x()),
                               std::trunc(w.anna->position.y * w.canvas().infiniteViewZoom() + w.canvas().offset().y()));
        if (placesLayers)
            QCOMPARE(layer.position(), expected);
        else
            QCOMPARE(layer.position(), before);
        // In all four rows the timer itself goes on running; the conditions are looked at on each
        // fire. That lets the layout resume without being started again.
        QVERIFY(w.page->animationInProgress());
    }

    // Hiding the host stands for leaving the page. The world has to settle before the result is
    // looked at.
    void theTimerEndsWhenThePageIsLeft()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        QVERIFY(w.page->animationInProgress());
        w.host->hide();
        w.world.settle();
        QVERIFY(!w.page->animationInProgress());
        // Nothing of the page's is pending any more.
        const float counter = w.lab().dampingCounter;
        // The counter was read after the page was left, so a fire that still reached the lab would
        // show as a difference.
        w.fires(20);
        QCOMPARE(w.lab().dampingCounter, counter);
        // Leaving also empties the lab, so it keeps no pointers to nodes of a sociogram that is no
        // longer shown.
        QVERIFY(w.lab().nodes().empty());
    }

    // --- Writing positions back

    void onlyMovementsAboveAHundredthAreWritten_data()
    {
        // The limit is tested from both sides: 0.01 itself is still too little, 0.02 is enough.
        // The row with -3 shows that the size of the movement counts and not its sign.
        QTest::addColumn<double>("moved");
        QTest::addColumn<bool>("written");
        QTest::newRow("0.005") << 0.005 << false;
        QTest::newRow("0.01") << 0.01 << false;
        QTest::newRow("0.02") << 0.02 << true;
        QTest::newRow("-3") << -3.0 << true;
    }
    void onlyMovementsAboveAHundredthAreWritten()
    {
        QFETCH(double, moved);
        QFETCH(bool, written);
        // With auto layout off, the assignment below is the only thing that moves Anna away from
        // her stored place.
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        const float x = w.anna->x();
        const float y = w.anna->y();
        // Only the simulated position changes here. The stored x and y stay as they are until
        // persistNodePositions compares the two. The axes move in opposite directions, so a mix-up
        // of x and y would show.
        w.anna->position = Vector(x + moved, y - moved);
        // The return value tells whether anything was written, which is what decides about the
        // thumbnail when the page is left.
        QCOMPARE(w.page->persistNodePositions(false), written);
        QCOMPARE(w.anna->x() != x, written);
        QCOMPARE(w.anna->y() != y, written);
        if (written) {
            // The simulated position is a double and the stored coordinate a float, so the
            // expected value is rounded the same way before an exact comparison.
            QCOMPARE(w.anna->x(), float(x + moved));
            QCOMPARE(w.anna->y(), float(y - moved));
        }
        // Called with false, the method writes places and pins nothing.
        QVERIFY(!w.anna->freezed());
    }

    // The layout writes its positions only when the page is left; the stored picture of the sociogram
    // (the arc beats' thumbnails) is then made again, unless no node moved.
    void leavingAfterTheLayoutMovedRedrawsTheThumbnail_data()
    {
        // The column kept says whether the stored picture survives. A movement of 2 is far above
        // the limit for writing; 0 writes no place, although leaving still pins the nodes.
        QTest::addColumn<double>("moved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("moved") << 2.0 << false;
        QTest::newRow("still") << 0.0 << true;
    }
    void leavingAfterTheLayoutMovedRedrawsTheThumbnail()
    {
        QFETCH(double, moved);
        QFETCH(bool, kept);
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.world.settle();
        // Set after the world has settled, so that nothing left over from showing the sociogram
        // can clear it. Any text will do, as only its presence is checked.
        w.family->hugeThumbnail = u"family.png"_s;
        w.anna->position = Vector(w.anna->x() + moved, w.anna->y());
        w.host->hide();
        w.world.settle();
        // A cleared value is what asks for a new picture. The pins alone must not clear it, or
        // each visit to the page would cost a redraw.
        QCOMPARE(w.family->hugeThumbnail.has_value(), kept);
    }

    void leavingThePagePinsEveryNode()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // Both nodes have to start free, otherwise the checks after leaving would prove nothing.
        QVERIFY(!w.anna->freezed() && !w.ben->freezed());
        w.host->hide();
        w.world.settle();
        QVERIFY(w.anna->freezed());
        QVERIFY(w.ben->freezed());
        // Another sociogram's nodes stay as they were.
        SociogramNode *stranger = newSociogramNode(w.context(), &w.controller().revision(), 0, 0, u"x"_s, nullptr,
                                                   w.friends, 8, 1);
        // The stranger belongs to friends while family is the sociogram on show. A second round of
        // coming back and leaving gives the page the chance to pin it by mistake.
        w.host->show();
        w.world.settle();
        w.host->hide();
        w.world.settle();
        QVERIFY(!stranger->freezed());
    }

    // Coming back frees the nodes that leaving pinned: a node the writer never locked is not shown as
    // locked and moves again; one the writer locked stays locked; nothing of it is a step to undo.
    void comingBackFreesWhatLeavingPinned()
    {
        // Auto layout must be on here: the end of the test needs the lab to step so that Anna's
        // body is brought up to date.
        SociogramPageAutoLayout layout(true);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // Separates what came before from the writer's lock, so that the single undo further down
        // reaches that lock and nothing else.
        w.undo().addNotch(NotchKind::click);
        w.controller().structuralEdit(QStringLiteral("Change"), [&w] { w.ben->setFreezed(true); }); // the writer locks Ben
        w.world.settle();
        // The second round starts from nodes the page has already pinned and freed once. It would
        // fail if the page took its own pin for a lock of the writer's, or forgot that Ben's lock
        // is not its own.
        for (int round = 0; round < 2; ++round) {
            w.host->hide();
            w.world.settle();
            QVERIFY(w.anna->freezed() && w.ben->freezed());
            w.host->show();
            w.world.settle();
            QVERIFY(!w.anna->freezed());
            QVERIFY(w.ben->freezed());
            // The two texts are compared with each other and not with fixed words, so the check
            // holds in any interface language.
            QVERIFY(w.anna->lockedText() != w.ben->lockedText());
        }
        // The lab steps Anna again: her body is no longer static.
        w.fires(3);
        QVERIFY(w.lab().bodyFor(*w.anna) && w.lab().bodyFor(*w.anna)->GetType() == b2_dynamicBody);
        // One undo takes back the writer's lock, not a pin of the page.
        w.world.undo(*w.document);
        w.world.settle();
        // Ben loses his lock even though the page went through two rounds of pinning after it was
        // set. Had those writes formed steps, the undo would have been spent on one of them.
        QVERIFY(!w.ben->freezed());
        QVERIFY(!w.anna->freezed());
    }

    // Leaving writes the layout's places and pins by itself: that forms no step and joins none, so one
    // Undo still takes back exactly the writer's last action and leaves the layout's writes alone.
    void leavingJoinsNoStepOfTheWriters()
    {
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.world.settle();
        // The name given to structuralEdit becomes the name of the undo step. It is used below to
        // recognise the writer's step at the top of the stack.
        w.controller().structuralEdit(QStringLiteral("Change Lock"), [&w] { w.ben->setFreezed(true); });
        w.world.settle();
        const float annaX = w.anna->x();
        // A movement the lab knows of and the model does not. Leaving the page is what writes it.
        w.anna->position = Vector(annaX + 40, w.anna->y());
        w.host->hide();
        w.world.settle();
        QVERIFY(w.anna->freezed());
        QCOMPARE(w.anna->x(), annaX + 40);
        // Had leaving made a step of its own, another name would stand here. Had it joined the
        // writer's step, the undo below would also move Anna back by 40 and unpin her.
        QCOMPARE(w.undo().undoActionName(), QStringLiteral("Change Lock"));
        w.world.undo(*w.document);
        w.world.settle();
        QVERIFY(!w.ben->freezed());
        QVERIFY(w.anna->freezed());
        QCOMPARE(w.anna->x(), annaX + 40);
        // The fixture may have left older steps, so an empty stack is not demanded. It is enough
        // that the writer's step has gone after one undo.
        QVERIFY(!w.undo().canUndo() || w.undo().undoActionName() != QStringLiteral("Change Lock"));
    }

    // A writer's action that shows another sociogram (a new one) writes the places the layout gave the
    // sociogram it leaves in its own step: its Undo gives back exactly the places stored before it, and
    // its Redo those after it, whatever the layout did in between.
    void anActionLeavingTheSociogramTakesItsPlacesIntoItsStep()
    {
        // With the layout off, the two movements made by hand are the only ones, and the places
        // can be compared exactly.
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.world.settle();
        // Both coordinates are kept as a pair, so that undo and redo are checked against one
        // complete place.
        const std::pair<float, float> stored(w.anna->x(), w.anna->y());
        // The layout has moved Anna and written nothing yet.
        w.anna->position = Vector(stored.first + 40, stored.second - 6);
        w.undo().addNotch(NotchKind::click);
        // Declared outside the block because the new sociogram is looked at again after the step
        // has closed.
        Sociogram *made = nullptr;
        {
            // The step stays open until the end of the block. The other sociogram must be shown
            // inside it: the page writes the places of the one it leaves at that moment, and only
            // there do they become part of this step.
            const UndoStep step(w.controller(), u"New Sociogram"_s);
            made = newSociogram(w.context(), &w.controller().revision(), u"Neighbours"_s);
            w.show(made);
        }
        w.world.settle();
        // The place Anna had when the page left her sociogram. From the stored x of -3 the
        // movement of 40 gives 37.
        const std::pair<float, float> left(stored.first + 40, stored.second - 6);
        QCOMPARE(std::make_pair(w.anna->x(), w.anna->y()), left);
        QCOMPARE(w.undo().undoActionName(), u"New Sociogram"_s);

        w.world.undo(*w.document);
        w.world.settle();
        QVERIFY(made->removedFromContext());
        // The undo takes back the written place together with the new sociogram. Otherwise Anna
        // would stay at a place the writer never saw before the step.
        QCOMPARE(std::make_pair(w.anna->x(), w.anna->y()), stored);

        // Shown again, the layout moves her somewhere else before the Redo shows the new sociogram.
        w.show(w.family);
        w.world.settle();
        // A second movement that is not written yet, from x = -3 to -28. The redo leaves this
        // sociogram again and must not write this place over the one recorded in the step.
        w.anna->position = Vector(stored.first - 25, stored.second + 3);
        w.world.redo(*w.document);
        w.world.settle();
        QVERIFY(!made->removedFromContext());
        // The x is 37 again, the place from when the step was made, and not -28 from the layout in
        // between.
        QCOMPARE(std::make_pair(w.anna->x(), w.anna->y()), left);
    }

    // A layout at rest must not go on creating small differences. They would mark the document as
    // changed and fill the undo stack while nobody does anything.
    void aSettledLayoutChangesNothingInTheModel()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // Long enough for the cooling to stop every motion.
        w.fires(3000);
        // Brings the stored places up to the settled ones. From here on, a further write would
        // need a movement above the limit after the cooling has ended.
        w.page->persistNodePositions(false);
        w.world.settle();
        const std::pair<float, float> anna(w.anna->x(), w.anna->y());
        const std::pair<float, float> ben(w.ben->x(), w.ben->y());
        ChunkUndoManager &undo = w.undo();
        undo.addNotch(NotchKind::click);
        // The stack may already hold steps, so the state before the additional fires is remembered
        // and compared instead of being assumed empty.
        const bool couldUndo = undo.canUndo();
        w.fires(300);
        w.page->persistNodePositions(false);
        w.world.settle();
        QCOMPARE(std::make_pair(w.anna->x(), w.anna->y()), anna);
        QCOMPARE(std::make_pair(w.ben->x(), w.ben->y()), ben);
        QCOMPARE(undo.canUndo(), couldUndo);
    }

    // --- Following the model

    void insertedNodesAndRelationsOfTheShownSociogramJoinTheLayout()
    {
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // All inserts go to the revision being edited and are made straight in the model, past the
        // page's own commands. The page has to learn of them by following the model.
        Revision *revision = &w.controller().revision();
        SociogramNode *clara = newSociogramNode(w.context(), revision, 9, 9, std::nullopt, w.cast[2], w.family, 8, 1);
        SociogramRelation *benToClara
            = newSociogramRelation(w.context(), revision, w.family, w.ben, clara, QString(), K, 1, 0);
        // Of the other sociogram: left alone.
        SociogramNode *elsewhere = newSociogramNode(w.context(), revision, 0, 0, u"T"_s, nullptr, w.friends, 8, 1);
        // Any value other than zero would do. It makes a reset of the counter visible.
        w.lab().dampingCounter = 40;
        w.world.settle();
        // The new node is appended behind the existing ones, and the node of friends is not among
        // them although it was inserted in the same round.
        QCOMPARE(w.lab().nodes(), (std::vector<SociogramNode *>{w.anna, w.ben, clara}));
        QCOMPARE(w.lab().relations(), (std::vector<SociogramRelation *>{w.annaToBen, benToClara}));
        QVERIFY(w.canvas().LabCanvasLayers::nodeLayerFor(*clara));
        QVERIFY(w.canvas().LabCanvasLayers::arrowFor(*benToClara));
        QVERIFY(!w.canvas().LabCanvasLayers::nodeLayerFor(*elsewhere));
        // New parts start the cooling again.
        QCOMPARE(w.lab().dampingCounter, 0.0f);
        // The simulated position starts from the stored coordinate, so Clara appears where the
        // model has her.
        QCOMPARE(clara->position.x, 9.0);
    }

    // All three changes reach the body, but they differ for the cooling: a new x or a new lock
    // starts it again, while a change of y alone leaves the counter as it was.
    void updatedCoordinatesMoveTheBody_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("restartsCooling");
        QTest::newRow("y alone") << u"y"_s << false;
        QTest::newRow("x") << u"x"_s << true;
        QTest::newRow("freezed") << u"freezed"_s << true;
    }
    void updatedCoordinatesMoveTheBody()
    {
        QFETCH(QString, key);
        QFETCH(bool, restartsCooling);
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // Stands for a cooling that is well under way; auto layout is off, so that no step of the
        // lab changes it.
        w.lab().dampingCounter = 40;
        if (key == u"y"_s)
            w.anna->setY(12);
        else if (key == u"x"_s)
            w.anna->setX(12);
        else
            w.anna->setFreezed(true);
        w.world.settle();
        QCOMPARE(w.lab().dampingCounter == 0, restartsCooling);
        // After a change in the model three places must agree: the stored coordinate, the physics
        // body and the simulated position. If one stayed behind, the next step of the lab or the
        // next write would bring the old place back.
        const b2Vec2 body = w.lab().bodyFor(*w.anna)->GetPosition();
        QCOMPARE(body.x, w.anna->x());
        QCOMPARE(body.y, w.anna->y());
        QCOMPARE(w.anna->position.x, double(w.anna->x()));
        QCOMPARE(w.anna->position.y, double(w.anna->y()));
    }

    void deletionsRestartTheCoolingAndLeaveTheLayout()
    {
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.lab().dampingCounter = 40;
        // Deleted in the model and not through the page's command, so this too tests how the page
        // follows changes made elsewhere.
        w.annaToBen->deleteFromContext();
        w.world.settle();
        QVERIFY(w.lab().relations().empty());
        QVERIFY(w.canvas().arrows.empty());
        QCOMPARE(w.lab().dampingCounter, 0.0f);
        // A deletion elsewhere restarts it as well.
        SociogramNode *elsewhere
            = newSociogramNode(w.context(), &w.controller().revision(), 0, 0, u"T"_s, nullptr, w.friends, 8, 1);
        // The insert is processed first. Only then is the counter set again, so that the reset
        // seen below can come from the deletion and not from the insert.
        w.world.settle();
        w.lab().dampingCounter = 40;
        elsewhere->deleteFromContext();
        w.world.settle();
        QCOMPARE(w.lab().dampingCounter, 0.0f);
        // The deleted node was never part of this layout, so its two nodes remain.
        QCOMPARE(w.lab().nodes().size(), size_t(2));
    }

    // The name belongs to the character and not to the node, so the node itself does not change
    // here. The page has to find the layers that show the renamed character.
    void aRenamedCharacterRefreshesItsNodeLayers()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.cast[0]->setName(u"ANNABEL"_s);
        w.world.settle();
        const NodeLayer *layer = w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        QVERIFY(layer);
        QCOMPARE(layer->text().value_or(QString()), u"ANNABEL"_s);
    }

    // --- Zoom

    void zoomMappings()
    {
        // The table carries a name for each row, because a failure within one loop would otherwise
        // not tell which mapping went wrong.
        struct Case { const char *name; qreal got; qreal expected; };
        // The slider is linear in two halves: 0 to 50 covers 6 to 30, and 50 to 100 covers 30 to
        // 60. So 25 gives 6 + 24 / 2 = 18, and a zoom of 45 lies at 50 + 25 = 75. A pinch counts
        // in percent: 10 at 30 gives 33. Results outside 6 to 60 are cut off, as with -50 at 10,
        // where 5 becomes 6. A stored value that is not a number falls back to 30.
        const Case cases[] = {
            {"slider 0", SociogramZoom::zoomForSlider(0), 6},
            {"slider 50", SociogramZoom::zoomForSlider(50), 30},
            {"slider 100", SociogramZoom::zoomForSlider(100), 60},
            {"slider 25", SociogramZoom::zoomForSlider(25), 18},
            {"slider past the end", SociogramZoom::zoomForSlider(140), 60},
            {"zoom 18 on the slider", SociogramZoom::sliderForZoom(18), 25},
            {"zoom 6 on the slider", SociogramZoom::sliderForZoom(6), 0},
            {"zoom 60 on the slider", SociogramZoom::sliderForZoom(60), 100},
            {"zoom 45 on the slider", SociogramZoom::sliderForZoom(45), 75},
            {"in from 30", SociogramZoom::zoomedIn(30), 33},
            {"in from 58", SociogramZoom::zoomedIn(58), 60},
            {"out from 33", SociogramZoom::zoomedOut(33), 30},
            {"out from 6", SociogramZoom::zoomedOut(6), 6},
            {"pinch 10 at 30", SociogramZoom::afterGesture(30, 10), 33},
            {"pinch 10 at 58", SociogramZoom::afterGesture(58, 10), 60},
            {"pinch -50 at 10", SociogramZoom::afterGesture(10, -50), 6},
            {"stored 45", *SociogramZoom::fromStored(45), 45},
            {"stored 3", *SociogramZoom::fromStored(3), 6},
            {"stored 1e9", *SociogramZoom::fromStored(1e9), 60},
            {"stored infinity", *SociogramZoom::fromStored(std::numeric_limits<double>::infinity()), 60},
            {"stored NaN", *SociogramZoom::fromStored(std::nan("")), 30},
        };
        for (const Case &each : cases) {
            // The mappings calculate with floating-point numbers, so a small tolerance replaces an
            // exact comparison.
            if (std::abs(each.got - each.expected) > 1e-4)
                QFAIL(qPrintable(u"%1: %2 instead of %3"_s.arg(QString::fromLatin1(each.name)).arg(each.got).arg(each.expected)));
        }
        // No stored zoom must stay distinguishable from a stored one, so an empty input gives an
        // empty result and not a default.
        QVERIFY(!SociogramZoom::fromStored(std::nullopt));
        // The two slider mappings are inverse over the whole range.
        for (double slider = 0; slider <= 100; slider += 2.5)
            QVERIFY(std::abs(SociogramZoom::sliderForZoom(SociogramZoom::zoomForSlider(slider)) - slider) < 1e-4);
    }

    void theSliderAndTheMenusZoomTheCanvasAndStoreTheZoom()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.page->zoomSlider()->setDoubleValue(100);
        // The handler is called directly after the value was set, so the test does not depend on a
        // mouse event at the slider.
        w.page->zoomSliderChanged();
        QCOMPARE(w.canvas().infiniteViewZoom(), 60.0);
        QCOMPARE(sociogramPageStoredZoom(*w.document).value_or(0), 60.0);
        // At the upper limit a further step in changes nothing.
        w.page->zoomIn();
        QCOMPARE(w.canvas().infiniteViewZoom(), 60.0);
        // Far more steps than are needed to get from 60 to the lower limit, so the test also
        // covers repeated steps out at the limit itself.
        for (int step = 0; step < 40; ++step)
            w.page->zoomOut();
        QCOMPARE(w.canvas().infiniteViewZoom(), 6.0);
        // The slider follows a zoom that came from the menu, since otherwise the next touch of it
        // would start from an old value.
        QCOMPARE(w.page->zoomSlider()->doubleValue(), 0.0);
        QCOMPARE(sociogramPageStoredZoom(*w.document).value_or(0), 6.0);
        // The canvas's pinch reaches the page through its adapter.
        w.canvas().controller->gestureDone(50);
        // The pinch is taken in percent of the present zoom: 6 * 1.5 = 9.
        QCOMPARE(w.canvas().infiniteViewZoom(), 9.0);
        // The node layers follow the zoom: the arrow's ends sit on the layers' new places.
        const NodeLayer &layer = *w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        // No timer fire was asked for after the pinch, so changing the zoom has to place the
        // layers itself. A node at x = -3 would lie at -27 plus the offset.
        QCOMPARE(layer.position().x(), std::trunc(w.anna->position.x * 9 + w.canvas().offset().x()));
    }

    void theZoomSurvivesLeavingThePageAndReopeningTheDocument()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // The value 45 is neither a limit nor the middle of the range, so finding it again cannot
        // be a default.
        w.page->assign(45);
        w.host->hide();
        w.world.settle();
        // Leaving the page puts the zoom into the pane's own values, under another key than the
        // one used in the document's metadata.
        QCOMPARE(w.pane->dynamicValues.value(u"socio-zoom"_s).toDouble(), 45.0);
        // Changes the canvas alone, behind the page's back. The 45 found after coming back must
        // therefore have been restored and cannot simply have stayed there.
        w.page->labView()->setInfiniteViewZoom(30);
        w.host->show();
        w.world.settle();
        QCOMPARE(w.canvas().infiniteViewZoom(), 45.0);
        QCOMPARE(w.page->zoomSlider()->doubleValue(), 75.0);

        // A new page of the same document starts from the stored zoom, clamped.
        w.document->packageManager().metadata()->set(ArchiveValue(500.0), u"sociogram-zoom"_s);
        // A second pane has values of its own, so the new page cannot pick up the 45 kept by the
        // first one.
        SociogramPageDescription pane(w.document->packageManager(), w.controller(), &w.context(), nullptr, true);
        {
            // Building the page is enough: the stored 500 is read and cut to 60 before the page is
            // ever shown.
            SociogramViewController fresh(w.controller(), w.document->packageManager(), pane.selectionObjects(), pane);
            QCOMPARE(pane.dynamicValues.value(u"socio-zoom"_s).toDouble(), 60.0);
        }
    }

    // --- Commands

    void addingACharacterTheSociogramHasAddsNothing()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // A character new to the sociogram comes first, so that the repeated call below meets a
        // node that the page made itself.
        w.page->addOneSelectedWithoutClosing(w.cast[2]);
        w.world.settle();
        SociogramNode *clara = w.nodeOf(*w.family, w.cast[2]);
        QVERIFY(clara);
        QCOMPARE(clara->borderColor(), qint64(8));
        QCOMPARE(clara->size(), qint64(1));
        QVERIFY(clara->label().isEmpty());
        QCOMPARE(SociogramPageWorld::nodesOf(*w.family).size(), size_t(3));
        // Selected for the inspector, as a node.
        QVERIFY(w.selection().isSelected(SelectedObject(static_cast<ManagedObject *>(clara))));
        // The inspector also gets a count-like state beside the selected object: 1 goes with a
        // selected node, while a selected relation further down gives 2.
        QCOMPARE(w.selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation),
                 (SelectedObjects{SelectedObject(qint64(1))}));

        // The character is now in the sociogram, so this call and the one with a null pointer must
        // both return without changing anything.
        w.page->addOneSelectedWithoutClosing(w.cast[2]);
        w.page->addOneSelectedWithoutClosing(nullptr);
        w.world.settle();
        QCOMPARE(SociogramPageWorld::nodesOf(*w.family).size(), size_t(3));
        // No empty step was left: one undo takes CLARA back.
        w.world.undo(*w.document);
        QCOMPARE(SociogramPageWorld::nodesOf(*w.family).size(), size_t(2));
        QVERIFY(!w.nodeOf(*w.family, w.cast[2]));
        QVERIFY(w.lab().nodes().size() == 2);
    }

    void addingAllCharactersOfASceneIsOneStepWithoutOverlaps()
    {
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.friends);
        // Ben is added by himself first. The scene contains him too, so adding all has to leave
        // him out and make three nodes instead of four.
        w.page->addOneSelectedWithoutClosing(w.cast[1]);
        w.world.settle();
        w.page->addAllSelected(w.scene, false);
        w.world.settle();
        const std::vector<SociogramNode *> nodes = SociogramPageWorld::nodesOf(*w.friends);
        QCOMPARE(nodes.size(), size_t(4));
        std::vector<Charakter *> shown;
        for (SociogramNode *node : nodes)
            shown.push_back(node->charakter());
        // Ben stays in front because he was there already; the other three follow in the order of
        // the scene.
        QCOMPARE(sociogramPageNames(shown), (QStringList{u"BEN"_s, u"ANNA"_s, u"CLARA"_s, u"DAVID"_s}));
        // Where they were placed, before any layout step: no two nodes overlap.
        std::vector<QRectF> places;
        // All frames are collected before any are compared. With auto layout off nothing pushes
        // the nodes apart, so the frames show what the search for a free place achieved.
        for (SociogramNode *node : nodes)
            places.push_back(w.canvas().LabCanvasLayers::nodeLayerFor(*node)->frame());
        // Each pair is looked at once: four nodes give six pairs.
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b)
                QVERIFY2(!places[a].intersects(places[b]), qPrintable(u"%1 and %2 overlap"_s.arg(a).arg(b)));
        // One undo takes the three back, the next one BEN.
        w.world.undo(*w.document);
        // Three nodes go with one undo, so adding all is a single step, and it has not merged with
        // the earlier one for Ben.
        QCOMPARE(SociogramPageWorld::nodesOf(*w.friends).size(), size_t(1));
        w.world.undo(*w.document);
        QCOMPARE(SociogramPageWorld::nodesOf(*w.friends).size(), size_t(0));
    }

    // unusedPlace takes the rectangles already in use and returns the same place twice: as a point
    // in the layout's units and as a rectangle on the canvas.
    void theFirstFreePlaceOfAnEmptyCanvasIsTheMiddleOfWhatIsVisible()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.friends);
        const auto [point, rect] = w.page->unusedPlace({});
        const qreal zoom = w.canvas().infiniteViewZoom();
        QCOMPARE(point, QPointF(w.canvas().viewportX, w.canvas().viewportY));
        // The size reserved for a node before its layer exists, in canvas units and not scaled by
        // the zoom.
        QCOMPARE(rect.size(), QSizeF(200, 35));
        // Ties the two results together by the usual conversion, point times zoom plus offset. If
        // they drifted apart, a node would land elsewhere than in the space that was tested as
        // free.
        QCOMPARE(rect.center(), QPointF(w.canvas().viewportX * zoom + w.canvas().offset().x(),
                                        w.canvas().viewportY * zoom + w.canvas().offset().y()));
        // A place taken makes the next one leave it free, whatever the random start.
        for (int seed = 0; seed < 5; ++seed) {
            // The taken rectangle lies exactly where the search would begin on an empty canvas.
            // The search starts at random, so one good result proves little and it is repeated;
            // the loop variable just counts the rounds.
            const auto next = w.page->unusedPlace({rect});
            QVERIFY(!next.second.intersects(rect));
        }
    }

    void addingATextMakesALabelledNode()
    {
        SociogramPageWorld w;
        w.open();
        // Called before a sociogram was selected: the command has nowhere to put a node and must
        // return without making one.
        w.page->addText();
        QVERIFY(SociogramPageWorld::nodesOf(*w.family).size() == 2);
        w.show(w.family);
        // This time through the button, which also covers the connection between the button and
        // the command.
        w.page->addTextButton()->click();
        w.world.settle();
        const std::vector<SociogramNode *> nodes = SociogramPageWorld::nodesOf(*w.family);
        QCOMPARE(nodes.size(), size_t(3));
        SociogramNode *text = nodes.back();
        // A text node is recognised by having no character; its own label carries what is shown.
        QVERIFY(!text->charakter());
        QCOMPARE(text->label(), loc(LocalizedString::NEW_SOCIOGRAM_TEXT));
        QVERIFY(w.canvas().LabCanvasLayers::nodeLayerFor(*text));
        QVERIFY(w.selection().isSelected(SelectedObject(static_cast<ManagedObject *>(text))));
    }

    void relationsAreMadeOncePerDirection()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        SociogramNode *anna = w.anna;
        SociogramNode *ben = w.ben;
        // A relation from a node to itself is refused, here on the way through the canvas's
        // adapter. The one relation counted afterwards is annaToBen from the fixture.
        w.canvas().controller->createRelation(*anna, *anna);
        w.world.settle();
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(1));
        // Anna to Ben exists already, and the same direction is not made a second time.
        w.page->createRelation(*anna, *ben);
        w.world.settle();
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(1));
        // Puts another step on the stack, so that the undo below can show that the relation did
        // not join it.
        w.page->addOneSelectedWithoutClosing(w.cast[2]);
        w.world.settle();
        // The opposite direction counts as a relation of its own, so this one is made.
        w.page->createRelation(*ben, *anna);
        w.world.settle();
        // A step of its own: undo takes the relation back, not the character added before it.
        w.world.undo(*w.document);
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(1));
        QVERIFY(w.nodeOf(*w.family, w.cast[2]));
        w.world.redo(*w.document);
        const std::vector<SociogramRelation *> relations = SociogramPageWorld::relationsOf(*w.family);
        QCOMPARE(relations.size(), size_t(2));
        // The order of the relations is not relied on: the new one is whichever of the two is not
        // the fixture's.
        SociogramRelation *back = relations[0] == w.annaToBen ? relations[1] : relations[0];
        QCOMPARE(back->sourceNode(), ben);
        QCOMPARE(back->targetNode(), anna);
        QVERIFY(back->name().isEmpty());
        QCOMPARE(back->k(), float(K));
        QCOMPARE(back->length(), 1.0f);
        QCOMPARE(back->mood(), qint64(0));
        QCOMPARE(w.selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation),
                 (SelectedObjects{SelectedObject(qint64(2))}));
        // Two relations between the same nodes still have an arrow each.
        QCOMPARE(w.canvas().arrows.size(), size_t(2));
    }

    // Writing and pinning have different limits. A place is written above a movement of 0.01,
    // while pinning begins somewhere between the rows 0.012 and 0.014, so 0.012 is written but
    // leaves the node free. The sign plays no part, as -2 shows.
    void aDraggedNodeIsPinnedWhenItMovedFarEnough_data()
    {
        QTest::addColumn<double>("dragged");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("written");
        QTest::newRow("dropped where it was") << 0.0 << false << false;
        QTest::newRow("0.005") << 0.005 << false << false;
        QTest::newRow("0.012: free, but written") << 0.012 << false << true;
        QTest::newRow("0.014") << 0.014 << true << true;
        QTest::newRow("-2") << -2.0 << true << true;
    }
    void aDraggedNodeIsPinnedWhenItMovedFarEnough()
    {
        QFETCH(double, dragged);
        QFETCH(bool, pinned);
        QFETCH(bool, written);
        SociogramPageAutoLayout layout(false);
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        // The drag moved the layer only; the backing scale 2 keeps fractions of a pixel.
        w.canvas().backingScaleOverride = 2;
        // The drag is imitated in canvas units: the layout's x times the zoom plus the offset. At
        // a zoom of 30 a movement of 0.014 is just 0.42 units, which would be lost if the layer
        // kept whole units only.
        const qreal zoom = w.canvas().infiniteViewZoom();
        NodeLayer &layer = *w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        const QPointF target((w.anna->position.x + dragged) * zoom + w.canvas().offset().x(),
                             w.anna->position.y * zoom + w.canvas().offset().y());
        layer.setPosition(target);
        // The conversion back, as the page has to do it when it reads the layer's place. Taking it
        // from target and not from the stored x keeps the rounding of the first conversion in the
        // expected value.
        const double expectedX = (target.x() - w.canvas().offset().x()) / zoom;
        // The page gets the nodes that were dragged and reads their new places from their layers.
        w.page->nodeDraggingStopped({w.anna});
        QCOMPARE(w.anna->freezed(), pinned);
        QVERIFY(std::abs(w.anna->position.x - expectedX) < 1e-9);
        // The body has to move along even for a node that stays free, or the next step of the lab
        // would draw the layer back to the old place. It keeps floats, hence the rounding.
        QCOMPARE(w.lab().bodyFor(*w.anna)->GetPosition().x, float(expectedX));
        // Written when it differs from the stored place by more than a hundredth.
        QCOMPARE(w.anna->x() != -3.0f, written);
        // In the other rows the stored x remains at -3, although the simulated position follows
        // the drag.
        if (written)
            QCOMPARE(w.anna->x(), float(expectedX));
    }

    void deletingTakesTheNodesTheirRelationsAndTheSelectedRelationsInOneStep()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        Revision *revision = &w.controller().revision();
        SociogramNode *clara = newSociogramNode(w.context(), revision, 8, 0, std::nullopt, w.cast[2], w.family, 8, 1);
        SociogramNode *david = newSociogramNode(w.context(), revision, 8, 8, std::nullopt, w.cast[3], w.family, 8, 1);
        SociogramRelation *claraToDavid
            = newSociogramRelation(w.context(), revision, w.family, clara, david, QString(), K, 1, 0);
        SociogramRelation *davidToBen
            = newSociogramRelation(w.context(), revision, w.family, david, w.ben, QString(), K, 1, 0);
        // The two new nodes and relations have to be in the layout before they can be selected and
        // deleted there.
        w.world.settle();
        w.undo().addNotch(NotchKind::click);
        // One node and one relation that does not touch it are selected, so both ways into a
        // deletion are covered: annaToBen goes because its node goes, claraToDavid because it is
        // selected itself. davidToBen is neither and has to stay.
        w.selectNodes({w.anna});
        w.selectRelations({claraToDavid});
        w.world.settle();
        w.canvas().controller->doDelete();
        w.world.settle();
        QVERIFY(w.anna->removedFromContext());
        QVERIFY(w.annaToBen->removedFromContext());
        QVERIFY(claraToDavid->removedFromContext());
        QVERIFY(!davidToBen->removedFromContext());
        std::vector<SociogramNode *> left = SociogramPageWorld::nodesOf(*w.family);
        std::vector<SociogramNode *> expected{w.ben, clara, david};
        // Both lists are sorted by pointer, because only the set of nodes that remain matters and
        // not their order.
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(left, expected);
        QCOMPARE(w.lab().nodes().size(), size_t(3));
        QCOMPARE(w.lab().relations(), (std::vector<SociogramRelation *>{davidToBen}));
        QCOMPARE(w.canvas().arrows.size(), size_t(1));

        // One step brings all three back.
        w.world.undo(*w.document);
        QCOMPARE(SociogramPageWorld::nodesOf(*w.family).size(), size_t(4));
        // The three are annaToBen, claraToDavid and davidToBen; the first was not selected and
        // still has to return with its node.
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(3));
        QCOMPARE(w.lab().relations().size(), size_t(3));
    }

    // A deleted character takes its nodes in every sociogram and the relations at them: no node of
    // nobody, labelled "-", stays behind. One undo brings the character, its nodes and relations back,
    // each node drawn for its character again.
    void aDeletedCharacterTakesItsNodesAndUndoBringsThemBack()
    {
        SociogramPageWorld w;
        Revision *revision = &w.controller().revision();
        // Anna also gets a node in friends, which is not on show. The page cannot be the one that
        // removes it, so the deletion itself must reach all sociograms.
        SociogramNode *annaAmongFriends
            = newSociogramNode(w.context(), revision, 0, 0, std::nullopt, w.cast[0], w.friends, 8, 1);
        SociogramNode *clara = newSociogramNode(w.context(), revision, 8, 0, std::nullopt, w.cast[2], w.family, 8, 1);
        // Points at Anna, while annaToBen starts from her. Relations must go in both directions.
        SociogramRelation *claraToAnna
            = newSociogramRelation(w.context(), revision, w.family, clara, w.anna, QString(), K, 1, 0);
        // Everything is in the model before the page opens, so the layout is built with these
        // parts from the start.
        w.world.settle();
        w.open();
        w.show(w.family);
        QCOMPARE(w.lab().nodes().size(), size_t(3));
        QCOMPARE(w.canvas().arrows.size(), size_t(2));
        w.undo().addNotch(NotchKind::click);
        w.controller().structuralEdit(QStringLiteral("Change"), [&w] { w.controller().storyBible().destroy(*w.cast[0], false); });
        w.world.settle();
        QVERIFY(w.cast[0]->removedFromContext());
        // The list names its element type because it mixes nodes and relations; from such a braced
        // list no common type could be deduced.
        for (const ManagedObject *gone : std::initializer_list<const ManagedObject *>{
                 w.anna, annaAmongFriends, w.annaToBen, claraToAnna})
            QVERIFY(gone->removedFromContext());
        QVERIFY(!clara->removedFromContext() && !w.ben->removedFromContext());
        // Clara and Ben remain without any relation, as both relations in this sociogram had Anna
        // at one end.
        QCOMPARE(w.lab().nodes().size(), size_t(2));
        QVERIFY(w.lab().relations().empty());
        QVERIFY(w.canvas().arrows.empty());
        for (SociogramNode *node : w.lab().nodes()) {
            const NodeLayer *layer = w.canvas().LabCanvasLayers::nodeLayerFor(*node);
            QVERIFY(layer && layer->text().value_or(QString()) != u"-"_s);
        }

        w.world.undo(*w.document);
        w.world.settle();
        QVERIFY(!w.cast[0]->removedFromContext());
        // The nodes must refer to the same character object again. A node that returned without it
        // would be drawn as a nameless one.
        QCOMPARE(w.anna->charakter(), w.cast[0]);
        QCOMPARE(annaAmongFriends->charakter(), w.cast[0]);
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(2));
        QCOMPARE(w.lab().nodes().size(), size_t(3));
        QCOMPARE(w.lab().relations().size(), size_t(2));
        QCOMPARE(w.canvas().arrows.size(), size_t(2));
        const NodeLayer *back = w.canvas().LabCanvasLayers::nodeLayerFor(*w.anna);
        // Ben's node was not touched by the deletion and serves as the pattern for how a
        // character's node is drawn.
        const NodeLayer *never = w.canvas().LabCanvasLayers::nodeLayerFor(*w.ben);
        QVERIFY(back && never);
        QCOMPARE(back->text().value_or(QString()), u"ANNA"_s);
        // Drawn as a character's node, as one that never went is.
        QCOMPARE(back->cornerRadius(), never->cornerRadius());
    }

    void savingThePicture()
    {
        SociogramPageWorld w;
        SociogramPageChooser chooser;
        QTemporaryDir folder;
        w.open();
        w.page->saveChooser = &chooser;
        w.show(w.family);

        // A new file.
        chooser.answer = folder.filePath(u"family.png"_s);
        // The call has finished with the file when it returns, so the result is checked without
        // letting the world settle.
        w.page->saveImage();
        QCOMPARE(chooser.suggested, u"Family.png"_s);
        // The constructor reads the file just written; a file that is not a readable picture gives
        // a null image.
        QImage saved(*chooser.answer);
        QVERIFY(!saved.isNull());
        // Only a lower bound: it rules out an empty or tiny picture without fixing the size of the
        // layout.
        QVERIFY(saved.width() >= 400);
        QVERIFY(sociogramPageAlerts(*w.host).isEmpty());

        // Over a file that exists: it is replaced once the dialog confirmed it.
        chooser.answer = folder.filePath(u"old.png"_s);
        {
            QFile old(*chooser.answer);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a picture");
        }
        w.page->saveImage();
        // Before the call this file held plain text and could not be read as a picture, so a valid
        // image proves that it was replaced.
        QVERIFY(!QImage(*chooser.answer).isNull());

        // Cancelled: nothing written, nothing said.
        chooser.answer.reset();
        w.page->saveImage();
        QVERIFY(sociogramPageAlerts(*w.host).isEmpty());

        // A place that cannot be written: the user is told.
        chooser.answer = folder.filePath(u"missing/folder/family.png"_s);
        // Neither of the two folders in this path was created, so the file cannot be opened for
        // writing.
        w.page->saveImage();
        QVERIFY(!QFile::exists(*chooser.answer));
        QList<QMessageBox *> alerts = sociogramPageAlerts(*w.host);
        QCOMPARE(alerts.size(), 1);
        // The message has to name the file, so that the user knows which picture was not saved.
        QVERIFY(alerts.front()->informativeText().contains(u"family.png"_s));
        // A closed box may still be a child of the host. Those that remain are deleted below so
        // that the last count starts from none.
        alerts.front()->close();
        w.world.settle();

        // An empty sociogram has no picture: the user is told, and nobody is asked where to save.
        for (QMessageBox *box : sociogramPageAlerts(*w.host))
            delete box;
        w.show(w.friends);
        // The count from the earlier saves is taken as the starting point, so the check does not
        // depend on how many there were.
        const int asked = chooser.asked;
        w.page->saveImage();
        QCOMPARE(chooser.asked, asked);
        QCOMPARE(sociogramPageAlerts(*w.host).size(), 1);
    }

    // --- The add lists

    void theAddOneListOffersTheCharactersNotShownYet()
    {
        SociogramPageWorld w;
        // Begins under a name of its own and is renamed further down, so that the sorting can be
        // tested both with different and with equal names.
        Charakter *lowerAnna = newCharakter(w.context(), &w.controller().revision());
        lowerAnna->setName(u"ANNE"_s);
        w.world.settle();
        lowerAnna->setCreatedAt(QDateTime::fromSecsSinceEpoch(10));
        w.cast[0]->setCreatedAt(QDateTime::fromSecsSinceEpoch(20));
        w.open();
        OrganizerSociogramAddOneCharacterListDelegate list(*w.page, w.page);
        // Without a sociogram nobody is offered.
        QVERIFY(!list.shouldBeShown(w.cast[2], QString()));
        w.show(w.family);
        struct Case { Charakter *charakter; QString search; bool shown; };
        // ANNA and BEN have nodes already and are not offered even with an empty search. The
        // search must be contained in the name whatever its case: "cla" finds CLARA, and "CLA"
        // does not find DAVID.
        const Case cases[] = {
            {w.cast[0], QString(), false}, {w.cast[1], QString(), false}, {w.cast[2], QString(), true},
            {w.cast[3], QString(), true},  {w.cast[3], u"CLA"_s, false},  {w.cast[2], u"cla"_s, true},
            {lowerAnna, QString(), true},
        };
        for (const Case &each : cases)
            QVERIFY2(list.shouldBeShown(each.charakter, each.search) == each.shown,
                     qPrintable(each.charakter->name() + u" / "_s + each.search));
        // By upper-cased name; the older of two equal names first. The document gives a name taken in
        // another case a number when the change is processed: the order is asked before that.
        QVERIFY(list.isSmaller(w.cast[0], lowerAnna));
        lowerAnna->setName(u"anna"_s);
        // "anna" and ANNA are equal in capitals, so the creation date decides: second 10 comes
        // before second 20. The next line checks the reverse, as a sort needs an order that holds
        // in one direction only.
        QVERIFY(list.isSmaller(lowerAnna, w.cast[0]));
        QVERIFY(!list.isSmaller(w.cast[0], lowerAnna));
        // Put back before the change is processed, so that the document does not number the name.
        lowerAnna->setName(u"ANNE"_s);
        QVERIFY(list.isSmaller(w.cast[0], w.cast[1]));
        QVERIFY(!list.isSmaller(w.cast[3], w.cast[2]));
        QCOMPARE(list.labelValue(w.cast[2]), w.cast[2]->fullname());
        QVERIFY(list.acceptsClick());
        QVERIFY(list.plus());
    }

    void theAddAllListOffersScenesWithMissingCharacters()
    {
        SociogramPageWorld w;
        // A scene without characters has nobody to add and is not offered.
        Scene *empty = w.appendScene(u"EXT. FIELD - DAY"_s);
        // Has no heading but a character, DAVID, who is not in the family sociogram. The empty
        // heading must not keep the scene out of the list.
        Scene *headless = w.appendScene(QString());
        headless->addToNonSpeaking(w.cast[3]);
        // Its two characters are both in the family sociogram already, so there is nothing left to
        // add from it.
        Scene *covered = w.appendScene(u"INT. HALL - DAY"_s);
        covered->addToNonSpeaking(w.cast[0]);
        covered->addToNonSpeaking(w.cast[1]);
        w.world.settle();
        w.open();
        OrganizerSociogramAddAllDelegate list(*w.page, w.page);
        // With no sociogram selected no scene is offered, although this one has characters.
        QVERIFY(!list.shouldBeShown(w.scene, QString()));
        w.show(w.family);
        QVERIFY(list.shouldBeShown(w.scene, QString()));
        QVERIFY(list.shouldBeShown(w.scene, u"kitchen"_s));
        QVERIFY(!list.shouldBeShown(w.scene, u"garage"_s));
        QVERIFY(!list.shouldBeShown(empty, QString()));
        QVERIFY(!list.shouldBeShown(covered, QString()));
        QVERIFY(list.shouldBeShown(headless, QString()));
        // Scenes are sorted by their place in the document and not by heading, so the kitchen
        // scene comes before the field appended after it.
        QVERIFY(list.isSmaller(w.scene, empty));
        QVERIFY(!list.isSmaller(covered, headless));
        QCOMPARE(list.labelValue(w.scene), w.scene->titleWithoutIntExt().value_or(QString()));
        QVERIFY(list.labelValue(w.scene).contains(u"KITCHEN"_s));
        QCOMPARE(list.labelValue(headless), loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE));
        // Names all characters of the scene, including ANNA and BEN, who are in the sociogram
        // already.
        QCOMPARE(list.secondaryLabelValue(w.scene).value_or(QString()), u"ANNA, BEN, CLARA, DAVID"_s);
        QCOMPARE(list.rowHeight(), 36.0);
    }

    void aBookNamesItsHeadlessSectionsAndItsButton()
    {
        // The argument chooses the kind of document. The tests of the page that pass nothing use
        // the default kind, where the same texts speak of scenes.
        SociogramPageWorld w(u"Novel"_s);
        w.open();
        OrganizerSociogramAddAllDelegate list(*w.page, w.page);
        Scene *headless = w.appendScene(QString());
        QCOMPARE(list.labelValue(headless), loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION));
        QCOMPARE(w.page->addAllCharakter()->text(), loc(LocalizedString::ORGANIZE_SOCIOGRAM_ALL_CHARACTERS_IN_SECTION));
        w.show(w.friends);
        // The placeholder is used without a check of its own, which relies on an empty sociogram
        // showing one.
        QVERIFY(sociogramPagePlaceholder(*w.page)->textField()->text().contains(
            loc(LocalizedString::ORGANIZE_SOCIOGRAM_NO_CHARACTERS_TEXT_SECTION)));
    }

    void thePlusKeepsThePopoverOpenAndAClickClosesIt()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.page->addPersonButton()->click();
        w.world.settle();
        // A QPointer becomes null when the popover is destroyed, so the checks after closing do
        // not touch a dead object.
        QPointer<Popover> popover = w.page->addOnePopover();
        QVERIFY(popover && popover->isVisible());
        ListView<Charakter> *list = w.page->addOneCharacterVC()->listView;
        QVERIFY(list);
        QCOMPARE(sociogramPageNames(list->rows()), (QStringList{u"CLARA"_s, u"DAVID"_s}));
        // The delegate is called directly, which tests what the plus does without having to hit it
        // with the mouse.
        list->delegate().plusClicked(w.cast[2]);
        w.world.settle();
        QVERIFY(popover && popover->isVisible());
        QVERIFY(w.nodeOf(*w.family, w.cast[2]));
        // Setting the predicate again and reloading makes the list ask anew who may be shown.
        // CLARA has a node now and drops out.
        list->setPredicate(list->predicate());
        list->reload();
        QCOMPARE(sociogramPageNames(list->rows()), (QStringList{u"DAVID"_s}));
        list->delegate().clicked(w.cast[3]);
        w.world.settle();
        // Closing may hide the popover or destroy it at once; both count as closed.
        QVERIFY(!popover || !popover->isVisible());
        QVERIFY(w.nodeOf(*w.family, w.cast[3]));

        // The scene list: the plus adds what is missing and stays, a click closes.
        w.show(w.friends);
        w.page->addAllCharakter()->click();
        w.world.settle();
        QPointer<Popover> scenes = w.page->addAllPopover();
        QVERIFY(scenes && scenes->isVisible());
        ListView<Scene> *sceneList = w.page->addAllVC()->listView;
        // The other sociogram is empty, so the one scene with characters is offered whole.
        QCOMPARE(sceneList->rows(), (std::vector<Scene *>{w.scene}));
        sceneList->delegate().clicked(w.scene);
        w.world.settle();
        QVERIFY(!scenes || !scenes->isVisible());
        QCOMPARE(SociogramPageWorld::nodesOf(*w.friends).size(), size_t(4));
    }

    // Looks at the lists when they run empty: the text set for the list of characters, and the
    // list of scenes once each character of the scene has a node.
    void everythingIsOfferedToNoSociogramIsNothing()
    {
        SociogramPageWorld w;
        w.open();
        w.show(w.family);
        w.page->addPersonButton()->click();
        w.world.settle();
        QCOMPARE(w.page->addOneCharacterVC()->listView->delegate().emptyMessageTitle,
                 loc(LocalizedString::SOCIOGRAM_NO_CHARACTERS_TO_ADD));
        // Closed first, so that the second popover opens without the first one still on the page.
        w.page->addOnePopover()->close();
        w.page->addAllSelected(w.scene, false);
        w.world.settle();
        w.page->addAllCharakter()->click();
        w.world.settle();
        // Adding all from the only scene has left nobody in it to add, so the scene itself is no
        // longer offered.
        QVERIFY(w.page->addAllVC()->listView->rows().empty());
    }

    // --- An older revision

    void anOlderRevisionIsShownAndNeverWritten()
    {
        SociogramPageWorld w;
        w.open();
        // The reference is taken before a newer revision exists. Going back to it below makes it
        // an older one, which the page may show but not change.
        Revision &old = w.controller().revision();
        QVERIFY(w.controller().revisions().newRevision().ok());
        w.world.settle();
        w.controller().set(old);
        w.world.settle();
        // Guards the set-up: if this were still the last revision, all checks below would be
        // testing the wrong case.
        QVERIFY(!w.controller().revisions().isLastRevision());
        w.show(w.family);
        QCOMPARE(w.lab().nodes().size(), size_t(2));
        for (QPushButton *button : {w.page->addPersonButton(), w.page->addAllCharakter(), w.page->addTextButton()})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        const float counter = w.lab().dampingCounter;
        // A movement far above the limit for writing, so that a place that stays the same is due
        // to the revision and not to the size of the movement.
        w.anna->position = Vector(20, 20);
        w.fires(30);
        QCOMPARE(w.lab().dampingCounter, counter);
        // The commands are called directly, since the disabled buttons would not lead to them.
        // Each has to check the revision for itself.
        w.page->persistNodePositions(true);
        w.page->addOneSelectedWithoutClosing(w.cast[2]);
        w.page->addText();
        w.page->createRelation(*w.ben, *w.anna);
        w.host->hide();
        w.world.settle();
        // The stored x from the fixture is still there, after the explicit call above and after
        // leaving the page, which would normally write and pin.
        QCOMPARE(w.anna->x(), -3.0f);
        QVERIFY(!w.anna->freezed());
        QVERIFY(!w.ben->freezed());
        QCOMPARE(SociogramPageWorld::nodesOf(*w.family).size(), size_t(2));
        QCOMPARE(SociogramPageWorld::relationsOf(*w.family).size(), size_t(1));
    }

    // --- Screens

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        // Made before the world, so that the page's widgets are created in the appearance that is
        // to be pictured.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        const QString suffix = dark ? u"Dark"_s : QString();
        SociogramPageWorld w;
        Random::seed();
        w.open();
        // The checks fail when no picture was saved. They do not compare it with an earlier one,
        // so changes in the look have to be found by eye.
        QVERIFY(!saveScreen(*w.host, u"SociogramPageNoSociogram"_s + suffix).isEmpty());
        w.show(w.friends);
        QVERIFY(!saveScreen(*w.host, u"SociogramPageNoCharacters"_s + suffix).isEmpty());
        w.show(w.family);
        // Adds CLARA and DAVID to the two nodes that are there already; their nodes are then
        // looked up to be joined by relations.
        w.page->addAllSelected(w.scene, false);
        w.world.settle();
        // With the next two calls and the fixture's relation the picture gets four arrows, among
        // them a pair in opposite directions between the same nodes.
        w.page->createRelation(*w.nodeOf(*w.family, w.cast[2]), *w.anna);
        w.page->createRelation(*w.anna, *w.nodeOf(*w.family, w.cast[2]));
        w.page->createRelation(*w.nodeOf(*w.family, w.cast[3]), *w.ben);
        w.world.settle();
        // Lets the layout spread the nodes out before the picture is taken.
        w.fires(400);
        QVERIFY(!saveScreen(*w.host, u"SociogramPage"_s + suffix).isEmpty());
        w.show(w.friends);
        w.page->addPersonButton()->click();
        w.world.settle();
        QVERIFY(w.page->addOnePopover());
        // A popover is pictured by itself and not as part of the host.
        QVERIFY(!saveScreen(*w.page->addOnePopover(), u"SociogramPageAddOne"_s + suffix).isEmpty());
        w.page->addOnePopover()->close();
        w.page->addAllCharakter()->click();
        w.world.settle();
        QVERIFY(w.page->addAllPopover());
        QVERIFY(!saveScreen(*w.page->addAllPopover(), u"SociogramPageAddAll"_s + suffix).isEmpty());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output for it has to be included here,
// after the class is complete.
STORVANE_QTEST(SociogramPageTest)
#include "SociogramPageTest.moc"
