/*
 * Checks the descriptions that stand for a pane in a window: what they report about themselves,
 * what a clone takes over for a second window, and how their selection follows the object store.
 * Most of it runs on a PaneWorld, which supplies the package, the object context and two editor
 * controllers, one for the main window and one for the second. clone() is the centre: it may run
 * the original's sources, copies the values or not depending on the class, and gives the clone its
 * own selection. The last tests cover the defaults of Pane and the text of StoredRevision.
 */
#include "../../Kit/Panes/PaneTestSupport.h"

#include "Kit/Panes/PaneDescriptions.h"
#include "Panes/Write/WriterDescription.h"
#include "Kit/Panes/StoredRevision.h"

#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"

#include "ObjectStore/ObjectContext.h"

#include "support/FatalErrors.h"
#include "support/QtTestRegistry.h"

#include <QPointF>
#include <QTest>

namespace {

// The data tables carry this as an int column and cast it back, so the type needs no metatype
// declaration for QFETCH.
enum class DescriptionClass { writer, organizer, analyze, creativeCorner };

// Builds the chosen class behind the base pointer, as a main description (the final true) on the
// world's main controller. Window and document are passed as plain pointers that the caller must
// keep alive for as long as the test needs them; document may be null.
std::unique_ptr<PaneDescription> makeDescription(DescriptionClass kind, PaneWorld &world, QWidget *window,
                                                 QObject *document)
{
    PackageManager &package = world.package();
    EditorController &controller = world.mainController();
    ObjectContext *context = world.context();
    switch (kind) {
    case DescriptionClass::writer:
        return std::make_unique<WriterDescription>(package, controller, context, window, document, true);
    case DescriptionClass::organizer:
        return std::make_unique<OrganizerDescription>(package, controller, context, window, document, true);
    case DescriptionClass::analyze:
        return std::make_unique<AnalyzeDescription>(package, controller, context, window, document, true);
    case DescriptionClass::creativeCorner:
        return std::make_unique<CreativeCornerDescription>(package, controller, context, window, document, true);
    }
    // Reached only with a value outside the enumeration, as each enumerator returns in the switch.
    return nullptr;
}

// A pane whose group choice is recorded.
class GroupPane final : public Pane
{
public:
    // m_root is just the address of the view that adoptRootView returns; this class never deletes
    // it.
    GroupPane() : m_root(&adoptRootView(new QWidget)) {}
    QWidget &rootView() override { return *m_root; }
    TabGroups tabGroups() const override { return {}; }
    // Appends instead of overwriting, so a test sees how often a group was selected as well as
    // which one.
    void select(int group) override { selected << group; }
    QList<int> selected;

private:
    QWidget *m_root;
};

} // namespace

class PaneDescriptionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void descriptionsNameTheirPaneClassAndTitle_data()
    {
        // PaneRegistry creates panes by these same class names, so a change of spelling here has
        // to go together with the registration.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::newRow("Write") << int(DescriptionClass::writer) << "Storvane.Writer" << "Write";
        QTest::newRow("Organize") << int(DescriptionClass::organizer) << "Storvane.OrganizerPane" << "Organize";
        QTest::newRow("Analyze") << int(DescriptionClass::analyze) << "Storvane.AnalyzePane" << "Analyze";
        QTest::newRow("Creative Corner") << int(DescriptionClass::creativeCorner) << "Storvane.CreativeCornerPane"
                                         << "Creative Corner";
    }
    void descriptionsNameTheirPaneClassAndTitle()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        QFETCH(QString, title);
        PaneWorld world;
        QWidget window;
        const auto description = makeDescription(DescriptionClass(kind), world, &window, nullptr);
        QCOMPARE(description->paneClassName(), className);
        QCOMPARE(description->title(), title);
        QVERIFY(description->main());
        QCOMPARE(description->window(), &window);
        QCOMPARE(description->context(), world.context());
        QCOMPARE(&description->editorController(), &world.mainController());
        QCOMPARE(&description->packageManager(), &world.package());
        // A new description has neither values nor sources; both are filled from outside later.
        QVERIFY(description->dynamicValues.isEmpty());
        QVERIFY(description->sources.empty());
        description->update(); // the initial hook does nothing
        QVERIFY(description->dynamicValues.isEmpty());
    }

    // Which rules each class follows on a clone: the sources run on the original first, the values are
    // copied, the clone is for the new window and controller, not main, with its own selection copy.
    void cloneFollowsTheClassRules_data()
    {
        // Running the sources and copying the values are separate rules: Analyze copies the values
        // as they stand without running the sources first, and Creative Corner does neither.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("runsSources");
        QTest::addColumn<bool>("copiesValues");
        QTest::newRow("Write") << int(DescriptionClass::writer) << true << true;
        QTest::newRow("Organize") << int(DescriptionClass::organizer) << true << true;
        QTest::newRow("Analyze") << int(DescriptionClass::analyze) << false << true;
        QTest::newRow("Creative Corner") << int(DescriptionClass::creativeCorner) << false << false;
    }
    void cloneFollowsTheClassRules()
    {
        QFETCH(int, kind);
        QFETCH(bool, runsSources);
        QFETCH(bool, copiesValues);
        PaneWorld world;
        QWidget mainWindow;
        QWidget secondWindow;
        QObject document;
        const auto original = makeDescription(DescriptionClass(kind), world, &mainWindow, &document);
        // A value that is there before any source runs, so that copying can be told apart from
        // what the sources add.
        original->dynamicValues.insert(QStringLiteral("kept"), 7);
        // Only the addresses of these two serve, as the keys of the sources; their numbers are
        // never read.
        int ownerA = 0;
        int ownerB = 0;
        QStringList writers;
        // A source writes into the description it is handed. During a clone that is the original,
        // not the clone, as the second source checks.
        original->sources[&ownerA] = [&](PaneDescription &into) {
            writers << QStringLiteral("A");
            into.dynamicValues.insert(QStringLiteral("fromA"), QStringLiteral("a"));
        };
        original->sources[&ownerB] = [&](PaneDescription &into) {
            writers << QStringLiteral("B");
            QCOMPARE(&into, original.get());
        };
        const ManagedObject *picked = &world.mainController().revision();
        // Activated before the clone is made, because the copy is later expected to be active as
        // well.
        original->selectionObjects().activate();
        original->selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard,
                                            SelectedObjects{&world.mainController().revision()}, true);

        const auto clone = original->clone(secondWindow, world.secondController());

        QCOMPARE(clone->paneClassName(), original->paneClassName());
        QCOMPARE(clone->title(), original->title());
        QVERIFY(!clone->main());
        QCOMPARE(clone->window(), &secondWindow);
        QCOMPARE(&clone->editorController(), &world.secondController());
        QCOMPARE(&clone->packageManager(), &world.package());
        QCOMPARE(clone->context(), world.context());
        QCOMPARE(clone->document(), &document);
        // The order in which the sources run is not part of the rule, so the names are sorted
        // before they are compared.
        writers.sort();
        const QStringList expectedWriters =
            runsSources ? QStringList{QStringLiteral("A"), QStringLiteral("B")} : QStringList{};
        QCOMPARE(writers, expectedWriters);
        // What a source wrote stays in the original after cloning; the clone receives it by the
        // copy of the values.
        QCOMPARE(original->dynamicValues.contains(QStringLiteral("fromA")), runsSources);
        // For Write and Organize both sides hold "kept" and "fromA", as the sources ran before the
        // copy. For Analyze both hold "kept" alone, and for Creative Corner the clone is empty
        // although the original has "kept".
        QVariantHash expected;
        if (copiesValues)
            expected = original->dynamicValues;
        QCOMPARE(clone->dynamicValues, expected);
        // The sources are not carried over, even by the classes that run them.
        QVERIFY(clone->sources.empty());

        // The clone's selection is a copy: same objects, a separate list from then on.
        SelectionObjects &copied = clone->selectionObjects();
        QVERIFY(&copied != &original->selectionObjects());
        QVERIFY(copied.active());
        QCOMPARE(copied.selected(SelectionObjectsKind::ideaCard).size(), std::size_t(1));
        // The list is copied, the object is not: the clone points at the very same revision.
        QVERIFY(std::get<ManagedObject *>(copied.selected(SelectionObjectsKind::ideaCard).front()) == picked);
        // Clearing the copy leaves the original's list at one entry, which a shared list would
        // not.
        copied.unselect({SelectionObjectsKind::ideaCard});
        QVERIFY(copied.selected(SelectionObjectsKind::ideaCard).empty());
        QCOMPARE(original->selectionObjects().selected(SelectionObjectsKind::ideaCard).size(), std::size_t(1));
        // A clone's values are its own.
        clone->dynamicValues.insert(QStringLiteral("onlyInClone"), 1);
        QVERIFY(!original->dynamicValues.contains(QStringLiteral("onlyInClone")));
    }

    // The selection objects follow the window's controller: an object deleted from the store leaves
    // them, in the main window's description and in a clone.
    void deletedObjectsLeaveTheSelection()
    {
        PaneWorld world;
        QWidget mainWindow;
        QWidget secondWindow;
        OrganizerDescription description(world.package(), world.mainController(), world.context(), &mainWindow,
                                         nullptr, true);
        auto *character = world.context()->insert<Charakter>();
        // The insertion is processed, and the queue run, before anything is selected, so that the
        // later change to the selection comes from the deletion alone.
        world.context()->processPendingChanges();
        world.queue.advance(10);
        description.selectionObjects().activate();
        description.selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                                              SelectedObjects{character}, true);
        // Made while the character is still selected, so the clone starts with it in its own list
        // and has to drop it by itself.
        const auto clone = description.clone(secondWindow, world.secondController());
        QCOMPARE(clone->selectionObjects().selected(SelectionObjectsKind::character).size(), std::size_t(1));

        world.context()->deleteObject(character);
        // deleteObject alone is not enough for the checks: the pending changes are processed and
        // the queue is advanced before both lists are expected to be empty.
        world.context()->processPendingChanges();
        world.queue.advance(10);
        QVERIFY(description.selectionObjects().selected(SelectionObjectsKind::character).empty());
        QVERIFY(clone->selectionObjects().selected(SelectionObjectsKind::character).empty());
    }

    void cloneWithoutTheDocumentsContextIsAFatalError()
    {
        PaneWorld world;
        QWidget window;
        // A null context is accepted by the constructor; it is clone() that refuses to go on
        // without one.
        WriterDescription description(world.package(), world.mainController(), nullptr, &window, nullptr, true);
        // While this object lives, a fatal error arrives as a FatalErrorThrown exception, which
        // lets the test observe it and carry on.
        FatalErrorsThrow fatalErrors;
        bool stopped = false;
        try {
            (void)description.clone(window, world.secondController());
        } catch (const FatalErrorThrown &) {
            stopped = true;
        }
        QVERIFY(stopped);
    }

    void windowAndDocumentAreWeak()
    {
        PaneWorld world;
        auto window = std::make_unique<QWidget>();
        auto document = std::make_unique<QObject>();
        WriterDescription description(world.package(), world.mainController(), world.context(), window.get(),
                                      document.get(), true);
        // The description outlives both objects here. It must not own them, and once they are
        // destroyed its accessors return null instead of a dangling pointer.
        window.reset();
        document.reset();
        QCOMPARE(description.window(), nullptr);
        QCOMPARE(description.document(), nullptr);
    }

    void descriptionTextListsTheValues_data()
    {
        QTest::addColumn<QVariantHash>("values");
        QTest::addColumn<QStringList>("pieces");
        // Each entry reads as key, colon, value, a space and three dots; no values at all give an
        // empty text.
        QTest::newRow("none") << QVariantHash{} << QStringList{};
        QTest::newRow("a number") << QVariantHash{{QStringLiteral("IdVi-zoom"), 1.5}}
                                  << QStringList{QStringLiteral("IdVi-zoom:1.5 ...")};
        QTest::newRow("two") << QVariantHash{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), 2}}
                             << QStringList{QStringLiteral("a:x ..."), QStringLiteral("b:2 ...")};
    }
    void descriptionTextListsTheValues()
    {
        QFETCH(QVariantHash, values);
        QFETCH(QStringList, pieces);
        PaneWorld world;
        WriterDescription description(world.package(), world.mainController(), world.context(), nullptr, nullptr,
                                      true);
        description.dynamicValues = values;
        const QString text = description.description();
        // The order of the entries is not fixed: every piece once, nothing else.
        QCOMPARE(text.size(), pieces.join(QString()).size());
        // The length check above leaves no room for separators: "a:x ..." and "b:2 ..." have 7
        // characters each, so the text must have exactly 14, in either order.
        for (const QString &piece : pieces)
            QCOMPARE(text.count(piece), 1);
    }

    void sharedSelectRemembersTheGroupAndSelectsIt()
    {
        GroupPane pane;
        QCOMPARE(pane.selectedGroup(), 0);
        // One call does two things: it stores the group for selectedGroup(), which starts at 0,
        // and passes it once to the pane's own select().
        pane.sharedSelect(2);
        QCOMPARE(pane.selectedGroup(), 2);
        QCOMPARE(pane.selected, QList<int>{2});
    }

    void paneDefaults()
    {
        GroupPane pane;
        // GroupPane overrides none of these three, so the null results are the base class's own: a
        // pane without pages, toolbar or chunk undo need not implement them.
        QCOMPARE(pane.firstPageView(), nullptr);
        QCOMPARE(pane.toolbar(), nullptr);
        QCOMPARE(pane.chunkUndoManager(), nullptr);
    }

    void storedRevisionStartsEmpty()
    {
        StoredRevision stored;
        QVERIFY(!stored.zoomIndex);
        QVERIFY(!stored.serializedSelection);
        QVERIFY(!stored.scrollOffset);
        // Unset fields print as nil, so they can be told from a stored 0. The scroll offset comes
        // before the selection in the text.
        QCOMPARE(stored.description(), QStringLiteral("ZI:nil SO:nil SS:nil"));
        stored.zoomIndex = 3;
        // The offset is a list of points, printed in brackets as (x, y) pairs; the selection is
        // left unset and stays nil.
        stored.scrollOffset = std::vector<QPointF>{{0, 12.5}};
        QCOMPARE(stored.description(), QStringLiteral("ZI:3 SO:[(0, 12.5)] SS:nil"));
    }
};

STORVANE_QTEST(PaneDescriptionTest)

#include "PaneDescriptionTest.moc"
