/*
 * Checks that three printing commands of a document window are bound to its Write pane, then runs
 * the PDF export as far as its file dialog. The bindings are read from the window's MenuManager,
 * the export goes through the window itself, and the dialog is rejected so that no file is chosen.
 */
#include "../Document/DocumentTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Kit/Menu/MenuManager.h"
#include "Panes/Write/Writer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

// The Write pane of a document window binds Print, Export PDF and Page Setup in its menu table.
class PrintingWiringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWritePaneBindsTheThreeCommands()
    {
        DocumentWorld world;
        Document *document = world.newDocument(QStringLiteral("Screenplay"));
        SVWindow *window = document->mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        world.settle();
        MenuManager *menus = MenuManager::existing(*window);
        QVERIFY(menus);
        for (const MenuItemId item : {MenuItemId::menuPrint, MenuItemId::menuExportPDF, MenuItemId::menuPageSetup}) {
            ManagedMenuEntry *entry = menus->firstEntry(item);
            QVERIFY(entry && entry->action);
            // The cast gives null for a client of another type or for none at all, so a command
            // bound elsewhere fails here.
            QVERIFY(dynamic_cast<Writer *>(entry->client.data()));
        }

        window->genericAction(MenuItemId::menuExportPDF);
        QApplication::processEvents();
        auto *dialog = window->findChild<QFileDialog *>();
        QVERIFY(dialog);
        // value(0) gives an empty string when nothing is preselected, so that case fails the
        // comparison instead of reading past the list.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 document->mainEditorController()->displayName + QStringLiteral(".pdf"));
        dialog->reject();
    }
};

STORVANE_QTEST(PrintingWiringTest)

#include "PrintingWiringTest.moc"
