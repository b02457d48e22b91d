#include "../Document/DocumentControllerTestSupport.h"
#include "../Document/DocumentTestSupport.h"
#include "../../Kit/Panes/PaneTestSupport.h"
#include "../../Kit/ScreenGrab.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtTestRegistry.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/Launch.h"
#include "Shell/Document/StartWindow.h"
#include "Package/PackageEnvironment.h"
#include "Templates/ShippedTemplates.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Panes/Write/Writer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTest>

namespace {

EditorView *editorOf(Document &document)
{
    auto *pane = dynamic_cast<Writer *>(document.shownPane());
    return pane && !pane->editorViews().empty() ? pane->editorViews().front() : nullptr;
}

QStringList frames(const EditorView &view)
{
    QStringList list;
    for (const PageView *page : view.pageViews()) {
        const QRect r = page->geometry();
        list << QStringLiteral("%1:%2,%3 %4x%5").arg(page->page().managedNumber()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    list.sort();
    return list;
}

// The tile of the grid with that label, or null.
ChooserPage *tileLabelled(const ChooserPageContainer &grid, const QString &label)
{
    const auto &entries = grid.lastStore();
    if (entries.size() != grid.pages().size())
        return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label == label)
            return grid.pages()[i];
    return nullptr;
}

} // namespace

// A person's first run: a new screenplay in its window, a few paragraphs typed, saved, closed and opened
// again.
class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeSaveCloseAndOpenAgain()
    {
        DocumentWorld world;
        Document *document = world.newDocument(QStringLiteral("Screenplay"));
        SVWindow *window = document->mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        EditorView *editor = editorOf(*document);
        QVERIFY(editor);
        QCOMPARE(window->focusWidget(), editor);

        const auto type = [&](const QString &text) {
            QTest::keyClicks(window->focusWidget(), text);
            world.settle();
        };
        const auto key = [&](Qt::Key key) {
            QTest::keyClick(window->focusWidget(), key);
            world.settle();
        };
        type(QStringLiteral("KITCHEN - NIGHT"));
        key(Qt::Key_Return);
        key(Qt::Key_A);
        type(QStringLiteral("Anna lights a candle."));
        key(Qt::Key_Return);
        key(Qt::Key_C);
        type(QStringLiteral("Anna"));
        key(Qt::Key_Return);
        key(Qt::Key_D);
        type(QStringLiteral("Who is there?"));
        world.settle();

        EditorController &controller = *document->mainEditorController();
        const QString tree = TreeNotation::describeChildren(controller.rootItem());
        // The heading, the action, and the cue with its dialogue in one statement, in typing order.
        QVERIFY2(tree.contains(QStringLiteral(
                     "S(H:KITCHEN_-_NIGHT G:Anna_lights_a_candle. St(P:Anna D:Who_is_there?))")),
                 qPrintable(tree));
        const QString pages = controller.statistics().dumpPages();
        const QStringList placed = frames(*editor);
        QVERIFY(!placed.isEmpty());
        QVERIFY(!saveScreen(*window, QStringLiteral("EditorEndToEnd")).isEmpty());

        const QString file = world.path(QStringLiteral("First.storvane"));
        world.nextSaveLocation = file;
        // Ctrl+S goes through the window's File ▸ Save to the document.
        QAction &save = window->menuAction(MenuItemId::saveDocument);
        int saves = 0;
        QObject::connect(&save, &QAction::triggered, document, [&saves] { ++saves; });
        QTest::keyClick(window->focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
        world.settle();
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!document->isDocumentEdited());

        bool closed = false;
        document->close([&closed](bool done) { closed = done; });
        world.settle();
        QVERIFY(closed);

        Document *reopened = world.readDocument(file);
        QVERIFY(reopened);
        world.settle();
        EditorView *again = editorOf(*reopened);
        QVERIFY(again);
        QCOMPARE(TreeNotation::describeChildren(reopened->mainEditorController()->rootItem()), tree);
        QCOMPARE(reopened->mainEditorController()->statistics().dumpPages(), pages);
        QCOMPARE(frames(*again), placed);
    }

    // The application starts as main() starts it (the launch function); the "Screenplay" tile of its start window makes a new
    // screenplay in a window of its own, and the start window goes.
    void theScreenplayTileOfTheStartWindowMakesTheDocument()
    {
        DocumentWorld world;
        // The system's side of the launch (review prompt, print settings, templates) as the controller's
        // tests answer for it, so that nothing of this launch stays for later tests.
        auto services = std::make_unique<RecordingLaunchServices>();
        services->templates = shippedTemplatesText();
        UserDefaults defaults(world.path(QStringLiteral("defaults.ini")));
        DocumentController::Options options;
        options.services = std::move(services);
        options.defaults = &defaults;
        DocumentController application(std::move(options));
        Document::Environment environment;
        environment.makeToolbar = [&world](QMainWindow &, Document &) {
            return std::make_unique<RecordingToolbar>(world.toolbarLog);
        };
        launchApplication(application, {}, std::move(environment), PackageEnvironment::current());
        world.settle();
        QVERIFY(application.isChooserVisible());
        QVERIFY(Document::documents().empty());

        ChooserPage *screenplay = tileLabelled(*application.chooserWindow()->templatesPageChooser(),
                                               QStringLiteral("Screenplay"));
        QVERIFY(screenplay);
        QTest::mouseClick(screenplay, Qt::LeftButton, {}, screenplay->rect().center());
        world.queue.advance(ChooserPage::shrinkMs + ChooserPage::growMs + ChooserPage::actionDelayMs
                            + ChooserPage::spinnerMs);
        QCOMPARE(Document::documents().size(), std::size_t(1));
        Document *document = Document::documents().front();
        QCOMPARE(document->templateName(), std::optional<QString>(QStringLiteral("Screenplay")));
        QVERIFY(!application.isChooserVisible());
        SVWindow *window = document->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        EditorView *editor = editorOf(*document);
        QVERIFY(editor);
        // The pages are laid out and shown, and the editor takes the keys, as after any other new document.
        for (int pass = 0; pass < 50 && (editor->pageViews().empty() || !editor->isVisible()); ++pass)
            world.settle();
        QVERIFY(!editor->pageViews().empty());
        QVERIFY(editor->isVisible());
        EditorController &controller = *document->mainEditorController();
        QCOMPARE(controller.dispatcher().busyCounter(), 0);
        QVERIFY(!controller.dispatcher().inExecution());
        QCOMPARE(window->focusWidget(), editor);
        QTest::keyClicks(window->focusWidget(), QStringLiteral("ROOF - DAWN"));
        world.settle();
        const QString tree = TreeNotation::describeChildren(controller.rootItem());
        QVERIFY2(tree.contains(QStringLiteral("H:ROOF_-_DAWN")), qPrintable(tree));
        // The window's Show Start Window item leads back to the start window.
        QVERIFY(document->mainWindow()->validateMenuItem(MenuItemId::menuShowStartupWindow));
        document->mainWindow()->genericAction(MenuItemId::menuShowStartupWindow);
        QVERIFY(application.isChooserVisible());
    }
};

STORVANE_QTEST(EndToEndTest)

#include "EndToEndTest.moc"
