/*
 * Builds the document that the Analyze tests work on and the fake renderers their panels print
 * with. A package is generated, saved into a temporary folder, closed and opened again through a
 * document session, so the tests see a document loaded from disk. Each fake is shared between the
 * panel's renderer and the world's list, so a test can still count and finish jobs from outside
 * the panel.
 */
#include "AnalyzePaneTestSupport.h"

#include "../../Kit/Panes/SavedScreenplay.h"

#include "StorvaneCore/support/ScriptGenerator.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

namespace {

// A package of the template with a generated script; the error's message, or an empty string.
QString saveAnalyzeDocument(const QString &url, const QString &templateName, int pages)
{
    UndoManager undoManager;
    auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    if (const PackageStatus opened = manager->open(templateName); !opened.ok())
        return opened.error().message();
    ObjectContext &context = *manager->objectContext();
    // Detached before any content is made, so generating the script records no undo steps in this
    // context.
    context.setUndoManager(nullptr);
    const DocumentServices &services = requiredDocumentServices(context);
    auto revision = services.newRevision(context, QSizeF(612, 792));
    if (!revision.ok())
        return revision.error().message();
    revision.value()->setVersion(1);
    BaseItem *root = services.createItem(context, revision.value(), ItemType::root, {});
    // With 0 pages the revision keeps just its root item, which is enough for tests that need no
    // report content.
    if (pages > 0)
        generateScript(context, revision.value(), root, ScriptOptions{7, pages, 6});
    // Set before saving so that the template's name is written into the package.
    manager->metadata()->set(ArchiveValue(templateName), PackageMetadata::templateKey);
    const PackageStatus saved = manager->saveNewDocToNewPath(url);
    (void)manager->close();
    return saved.ok() ? QString() : saved.error().message();
}

} // namespace

// Any failure ends the process through qFatal, so a test that gets its world can use the session,
// both controllers and the description without checking them.
AnalyzeWorld::AnalyzeWorld(const QString &templateName, int pages)
{
    SavedScreenplay::installIdleEditingEnvironment();
    const QString url = m_folder.filePath(QStringLiteral("Analyze.storvane"));
    const QString failure = saveAnalyzeDocument(url, templateName, pages);
    if (!failure.isEmpty())
        qFatal("The test package was not made: %s", qPrintable(failure));
    auto opened = DocumentSession::open(url);
    if (!opened.ok())
        qFatal("The test package did not open: %s", qPrintable(opened.error().message()));
    m_session = std::move(opened).value();
    auto mainController = m_session->makeController(true);
    auto secondController = m_session->makeController(false);
    if (!mainController.ok() || !secondController.ok())
        qFatal("The editor controllers were not made");
    m_controller = mainController.value();
    m_secondController = secondController.value();
    // Work queued by opening and by making the controllers is run before the description is built
    // on them.
    queue.runPending();
    m_description = std::make_unique<AnalyzeDescription>(package(), *m_controller, package().objectContext(),
                                                         &m_window, nullptr, true);
}

// The session is closed before the process-wide package environment is cleared, so closing still
// runs with it in place.
AnalyzeWorld::~AnalyzeWorld()
{
    close();
    PackageEnvironment::setCurrent({});
}

// May be called early by a test and again by the destructor; the second call finds both pointers
// empty and does nothing. Afterwards package(), session() and description() must not be used, as
// they dereference those pointers.
void AnalyzeWorld::close()
{
    m_description.reset();
    if (m_session) {
        (void)m_session->close();
        m_session.reset();
    }
}

PackageManager &AnalyzeWorld::package() const
{
    return m_session->packageManager();
}

namespace {

// The panel's renderer: hands every call to the kept fake and marks it gone with the panel.
class AnalyzeWorldRenderer final : public ReportRenderer
{
public:
    explicit AnalyzeWorldRenderer(std::shared_ptr<AnalyzeWorld::Kept> kept) : m_kept(std::move(kept)) {}
    ~AnalyzeWorldRenderer() override
    {
        // The record outlives the panel through the world's list. Clearing the flag makes
        // finishAll() pass it by, and dropping the running job leaves nothing to complete for a
        // panel that is gone.
        m_kept->alive = false;
        m_kept->fake.running.reset();
    }
    void render(const QString &html, const QPageLayout &layout, const Footer &footer, Completion done) override
    {
        m_kept->fake.render(html, layout, footer, std::move(done));
    }
    void cancel() override { m_kept->fake.cancel(); }

private:
    std::shared_ptr<AnalyzeWorld::Kept> m_kept;
};

} // namespace

// The returned maker holds a pointer to this world, so it must not be called after the world is
// destroyed.
std::function<std::unique_ptr<ReportRenderer>()> AnalyzeWorld::fakeRenderers()
{
    return [this] {
        auto kept = std::make_shared<Kept>();
        renderers.push_back(kept);
        return std::make_unique<AnalyzeWorldRenderer>(kept);
    };
}

// Counts a job only if its finish succeeds. With three fakes, one of a deleted panel, one idle and
// one running, the answer is at most 1.
int AnalyzeWorld::finishAll()
{
    int finished = 0;
    for (const std::shared_ptr<Kept> &kept : renderers)
        if (kept->alive && kept->fake.running && kept->fake.finish(AnalyzeTestSupport::pdfOfPages(2)))
            ++finished;
    return finished;
}

// Fakes of deleted panels count too, so the sum does not drop when a panel goes away. Two fakes
// with 2 and 1 started jobs give 3.
int AnalyzeWorld::jobsStarted() const
{
    int started = 0;
    for (const std::shared_ptr<Kept> &kept : renderers)
        started += int(kept->fake.started.size());
    return started;
}
