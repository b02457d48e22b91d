#include "Shell/Document/TemplateFirstPage.h"

#include "Shell/Document/NewDocumentFactory.h"
#include "EditorView/Printing/WriterPrinting.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"
#include "ObjectStore/ObjectContext.h"

QImage templateFirstPage(const QString &templateName)
{
    DocumentSession::Options options;
    options.chosenTemplate = templateName;
    auto opened = DocumentSession::openNew(std::move(options));
    if (!opened.ok())
        return {};
    std::unique_ptr<DocumentSession> session = std::move(opened).value();
    PackageManager &package = session->packageManager();
    package.metadata()->set(ArchiveValue(templateName), PackageMetadata::templateKey);
    package.objectContext()->setUndoManager(nullptr);
    DocumentFactory(package).createData();
    QImage page;
    if (auto made = session->makeController(true); made.ok()) {
        EditorController &controller = *made.value();
        // The first layout, as a window's first showing does it.
        controller.setup();
        page = WriterPrinting::renderFirstPage(controller, nullptr, package);
    }
    (void)session->close();
    return page;
}
