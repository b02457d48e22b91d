/*
 * Checks how the windows of a document work together: the main window with its toolbar band, the
 * further windows opened from it, and the help, undo and jumps they share. The tests click
 * widgets, trigger menu items or call the Document, then read the outcome from the document, its
 * toolbar and its pane descriptions. Pane switches and undo are carried on by the DocumentWorld's
 * queue, so a test moves that on before it checks them. The environment is set for the Document
 * class as a whole, and each test sets it before it makes its first document.
 */
#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/CardStrip/CardFriendlyController.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/ElidedLabel.h"
#include "Kit/Panes/HelpSections.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/IdeaCollection.h"
#include "Model/ContextFactories.h"
#include "Selection/SelectionObjects.h"

#include "../../Kit/ScreenGrab.h"
#include "DocumentTestSupport.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

// The help sections the panes ask for.
class SecondaryWindowsHelpLog final : public HelpSections
{
public:
    // Keeps the requests in order and with repeats, so the same section asked for by two windows
    // gives two entries.
    void showSection(const QString &section) override { sections << section; }
    QStringList sections;
};

// The documents of a DocumentWorld with the application's own toolbar band.
struct BandWorld
{
    // Members are initialised before this body runs, so world already exists when the environment
    // is set and the counter already stands at zero.
    BandWorld()
    {
        Document::Environment environment;
        // The callback holds this object's address, so a BandWorld has to stay where it is while
        // the environment is in use.
        environment.showStartWindow = [this] { ++startWindowShown; };
        Document::setEnvironment(std::move(environment));
    }

    DocumentWorld world;
    int startWindowShown = 0;

    // The pane switch of a tab click, its passes and the slide.
    void switchTo(Document &document, int pane)
    {
        document.segControlClicked(pane);
        // The switch goes on in queued passes after the click. Without this a caller could look at
        // the panes halfway through.
        world.queue.advance(500);
    }
};

// Sends a real press and release to the middle of the widget, so its own mouse handling is tested
// and not just the slot behind it.
void click(QWidget &widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

} // namespace

class SecondaryWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowCarriesTheBandAndServesItsMenuItems()
    {
        BandWorld band;
        Document &document = *band.world.newDocument();
        band.world.settle();
        SVWindow &window = *document.mainWindow();
        SVToolbar *toolbar = document.svToolbar();
        QVERIFY(toolbar);
        QCOMPARE(window.svToolbar(), toolbar);
        QCOMPARE(window.toolbarBackgroundView()->geometry(), QRect(0, 0, window.contentView().width(), 38));
        // Only the start is compared, so the title may go on after the document's name.
        QCOMPARE(toolbar->toolbarTitle().text().startsWith(document.displayName()), true);
        QCOMPARE(toolbar->indexOfSelectedPane(), 0);
        // The toolbar's index and the mark on the tab item are asked separately, since one could
        // change without the other.
        QVERIFY(toolbar->simpleToolbar()->items()[0]->selected);
        // The panes take what the band leaves. In a content view 600 high, the container starts at
        // y 38 and is 562 high.
        QCOMPARE(document.mainPaneContainer()->geometry(), window.contentView().rect().adjusted(0, 38, 0, 0));

        // A click on a pane tab switches the window; the tab stays marked.
        click(*toolbar->simpleToolbar()->items()[2]);
        band.world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(2));
        QCOMPARE(toolbar->indexOfSelectedPane(), 2);

        QVERIFY(window.validateMenuItem(MenuItemId::menuShowStartupWindow));
        // This item goes through genericAction() and New Window below through its menu action, so
        // both ways into the window are used.
        window.genericAction(MenuItemId::menuShowStartupWindow);
        QCOMPARE(band.startWindowShown, 1);
        QVERIFY(window.validateMenuItem(MenuItemId::menuCloneWindow));
        window.menuAction(MenuItemId::menuCloneWindow).trigger();
        // Counted with no move of the queue in between: the further window must be there as soon
        // as the item has been triggered.
        QCOMPARE(document.secondaryWindows().size(), std::size_t(1));
        // The document serves New Window in its main window only.
        QVERIFY(!document.secondaryWindows().front()->validateMenuItem(MenuItemId::menuCloneWindow));
        QVERIFY(!saveScreen(window, QStringLiteral("DocumentWindowBand")).isEmpty());
    }

    void furtherWindowsOpenOnTheShownPaneWithACopyOfItsState()
    {
        BandWorld band;
        Document &document = *band.world.newDocument();
        band.world.settle();
        // Away from pane 0, where a document starts, so that a further window which ignored the
        // shown pane would be noticed.
        band.switchTo(document, 1);
        PaneDescription &organize = *document.descriptions()[1];
        // Set before the windows open, because they copy the state as it is at that moment. Each
        // copy must then hold 2.
        organize.dynamicValues.insert(QStringLiteral("organizerViewController"), 2);
        SVWindow &main = *document.mainWindow();
        SVButton &newWindow = *document.svToolbar()->popUpNewWindowButton();

        for (int i = 0; i < 3; ++i)
            click(newWindow);
        QVERIFY(newWindow.isChecked());
        const std::vector<SVWindow *> further = document.secondaryWindows();
        QCOMPARE(further.size(), std::size_t(3));
        for (SVWindow *window : further) {
            // All three are placed from the main window and not from each other. With the main
            // window at (100, 100), each of them is at (150, 150).
            QCOMPARE(window->pos(), main.pos() + QPoint(50, 50));
            QCOMPARE(window->size(), main.size());
            PaneDescription *copy = document.secondaryDescription(*window);
            // The further window needs a description of its own for the same pane class. Sharing
            // the main window's object would pass the value checks here but tie the two windows'
            // states together.
            QVERIFY(copy && copy != &organize);
            QCOMPARE(copy->paneClassName(), organize.paneClassName());
            QVERIFY(!copy->main());
            QCOMPARE(copy->dynamicValues.value(QStringLiteral("organizerViewController")).toInt(), 2);
            auto *container = window->contentView().findChild<PaneContainer *>();
            QVERIFY(container && container->pane());
            QCOMPARE(container->geometry(), window->contentView().rect().adjusted(0, 38, 0, 0));
            QVERIFY(window->svToolbar() && window->svToolbar()->inSecondaryWindow());
        }
        // A copy: a change in one window's state does not reach the other's.
        organize.dynamicValues.insert(QStringLiteral("organizerViewController"), 3);
        QCOMPARE(document.secondaryDescription(*further[0])->dynamicValues.value(QStringLiteral("organizerViewController")).toInt(), 2);
        // One controller for the main window and one for each of the three further windows make 4.
        // Closing those three leaves the 1 expected below.
        QCOMPARE(document.session().controllers().size(), std::size_t(4));
        band.world.settle();
        QVERIFY(further[0]->svToolbar()->toolbarTitle().text().startsWith(document.displayName()));

        // The new-window button stays on until the last further window has closed.
        QPointer<SVWindow> first = further[0];
        // Taken before the windows close, as they cannot be looked up afterwards. A QPointer turns
        // null when its object is deleted, which the checks at the end rely on.
        QPointer<PaneContainer> firstContainer = further[0]->contentView().findChild<PaneContainer *>();
        QPointer<SVToolbar> firstToolbar = further[0]->svToolbar();
        QVERIFY(further[0]->close());
        QVERIFY(further[1]->close());
        QVERIFY(newWindow.isChecked());
        QVERIFY(further[2]->close());
        QVERIFY(!newWindow.isChecked());
        QCOMPARE(document.secondaryWindows().size(), std::size_t(0));
        QCOMPARE(document.session().controllers().size(), std::size_t(1));
        // Nothing of a closed window stays alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(firstContainer.isNull());
        QVERIFY(firstToolbar.isNull());
    }

    // The panes of every window of a document ask for help through the port the application gave the
    // documents, a further window's as well.
    void everyWindowsPanesAskTheApplicationsHelp()
    {
        DocumentWorld world;
        SecondaryWindowsHelpLog help;
        Document::Environment environment;
        environment.helpSections = &help;
        Document::setEnvironment(std::move(environment));
        Document &document = *world.newDocument();
        world.settle();
        // These are the main window's descriptions. A further window has its own, reached through
        // secondaryDescription(), so the port is checked there again.
        for (const auto &description : document.descriptions())
            QCOMPARE(description->helpSections(), &help);
        document.segControlClicked(3);
        world.queue.advance(500);
        QVERIFY(document.shownPane());
        document.shownPane()->showHelp();
        document.mainWindow()->menuAction(MenuItemId::menuCloneWindow).trigger();
        world.settle();
        QCOMPARE(document.secondaryWindows().size(), std::size_t(1));
        SVWindow &further = *document.secondaryWindows().front();
        QCOMPARE(document.secondaryDescription(further)->helpSections(), &help);
        auto *container = further.contentView().findChild<PaneContainer *>();
        QVERIFY(container && container->pane());
        container->pane()->showHelp();
        // One entry comes from pane 3 of the main window and one from the further window, which
        // opened on the same pane.
        QCOMPARE(help.sections, QStringList({QStringLiteral("Create"), QStringLiteral("Create")}));
    }

    void closingTheDocumentClosesItsFurtherWindows()
    {
        BandWorld band;
        Document &document = *band.world.newDocument();
        band.world.settle();
        // Counted while the document is open, so whatever registry the document already has is
        // included. The last check depends on that.
        const int registries = MenuManager::registryCount();
        document.secondaryWindow();
        document.secondaryWindow();
        QPointer<SVWindow> further = document.secondaryWindows().front();
        QPointer<SVWindow> main = document.mainWindow();
        // Makes a registry tied to the further window, so that there is one which only the closing
        // of that window can take away.
        MenuManager::shared(&document, *further);
        QVERIFY(MenuManager::registryCount() > registries);
        bool closed = false;
        document.close([&closed](bool done) { closed = done; });
        // The callback must have run before close() returns, since nothing is moved on in between.
        QVERIFY(closed);
        // Objects given to deleteLater() are deleted only when this event reaches them. The null
        // receiver sends it to all objects that have one waiting, so the pointers can be checked
        // at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(further.isNull());
        QVERIFY(main.isNull());
        // One registry counted at the start goes away with the document, besides the one made
        // above. With 3 at the start there are at least 4 before the close, and 2 must be left.
        QCOMPARE(MenuManager::registryCount(), registries - 1);
    }

    void undoInOneDocumentsWindowUndoesOnlyThatDocument()
    {
        BandWorld band;
        Document &first = *band.world.newDocument();
        Document &second = *band.world.newDocument();
        band.world.settle();
        band.world.edit(first);
        band.world.edit(second);
        ChunkUndoManager &firstUndo = DocumentWorld::chunkUndo(first);
        ChunkUndoManager &secondUndo = DocumentWorld::chunkUndo(second);
        // Both documents need something to undo first. Otherwise the second one keeping its step
        // would say nothing about the first one's undo.
        QVERIFY(firstUndo.canUndo() && secondUndo.canUndo());
        QVERIFY(first.mainWindow()->validateMenuItem(MenuItemId::undo));
        first.mainWindow()->undo();
        band.world.queue.advance(100);
        QVERIFY(!firstUndo.canUndo());
        QVERIFY(secondUndo.canUndo());
        QVERIFY(!first.mainWindow()->validateMenuItem(MenuItemId::undo));
        QVERIFY(first.mainWindow()->validateMenuItem(MenuItemId::redo));
        // A further window undoes in the same document.
        second.secondaryWindow();
        // The edit was made before this window existed, so the undo can only come from the
        // document's own steps and not from anything the window has recorded.
        second.secondaryWindows().front()->undo();
        band.world.queue.advance(100);
        QVERIFY(!secondUndo.canUndo());
        second.secondaryWindows().front()->redo();
        band.world.queue.advance(100);
        QVERIFY(secondUndo.canUndo());
    }

    void jumpsOfTheDocument()
    {
        BandWorld band;
        Document &document = *band.world.newDocument();
        band.world.settle();
        Charakter *character =
            newCharakter(DocumentWorld::context(document), &document.mainEditorController()->revision());
        document.jumpToOrganize(*character);
        band.world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(1));
        QCOMPARE(document.svToolbar()->indexOfSelectedPane(), 1);
        PaneDescription &organize = *document.descriptions()[1];
        // The jump changes more than the shown pane: it also writes to the description of pane 1,
        // which then holds the organizer value and the character as its one selected object.
        QCOMPARE(organize.dynamicValues.value(QStringLiteral("organizerViewController")).toInt(), 1);
        QCOMPARE(organize.selectionObjects().selected(SelectionObjectsKind::character).size(), std::size_t(1));
        // A null card is accepted and still leads to pane 3. The jump before it ended on pane 1,
        // so the switch can be seen.
        document.jumpToCard(nullptr);
        band.world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(3));
    }

    // The card strip's double click is the current document's jump to the card.
    void cardStripJumpsInTheCurrentDocument()
    {
        BandWorld band;
        Document &document = *band.world.newDocument();
        band.world.settle();
        ObjectContext &context = DocumentWorld::context(document);
        Revision *revision = &document.mainEditorController()->revision();
        NewCard settings;
        settings.ideaCollection = newIdeaCollection(context, revision, QStringLiteral("Board"), 0);
        Card *card = newCard(context, revision, settings);
        CardFriendlyController page;
        // No document's window is active: nothing happens.
        page.jumpToCard(card);
        // Moved on although nothing should happen, so that a switch which was only queued would
        // show up in the next check.
        band.world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(0));
        document.mainWindow()->activateWindow();
        // activateWindow() only asks the window system. Document::current() goes by the active
        // window, so the test has to wait until the request has been granted.
        QVERIFY(QTest::qWaitForWindowActive(document.mainWindow()));
        QCOMPARE(Document::current(), &document);
        page.jumpToCard(card);
        band.world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(3));
        const SelectedObjects &cards = document.descriptions()[3]->selectionObjects().selected(SelectionObjectsKind::ideaCard);
        QCOMPARE(cards.size(), std::size_t(1));
        // The size check above returns from the test on failure, so front() is not reached with an
        // empty selection. The cast gives both sides the same pointer type, and the comparison is
        // of the object itself, not of a card with equal values.
        QCOMPARE(std::get<ManagedObject *>(cards.front()), static_cast<ManagedObject *>(card));
    }
};

STORVANE_QTEST(SecondaryWindowsTest)

#include "SecondaryWindowsTest.moc"
