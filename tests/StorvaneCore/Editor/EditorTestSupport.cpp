/*
 * Backs the editor tests with call-recording fakes, document packages on disk and documents built
 * from text outlines. The fakes append to string logs held by shared pointer, so the order of
 * calls across several of them can be read from one list. EditorPackages installs the fake
 * services in the package environment for its lifetime and closes what is still registered at its
 * end. A DocumentSpec goes to makePackage, which copies a package kept earlier in the process or
 * has makeFreshPackage build and save one; open then starts a session on the resulting path.
 * outlineDocument plugs into the same path through the spec's edit step, which parses the outline
 * into items.
 */
#include "EditorTestSupport.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Package/PackageRegistry.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/Files.h"

#include "Foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace EditorTestSupport {

void FakeChunkUndo::setObjectContext(ObjectContext *objectContext)
{
    *m_log << (objectContext ? QStringLiteral("chunkUndo.setObjectContext") : QStringLiteral("chunkUndo.clearObjectContext"));
}

void FakeChunkUndo::setPackage(PackageManager &manager, Dispatcher &theDispatcher)
{
    // Keeps plain pointers without owning them, so a test may read them only while the manager and
    // dispatcher live.
    packageManager = &manager;
    dispatcher = &theDispatcher;
    *m_log << QStringLiteral("chunkUndo.setPackage");
}

void FakeChunkUndo::reset()
{
    *m_log << QStringLiteral("chunkUndo.reset");
}

PackageEditorServices fakeEditorServices(std::shared_ptr<QStringList> log, bool withBackgroundTasks)
{
    PackageEditorServices services;
    // The factory captures the log by value and so shares its ownership: fakes made long after
    // this function returned still write to the same list.
    services.makeChunkUndoManager = [log](UndoManager *uma) { return std::make_unique<FakeChunkUndo>(uma, log); };
    // Otherwise the factory keeps its default, which is how a test gets services without
    // background tasks.
    if (withBackgroundTasks)
        services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<FakeBackgroundTasks>(); };
    return services;
}

void RecordingDelegate::redisplay(Page &page, const std::optional<QRectF> &rect)
{
    // Gives "redisplay 2" for a whole page 2 and "redisplay 2 rect" for a part of it; the
    // rectangle's coordinates are not logged.
    record(QStringLiteral("redisplay %1%2").arg(page.managedNumber()).arg(rect ? QStringLiteral(" rect") : QString()));
}

void RecordingDelegate::redisplayEveryPage(Revision &revision)
{
    // Goes through the virtual redisplay, so the log gets one line a page in chain order and a
    // subclass that overrides redisplay sees these calls too.
    for (Page *page = revision.firstPage(); page; page = page->next())
        redisplay(*page, std::nullopt);
}

void RecordingDelegate::modified(Page &page)
{
    record(QStringLiteral("modified %1").arg(page.managedNumber()));
}

void RecordingDelegate::coreDataNotification(const CoreDataNotificationObject &info)
{
    ++notifications;
    // The hook runs before the entry is written but after the counter went up: what it logs stands
    // ahead of the "change" line, and it can read notifications as the number of the current call.
    if (onNotification)
        onNotification(info);
    // The sizes are in the order inserted, updated, deleted: two new objects and one changed one
    // give "change 2/1/0".
    record(QStringLiteral("change %1/%2/%3").arg(info.inserted().size()).arg(info.updated().size()).arg(info.deleted().size()));
}

// A rectangle at 0,10 of size 100 by 20 marked on a target named "v" is logged as "v:mark 0,10
// 100x20"; no rectangle means the whole view.
void RecordingTarget::markNeedsDisplay(const std::optional<QRectF> &rect)
{
    *m_log << m_name + (rect ? QStringLiteral(":mark %1,%2 %3x%4").arg(rect->x()).arg(rect->y()).arg(rect->width()).arg(rect->height())
                             : QStringLiteral(":mark whole"));
}

EditorPackages::EditorPackages()
{
    // The members are initialised before this body runs, so serviceLog already exists when the
    // factories capture it.
    PackageEnvironment::setCurrent(editingEnvironment(fakeEditorServices(serviceLog)));
}

EditorPackages::~EditorPackages()
{
    // The front is read afresh on every pass because closing changes the list. An instance opened
    // several times has to be closed as often, and the outer loop ends only once the registry
    // lists none.
    while (!PackageRegistry::shared().instances().empty()) {
        auto instance = PackageRegistry::shared().instances().front();
        while (instance->count() > 0)
            (void)instance->close();
    }
    // Comes after the closing loop, so the packages are still closed under the environment they
    // were opened in.
    PackageEnvironment::setCurrent({});
}

namespace {

// The packages made so far in this process, by what they were made from. Making one (a context, a
// generated script, a save) is a large part of many tests' time, and the same description always makes
// the same package but for the identities of its items: a later test gets a copy of the first one's package.
struct MadePackages
{
    // The folder goes away with this object, so the kept packages last no longer than the process.
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/storvane-made-packages-XXXXXX")};
    // Maps a key from specKey to the path of the kept copy inside the folder.
    QHash<QString, QString> byKey;
};

MadePackages &madePackages()
{
    // One static object serves the whole process, which is what lets a package outlive the
    // EditorPackages that made it.
    static MadePackages made;
    return made;
}

// What the package of the description is made from, as a key; empty when it runs an edit step (a
// function, which no key can name) or sets metadata.
QString specKey(const DocumentSpec &spec)
{
    if (spec.edit || !spec.metadata.isEmpty())
        return {};
    // Every option that changes the generated script has to appear here, or two different specs
    // would share one package. A spec without a script and with two further revisions gets
    // "Screenplay|none|2".
    const QString script = spec.script ? QStringLiteral("%1/%2/%3").arg(spec.script->seed).arg(spec.script->pages).arg(spec.script->castSize)
                                       : QStringLiteral("none");
    return spec.templateName + u'|' + script + u'|' + QString::number(spec.furtherRevisions);
}

} // namespace

QString EditorPackages::makePackage(const QString &name, const DocumentSpec &spec)
{
    const QString key = specKey(spec);
    MadePackages &made = madePackages();
    const QString package = folder.filePath(name);
    // The items of a package have identities of their own: a second package of one description in the same
    // folder is made afresh, as two made packages never share them.
    if (const auto found = made.byKey.constFind(key);
        !key.isEmpty() && found != made.byKey.cend() && !m_specsMade.contains(key)) {
        m_specsMade.insert(key);
        // A failed copy marks the test as failed but the path is still returned.
        if (!copyFolder(found.value(), package))
            ADD_FAILURE() << "The package made before was not copied to " << package.toStdString();
        return package;
    }
    // Empty keys land here too, without effect, as the lookup above tests for them separately.
    m_specsMade.insert(key);
    const QString fresh = makeFreshPackage(name, spec);
    if (!key.isEmpty() && !made.byKey.contains(key) && !fresh.isEmpty() && made.folder.isValid()
        && !testing::Test::HasFailure()) {
        // Entries are never removed, so the size gives names not yet in the map: "0", "1", "2".
        // The copy is kept only when no failure was recorded, because makeFreshPackage returns its
        // path even after a failed save.
        const QString kept = made.folder.filePath(QString::number(made.byKey.size()));
        if (copyFolder(fresh, kept))
            made.byKey.insert(key, kept);
    }
    return fresh;
}

QString EditorPackages::makeFreshPackage(const QString &name, const DocumentSpec &spec)
{
    UndoManager undoManager;
    // Declared after undoManager, so this handle is released before the undo manager it was given
    // is destroyed.
    auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    const PackageStatus opened = manager->open(spec.templateName);
    if (!opened.ok()) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return {};
    }
    ObjectContext &context = *manager->objectContext();
    // Takes the undo manager off the context before any item is made, so that building the
    // document is not registered there.
    context.setUndoManager(nullptr);
    auto made = requiredDocumentServices(context).newRevision(context, TestDocumentServices::letterPaper);
    if (!made.ok()) {
        ADD_FAILURE() << made.error().message().toStdString();
        return {};
    }
    Revision *revision = made.value();
    revision->setVersion(1);
    auto *root = static_cast<Root *>(requiredDocumentServices(context).createItem(context, revision, ItemType::root, {}));
    if (spec.script)
        generateScript(context, revision, root, *spec.script);
    // Each copy is taken from the one before it, so the vector is in chain order; two further
    // revisions give three entries.
    std::vector<Revision *> revisions{revision};
    for (int i = 0; i < spec.furtherRevisions; ++i) {
        auto copied = revisions.back()->copyToNewRevision(TestDocumentServices::letterPaper);
        if (!copied.ok()) {
            ADD_FAILURE() << copied.error().message().toStdString();
            return {};
        }
        revisions.push_back(copied.value());
    }
    // Runs after the copying, so a change made here to the first revision does not reach the
    // copies.
    if (spec.edit)
        spec.edit(context, revisions);
    // Written before the spec's own entries, so an entry under the same key would take its place.
    manager->metadata()->set(ArchiveValue(spec.templateName), PackageMetadata::templateKey);
    for (auto it = spec.metadata.cbegin(); it != spec.metadata.cend(); ++it)
        manager->metadata()->set(it.value(), it.key());
    const QString package = folder.filePath(name);
    const PackageStatus saved = manager->saveNewDocToNewPath(package);
    if (!saved.ok())
        ADD_FAILURE() << saved.error().message().toStdString();
    (void)manager->close();
    return package;
}

std::unique_ptr<DocumentSession> EditorPackages::open(const QString &package)
{
    // A failure is recorded without ending the test and null is returned, so the caller has to
    // check the pointer before using it.
    auto opened = DocumentSession::open(package);
    if (!opened.ok()) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return nullptr;
    }
    return std::move(opened).value();
}

namespace {

ItemType kindOfCode(const QString &code)
{
    static const QHash<QString, ItemType> codes{
        {QStringLiteral("S"), ItemType::scene},         {QStringLiteral("H"), ItemType::intExt},
        {QStringLiteral("G"), ItemType::general},       {QStringLiteral("P"), ItemType::persona},
        {QStringLiteral("D"), ItemType::dialog},        {QStringLiteral("Par"), ItemType::parenthetical},
        {QStringLiteral("St"), ItemType::statement},    {QStringLiteral("A"), ItemType::act},
        {QStringLiteral("AI"), ItemType::actInfo},     {QStringLiteral("TP"), ItemType::titlePage},
        {QStringLiteral("Ti"), ItemType::title},
    };
    // Needed because value() would answer a default ItemType for an unknown code and build the
    // wrong item silently. Codes match whole and by case: "P" and "Par" are different kinds.
    if (!codes.contains(code))
        throw std::invalid_argument("unknown kind code " + code.toStdString());
    return codes.value(code);
}

void buildOutline(ObjectContext &context, Revision &revision, const QString &outline)
{
    // Captures the indentation, the code and the quoted text. The text runs to the last quote of
    // the line, so it may contain quotes itself; tabs or trailing blanks make the line malformed.
    static const QRegularExpression line(QString::fromUtf8(R"re(^( *)(\w+)(?: "(.*)")?$)re"));
    DocumentServices &services = requiredDocumentServices(context);
    // parents[d] is the item that takes children at depth d, with the root at depth 0.
    std::vector<BaseItem *> parents{static_cast<BaseItem *>(revision.root())};
    for (const QString &text : outline.split(u'\n', Qt::SkipEmptyParts)) {
        if (text.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || match.captured(1).size() % 2 != 0)
            throw std::invalid_argument("bad outline line: " + text.toStdString());
        const std::size_t depth = std::size_t(match.captured(1).size() / 2);
        // A line may go at most one level below the one before it. A first line indented by two
        // blanks has depth 1, needs two parents and finds only the root.
        if (depth + 1 > parents.size())
            throw std::invalid_argument("outline line too deep: " + text.toStdString());
        // Drops the deeper items. After "S" and an indented "H" the list is root, S, H; a "G" at
        // depth 1 cuts it to root and S, so G becomes the second child of S.
        parents.resize(depth + 1);
        ItemCreation creation;
        // The third group counts as captured even when empty, so `G ""` sets an empty text while a
        // bare `S` leaves the text unset.
        if (match.lastCapturedIndex() >= 3)
            creation.text = match.captured(3);
        BaseItem *item = services.createItem(context, &revision, kindOfCode(match.captured(2)), creation);
        // A heading's prefix is what the outline writes.
        if (creation.text && item->text())
            item->text()->replace(*creation.text, std::nullopt, std::nullopt, std::nullopt);
        parents.back()->append(*item);
        parents.push_back(item);
    }
}

} // namespace

DocumentSpec outlineDocument(const QString &outline, int furtherRevisions, const QString &templateName)
{
    DocumentSpec spec;
    spec.templateName = templateName;
    // A default spec generates a script, which would stand in the root ahead of the outline.
    spec.script.reset();
    // The copies are made after the outline is built, so that they hold it too.
    spec.edit = [outline, furtherRevisions](ObjectContext &context, const std::vector<Revision *> &revisions) {
        // The step runs later, inside makeFreshPackage, hence the captures by value. Having an
        // edit step also leaves the spec without a key, so outline documents are built anew each
        // time.
        buildOutline(context, *revisions.front(), outline);
        Revision *last = revisions.front();
        for (int i = 0; i < furtherRevisions; ++i)
            last = last->copyToNewRevision(QSizeF(612, 792)).value();
    };
    return spec;
}

} // namespace EditorTestSupport
