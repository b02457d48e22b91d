/*
 * Configures PageTextDialog for the page header: its titles, its default text and the two
 * functions that read and write the header.
 */
#include "PageHeaderDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Services/Constants.h"

#include <QWidget>

PageHeaderDialog::PageHeaderDialog(QWidget &mainWindow, EditorController &controller)
    : PageTextDialog(mainWindow, controller,
                     {.interfaceName = QStringLiteral("PageHeader"),
                      .title = QStringLiteral("Page Header"),
                      .switchTitle = QStringLiteral("Print the header on every page"),
                      .defaultText = defaultHeader,
                      .read = [](EditorController &controller) {
                          // Reading goes to the shown revision and writing through revisions();
                          // both have to concern the same header, or the sheet would show one text
                          // and store another.
                          return storedOf(controller.revision().pageHeader());
                      },
                      .write = [](EditorController &controller, const QString &text, bool enabled) {
                          controller.revisions().setPageHeader(text, enabled);
                      }})
{
}
