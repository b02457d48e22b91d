// Inserting items at the caret: empty paragraphs, replacements of the caret item, figures, tables of
// contents, dual dialogue, alternative texts and notes.
#include "Editor/EditorInsertion.h"

#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"

#include "Editor/ItemPlacement.h"
#include "Editor/NotchKind.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/DualStatement.h"
#include "Model/Image.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/LocationSync.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Services/AssetReader.h"
#include "Services/Localization.h"
#include "Templates/Template.h"
#include "Tree/ItemSplitting.h"

#include "Foundation/FatalError.h"

#include <vector>

namespace {

const QString figureTemplateItem = QStringLiteral("Figure");
const QString tocTitleTemplateItem = QStringLiteral("TocTitle");
// An item holds at most this many alternative texts.
constexpr int maximumAlternatives = 9;

// The text a new empty item of the kind starts with.
QString emptyTextFor(ItemType type)
{
    return type == ItemType::parenthetical ? QStringLiteral("()") : QString();
}

// The caret item, when the selection has one that hangs in the tree.
BaseItem *attachedCaretItem(const Selection &selection)
{
    BaseItem *item = selection.startItem();
    return item && !item->removedFromContext() && item->attached() ? item : nullptr;
}

std::vector<BaseItem *> childrenOf(const BaseItem &container)
{
    std::vector<BaseItem *> children;
    for (BaseItem *child = container.firstChild(); child; child = child->next())
        children.push_back(child);
    return children;
}

// The children of `above` as a repair of its child `container` can change them. Every child, but of
// the root only the container's neighbours and their number: a scene's rules add and take children of
// the root beside the scene only, and a long script's root has thousands of scenes.
struct Siblings
{
    std::vector<BaseItem *> items;
    std::size_t count = 0;

    friend bool operator==(const Siblings &, const Siblings &) = default;
};

Siblings siblingsOf(const BaseItem &above, BaseItem &container, const BaseItem &root)
{
    if (&above != &root)
        return {childrenOf(above), 0};
    return {{container.previous(), &container, container.next(), above.firstChild()}, above.children().size()};
}

// Repairs the tree after an item was linked in, when the tree around it was in shape: the container
// that took the item is repaired (its children first, then its own rule), then the rules of the
// containers above it run, as a repair from the root runs them, without walking the branches that did
// not change (applyRepairRuleAround). When a rule reaches past its container's children (it removes,
// moves or splits the container, or changes the children of the one above), the whole tree is repaired
// instead.
void repairAround(BaseItem &item, BaseItem &root)
{
    BaseItem *container = item.parent();
    if (!container || container == &root) {
        root.repair();
        return;
    }
    BaseItem *above = container->parent();
    Siblings siblings = above ? siblingsOf(*above, *container, root) : Siblings();
    bool changed = container->repair();
    while (container != &root) {
        if (!above || changed || container->removedFromContext() || container->parent() != above
            || siblingsOf(*above, *container, root) != siblings) {
            root.repair();
            return;
        }
        BaseItem *repaired = container;
        container = above;
        above = container->parent();
        siblings = above ? siblingsOf(*above, *container, root) : Siblings();
        changed = container->applyRepairRuleAround(*repaired);
    }
}

// The dual dialogue whose first column the item ends; none otherwise.
BaseItem *dualBlockEndedInFirstColumnBy(const BaseItem &item)
{
    BaseItem *column = item.parent();
    BaseItem *block = column ? column->parent() : nullptr;
    if (item.next() || !block || block->type() != ItemType::dualStatement || block->firstChild() != column)
        return nullptr;
    return block;
}

// The cue of a dual dialogue's second column when the item ends the first column and that column is
// only a cue without text; none otherwise.
BaseItem *emptySecondColumnCueAfter(const BaseItem &item)
{
    const BaseItem *block = dualBlockEndedInFirstColumnBy(item);
    if (!block)
        return nullptr;
    BaseItem *second = block->firstChild()->next();
    BaseItem *cue = second && second->type() == ItemType::statement ? second->firstChild() : nullptr;
    if (!cue || cue->next() || cue->type() != ItemType::persona)
        return nullptr;
    const std::optional<QString> text = cue->textString();
    return !text || text->isEmpty() ? cue : nullptr;
}

} // namespace

bool EditorInsertion::caretPositionIsAllowedToInsertText() const
{
    const BaseItem *item = m_context.selection.startItem();
    return item && item->attributedString().has_value();
}

BaseItem *EditorInsertion::insertNewItem(BaseItem &relativeTo, bool before, ItemType itemType,
                                         const std::optional<QString> &templateItem, const QString &text)
{
    ObjectContext &context = *m_context.controller.objectContext();
    ItemCreation creation;
    creation.templateItem = ItemPlacement::knownTemplateItem(m_context.session.documentTemplate().get(), templateItem);
    if (isTextKind(itemType))
        creation.text = text;
    BaseItem *item =
        requiredDocumentServices(context).createItem(context, &m_context.controller.revision(), itemType, creation);
    ItemPlacement::put(*item, {&relativeTo, before});
    repairAround(*item, m_context.controller.rootItem());
    LayoutTraits::applyDefaultGeometry(*item);
    m_context.selection.select(*item, 0);
    return item;
}

void EditorInsertion::insertEmpty(ItemType itemType, const std::optional<QString> &templateItem)
{
    if (!m_context.controller.editable() || !attachedCaretItem(m_context.selection))
        return;
    m_context.controller.structuralEdit(QStringLiteral("Insert"), [&] { insertEmptyAtCaret(itemType, templateItem); });
}

void EditorInsertion::insertEmptyAtCaret(ItemType itemType, const std::optional<QString> &templateItem)
{
    BaseItem *caretItem = attachedCaretItem(m_context.selection);
    if (!caretItem)
        return;
    // Return at the end of the speech of a dual dialogue's first column, while the second column is
    // still an empty cue: the next paragraph is that cue (the kind chosen in the insertor then replaces
    // it). A new paragraph outside the speech would break the block up and leave the cue behind. Once
    // the second column is written, such a paragraph follows the whole block instead: between the
    // columns it would tear them apart into two plain speeches.
    const bool speechKind = itemType == ItemType::dialog || itemType == ItemType::parenthetical;
    const bool endsSpeech = caretItem->type() == ItemType::dialog || caretItem->type() == ItemType::parenthetical;
    if (!speechKind && endsSpeech && m_context.selection.collapsed()
        && m_context.selection.startOffset() >= caretItem->lastValidCaretOffset()) {
        if (BaseItem *cue = emptySecondColumnCueAfter(*caretItem)) {
            m_context.selection.select(*cue, 0);
            m_context.controller.currentTraits = preferredTraits(*cue);
            return;
        }
        if (BaseItem *block = dualBlockEndedInFirstColumnBy(*caretItem)) {
            m_context.selection.unlockPages();
            insertNewItem(*block, false, itemType, templateItem, emptyTextFor(itemType));
            return;
        }
    }
    m_context.selection.unlockPages();
    const ItemPlacement::Place place = ItemPlacement::at(m_context.selection, m_context.controller.revisions().revisionId());
    insertNewItem(*place.reference, place.before, itemType, templateItem, emptyTextFor(itemType));
}

bool EditorInsertion::insert(BaseItem &item)
{
    if (!m_context.controller.editable() || !attachedCaretItem(m_context.selection))
        return false;
    ItemPlacement::put(item, ItemPlacement::at(m_context.selection, std::nullopt));
    return true;
}

Result<void, Failure> EditorInsertion::destroySelectedItemAndReplaceWith(ItemType type, const QString &templateItem,
                                                                         const std::optional<QString> &file,
                                                                         bool before)
{
    if (!isTextKind(type) && type != ItemType::figure && type != ItemType::tocContainer
        && type != ItemType::dualStatement)
        return Failure(QStringLiteral("Item not recognized: %1").arg(caseName(type)));
    if (!m_context.controller.editable() || !attachedCaretItem(m_context.selection))
        return {};
    Result<void, Failure> outcome;
    m_context.controller.structuralEdit(QStringLiteral("Replace"), [&] {
        Result<BaseItem *, Failure> replaced = replaceCaretItem(type, templateItem, file, before);
        if (!replaced.ok())
            outcome = replaced.error();
    });
    return outcome;
}

Result<BaseItem *, Failure> EditorInsertion::replaceCaretItem(ItemType type, const QString &templateItem,
                                                              const std::optional<QString> &file, bool before)
{
    BaseItem *caretItem = attachedCaretItem(m_context.selection);
    if (!caretItem)
        return static_cast<BaseItem *>(nullptr);
    // A figure can always be inserted, also at a figure.
    if (caretItem->templateItem() == templateItem && templateItem != figureTemplateItem)
        return static_cast<BaseItem *>(nullptr);
    m_context.selection.unlockPages();
    if (isTextKind(type)) {
        // An empty paragraph after the first column's cue or speech, turned into a kind that is no
        // speech while the second column is written: it follows the whole block, as a new paragraph
        // there does, instead of tearing the two columns apart.
        const bool speechKind = type == ItemType::dialog || type == ItemType::parenthetical;
        if (!speechKind && caretItem->previous() && caretItem->isEmpty() && !emptySecondColumnCueAfter(*caretItem)) {
            if (BaseItem *block = dualBlockEndedInFirstColumnBy(*caretItem)) {
                caretItem->unlink();
                block->appendSibling(*caretItem);
            }
        }
        return replaceTextItem(*caretItem, type, templateItem, false);
    }
    switch (type) {
    case ItemType::figure: {
        if (!file)
            return Failure(QStringLiteral("No picture file was given for the figure."));
        Result<void, Failure> outcome;
        BaseItem *figure = insertFigure(*caretItem, templateItem, *file, before, outcome);
        if (!outcome.ok())
            return outcome.error();
        return figure;
    }
    case ItemType::tocContainer:
        return insertTocContainer(*caretItem, templateItem, before);
    case ItemType::dualStatement:
        return insertDualDialogue(*caretItem);
    default:
        return Failure(QStringLiteral("Item not recognized: %1").arg(caseName(type)));
    }
}

BaseItem *EditorInsertion::replaceTextItem(BaseItem &old, ItemType type, const QString &templateItem, bool carryOver)
{
    ObjectContext &context = *m_context.controller.objectContext();
    ItemCreation creation;
    creation.templateItem = ItemPlacement::knownTemplateItem(m_context.session.documentTemplate().get(), templateItem);
    creation.text = emptyTextFor(type);
    BaseItem *item =
        requiredDocumentServices(context).createItem(context, &m_context.controller.revision(), type, creation);
    old.prependSibling(*item);
    // The paragraph keeps what the author gave it: every version of its text, its notes and links. The
    // texts move over once the tree is repaired, so that the repair sees the new item as created.
    Text *kept = nullptr;
    if (carryOver) {
        kept = old.text();
        old.setText(nullptr);
        item->copyNotesFrom(old);
        ItemSplitting::mergeBooElements(*item, old);
    }
    // A figure at the caret stays; the new item stands before it.
    if (old.type() != ItemType::figure) {
        // The caret leaves first, so that the selection never holds the removed item.
        m_context.selection.select(*item, 0);
        old.destroy();
    }
    ItemPlacement::repairUntilStable(m_context.controller.rootItem());
    if (kept) {
        Text *fresh = item->text();
        item->setText(kept);
        if (fresh && fresh != kept)
            fresh->deleteFromContext();
    }
    m_context.selection.select(*item, 0);
    m_context.controller.currentTraits = preferredTraits(*item);
    LayoutTraits::applyDefaultGeometry(*item);
    if (auto *heading = dynamic_cast<IntExt *>(item); heading && !heading->isEmpty()) {
        if (!heading->isInt() && !heading->isExt() && !heading->isIntExt())
            heading->set(QStringLiteral("Interior"), m_context.controller.revisions().revisionId());
        if (Scene *scene = ItemSplitting::sceneContainer(*heading))
            LocationSync::createLocationsFor(*scene, m_context.controller.revision());
    }
    return item;
}

BaseItem *EditorInsertion::insertFigure(BaseItem &caretItem, const QString &templateItem, const QString &file,
                                        bool before, Result<void, Failure> &outcome)
{
    // The file is the user's choice from outside: it must be a picture the decoder accepts.
    AssetReader::AssetResult<QByteArray> bytes = AssetReader::readFile(file, file);
    if (!bytes.ok()) {
        outcome = Failure(bytes.error().message());
        return nullptr;
    }
    AssetReader::AssetResult<AssetReader::AssetPicture> picture = AssetReader::decodePicture(bytes.value(), file);
    if (!picture.ok()) {
        outcome = Failure(picture.error().message());
        return nullptr;
    }
    PackageResult<QString> stored = m_context.session.assets().addFile(file);
    if (!stored.ok()) {
        outcome = Failure(stored.error().message());
        return nullptr;
    }
    ObjectContext &context = *m_context.controller.objectContext();
    const DocumentServices &services = requiredDocumentServices(context);
    ItemCreation figureCreation;
    figureCreation.templateItem =
        ItemPlacement::knownTemplateItem(m_context.session.documentTemplate().get(), templateItem);
    BaseItem *figure = services.createItem(context, &m_context.controller.revision(), ItemType::figure, figureCreation);
    BaseItem *image = services.createItem(context, &m_context.controller.revision(), ItemType::image, {});
    LayoutTraits::applyDefaultGeometry(*figure);
    LayoutTraits::applyDefaultGeometry(*image);
    static_cast<Image *>(image)->setUrl(stored.value());
    figure->append(*image);
    ItemPlacement::put(*figure, {&caretItem, before});
    m_context.controller.rootItem().repair();
    m_context.selection.select(*figure, 0);
    caretItem.destroy(static_cast<const ItemSelection &>(m_context.selection));
    m_context.controller.rootItem().repair();
    return figure;
}

BaseItem *EditorInsertion::insertTocContainer(BaseItem &caretItem, const QString &templateItem, bool before)
{
    ObjectContext &context = *m_context.controller.objectContext();
    const DocumentServices &services = requiredDocumentServices(context);
    const Template *documentTemplate = m_context.session.documentTemplate().get();
    ItemCreation containerCreation;
    containerCreation.templateItem = ItemPlacement::knownTemplateItem(documentTemplate, templateItem);
    BaseItem *container =
        services.createItem(context, &m_context.controller.revision(), ItemType::tocContainer, containerCreation);
    BaseItem *toc = services.createItem(context, &m_context.controller.revision(), ItemType::toc, {});
    ItemCreation titleCreation;
    titleCreation.templateItem = ItemPlacement::knownTemplateItem(documentTemplate, tocTitleTemplateItem);
    titleCreation.text = loc(LocalizedString::TOCTITLE);
    BaseItem *title = services.createItem(context, &m_context.controller.revision(), ItemType::general, titleCreation);
    LayoutTraits::applyDefaultGeometry(*container);
    LayoutTraits::applyDefaultGeometry(*toc);
    LayoutTraits::applyDefaultGeometry(*title);
    container->append(*title);
    container->append(*toc);
    ItemPlacement::put(*container, {&caretItem, before});
    m_context.controller.rootItem().repair();
    ItemPlacement::repairUntilStable(m_context.controller.rootItem());
    m_context.selection.select(*title, 0);
    m_context.controller.currentTraits = preferredTraits(*title);
    LayoutTraits::applyDefaultGeometry(*title);
    caretItem.destroy(static_cast<const ItemSelection &>(m_context.selection));
    m_context.controller.rootItem().repair();
    ItemPlacement::repairUntilStable(m_context.controller.rootItem());
    return container;
}

BaseItem *EditorInsertion::insertDualDialogue(BaseItem &caretItem)
{
    BaseItem *anchor = ItemSplitting::dualStatementContainer(caretItem);
    DualStatement *dual = ItemSplitting::insertDualStatement(anchor ? *anchor : caretItem);
    BaseItem *firstStatement = dual ? dual->firstChild() : nullptr;
    BaseItem *firstCue = firstStatement ? firstStatement->firstChild() : nullptr;
    if (firstCue && firstCue->type() == ItemType::persona)
        m_context.selection.select(*firstCue, 0);
    caretItem.destroy(static_cast<const ItemSelection &>(m_context.selection));
    m_context.controller.rootItem().repair();
    return dual;
}

void EditorInsertion::insertTOC()
{
    const BaseItem *caretItem = attachedCaretItem(m_context.selection);
    if (!caretItem)
        return;
    const bool before = m_context.selection.startOffset() == ItemPlacement::prefixLength(*caretItem);
    if (destroySelectedItemAndReplaceWith(ItemType::tocContainer, QStringLiteral("TocContainer"), std::nullopt, before)
            .ok())
        m_context.controller.sceneNumbering().updateSectionNumbers();
}

// --- Alternative texts

void EditorInsertion::addAlt()
{
    if (!m_context.controller.editable())
        return;
    BaseItem *item = attachedCaretItem(m_context.selection);
    if (!item || !isTextKind(item->type()) || item->amountOfAlts() >= maximumAlternatives)
        return;
    m_context.controller.structuralEdit(QStringLiteral("Add Alternative"), [&] {
        Text *current = item->text();
        ObjectContext &context = *m_context.controller.objectContext();
        Text *alternative = current ? current->addAlt(context)
                                    : Text::create(context, &m_context.controller.revision(), AttributedString());
        item->setText(alternative);
        refreshAlternative(*item);
    });
}

void EditorInsertion::removeAlt()
{
    if (!m_context.controller.editable())
        return;
    BaseItem *item = attachedCaretItem(m_context.selection);
    if (!item || !item->text())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Remove Alternative"), [&] {
        item->removeTextAndReplaceBySibling();
        refreshAlternative(*item);
    });
}

void EditorInsertion::refreshAlternative(BaseItem &item)
{
    if (Proxy *proxy = m_context.proxies.proxyFor(item))
        EditorController::markForMeasuring(*proxy);
    Selection &caret = m_context.selection;
    caret.set(item, 0, item, 0, true);
    caret.leftAffinity = true;
    caret.activeBorder = ActiveBorder::notSet;
    caret.updateNearestLeft();
    m_context.proxies.relayout();
}

// --- Notes

Note *EditorInsertion::insertPageBreak()
{
    if (!m_context.controller.editable())
        return nullptr;
    BaseItem *item = attachedCaretItem(m_context.selection);
    if (!item || item->hasPageBreak())
        return nullptr;
    Note *note = nullptr;
    m_context.controller.structuralEdit(QStringLiteral("Insert Page Break"), [&] {
        if (BaseItem *next = item->nextTextItem())
            m_context.selection.select(*next, 0);
        else
            insertNewItem(*item, false, ItemType::general, std::nullopt, QString());
        note = Note::create(*m_context.controller.objectContext(), item, &m_context.controller.revision(),
                            NoteType::pageBreak);
    });
    return note;
}

Note *EditorInsertion::insertScriptNote()
{
    return m_context.controller.storyBible().createNoteAtCaret(NoteType::scriptNote);
}

Note *EditorInsertion::insertAttribute()
{
    return m_context.controller.storyBible().createNoteAtCaret(NoteType::attribute);
}

Note *EditorInsertion::insertGeneralNote()
{
    return m_context.controller.storyBible().createNoteAtCaret(NoteType::generalNote);
}

void EditorInsertion::insertLabel()
{
    m_context.controller.storyBible().createNoteAtCaret(NoteType::label);
}
