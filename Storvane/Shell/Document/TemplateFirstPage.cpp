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

// Background tasks that never run: the editor controller asks for a manager, and a picture of a first page
// needs none of its spelling.
class IdleBackgroundTasks final : public PackageBackgroundTasks
{
};

// Makes the packages opened while it lives with idle background tasks: the real ones start a thread that
// reads the dictionary, which the preview's close then waits for (the start window's first showing
// waited for it).
class WithoutBackgroundTasks
{
public:
    WithoutBackgroundTasks() : m_kept(PackageEnvironment::current())
    {
        PackageEnvironment quiet = m_kept;
        quiet.editorServices.makeBackgroundTaskManager = [](PackageManager &) -> std::unique_ptr<PackageBackgroundTasks> {
            return std::make_unique<IdleBackgroundTasks>();
        };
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
