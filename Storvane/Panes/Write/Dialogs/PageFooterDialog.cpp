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
                      .read = [](Revision &revision) -> std::optional<std::pair<QString, bool>> {
                          if (PageFooter *footer = revision.pageFooter())
                              return std::pair(footer->text(), footer->enabled());
                          return std::nullopt;
                      },
                      .write = &EditorRevisions::setPageFooter})
{
}
