/*
 * Opens the find panel and the format assistant of a document's editor through the window's menu
 * items and checks that they appear. The window is asked by item id, first whether the item is
 * enabled and then to carry it out, while the results are read from the Find and FormatAssistant
 * objects of the shown editor.
 */
#include "../Document/DocumentTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuDescription.h"
#include "Panes/Write/Writer.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "EditorView/FormatAssistant.h"

#include <QDialog>
#include <QTest>

// The find and format commands of a document window reach the shown editor through the window's
// menus.
class FindInDocumentWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWindowsMenusOpenTheEditorsPanels()
    {
        DocumentWorld world;
        Document *document = world.newDocument(QStringLiteral("Screenplay"));
        SVWindow *window = document->mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *pane = dynamic_cast<Writer *>(document->shownPane());
        QVERIFY(pane);
        EditorView &editor = *pane->editorViews().front();
        Find *find = editor.find();
        QVERIFY(find);

        QVERIFY(window->validateMenuItem(MenuItemId::menuFind));
        // Nothing has been searched for yet, so there is no next match to go to, while Find itself
        // is already enabled.
        QVERIFY(!window->validateMenuItem(MenuItemId::menuFindNext));
        window->genericAction(MenuItemId::menuFindAndReplace);
        QVERIFY(find->panel->isVisible());
        QCOMPARE(find->panel->size(), QSize(Find::panelWidth, Find::findAndReplaceHeight));

        QVERIFY(window->validateMenuItem(MenuItemId::menuFastFormatter));
        window->genericAction(MenuItemId::menuFastFormatter);
        // The assistant is looked up after the command has run, so a null here means that the
        // command did not create one for this editor.
        FormatAssistant *assistant = FormatAssistant::existing(editor);
        QVERIFY(assistant);
        QVERIFY(assistant->formatAssistantWindow->isVisible());
    }
};

STORVANE_QTEST(FindInDocumentWindowTest)

#include "FindInDocumentWindowTest.moc"
