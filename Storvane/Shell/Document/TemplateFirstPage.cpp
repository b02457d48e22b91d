#include "Shell/Document/TemplateFirstPage.h"

#include "Shell/Document/NewDocumentFactory.h"
#include "EditorView/Printing/WriterPrinting.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"
#include "ObjectStore/ObjectContext.h"

namespace {

// Makes the packages opened while it lives without background tasks: a picture of a first page needs no
// spelling, and a session with them starts a thread that reads the dictionary, which its close then
// waits for (the start window's first showing waited for it).
class WithoutBackgroundTasks
{
public:
    WithoutBackgroundTasks() : m_kept(PackageEnvironment::current())
    {
        PackageEnvironment quiet = m_kept;
        quiet.editorServices.makeBackgroundTaskManager = nullptr;
        PackageEnvironment::setCurrent(std::move(quiet));
    }
    ~WithoutBackgroundTasks() { PackageEnvironment::setCurrent(std::move(m_kept)); }

    WithoutBackgroundTasks(const WithoutBackgroundTasks &) = delete;
    WithoutBackgroundTasks &operator=(const WithoutBackgroundTasks &) = delete;

private:
    PackageEnvironment m_kept;
};

} // namespace

QImage templateFirstPage(const QString &templateName)
{
    DocumentSession::Options options;
    options.chosenTemplate = templateName;
    auto opened = [&] {
        const WithoutBackgroundTasks quiet;
        return DocumentSession::openNew(std::move(options));
    }();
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
