#include "Editor/CoreDataObserver.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Layout/CanvasContainer.h"
#include "Layout/LayoutInfo.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/ProxyKinds.h"
#include "Layout/TitleActProxies.h"
#include "Layout/TocProxies.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/Geometry.h"
#include "Model/IntExt.h"
#include "Model/Media.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/Text.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Services/AnalyzerCache.h"
#include "Services/Localization.h"
#include "Services/Log.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// How long a table-of-contents refresh waits, so that a burst of changes lays it out once.
constexpr qint64 tocRefreshDelayMs = 1000;

// A character's name as names are compared: upper-cased, without line feeds.
QString comparableName(const QString &name)
{
    return name.toUpper().remove(QLatin1Char('\n'));
}

QString comparableName(const Charakter &charakter)
{
    return comparableName(charakter.name());
}

// The names a check of repeated names looks for, and whether a name of the cast begins with one of them
// (a name begins with itself; every name begins with the empty one).
class NamePrefixes
{
public:
    void add(const QString &name) { m_names.push_back(name); }
    // Ready for beginsOne(); add() no more after it.
    void seal()
    {
        std::sort(m_names.begin(), m_names.end(), less);
        m_names.erase(std::unique(m_names.begin(), m_names.end()), m_names.end());
    }
    bool beginsOne(QStringView name) const
    {
        // Every name that begins `name` sorts before it, and so does each name between the two: the last
        // name not after `name` either begins it, or shares with it a beginning that holds every shorter
        // name that begins it. Each look shortens that beginning.
        for (;;) {
            const auto after = std::upper_bound(m_names.begin(), m_names.end(), name, less);
            if (after == m_names.begin())
                return false;
            const QStringView last = *(after - 1);
            if (name.startsWith(last))
                return true;
            qsizetype shared = 0;
            while (last[shared] == name[shared])
                ++shared;
            name = name.first(shared);
        }
    }

private:
    static bool less(QStringView a, QStringView b) { return a.compare(b) < 0; }

    std::vector<QString> m_names;
};

void markDirty(Proxy *proxy)
{
    if (proxy)
        proxy->setDirty(true);
}

// The root item's proxy and every descendant, title pages excepted.
void markEverythingDirty(ProxyContainer &proxies, Root &root)
{
    if (Proxy *proxy = proxies.proxyFor(root)) {
        proxy->forSelfAndEachDescendant([](Proxy &each) {
            if (!dynamic_cast<TitlePageProxy *>(&each))
                each.setDirty(true);
        });
    }
}

std::vector<Page *> pageChain(Revision &revision)
{
    std::vector<Page *> pages;
    for (Page *page = revision.firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

} // namespace

CoreDataObserver::CoreDataObserver(QString debugName)
    : m_debugName(std::move(debugName))
{
}

CoreDataObserver::~CoreDataObserver()
{
    if (m_tocTask)
        MainQueue::shared().cancel(m_tocTask);
}

void CoreDataObserver::wire(EditorController &controller)
{
    m_controller = &controller;
}

EditorController &CoreDataObserver::controller() const
{
    if (!m_controller)
        fatalError(QStringLiteral("The observer \"%1\" is used before its controller wired it").arg(m_debugName));
    return *m_controller;
}

ChunkUndoManager *CoreDataObserver::chunkUndo() const
{
    return dynamic_cast<ChunkUndoManager *>(&controller().chunkUndoManager());
}

bool CoreDataObserver::undoOrRedoRunning() const
{
    const ChunkUndoManager *chunks = chunkUndo();
    return chunks && chunks->doingUndoOrRedo();
}

namespace {

// A snapshot of the controller's delegates with each one's lifetime: one that a call removes or destroys
// is passed over.
std::vector<std::pair<EditorDelegate *, std::weak_ptr<const void>>> delegateSnapshot(const EditorController &controller)
{
    std::vector<std::pair<EditorDelegate *, std::weak_ptr<const void>>> delegates;
    for (EditorDelegate *delegate : controller.delegates().allDelegates())
        delegates.emplace_back(delegate, delegate->lifetime());
    return delegates;
}

} // namespace

void CoreDataObserver::forEachDelegate(const std::function<void(EditorDelegate &)> &call) const
{
    for (const auto &[delegate, alive] : delegateSnapshot(controller()))
        if (!alive.expired())
            call(*delegate);
}

void CoreDataObserver::redisplayEveryPage() const
{
    Revision &revision = controller().revision();
    forEachDelegate([&revision](EditorDelegate &delegate) { delegate.redisplayEveryPage(revision); });
}

// The pipeline --------------------------------------------------------------------------------------------

void CoreDataObserver::coreDataNotification(const CoreDataNotificationObject &info)
{
    m_filter.prepareFilters();
    m_orderedPages.clear();
    m_filter.filter(info.inserted(), info.updated(), info.deleted(), info.changes());
    dontAllowRepeatedNames();
    panicIfRevisionDestroyed();
    resizePagesUsingRevision();
    m_orderedPages = m_filter.modifiedPages;
    // The layout looks at the locked pages again only when told; the page container sees only its own
    // locks and unlocks.
    if (m_filter.pageLocksChanged)
        controller().pages().noteLocksStale();
    std::stable_sort(m_orderedPages.begin(), m_orderedPages.end(),
                     [](const Page *a, const Page *b) { return a->managedNumber() < b->managedNumber(); });
    addToSpellChecker();
    syncItemsToProxies();
    deletedCachedFiles();
    tellDelegatesAboutPages();
    flagStatementsAsDirty();
    updateSceneHeaders();
    // The continuation markers of a revision whose "more" or "contd" text changed: the proxy container
    // keys its measured marker sizes by their text, so a changed text is measured again by itself.
    syncCharaktersWithPersonas();
    redisplayOrRepaintEverythingIfNeeded();
    layoutIfNeeded();
    scheduleTocUpdates();
    removeScenelessPropLinks(info);
}

void CoreDataObserver::dontAllowRepeatedNames()
{
    // The shown revision may be the one this change destroyed; it has no root any more.
    if (controller().revision().removedFromContext())
        return;
    Root *root = controller().revision().root();
    Revision *revision = root ? root->revision() : nullptr;
    if (!revision || m_filter.interestingCharakters.empty())
        return;
    // A change that holds nothing but the last check's own renames (as the change after a repair of the
    // whole cast at open does) leaves every name as unique as that check made it. Checked again, every
    // revision the renames reached would read its whole cast once more.
    const std::unordered_map<const Charakter *, QString> renamed = std::exchange(m_renamedUnique, {});
    const bool onlyOwnRenames = std::all_of(
        m_filter.interestingCharakters.begin(), m_filter.interestingCharakters.end(), [&renamed](Charakter *charakter) {
            const auto found = renamed.find(charakter);
            return found != renamed.end() && !charakter->removedFromContext() && charakter->name() == found->second;
        });
    if (onlyOwnRenames)
        return;
    // Every revision holds its own copy of the cast: a name repeats only among the characters of its own
    // revision. Compared with the shown revision, a character of an older one that the open's repair
    // upper-cased met its own copy there and was numbered.
    struct Checked
    {
        Charakter *charakter;
        Revision *own;
        // Compared upper-cased, as cues show names: "John" beside "JOHN" is a repeat.
        QString name;
        // The name as it is kept when no other character holds it.
        QString kept;
    };
    std::vector<Checked> checked;
    NamePrefixes wanted;
    for (Charakter *charakter : m_filter.interestingCharakters) {
        if (charakter->removedFromContext())
            continue;
        Checked each{charakter, charakter->revision() ? charakter->revision() : revision, comparableName(*charakter), {}};
        each.kept = disallowRepeated(each.name, NamesInUse(QStringList()));
        wanted.add(each.name);
        wanted.add(each.kept);
        checked.push_back(std::move(each));
    }
    wanted.seal();
    // Of the cast of each revision checked, only the names that begin with a checked name, read from the
    // name column alone: whether a name repeats and the number a repeat gets depend on those alone, and
    // the rest of the cast never comes into memory. The names are counted as well: a name that only its
    // own character holds passes without a look at the others, and a repeated one is numbered against
    // the cast as read, its own name among them (the numbering only looks for the highest number after
    // the name, which the own name, equal to it, never adds).
    struct Cast
    {
        NamesInUse names{QStringList()};
        QHash<QString, int> counts;
        void add(const QString &name)
        {
            names.names.append(name);
            ++counts[name];
        }
        void remove(const QString &name)
        {
            if (names.names.removeOne(name) && --counts[name] == 0)
                counts.remove(name);
        }
    };
    std::unordered_map<const Revision *, Cast> casts;
    for (const Checked &each : checked)
        casts.try_emplace(each.own);
    if (ObjectContext *context = controller().objectContext(); context && !casts.empty()) {
        // One revision's cast is found through its index; the casts of several (the open's repair reaches
        // every revision) with one read of every character, not one read per revision.
        TypedFetchRequest<Charakter> request = Charakter::fetchRequest();
        Cast *only = casts.size() == 1 ? &casts.begin()->second : nullptr;
        if (only)
            request.setPredicate(Predicate(QStringLiteral("revision == %@"), {casts.begin()->first}));
        // The filter only refuses: it may also see characters the predicate then leaves out.
        const auto read = context->fetchValues(request, QStringLiteral("name"), [&wanted](const QVariant &value) {
            return wanted.beginsOne(comparableName(value.toString()));
        });
        for (const auto &[member, value] : read) {
            Cast *cast = only;
            if (!cast) {
                const auto found = casts.find(member->revision());
                cast = found != casts.end() ? &found->second : nullptr;
            }
            if (cast)
                cast->add(comparableName(value.toString()));
        }
    }
    for (const Checked &each : checked) {
        Charakter *charakter = each.charakter;
        const QString &name = each.name;
        // The cast's names hold the character's own once when it belongs to the revision.
        Cast &cast = casts.at(each.own);
        const bool listed = charakter->revision() == each.own && cast.counts.contains(name);
        QString unique = each.kept;
        if (each.kept != name) {
            QStringList others;
            for (const std::optional<QString> &other : cast.names.names)
                others << other.value_or(QString());
            if (listed)
                others.removeOne(name);
            unique = disallowRepeated(name, NamesInUse(others));
        } else if (cast.counts.value(name) > (listed ? 1 : 0)) {
            unique = disallowRepeated(name, cast.names);
        }
        if (unique == name)
            continue;
        charakter->setName(unique);
        m_renamedUnique[charakter] = unique;
        if (listed)
            cast.remove(name);
        cast.add(comparableName(*charakter));
    }
}

void CoreDataObserver::panicIfRevisionDestroyed()
{
    if (!m_filter.destroyedRevision || m_filter.destroyedRevision != &controller().revision())
        return;
    ObjectContext *context = controller().objectContext();
    if (!context)
        fatalError(QStringLiteral("The observer \"%1\" has no object context").arg(m_debugName));
    if (Revision *last = Revision::last(*context))
        controller().set(*last);
}

void CoreDataObserver::resizePagesUsingRevision()
{
    Geometry *geometry = m_filter.changedGeometry;
    if (!geometry)
        return;
    EditorController &editor = controller();
    if (Root *root = editor.revision().root())
        markEverythingDirty(editor.proxies(), *root);
    const std::vector<Page *> pages = pageChain(editor.revision());
    // During an undo or redo the undo restores the page sizes itself.
    if (!undoOrRedoRunning()) {
        for (Page *page : pages) {
            page->setManagedSizeWidth(geometry->paperWidth());
            page->setManagedSizeHeight(geometry->paperHeight());
        }
    }
    for (Page *page : pages) {
        forEachDelegate([page](EditorDelegate &delegate) {
            delegate.modified(*page);
            delegate.redisplay(*page, std::nullopt);
        });
    }
    forEachDelegate([](EditorDelegate &delegate) { delegate.commitModifications(); });
}

void CoreDataObserver::addToSpellChecker()
{
    auto *tasks = dynamic_cast<BackgroundTaskManager *>(&controller().backgroundTaskManager());
    if (!tasks)
        return;
    for (BaseItem *item : m_filter.toSpell) {
        tasks->add(item, BackgroundTaskType::spell);
        tasks->add(item, BackgroundTaskType::highlight);
    }
}

void CoreDataObserver::syncItemsToProxies()
{
    ProxyContainer &proxies = controller().proxies();
    for (BaseItem *item : m_filter.creations)
        if (!proxies.proxyFor(*item))
            proxies.createProxy(*item);
    for (BaseItem *item : m_filter.updates)
        if (Proxy *proxy = proxies.proxyFor(*item))
            proxies.update(*proxy, *item);
    for (BaseItem *item : m_filter.deletions)
        proxies.itemWasDeleted(*item);
}

void CoreDataObserver::deletedCachedFiles()
{
    // Only through the helpers that name one plain file inside their own folder, so that no id can
    // reach a file elsewhere. Removal errors are ignored.
    for (Media *media : m_filter.modifiedMedia) {
        const QString id = media->uniqueId();
        if (id.isEmpty())
            continue;
        const QString copy = analyzerCopyPath(id);
        if (!copy.isEmpty() && QFile::exists(copy))
            QFile::remove(copy);
    }
    if (m_filter.modifiedCards.empty())
        return;
    PackageAssets &assets = controller().packageManager().assets();
    for (Card *card : m_filter.modifiedCards) {
        const QString id = card->uniqueId().isEmpty() ? QStringLiteral("0") : card->uniqueId();
        if (const auto picture = assets.toURL(QStringLiteral("cardImg") + id + QStringLiteral(".bmp")))
            QFile::remove(*picture);
    }
}

void CoreDataObserver::tellDelegatesAboutPages()
{
    if (m_orderedPages.empty())
        return;
    forEachDelegate([this](EditorDelegate &delegate) {
        for (Page *page : m_orderedPages) {
            delegate.modified(*page);
            delegate.redisplay(*page, std::nullopt);
        }
        delegate.commitModifications();
    });
}

void CoreDataObserver::flagStatementsAsDirty()
{
    ProxyContainer &proxies = controller().proxies();
    for (Statement *statement : m_filter.updatedStatements)
        markDirty(proxies.proxyFor(*statement));
}

void CoreDataObserver::updateSceneHeaders()
{
    ProxyContainer &proxies = controller().proxies();
    for (IntExt *heading : m_filter.updatedIntExts) {
        markDirty(proxies.proxyFor(*heading));
        if (BaseItem *scene = heading->parent())
            markDirty(proxies.proxyFor(*scene));
    }
}

void CoreDataObserver::syncCharaktersWithPersonas()
{
    if (m_filter.interestingCharakters.empty() && !m_filter.insertedPersonas)
        return;
    EditorController &editor = controller();
    Root *root = editor.revision().root();
    Revision *revision = root ? root->revision() : nullptr;
    if (!revision)
        return;
    QHash<QString, Charakter *> table;
    if (!m_filter.interestingCharakters.empty() || !m_filter.interestingPersonas.empty())
        table = Charakter::lookupTable(revision);

    // The cues of the shown revision's renamed characters take the new names, in one walk of the script
    // however many were renamed (the open's repair renames many at once): a cue follows only its own
    // character.
    // An undo or redo brings back the cues, the cast and their links as they were, with the rest of the
    // script: following the names it restores, or making characters for the cues it restores, would
    // write over a cue edited by hand since, or add a character nobody made.
    const bool restoring = undoOrRedoRunning();
    std::unordered_set<Charakter *> renamed;
    // Only a character given a new name rewrites its cues: one inserted by this change has not been
    // renamed, and following it would rewrite the cues that name it loosely ("TOMAS AND MIRA") in every
    // new revision, marked as changes the writer never made.
    for (Charakter *charakter : m_filter.interestingCharakters) {
        if (!restoring && !m_filter.insertedCharakters.contains(charakter) && !charakter->removedFromContext()
            && charakter->revision() == &editor.revision())
            renamed.insert(charakter);
    }
    if (!renamed.empty()) {
        root->forSelfAndEachDescendant([&renamed](BaseItem &item) {
            if (item.type() != ItemType::persona)
                return;
            auto &persona = static_cast<Persona &>(item);
            if (Charakter *charakter = persona.charakter(); charakter && renamed.contains(charakter))
                persona.updateFromCharacter(charakter);
        });
    }

    ProxyContainer &proxies = editor.proxies();
    for (Persona *persona : m_filter.interestingPersonas) {
        if (persona->removedFromContext() || persona->revision() != revision)
            continue;
        // A cue that came in one change with its character (a revision copy) keeps that link.
        const bool cameWithItsCharacter = m_filter.insertedCharakters.contains(persona->charakter());
        if (Text *text = persona->text(); !restoring && !cameWithItsCharacter && text && text->attributedString()) {
            const QString named = text->attributedString()->string().toUpper();
            if (!named.isEmpty() && !Charakter::anyCharakterContains(named, revision))
                persona->buildCharakter(table);
        }
        // The next cue may have to show or drop its continuation mark.
        if (auto *proxy = dynamic_cast<PersonaProxy *>(proxies.proxyFor(*persona))) {
            for (Proxy *after = proxy->nextInPosOrder(); after; after = after->nextInPosOrder()) {
                if (dynamic_cast<PersonaProxy *>(after)) {
                    after->setDirty(true);
                    break;
                }
            }
        }
        BaseItem *item = persona->parent();
        while (item && !dynamic_cast<Scene *>(item) && !dynamic_cast<Root *>(item))
            item = item->parent();
        if (auto *scene = dynamic_cast<Scene *>(item))
            if (auto *heading = dynamic_cast<IntExt *>(scene->firstChild()))
                markDirty(proxies.proxyFor(*heading));
    }
}

void CoreDataObserver::redisplayOrRepaintEverythingIfNeeded()
{
    EditorController &editor = controller();
    if (m_filter.repaintEverything || m_filter.changedGeometry)
        if (Root *root = editor.revision().root())
            markEverythingDirty(editor.proxies(), *root);
    if (m_filter.redisplayWholeDoc || m_filter.repaintEverything || m_filter.changedGeometry)
        redisplayEveryPage();
}

void CoreDataObserver::layoutIfNeeded()
{
    const std::size_t touched = m_orderedPages.size() + m_filter.creations.size() + m_filter.deletions.size()
        + m_filter.updates.size() + m_filter.updatedIntExts.size() + m_filter.updatedStatements.size();
    if (touched == 0 && m_filter.interestingCharakters.empty() && !m_filter.repaintEverything)
        return;
    // During an undo or redo the controller lays out once the chunk is over, and the steps give back the
    // page labels themselves: a label written while they replay would be recorded as a change of its
    // own, filed with the chunk's Redo or taken as a new edit that drops it.
    if (undoOrRedoRunning())
        return;
    layout();
    if (!m_orderedPages.empty() && controller().pages().updatePageLabels())
        redisplayEveryPage();
}

void CoreDataObserver::layout()
{
    EditorController &editor = controller();
    ProxyContainer &proxies = editor.proxies();
    proxies.relayout();
    if (Proxy *root = proxies.root())
        editor.pages().destroyEmptyPagesAfter(root->layoutInfo.bottom);
    editor.selection().fixAfterModelChange();
    editor.selection().updateLeftAffinity();
    editor.canvases().refreshArea();
}

// The table of contents ---------------------------------------------------------------------------------------

void CoreDataObserver::scheduleTocUpdates()
{
    if (updateTocWaiting())
        return;
    // Only table-of-contents proxies act, so only they are asked, in the order of the tree.
    for (Proxy *proxy : controller().proxies().tableOfContentsProxies())
        scheduleTocUpdate(*proxy);
}

void CoreDataObserver::scheduleTocUpdate(Proxy &proxy)
{
    auto *toc = dynamic_cast<TocProxy *>(&proxy);
    if (!toc || toc->upToDate() || updateTocWaiting())
        return;
    // The proxy may be dropped before the refresh runs; the refresh then finds it by its item.
    BaseItem *item = toc->item();
    m_tocTask = MainQueue::shared().postAfter(tocRefreshDelayMs, [this, item] {
        m_tocTask = 0;
        if (Proxy *current = item ? controller().proxies().proxyFor(*item) : nullptr)
            current->makeSelfAndParentDirty();
        layout();
    });
}

// Prop links ------------------------------------------------------------------------------------------------

void CoreDataObserver::removeScenelessPropLinks(const CoreDataNotificationObject &info)
{
    const bool sceneDeleted = std::any_of(info.deleted().begin(), info.deleted().end(),
                                          [](ManagedObject *object) { return dynamic_cast<Scene *>(object); });
    if (!sceneDeleted)
        return;
    for (PropsScenes *link : PropsScenes::find(controller().revision()))
        if (!link->scene())
            if (ObjectContext *context = link->context())
                context->deleteObject(link);
}

// Debugging aids -----------------------------------------------------------------------------------------------

static QString describeObject(const ManagedObject *object)
{
    return QStringLiteral("%1 %2").arg(object->entityName()).arg(quintptr(object), 0, 16);
}

QString notificationDumpMiniText(const Notification &notification)
{
    const ObjectChangesPointer changes = ObjectContext::changesIn(notification);
    const auto count = [&](const std::vector<ManagedObject *> ObjectChanges::*list) {
        return changes ? qsizetype(((*changes).*list).size()) : 0;
    };
    return QStringLiteral("   NOTIFICATION: Inserts %1, updates %2, deletions %3")
        .arg(count(&ObjectChanges::inserted))
        .arg(count(&ObjectChanges::updated))
        .arg(count(&ObjectChanges::deleted));
}

QString notificationDumpText(const Notification &notification)
{
    const ObjectChangesPointer changes = ObjectContext::changesIn(notification);
    QStringList lines;
    const auto section = [&](const QString &title, const std::vector<ManagedObject *> ObjectChanges::*list) {
        lines << title;
        if (changes)
            for (const ManagedObject *object : (*changes).*list)
                lines << QStringLiteral("    --- ") + describeObject(object);
    };
    section(QStringLiteral("   INSERTIONS"), &ObjectChanges::inserted);
    section(QStringLiteral("   UPDATES"), &ObjectChanges::updated);
    section(QStringLiteral("   DELETIONS"), &ObjectChanges::deleted);
    return lines.join(QLatin1Char('\n'));
}

void dumpMini(const Notification &notification)
{
    logw(DebugRealm::coreDataChange, notificationDumpMiniText(notification));
}

void dump(const Notification &notification)
{
    logw(DebugRealm::coreDataChangeDetail, notificationDumpText(notification));
}
