#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/WriterJumpTarget.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/PaneRegistry.h"

#include "Editor/Dispatcher.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Sociogram.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"

#include "PaneTestSupport.h"
#include "support/QtTestRegistry.h"

#include <QTest>

namespace {

// The Write pane as a jump reaches it: it counts the scrolls of its caret into view.
class WriterStandIn final : public Pane, public WriterJumpTarget
{
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive the pane.
    explicit WriterStandIn(QStringList &log) : m_log(log), m_root(&adoptRootView(new QWidget)) { }
    QWidget &rootView() override { return *m_root; }
    TabGroups tabGroups() const override { return {}; }
    void centerCaretIfNotVisible() override { m_log << QStringLiteral("centerCaretIfNotVisible"); }

private:
    QStringList &m_log;
    QWidget *m_root;
};

// A document with the four pane descriptions of its main window and a container that shows them. A
// pane tab click switches on the dispatcher's next pass, as the document does; it can be refused.
class FakeDocument final : public JumpingDocument
{
public:
    // Registers two pane classes under names of these tests and builds the descriptions in the
    // order of their index: 0 Write, 1 Organize, 2 Analyze, 3 Creative Corner. The jumps select in
    // these descriptions, while the container shows shownWriter or others in their place.
    explicit FakeDocument(PaneWorld &world) : m_world(world)
    {
        // The factory captures this because the pane writes to this document's log, so the name
        // has to leave the shared registry before the document is gone.
        PaneRegistry::shared().add(QStringLiteral("Test.JumpWriter"),
                                   [this] { return std::make_unique<WriterStandIn>(log); });
        window.resize(800, 600);
        container = new PaneContainer(&window);
        container->setGeometry(0, 0, 800, 600);
        PackageManager &package = world.package();
        EditorController &controller = world.mainController();
        ObjectContext *context = world.context();
        descriptions.push_back(std::make_unique<NamedDescription>(QStringLiteral("Storvane.Writer"), world, &window));
        descriptions.push_back(std::make_unique<OrganizerDescription>(package, controller, context, &window, nullptr, true));
        descriptions.push_back(std::make_unique<AnalyzeDescription>(package, controller, context, &window, nullptr, true));
        descriptions.push_back(
            std::make_unique<CreativeCornerDescription>(package, controller, context, &window, nullptr, true));
        shownWriter = std::make_unique<NamedDescription>(QStringLiteral("Test.JumpWriter"), world, &window);
        others = std::make_unique<NamedDescription>(QStringLiteral("Test.JumpOther"), world, &window);
        // One class stands for the indexes 1 to 3. Its panes log to a list of their own, so their
        // calls do not mix with the switches in log.
        PaneRegistry::shared().add(QStringLiteral("Test.JumpOther"), [] {
            return std::make_unique<RecordingPane>(QStringLiteral("Other"), std::make_shared<QStringList>());
        });
    }
    // The container goes first, while the descriptions and the log still exist. Left to the
    // window, its Qt parent, it would be deleted only after the descriptions, because members are
    // destroyed in reverse order of declaration.
    ~FakeDocument() override
    {
        delete container;
        PaneRegistry::shared().remove(QStringLiteral("Test.JumpWriter"));
        PaneRegistry::shared().remove(QStringLiteral("Test.JumpOther"));
    }

    QStringList log;
    // When true, a posted switch ends without showing anything, though the click has already been
    // logged.
    bool refuses = false;
    QWidget window;
    PaneContainer *container;
    std::vector<std::unique_ptr<PaneDescription>> descriptions;
    std::unique_ptr<NamedDescription> shownWriter;
    std::unique_ptr<NamedDescription> others;
    // Index of the last pane shown with success, -1 before the first; a refused switch leaves it
    // as it was.
    int shown = -1;
    // Asked at each switch: what the Organize description holds at that moment.
    std::function<QString()> stateAtSwitch = [] { return QString(); };

    // Takes 0 to 3 without a check; the vector keeps the ownership.
    PaneDescription *paneDescription(int index) const override { return descriptions[std::size_t(index)].get(); }
    // Logs at once and shows later. The text from stateAtSwitch is taken inside the jump's own
    // call, so it tells what the jump had done before it asked for the switch.
    void segControlClicked(int index) override
    {
        log << QStringLiteral("switch %1%2").arg(index).arg(stateAtSwitch());
        // refuses and shown are read when the action runs, not when it is posted.
        m_world.dispatcher().addPostAction(QStringLiteral("segControl"), [this, index] {
            if (refuses || index == shown)
                return;
            NamedDescription &description = index == 0 ? *shownWriter : *others;
            others->dynamicValues.insert(QStringLiteral("index"), index);
            // show() returns false while a slide is running or when the class is unknown, and
            // shown must not move then.
            if (container->show(description, m_world.chunkUndo(), m_world.dispatcher(), m_toolbar, index))
                shown = index;
        });
    }
    Pane *shownPane() const override { return container->pane(); }
    Dispatcher &dispatcher() const override { return m_world.dispatcher(); }
    std::weak_ptr<const void> lifetime() const override { return m_lifetime; }

private:
    PaneWorld &m_world;
    // Declared before m_toolbar, which is constructed with it.
    QStringList m_silentLog;
    RecordingToolbar m_toolbar{m_silentLog};
    // Only its lifetime counts, not the value 0: the weak pointer from lifetime() expires when the
    // document is destroyed.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

// Puts a selection into words, so a failed comparison prints what was held. None or several give
// their count, such as "0 objects"; a single entry gives "object set", "object null" or "number
// 1", by the type it holds.
QString selectedIn(const PaneDescription &description, SelectionObjectsCategory category, SelectionObjectsKind kind)
{
    const SelectedObjects &objects = description.selectionObjects().objectsFor(category, kind);
    if (objects.size() != 1)
        return QStringLiteral("%1 objects").arg(objects.size());
    if (const auto *object = std::get_if<ManagedObject *>(&objects.front()))
        return QStringLiteral("object %1").arg(quintptr(*object) != 0 ? QStringLiteral("set") : QStringLiteral("null"));
    if (const auto *number = std::get_if<qint64>(&objects.front()))
        return QStringLiteral("number %1").arg(*number);
    return QStringLiteral("other");
}

} // namespace

class JumpsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void organizeJumpsWritePageSwitchAndSelect()
    {
        PaneWorld world;
        FakeDocument document(world);
        ObjectContext &context = *world.context();
        Revision *revision = &world.mainController().revision();
        Charakter *character = newCharakter(context, revision);
        Sociogram *sociogram = newSociogram(context, revision, QStringLiteral("Family"));
        Props *props = newProps(context, revision, QStringLiteral("Knife"));
        Location *location = newLocation(context, revision, QStringLiteral("Kitchen"), true, nullptr);
        PaneDescription &organize = *document.paneDescription(1);
        using Kind = SelectionObjectsKind;
        // True only for exactly one selected object that is the very one asked for. The size is
        // tested first because front() needs an entry.
        const auto held = [&organize](Kind kind, ManagedObject *object) {
            const SelectedObjects &objects = organize.selectionObjects().objectsFor(SelectionObjectsCategory::select, kind);
            return objects.size() == 1 && std::get<ManagedObject *>(objects.front()) == object;
        };
        // The page reads -1 as long as the key was never written. A jump that switched before
        // writing its page would therefore log -1 in the first row and the previous row's page in
        // a later one.
        document.stateAtSwitch = [&] {
            return QStringLiteral(" page %1 location %2")
                .arg(organize.dynamicValues.value(QString::fromLatin1(Jumps::organizerPageKey), -1).toInt())
                .arg(held(Kind::location, location) ? QStringLiteral("selected") : QStringLiteral("not yet"));
        };

        struct Row
        {
            const char *name;
            std::function<void()> jump;
            int page;
            Kind kind;
            ManagedObject *object;
            bool locationBeforeSwitch;
        };
        const Row rows[] = {
            {"character", [&] { Jumps::toOrganize(document, *character); }, 1, Kind::character, character, false},
            {"sociogram", [&] { Jumps::toSociogram(document, *sociogram); }, 0, Kind::sociogram, sociogram, false},
            {"props", [&] { Jumps::toProps(document, *props); }, 3, Kind::organizeProps, props, false},
            {"location", [&] { Jumps::toLocation(document, *location); }, 2, Kind::location, location, true},
        };
        for (const Row &row : rows) {
            document.log.clear();
            // Clears what the row before left, so active() and held() can only be true through
            // this row's jump.
            organize.selectionObjects().deactivate();
            organize.selectionObjects().unselectAll(SelectionObjectsCategory::select);
            row.jump();
            QVERIFY2(organize.selectionObjects().active(), row.name);
            QVERIFY2(held(row.kind, row.object), row.name);
            // The location is the one jump that selects before it switches; the page is written first.
            const QString expected = QStringLiteral("switch 1 page %1 location %2")
                                         .arg(row.page)
                                         .arg(row.locationBeforeSwitch ? QStringLiteral("selected") : QStringLiteral("not yet"));
            // Compared before the queue advances, since the entry is written during the jump
            // itself. The location row gives "switch 1 page 2 location selected".
            QCOMPARE(document.log, QStringList{expected});
            // Runs the posted switch. The first row shows Organize; the later ones find it shown
            // and return early.
            world.queue.advance(10);
        }
        QCOMPARE(document.shown, 1);

        // A switch that the pane refuses (here: Organize is shown already) still leaves page and selection.
        document.log.clear();
        document.stateAtSwitch = [] { return QString(); };
        Jumps::toOrganize(document, *character);
        world.queue.advance(10);
        // The location row left page 2, so the 1 comes from this last jump.
        QCOMPARE(organize.dynamicValues.value(QString::fromLatin1(Jumps::organizerPageKey)).toInt(), 1);
        QVERIFY(held(Kind::character, character));
    }

    void analyzeSwitchesThenSelects()
    {
        PaneWorld world;
        FakeDocument document(world);
        Charakter *character = newCharakter(*world.context(), &world.mainController().revision());
        PaneDescription &analyze = *document.paneDescription(2);
        document.stateAtSwitch = [&analyze] {
            return QStringLiteral(" active %1").arg(analyze.selectionObjects().active() ? 1 : 0);
        };
        // Starts inactive, so "active 0" in the log proves that the switch is asked for before the
        // selection becomes active. The queue is not advanced afterwards: the jump selects without
        // waiting for the pane.
        analyze.selectionObjects().deactivate();
        Jumps::toAnalyze(document, *character);
        QCOMPARE(document.log, QStringList{QStringLiteral("switch 2 active 0")});
        QCOMPARE(selectedIn(analyze, SelectionObjectsCategory::select, SelectionObjectsKind::character),
                 QStringLiteral("object set"));
    }

    void cardJumps()
    {
        PaneWorld world;
        FakeDocument document(world);
        ObjectContext &context = *world.context();
        Revision *revision = &world.mainController().revision();
        IdeaCollection *board = newIdeaCollection(context, revision, QStringLiteral("Board"), 0);
        NewCard onBoard;
        onBoard.ideaCollection = board;
        Card *card = newCard(context, revision, onBoard);
        Card *loose = newCard(context, revision, NewCard());
        PaneDescription &corner = *document.paneDescription(3);
        using Category = SelectionObjectsCategory;
        using Kind = SelectionObjectsKind;

        // A card on no board: nothing, not even a switch.
        Jumps::toCard(document, loose);
        QVERIFY(document.log.isEmpty());
        QVERIFY(!corner.selectionObjects().isSelected(Category::select));
        // Without a card: only the switch.
        Jumps::toCard(document, nullptr);
        QCOMPARE(document.log, QStringList{QStringLiteral("switch 3")});
        QVERIFY(!corner.selectionObjects().isSelected(Category::select));

        Jumps::toCard(document, card);
        // The log was not cleared, so this is the second entry, after the one from the call
        // without a card.
        QCOMPARE(document.log.size(), 2);
        QCOMPARE(selectedIn(corner, Category::stateCategory, Kind::aggregation), QStringLiteral("number 1"));
        // The jump selects the board as well as the card on it.
        QCOMPARE(std::get<ManagedObject *>(corner.selectionObjects().selected(Kind::kindIdeaCollection).front()),
                 static_cast<ManagedObject *>(board));
        QCOMPARE(std::get<ManagedObject *>(corner.selectionObjects().selected(Kind::ideaCard).front()),
                 static_cast<ManagedObject *>(card));
    }

    void writerJumpSwitchesThenSelectsAndScrolls()
    {
        PaneWorld world;
        FakeDocument document(world);
        Root &root = world.mainController().rootItem();
        Jumps::toWriter(document, root);
        QCOMPARE(document.log, QStringList{QStringLiteral("switch 0")});
        // The pane that scrolls is created only by the posted switch, which is why the scroll is
        // missing before this advance and present after it.
        world.queue.advance(10);
        QCOMPARE(document.shown, 0);
        QCOMPARE(document.log, QStringList({"switch 0", "centerCaretIfNotVisible"}));

        // A scene or an act without its first line selects nothing and scrolls nothing; any other item is
        // its own target.
        BaseItem *bare = createItem(root, ItemType::scene);
        root.append(*bare);
        BaseItem *act = createItem(root, ItemType::act);
        root.append(*act);
        QCOMPARE(Jumps::writerTarget(*bare), nullptr);
        QCOMPARE(Jumps::writerTarget(*act), nullptr);
        QCOMPARE(Jumps::writerTarget(root), static_cast<BaseItem *>(&root));
        document.log.clear();
        // Write is already on show here, so the scroll stays out for want of a target, not of a
        // pane.
        Jumps::toWriter(document, *bare);
        world.queue.advance(10);
        QCOMPARE(document.log, QStringList{QStringLiteral("switch 0")});

        // A refused switch while another pane is shown selects nothing.
        document.segControlClicked(1);
        // The 10 covers the dispatcher's pass that starts the slide; of the 21 ticks, 20 place the
        // views and the last one finishes.
        world.queue.advance(21 * PaneContainer::slideTickMs + 10);
        QCOMPARE(document.shown, 1);
        document.refuses = true;
        document.log.clear();
        // The root is a valid target, as the start of this test shows, so only the refused switch
        // can keep the scroll out.
        Jumps::toWriter(document, root);
        world.queue.advance(10);
        QCOMPARE(document.log, QStringList{QStringLiteral("switch 0")});
    }
};

STORVANE_QTEST(JumpsTest)

#include "JumpsTest.moc"
