/*
 * Qt tests that drive the props inspector through a whole writer world and compare what the pane
 * shows with what the model holds. A test makes its props straight in the model, settles the
 * world, shows the pane on its tab and then acts through the selection, the caret, the list
 * delegate or a control. List rows, the selected prop and the field states are read from the pane;
 * names, media order and removal are read from the model. Props belong to a revision, so what is
 * listed and editable depends on the current one.
 */
#include "PlanningPaneTestSupport.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/ListView.h"
#include "Panes/Write/Inspector/PlanningPaneParts.h"
#include "Panes/Write/Inspector/WritePropsListDelegate.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"

#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"

#include <QBuffer>
#include <QMimeData>

using namespace InspectorTestSupport;
using namespace PlanningPaneTestSupport;

namespace {

// The caret tests index the first two scenes of the script, so it must stay long enough to hold at
// least two.
WriteWorld::Options propsScript()
{
    WriteWorld::Options options;
    options.pages = 6;
    return options;
}

// The creation time is set by hand, so a test can give props a creation order that differs from
// the expected list order and rule out a list that sorts by age.
Props &prop(WriteWorld &world, const QString &name, int second)
{
    Props *made = newProps(*world.controller->revision().context(), &world.controller->revision(), name);
    made->setCreatedAt(createdAt(second));
    return *made;
}

// Our props among the listed ones, in list order, "-" for the unnamed.
QStringList propOrder(WritePropsViewController &pane, const std::vector<Props *> &ours)
{
    // Reloads first, so the rows reflect the model as it is now. A test that wants to prove the
    // pane reloaded by itself must read the rows directly instead.
    pane.listView()->reload();
    QStringList listed;
    for (Props *row : pane.listView()->rows()) {
        if (std::find(ours.begin(), ours.end(), row) != ours.end())
            listed << (row->name().isEmpty() ? QStringLiteral("-") : row->name());
    }
    return listed;
}

// A null prop clears the selection, as the pane then gets no object for the props kind. Settling
// afterwards lets the pane follow before the caller looks at it.
void selectProps(WriteWorld &world, Props *props)
{
    selectionOf(world).select(SelectionObjectsCategory::select, SelectionObjectsKind::props,
                              props ? std::optional<SelectedObject>(static_cast<ManagedObject *>(props)) : std::nullopt,
                              true);
    world.settle();
}

} // namespace

// Each slot builds its own world, so no props, selection or revision carry over from one test to
// the next.
class WritePropsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appearingWithoutASelectionSelectsTheFirstProp()
    {
        WriteWorld world(propsScript());
        prop(world, QStringLiteral("Anchor"), 1);
        prop(world, QStringLiteral("Zither"), 2);
        world.settle();
        // The selection is emptied before the pane appears, so the prop found selected afterwards
        // was chosen by the pane itself.
        selectProps(world, nullptr);
        auto &pane = show<WritePropsViewController>(world, propsTab);
        world.settle();
        // Guards the front() below, which is undefined on an empty list.
        QVERIFY(!pane.listView()->filteredData.empty());
        QCOMPARE(pane.selectedProps(), pane.listView()->rows().front());
        QCOMPARE(pane.propsName()->stringValue(), pane.selectedProps()->name());
        QVERIFY(!pane.propsName()->isHidden());
        // With a prop selected the pane keeps it.
        Props *last = pane.listView()->rows().back();
        // The last row is used because it differs from the first: a pane that picked the first
        // prop on each showing would fail here.
        selectProps(world, last);
        auto &again = show<WritePropsViewController>(world, propsTab);
        world.settle();
        QCOMPARE(again.selectedProps(), last);
    }

    // Names compare by character code: the empty name comes first, then "Alpha" before "alpha"
    // because capitals have lower codes, then "beta" and "zeta". Linking "zeta" to the caret's
    // scene lifts it from last to first and leaves the order of the other four alone.
    void linkedPropsLeadThenNamesAsStored()
    {
        WriteWorld world(propsScript());
        Props &beta = prop(world, QStringLiteral("beta"), 1);
        Props &upper = prop(world, QStringLiteral("Alpha"), 2);
        Props &lower = prop(world, QStringLiteral("alpha"), 3);
        Props &unnamed = prop(world, QString(), 4);
        // Cleared once more through the setter, so the prop is unnamed whatever newProps makes of
        // an empty name.
        unnamed.setName(QString());
        Props &linked = prop(world, QStringLiteral("zeta"), 5);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        const std::vector<Props *> ours{&beta, &upper, &lower, &unnamed, &linked};
        QCOMPARE(propOrder(pane, ours), QStringList({"-", "Alpha", "alpha", "beta", "zeta"}));
        // addToItem is given the prop but no scene, so the caret has to be in the scene before the
        // call.
        moveCaret(world, paragraphIn(*world.controller->storyBible().allScenes().at(0)));
        world.controller->storyBible().addToItem(linked);
        world.settle();
        QCOMPARE(propOrder(pane, ours), QStringList({"zeta", "-", "Alpha", "alpha", "beta"}));
        QVERIFY(pane.propsDelegate()->secondaryIcon(&linked));
        QCOMPARE(pane.propsDelegate()->secondaryIcon(&beta), std::nullopt);
        QCOMPARE(pane.propsDelegate()->labelValue(&lower), QStringLiteral("alpha"));
        // The delegate hands out the empty name as it is; the "-" in the order checks comes from
        // propOrder.
        QCOMPARE(pane.propsDelegate()->labelValue(&unnamed), QString());
    }

    // "Rope" is linked to the second scene only. With the caret in the first scene the names
    // decide, giving Lamp, Rope; back in the second scene Rope leads, while the selection stays on
    // Lamp although its row has moved.
    void movingTheCaretReloadsButKeepsTheSelectedProp()
    {
        WriteWorld world(propsScript());
        Props &kept = prop(world, QStringLiteral("Lamp"), 1);
        Props &linked = prop(world, QStringLiteral("Rope"), 2);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        selectProps(world, &kept);
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        moveCaret(world, paragraphIn(*scenes[1]));
        world.controller->storyBible().addToItem(linked);
        moveCaret(world, paragraphIn(*scenes[0]));
        QCOMPARE(propOrder(pane, {&kept, &linked}), QStringList({"Lamp", "Rope"}));
        moveCaret(world, paragraphIn(*scenes[1]));
        // Read without propOrder, which would reload the list. The last explicit reload put Lamp
        // before Rope, so Rope in front shows that the caret move itself caused a reload.
        QCOMPARE(pane.listView()->rows().front(), &linked);
        QCOMPARE(pane.selectedProps(), &kept);
    }

    void createAndDeleteOnlyInTheNewestRevision_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("newest revision") << false;
        QTest::newRow("older revision") << true;
    }
    void createAndDeleteOnlyInTheNewestRevision()
    {
        QFETCH(bool, older);
        WriteWorld::Options options = propsScript();
        options.furtherRevisions = 1;
        WriteWorld world(options);
        // Walks to the newest revision, the one without a successor. A refused step fails QVERIFY,
        // which leaves the test instead of looping for ever.
        while (world.controller->revision().next())
            QVERIFY(world.controller->revisions().nextRevision().ok());
        if (older)
            QVERIFY(world.controller->revisions().previousRevision().ok());
        // Made directly in the model, so the older revision also has a prop to try deleting; only
        // the delegate's create and destroy are expected to refuse there.
        Props &doomed = prop(world, QStringLiteral("Vase"), 1);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        const std::size_t before = Props::find(world.controller->revision()).size();
        Props *made = pane.propsDelegate()->create();
        world.settle();
        // A refused create returns null and leaves the count alone. In the newest revision a count
        // of n becomes n + 1.
        QCOMPARE(made != nullptr, !older);
        QCOMPARE(Props::find(world.controller->revision()).size(), before + (older ? 0 : 1));
        pane.propsDelegate()->destroy(*pane.listView(), &doomed);
        world.settle();
        QCOMPARE(doomed.removedFromContext(), !older);
        // Deleting asks nothing; a refused edit in an older revision is told as such, by the editor.
        for (QMessageBox *box : shownAlerts(*world.window))
            QCOMPARE(box->text(), loc(LocalizedString::WRITE_LOCKED_REVISION_TITLE));
        // Without this check the loop above would also pass for an older revision that showed no
        // alert at all.
        QCOMPARE(shownAlerts(*world.window).isEmpty(), !older);
        // The prop that exists at this point differs by case: in the older revision create gave
        // null but the doomed prop survived, in the newest one the doomed prop is gone and the new
        // one is there.
        selectProps(world, older ? &doomed : made);
        QCOMPARE(pane.propsName()->isReadOnly(), older);
        QCOMPARE(pane.propsDescription()->isReadOnly(), older);
    }

    // Two spaces must reach the model unchanged, neither trimmed nor replaced by the former name.
    // The field has no save action of its own, so controlToObjectState is what carries the value
    // into the prop.
    void theNameIsWrittenAsTyped()
    {
        WriteWorld world(propsScript());
        Props &vase = prop(world, QStringLiteral("Vase"), 1);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        selectProps(world, &vase);
        QVERIFY(pane.propsName()->saveAction.empty());
        pane.propsName()->setStringValue(QStringLiteral("  "));
        pane.propsName()->controlToObjectState();
        world.settle();
        QCOMPARE(vase.name(), QStringLiteral("  "));
    }

    void aDroppedPictureBecomesTheFirstOne()
    {
        WriteWorld world(propsScript());
        Props &vase = prop(world, QStringLiteral("Vase"), 1);
        // The existing picture starts at order 0, the place the dropped one is to take, so the
        // drop has to push it to 1.
        PropsMedia *old = newPropsMedia(*world.controller->revision().context(), &world.controller->revision(),
                                        QStringLiteral("old.png"), &vase, 0);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        selectProps(world, &vase);
        QMimeData data;
        // The drop carries the PNG bytes themselves under their MIME type, not a file path.
        data.setData(QStringLiteral("image/png"), pngOf(Qt::green));
        pane.propsImage()->performDragOperation(data);
        world.settle();
        const std::vector<PropsMedia *> media = vase.mediaAsArray();
        QCOMPARE(media.size(), std::size_t(2));
        QVERIFY(media[0] != old);
        QCOMPARE(media[0]->order(), qint64(0));
        QCOMPARE(media[1], old);
        QCOMPARE(media[1]->order(), qint64(1));
        // Without a selected prop nothing is added.
        selectProps(world, nullptr);
        // Called directly, since the question is whether the pane adds a picture with no prop to
        // attach it to; the count stays at 2. Clearing the selection while the pane is already
        // showing does not make it pick the first prop again, hence the hidden name field.
        pane.addImage(QStringLiteral("ignored.png"));
        world.settle();
        QCOMPARE(vase.mediaAsArray().size(), std::size_t(2));
        QVERIFY(pane.propsName()->isHidden());
    }

    // The pane is shown on the newest revision, which holds "Anvil", and the script then steps
    // back one. The rows must belong to the revision now current, and the selection must be its
    // first row, or null if it has none.
    void aRevisionChangeSelectsTheFirstPropOfTheRevision()
    {
        WriteWorld::Options options = propsScript();
        options.furtherRevisions = 1;
        WriteWorld world(options);
        while (world.controller->revision().next())
            QVERIFY(world.controller->revisions().nextRevision().ok());
        prop(world, QStringLiteral("Anvil"), 1);
        world.settle();
        auto &pane = show<WritePropsViewController>(world, propsTab);
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        Props *selected = pane.selectedProps();
        const std::vector<Props *> rows = pane.listView()->rows();
        QCOMPARE(selected, rows.empty() ? nullptr : rows.front());
        for (Props *row : rows)
            QCOMPARE(row->revision(), &world.controller->revision());
    }

    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Declared before the world, so the appearance is in force while the views are built
            // and is destroyed after them.
            ApplicationAppearance look(appearance);
            WriteWorld world(propsScript());
            Props &lamp = prop(world, QStringLiteral("Brass lamp"), 1);
            lamp.setDetails(QStringLiteral("Dented; lit in every night scene."));
            prop(world, QStringLiteral("Ferry ticket"), 2);
            prop(world, QStringLiteral("Rope"), 3);
            world.settle();
            show<WritePropsViewController>(world, propsTab);
            selectProps(world, &lamp);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            // An empty result counts as a failed save; the picture itself is not compared with
            // anything here.
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-props-") + suffix).isEmpty());
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included below,
// after the full class definition.
STORVANE_QTEST(WritePropsTest)

#include "WritePropsTest.moc"
