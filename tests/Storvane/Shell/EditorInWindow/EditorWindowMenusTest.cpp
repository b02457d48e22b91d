/*
 * Drives the window's Undo, Redo and speech menu items against the page editor of a document
 * window and checks both when they are enabled and what they do. Each test builds its own
 * DocumentWorld, waits for the window to be exposed, and types into the editor found through the
 * shown Writer pane. The menu's answers are then compared with the editor's controller. The tests
 * advance the world's queue by hand, so they can look at the menu while work is still waiting.
 */
#include "../Document/DocumentTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorSelecting.h"
#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Editor/EditorTyping.h"
#include "Panes/Write/Writer.h"
#include "EditorView/EditorView.h"
#include "EditorView/SpeechSynthesizer.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace {

// A pane that is not a Writer gives null, which the callers check. A Writer must already hold an
// editor view, because front() needs a non-empty list.
EditorView *windowEditorOf(Document &document)
{
    auto *pane = dynamic_cast<Writer *>(document.shownPane());
    return pane ? pane->editorViews().front() : nullptr;
}

// Keeps a reference to the test's own list, so the test can still read the log after the editor
// has taken ownership of the synthesizer.
class RecordingSpeech final : public SpeechSynthesizer
{
public:
    explicit RecordingSpeech(QStringList &log) : m_log(log) { }
    void startSpeaking(const QString &text) override { m_log << QStringLiteral("say: ") + text; }
    void stopSpeaking() override { m_log << QStringLiteral("stop"); }

private:
    QStringList &m_log;
};

} // namespace

// The window's menus reach the page editor of a document window.
class EditorWindowMenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoAndRedoGoThroughTheFocusedEditor()
    {
        DocumentWorld world;
        Document *document = world.newDocument();
        SVWindow *window = document->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        EditorView *editor = windowEditorOf(*document);
        QVERIFY(editor);
        QCOMPARE(window->focusWidget(), editor);
        EditorController &controller = *document->mainEditorController();
        world.queue.advance(4000);
        // Undo is compared with the controller instead of a fixed value, so the test does not
        // depend on whether a new document already has something to undo.
        QCOMPARE(window->validateMenuItem(MenuItemId::undo), controller.canUndo());
        QVERIFY(!window->validateMenuItem(MenuItemId::redo));

        QTest::keyClicks(editor, QStringLiteral("KITCHEN"));
        world.queue.advance(4000);
        QVERIFY(controller.canUndo());
        QVERIFY(window->validateMenuItem(MenuItemId::undo));

        // While the dispatcher is busy the window's Undo waits for it, as the editor's own Undo does; the
        // document's undo would have run at once.
        controller.typing().insert(QStringLiteral("X"));
        QVERIFY(controller.inExecution());
        window->menuAction(MenuItemId::undo).trigger();
        // Nothing can be redone yet, which shows that the triggered undo is still waiting. It runs
        // when the queue advances by 100 below.
        QVERIFY(!controller.canRedo());
        QVERIFY(!window->validateMenuItem(MenuItemId::redo));
        world.queue.advance(100);
        QVERIFY(controller.canRedo());
        QVERIFY(window->validateMenuItem(MenuItemId::redo));
        window->menuAction(MenuItemId::redo).trigger();
        world.queue.advance(100);
        QVERIFY(!controller.canRedo());
        QVERIFY(!window->validateMenuItem(MenuItemId::redo));

        // A focused text field of the window answers for itself first.
        auto *field = new QLineEdit(&window->contentView());
        field->show();
        field->setFocus();
        QCOMPARE(window->focusWidget(), field);
        QVERIFY(!window->validateMenuItem(MenuItemId::redo));
        // QLineEdit records insert() in its own undo history, separate from the controller's, and
        // this gives the field something to undo.
        field->insert(QStringLiteral("abc"));
        QVERIFY(field->isUndoAvailable());
        QVERIFY(window->validateMenuItem(MenuItemId::undo));
        delete field;
    }

    void editSpeechReadsTheSelectionOfTheDocumentsEditor()
    {
        DocumentWorld world;
        Document *document = world.newDocument();
        SVWindow *window = document->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        EditorView *editor = windowEditorOf(*document);
        QVERIFY(editor);
        QStringList said;
        editor->setSpeechSynthesizer(std::make_unique<RecordingSpeech>(said));
        QTest::keyClicks(editor, QStringLiteral("KITCHEN - NIGHT"));
        world.settle();
        EditorController &controller = *document->mainEditorController();
        controller.selecting().selectAll();
        QVERIFY(controller.selecting().selectedText().contains(QStringLiteral("KITCHEN - NIGHT")));
        QVERIFY(window->validateMenuItem(MenuItemId::startSpeaking));
        window->menuAction(MenuItemId::startSpeaking).trigger();
        window->menuAction(MenuItemId::stopSpeaking).trigger();
        // The whole list is compared, so an extra call, a missing one or a stop before the speech
        // would fail here.
        QCOMPARE(said, (QStringList{QStringLiteral("say: ") + controller.selecting().selectedText(), QStringLiteral("stop")}));
    }
};

STORVANE_QTEST(EditorWindowMenusTest)

#include "EditorWindowMenusTest.moc"
