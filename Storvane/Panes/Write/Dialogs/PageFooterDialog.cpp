/*
 * Configures PageTextDialog for the page footer: its titles, its default text and the two
 * functions that read and write the footer.
 */
#include "PageFooterDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/PageFooter.h"
#include "Model/Revision.h"
#include "Services/Constants.h"

#include <QWidget>

PageFooterDialog::PageFooterDialog(QWidget &mainWindow, EditorController &controller)
    : PageTextDialog(mainWindow, controller,
                     {.interfaceName = QStringLiteral("PageFooter"),
                      .title = QStringLiteral("Page Footer"),
                      .switchTitle = QStringLiteral("Print the footer on every page"),
                      .defaultText = defaultFooter,
                      .read = [](EditorController &controller) {
                          // The controller comes in as an argument and nothing is captured, so
                          // neither function holds a reference that could outlive it.
                          return storedOf(controller.revision().pageFooter());
                      },
                      .write = [](EditorController &controller, const QString &text, bool enabled) {
                          controller.revisions().setPageFooter(text, enabled);
                      }})
{
}
