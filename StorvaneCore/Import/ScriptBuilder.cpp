#include "Import/ScriptBuilder.h"

#include "Foundation/FatalError.h"
#include "Import/TextEmphasis.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Geometry.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/LocationSync.h"
#include "Model/Note.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Revisionable.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/Text.h"
#include "Model/Title.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectPrefetch.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Text/AttributedString.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

namespace {

// Every scene to its locations, every cue to its character; one character per name.
class Linker
{
public:
    explicit Linker(Revision &revision)
        : m_revision(revision)
        , m_locations(revision)
    {
    }

    // The item and its descendants in document order: a scene's locations before its cues' characters,
    // one cue's character before the next cue's. The kind decides, not a cast, and the walk goes only
    // where scenes and cues can be in the tree as repair() leaves it: scenes in the root and its acts, a
    // cue as the first child of its statement, nothing inside a paragraph. The lines of a speech after its
    // cue, about a third of a screenplay's items, are not touched.
    void link(BaseItem &item)
    {
        switch (item.type()) {
        case ItemType::scene:
            if (linkedAhead(item))
                return;
            LocationSync::createLocationsFor(static_cast<Scene &>(item), m_revision, m_locations);
            break;
        case ItemType::statement:
            if (BaseItem *cue = item.firstChild(); cue && cue->type() == ItemType::persona)
                static_cast<Persona *>(cue)->buildCharakter(m_charakterForString);
            return;
        case ItemType::persona:
            static_cast<Persona &>(item).buildCharakter(m_charakterForString);
            return;
        case ItemType::general:
        case ItemType::intExt:
        case ItemType::dialog:
        case ItemType::parenthetical:
        case ItemType::title:
        case ItemType::actInfo:
            return;
        default:
            break;
        }
        for (BaseItem *child = item.firstChild(); child; child = child->next()) {
            // A long script's tree is larger than the caches: the next sibling is loaded while this one
            // and what it holds are linked.
            prefetchObjectHead(child->next());
            link(*child);
        }
    }

    // Links a scene that is complete and repaired, ahead of the rest: link() passes it by afterwards.
    void linkAhead(BaseItem &scene)
    {
        link(scene);
        m_linkedScenes.insert(scene.objectId());
    }
    bool linkedAhead(const BaseItem &item) const { return m_linkedScenes.contains(item.objectId()); }

private:
    Revision &m_revision;
    LocationSync::NameIndex m_locations;
    QHash<QString, Charakter *> m_charakterForString;
    // By identity, which no later object takes over, unlike an address.
    QSet<qint64> m_linkedScenes;
};

// Makes the tree of the classified paragraphs. Given a linker, it also repairs and links each scene once
// the scene is complete, while its items are still in the processor's caches (a long script's tree is
// larger than they are, and a walk over the whole tree afterwards waits for memory at every item), and
// finish() then repairs and links what lies around the scenes. The result is the tree that
// BaseItemRepair::repair() and a Linker's walk over the tree as built would make.
class Builder
{
public:
    Builder(ObjectContext &context, Revision *revision, Linker *linker)
        : m_context(context)
        , m_services(requiredDocumentServices(context))
        , m_revision(revision)
        , m_linker(linker)
        , m_noteTitles(revision)
        , m_geometryMemo(m_services)
    {
        m_root = make(ItemType::root);
        m_root->assignDefaultMarginsRec(&m_geometryMemo);
        m_container = m_root;
    }

    // False when `cancelled` answered true, with the script made in part. With `released`, the script's
    // own paragraphs, each paragraph is taken off its front once its items are made.
    bool run(const ImportedScript &script, std::deque<ImportedParagraph> *released,
             const std::function<void(double)> &progress, const std::function<bool()> &cancelled)
    {
        // Often enough for a progress bar to move and a Cancel button to answer, seldom enough to cost nothing.
        constexpr std::size_t paragraphsPerReport = 256;
        const std::size_t count = script.paragraphs.size();
        for (std::size_t index = 0; index < count; ++index) {
            if (released && index > 0)
                released->pop_front();
            const ImportedParagraph &paragraph = released ? released->front() : script.paragraphs[index];
            if (index % paragraphsPerReport == 0) {
                if (progress)
                    progress(double(index) / double(count));
                if (cancelled && cancelled())
                    return false;
            }
            BaseItem *item = add(paragraph);
            if (!paragraph.emphasis.empty()) {
                if (const std::optional<AttributedString> text = item->attributedString())
                    item->replace(std::nullopt, TextEmphasis::withEmphasis(*text, paragraph.emphasis), std::nullopt,
                                  std::nullopt);
            }
            for (const QString &note : paragraph.notes)
                Note::createScriptNote(m_context, *item, m_noteTitles)->setContent(note);
            if (paragraph.pageBreak)
                Note::createPageBreak(m_context, *item, m_noteTitles);
            // The default margins of an item depend only on its kind, its template item and the items
            // above it, all final once it is placed: given now, while the item is still in the cache,
            // rather than in a walk over the whole tree at the end.
            for (BaseItem *placed : m_placed)
                placed->assignDefaultMarginsRec(&m_geometryMemo);
            m_placed.clear();
            if (paragraph.alignment)
                m_aligned.emplace_back(item, *paragraph.alignment);
            if (paragraph.spaceBefore)
                m_spaced.emplace_back(item, *paragraph.spaceBefore);
        }
        if (m_openScene)
            finishScene();
        applyAlignments();
        return true;
    }

    // Once run() is through, with a linker: repairs the tree as BaseItemRepair::repair() would and links
    // what is not linked yet. The scenes finished on the way are not walked again.
    void finish()
    {
        repairAround(*m_root);
        m_linker->link(*m_root);
    }

private:
    // The file's alignment and space before over the template's, given once the items' default margins are
    // final; the text is laid out and drawn by its paragraph style. A centred line of action stands centred
    // on the page, between indents alike.
    void applyAlignments()
    {
        for (const auto &[item, alignment] : m_aligned) {
            item->setAlignment(alignment);
            if (alignment == 1 && item->type() == ItemType::general) {
                const double indent = std::max(item->left(), item->right());
                item->setLeft(indent);
                item->setRight(indent);
            }
            if (Text *text = item->text())
                m_services.applyParagraphStyle(*text);
        }
        m_aligned.clear();
        for (const auto &[item, space] : m_spaced)
            item->setSpaceBefore(space);
        m_spaced.clear();
    }

    // The open scene is complete: nothing is added to it any more. It is repaired, as the repair of its
    // container would repair it, with the scenes its rule splits off after it, and linked.
    void finishScene()
    {
        BaseItem &scene = *std::exchange(m_openScene, nullptr);
        if (!m_linker)
            return;
        applyAlignments();
        BaseItem &container = *scene.parent();
        BaseItem *last = nullptr;
        for (BaseItem *each = &scene; each && each->type() == ItemType::scene; each = each->next()) {
            // A scene holds what made it, and its rule changes only what it holds and splits off scenes
            // after it: the repair of the container would go on with the next child here.
            if (each->repair() || each->removedFromContext() || each->parent() != &container)
                fatalError(QStringLiteral("The repair of an imported scene took it from its place"));
            m_linker->linkAhead(*each);
            last = each;
        }
        // The repair may have deleted items, whose addresses new ones take over, and moved others: what
        // the builder knows by address is kept only for the containers still open. The scenes split off
        // end the container, unless an act was placed after the scene.
        QHash<const BaseItem *, BaseItem *> open;
        for (const BaseItem *kept : {m_root, m_container, m_titlePage}) {
            if (kept)
                open.insert(kept, m_lastChild.value(kept));
        }
        if (!last->next())
            open.insert(&container, last);
        m_lastChild.swap(open);
        m_geometryMemo.forget();
    }

    // BaseItemRepair::repair() of `container`, where a scene linked ahead counts as repaired: it was, and
    // nothing in it has changed since.
    bool repairAround(BaseItem &container)
    {
        BaseItem *child = container.firstChild();
        while (child) {
            bool changed = false;
            if (child->type() == ItemType::act)
                changed = repairAround(*child);
            else if (!m_linker->linkedAhead(*child))
                changed = child->repair();
            if (changed || child->removedFromContext() || child->parent() != &container) {
                child = container.firstChild();
                continue;
            }
            child = child->next();
        }
        return container.applyRepairRule();
    }

    BaseItem *make(ItemType type, const ImportedParagraph *paragraph = nullptr)
    {
        ItemCreation creation;
        creation.memo = &m_creationMemo;
        // An imported heading keeps the prefix it was written with, not the factory's. Made with its own
        // text, it shares the styled attributes of the other headings, as every paragraph of the import
        // does, where a replace of the text afterwards would give each heading its own copy of them.
        creation.headingPrefix = false;
        if (paragraph) {
            creation.text = paragraph->text;
            if (!paragraph->templateItem.isEmpty())
                creation.templateItem = paragraph->templateItem;
        }
        return m_services.createItem(m_context, m_revision, type, creation);
    }

    BaseItem &scene()
    {
        if (!m_scene) {
            if (m_openScene)
                finishScene();
            m_scene = make(ItemType::scene);
            place(*m_container, *m_scene);
            m_openScene = m_scene;
        }
        return *m_scene;
    }

    BaseItem &statement()
    {
        if (!m_statement) {
            m_statement = make(ItemType::statement);
            place(scene(), *m_statement);
        }
        return *m_statement;
    }

    BaseItem *add(const ImportedParagraph &paragraph)
    {
        BaseItem *item = nullptr;
        switch (paragraph.kind) {
        case ItemType::title:
            if (!m_titlePage) {
                m_titlePage = make(ItemType::titlePage);
                place(*m_root, *m_titlePage);
            }
            item = make(ItemType::title, &paragraph);
            if (!paragraph.titleKey.isEmpty())
                static_cast<Title *>(item)->setKey(paragraph.titleKey);
            place(*m_titlePage, *item);
            return item;
        case ItemType::actInfo: {
            BaseItem *act = make(ItemType::act);
            place(*m_root, *act);
            item = make(ItemType::actInfo, &paragraph);
            place(*act, *item);
            m_container = act;
            m_scene = nullptr;
            m_statement = nullptr;
            return item;
        }
        case ItemType::intExt: {
            m_scene = nullptr;
            m_statement = nullptr;
            item = make(ItemType::intExt, &paragraph);
            if (!paragraph.number.isEmpty())
                static_cast<IntExt *>(item)->setNumber(paragraph.number);
            place(scene(), *item);
            if (paragraph.castList)
                static_cast<Scene &>(scene()).setShowCastList(true);
            return item;
        }
        case ItemType::persona:
            return addCue(paragraph);
        case ItemType::dialog:
        case ItemType::parenthetical:
            item = make(paragraph.kind, &paragraph);
            place(statement(), *item);
            return item;
        default:
            item = make(ItemType::general, &paragraph);
            place(scene(), *item);
            m_statement = nullptr;
            return item;
        }
    }

    // A cue opens a speech; a dual cue puts its speech and the one before it side by side. Both speeches
    // are unlinked first, so that the dual statement takes their place with nothing left behind in the scene.
    BaseItem *addCue(const ImportedParagraph &paragraph)
    {
        BaseItem &current = scene();
        BaseItem *previous = m_lastChild.value(&current);
        BaseItem *persona = make(ItemType::persona, &paragraph);
        m_statement = make(ItemType::statement);
        appendTo(*m_statement, *persona);
        if (paragraph.dual && previous && dynamic_cast<Statement *>(previous)) {
            m_lastChild.insert(&current, previous->previous());
            previous->unlink();
            // Its items are under a new place now: what the memo knows of the old one no longer holds.
            m_geometryMemo.forget();
            BaseItem *dual = make(ItemType::dualStatement);
            appendTo(*dual, *previous);
            appendTo(*dual, *m_statement);
            // The speech before moves into a column: its margins are given again with the new ones.
            place(current, *dual);
        } else {
            place(current, *m_statement);
        }
        return persona;
    }

    // Appends in constant time: the builder keeps every container's last child.
    void appendTo(BaseItem &container, BaseItem &item)
    {
        container.append(item, m_lastChild.value(&container));
        m_lastChild.insert(&container, &item);
    }

    // Appends to a container in the tree: the item and what it holds are at their final place and get
    // their default margins once the paragraph is made.
    void place(BaseItem &container, BaseItem &item)
    {
        appendTo(container, item);
        // Inside a container placed for this paragraph too, the item gets its margins with the container's.
        if (std::find(m_placed.begin(), m_placed.end(), &container) == m_placed.end())
            m_placed.push_back(&item);
    }

    ObjectContext &m_context;
    DocumentServices &m_services;
    Revision *m_revision;
    Linker *m_linker;
    BaseItem *m_root = nullptr;
    BaseItem *m_container = nullptr;
    BaseItem *m_titlePage = nullptr;
    BaseItem *m_scene = nullptr;
    BaseItem *m_statement = nullptr;
    // The latest scene made, until it is finished.
    BaseItem *m_openScene = nullptr;
    QHash<const BaseItem *, BaseItem *> m_lastChild;
    // The items whose paragraphs set an alignment, with it, until their default margins are final.
    std::vector<std::pair<BaseItem *, qint64>> m_aligned;
    // The same for the items whose paragraphs set their space before (points).
    std::vector<std::pair<BaseItem *, double>> m_spaced;
    // The subtrees placed in the tree while the current paragraph was made.
    std::vector<BaseItem *> m_placed;
    // Each note's title is unlike the others: handed out in turn, as asking the revision for every
    // note's would make the notes of a script cost the square of their count.
    Note::UnnamedTitles m_noteTitles;
    // The template items and styles of the kinds made so far, for the next items of these kinds.
    ItemCreationMemo m_creationMemo;
    // The default margins of the latest places, for the next items placed there.
    DefaultGeometryMemo m_geometryMemo;
};

void linkScript(BaseItem &root, Revision &revision)
{
    Linker(revision).link(root);
}

// Takes a revision that is no part of the chain out of the context again, with everything it owns.
void discardUnchainedRevision(Revision &revision)
{
    for (Revisionable *object : revision.revisionables().toVector())
        object->deleteFromContext();
    if (Geometry *geometry = revision.geometry())
        geometry->deleteFromContext();
    revision.deleteFromContext();
}

// Whether the tree is repaired and linked scene by scene as it is made, or left as it is made.
enum class SceneFinishing { repairAndLink, none };

// The revision of an import, with its header and footer, and its tree. With `released`, the script's
// own paragraphs, they are let go of as they are made.
ModelResult<Revision *> buildRevision(ObjectContext &context, const ImportedScript &script,
                                      std::deque<ImportedParagraph> *released, const QSizeF &defaultPaperSize,
                                      const std::function<void(double)> &progress,
                                      const std::function<bool()> &cancelled, SceneFinishing finishing)
{
    ModelResult<Revision *> made =
        requiredDocumentServices(context).newRevision(context, script.paperSize.value_or(defaultPaperSize));
    if (!made)
        return made;
    Revision *revision = made.value();
    revision->setVersion(1);
    if (const std::optional<ImportedHeaderAndFooter> &own = script.headerAndFooter) {
        PageHeader *header = newPageHeader(context, revision, own->header, own->headerShown);
        header->setFirstPage(own->headerOnFirstPage);
        header->setTabStops(DecorationTabStops::stored(own->headerTabStops));
        PageFooter *footer = newPageFooter(context, revision, own->footer, own->footerShown);
        footer->setFirstPage(own->footerOnFirstPage);
        footer->setTabStops(DecorationTabStops::stored(own->footerTabStops));
    } else {
        newDocumentHeaderAndFooter(context, revision);
    }
    std::optional<Linker> linker;
    if (finishing == SceneFinishing::repairAndLink)
        linker.emplace(*revision);
    Builder builder(context, revision, linker ? &*linker : nullptr);
    if (!builder.run(script, released, progress, cancelled)) {
        discardUnchainedRevision(*revision);
        return ModelError{QStringLiteral("The import was cancelled.")};
    }
    if (linker)
        builder.finish();
    if (progress)
        progress(1);
    return revision;
}

} // namespace

ModelResult<Revision *> buildImportedScript(ObjectContext &context, const ImportedScript &script,
                                            const QSizeF &defaultPaperSize, const std::function<void(double)> &progress,
                                            const std::function<bool()> &cancelled)
{
    return buildRevision(context, script, nullptr, defaultPaperSize, progress, cancelled, SceneFinishing::repairAndLink);
}

ModelResult<Revision *> buildImportedScript(ObjectContext &context, ImportedScript &&script,
                                            const QSizeF &defaultPaperSize, const std::function<void(double)> &progress,
                                            const std::function<bool()> &cancelled)
{
    ModelResult<Revision *> built = buildRevision(context, script, &script.paragraphs, defaultPaperSize, progress,
                                                  cancelled, SceneFinishing::repairAndLink);
    script.paragraphs.clear();
    return built;
}

ModelResult<Revision *> buildImportedTree(ObjectContext &context, const ImportedScript &script,
                                          const QSizeF &defaultPaperSize)
{
    return buildRevision(context, script, nullptr, defaultPaperSize, {}, {}, SceneFinishing::none);
}

void repairAndLinkImportedTree(Revision &revision)
{
    BaseItem &root = *revision.root();
    root.repair();
    linkScript(root, revision);
}

ImportVocabulary importVocabulary(const ObjectContext &context)
{
    const Template &documentTemplate = ::documentTemplate(context);
    ImportVocabulary vocabulary;
    vocabulary.acts = documentTemplate.hasAct();
    vocabulary.transition = documentTemplate.findItemByNameOrExtends(QStringLiteral("Transition")) != nullptr;
    vocabulary.shot = documentTemplate.findItemByNameOrExtends(QStringLiteral("Shot")) != nullptr;
    return vocabulary;
}
