// Copy and paste of script items: the copied part of the item tree and plain text on the clipboard, and
// the paste that rebuilds the items and joins them with the text around the caret.
#include "Editor/EditorClipboard.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"

#include "Editor/ClipboardLimits.h"
#include "Editor/EditorInsertion.h"
#include "Editor/ItemPlacement.h"
#include "Editor/UndoStep.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DocumentServices.h"
#include "Model/Image.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Selection/ClipboardTree.h"
#include "Selection/Selection.h"
#include "Selection/StructuralEdits.h"
#include "Services/Pasteboard.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Tree/ItemSplitting.h"
#include "Tree/SerializedItem.h"

#include "Text/TextUnits.h"

#include <QMimeData>
#include <QRegularExpression>

namespace {

// A paragraph that stands in for a book's dialogue without text holds this character.
const QString placeholderText = QStringLiteral("\u0060");

// The lines of pasted plain text: a line feed, a carriage return (a pair of the two counts once) or any
// other line or paragraph separator ends a line.
QStringList linesOf(const QString &string)
{
    static const QRegularExpression newline(QStringLiteral("\r\n|[\n\r\u000B\u000C\u0085\u2028\u2029]"));
    return string.split(newline);
}

// Every item of the subtree in pre-order, taken before the tree changes.
std::vector<BaseItem *> subtree(BaseItem &root)
{
    std::vector<BaseItem *> items;
    root.forSelfAndEachDescendant([&items](BaseItem &item) { items.push_back(&item); });
    return items;
}

bool alive(const BaseItem *item)
{
    return item && !item->removedFromContext();
}

// The clipboard's copied items, decoded; none when it holds none, a failure when they cannot be read.
std::optional<Result<SerializedItem, Failure>> clipboardItems(const QMimeData *contents)
{
    const std::optional<Pasteboard::StorvaneItems> items = Pasteboard::dataForStorvanePasteboardType(contents);
    if (!items)
        return std::nullopt;
    return SerializedItem::unarchived(items->data);
}

} // namespace

// --- Copy

void EditorClipboard::doCopy()
{
    Selection &current = m_context.selection;
    if (!current.exists() || current.collapsed())
        return;
    BaseItem *start = current.startItem();
    BaseItem *end = current.endItem();
    if (!start->attached() || !end->attached())
        return;

    // One line per paragraph with text in the range: its selected part.
    QStringList lines;
    for (BaseItem *item = start; item; item = item->preNext()) {
        const std::optional<AttributedString> attributed = item->attributedString();
        const Proxy *proxy = attributed ? m_context.proxies.proxyFor(*item) : nullptr;
        if (proxy) {
            if (const std::optional<TextRange> part = current.intersection(*proxy, attributed->wholeRange()))
                lines << attributed->string().mid(part->location, part->length);
        }
        if (item == end)
            break;
    }
    std::unique_ptr<QMimeData> contents = Pasteboard::declareTheTypes();
    contents->setText(lines.join(u'\n').trimmed());

    Stack stack = ClipboardTree::stackFor(current);
    const std::shared_ptr<Template> documentTemplate = m_context.session.documentTemplate();
    if (!stack.values.empty() && documentTemplate) {
        const CopiedImageReader readImage = [this](const BaseItem &item) -> std::optional<QImage> {
            const auto *image = dynamic_cast<const Image *>(&item);
            if (!image)
                return std::nullopt;
            return image->nsImage([this](const QString &file) { return m_context.assetLocator.assetsUrl(file); });
        };
        const SerializedItem tree = ClipboardTree::serializedItem(current, stack, readImage);
        // A tree that a paste would refuse to read goes as plain text only.
        const QByteArray archive = tree.archived();
        if (ClipboardLimits::readableWithin(tree, archive, SerializedItemLimits{}))
            Pasteboard::set(*contents, archive, documentTemplate->name);
    }
    Pasteboard::publish(std::move(contents));
}

// --- Paste

bool EditorClipboard::canPaste() const
{
    const QMimeData *contents = Pasteboard::current();
    return Pasteboard::dataForStorvanePasteboardType(contents).has_value()
        || Pasteboard::dataForStringPasteboardType(contents).has_value();
}

std::optional<int> EditorClipboard::pasteSize() const
{
    const QMimeData *contents = Pasteboard::current();
    if (std::optional<Result<SerializedItem, Failure>> items = clipboardItems(contents)) {
        if (!items->ok())
            return std::nullopt;
        return items->value().count();
    }
    if (const std::optional<QString> string = Pasteboard::dataForStringPasteboardType(contents))
        return int(linesOf(*string).size());
    return std::nullopt;
}

void EditorClipboard::doPaste()
{
    if (textFieldPaste && textFieldPaste->pasteIntoFocusedTextField())
        return;
    if (!m_context.controller.editable())
        return;
    const BaseItem *caretItem = m_context.selection.startItem();
    if (!caretItem || !caretItem->attached())
        return;
    m_context.controller.pushSelection([this] { performPaste(); });
}

void EditorClipboard::performPaste()
{
    lastPasteProblems.clear();
    const QMimeData *contents = Pasteboard::current();
    std::optional<Result<SerializedItem, Failure>> items = clipboardItems(contents);
    const std::optional<QString> string = Pasteboard::dataForStringPasteboardType(contents);
    // Copied items that cannot be read paste nothing, not even the plain text beside them.
    if (items && !items->ok()) {
        lastPasteProblems << items->error().message();
        return;
    }
    if (!items && !string)
        return;
    UndoStep::mark(m_context.controller, QStringLiteral("Paste"));
    Selection &current = m_context.selection;
    current.unlockPages();
    if (!current.collapsed()) {
        StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
        if (current.exists())
            current.collapse(true);
    }
    if (!current.exists() || !current.startItem() || !current.startItem()->attached())
        return;
    if (items) {
        const std::optional<Pasteboard::StorvaneItems> data = Pasteboard::dataForStorvanePasteboardType(contents);
        pasteArchived(items->value(), data ? data->kind : std::nullopt);
    } else {
        pastePlainText(*string);
    }
}

void EditorClipboard::pasteArchived(const SerializedItem &tree, const std::optional<QString> &kind)
{
    const PastedImageWriter writeImage = [this](const QImage &image) -> Result<QString, Failure> {
        PackageResult<QString> stored = m_context.session.assets().addImage(image);
        if (!stored.ok())
            return Failure(stored.error().message());
        return stored.value();
    };
    RebuiltItems rebuilt = createItem(tree, m_context.controller.revision(), *m_context.controller.objectContext(),
                                      writeImage, m_context.controller.revisions().revisionId());
    lastPasteProblems << rebuilt.problems;
    insertPasted(*rebuilt.item, kind);
}

void EditorClipboard::pastePlainText(const QString &string)
{
    Selection &current = m_context.selection;
    current.unlockPages();
    BaseItem &caretItem = *current.startItem();
    const qsizetype offset = current.startOffset();
    const QStringList lines = linesOf(string);
    const QString &first = lines.front();
    if (caretItem.attributedString()) {
        caretItem.replace(first, std::nullopt, CharacterRange{offset, 0}, m_context.controller.revisions().revisionId());
        const qsizetype after = offset + TextUnits::characterCount(first);
        current.set(caretItem, after, caretItem, after);
    }
    current.leftAffinity = lines.size() == 1;
    if (lines.size() == 1)
        return;
    QStringList rest;
    for (qsizetype line = 1; line < lines.size(); ++line) {
        if (!lines[line].isEmpty())
            rest << lines[line];
    }
    if (rest.isEmpty())
        return;
    // The first line went into the caret's paragraph; the next one starts a paragraph of its own.
    BaseItem *scene =
        BaseItem::toScene(&m_context.controller.revision(), rest, *m_context.controller.objectContext());
    insertPasted(*scene, std::nullopt, false);
}

void EditorClipboard::insertPasted(BaseItem &item, const std::optional<QString> &kind, bool joinHead)
{
    Selection &current = m_context.selection;
    current.unlockPages();
    BaseItem &caretItem = *current.startItem();
    const qsizetype startOffset = current.startOffset();
    const qsizetype prefixLength = ItemPlacement::prefixLength(caretItem);
    const bool atEnd = current.atEnd();
    const bool caretItemWasEmpty = caretItem.isEmpty();
    auto *caretHeading = dynamic_cast<IntExt *>(&caretItem);
    BaseItem *first = item.firstItemWithCaretPlaces();
    BaseItem *last = item.lastItemWithCaretPlaces();
    qsizetype endOffset = last ? std::max<qsizetype>(0, last->availableCaretPlaces() - 1) : 0;

    const std::optional<QString> markedWith = m_context.controller.revisions().revisionId();
    for (BaseItem *pasted : subtree(item)) {
        LayoutTraits::applyDefaultGeometry(*pasted);
        if (markedWith) {
            if (Text *text = pasted->text())
                text->markWhole(markedWith);
        }
    }

    const std::shared_ptr<Template> documentTemplate = m_context.session.documentTemplate();
    if (documentTemplate && documentTemplate->isBook) {
        // A book has no dialogue: speeches become body paragraphs.
        const std::shared_ptr<TemplateItem> general = documentTemplate->findItemByNameOrExtends(QStringLiteral("General"));
        const QString generalName = general ? general->name : QStringLiteral("General");
        for (ItemType spoken : {ItemType::dialog, ItemType::persona, ItemType::parenthetical}) {
            for (BaseItem *pasted : subtree(item)) {
                if (pasted->type() != spoken || pasted == &item)
                    continue;
                ItemCreation creation;
                creation.templateItem = ItemPlacement::knownTemplateItem(documentTemplate.get(), generalName);
                creation.text = placeholderText;
                BaseItem *replacement = createItem(*pasted, ItemType::general, creation);
                if (Text *kept = pasted->text(); kept && kept->string()) {
                    Text *fresh = replacement->text();
                    pasted->setText(nullptr);
                    replacement->setText(kept);
                    if (fresh && fresh != kept)
                        fresh->deleteFromContext();
                }
                pasted->prependSibling(*replacement);
                if (first == pasted)
                    first = replacement;
                if (last == pasted)
                    last = replacement;
                pasted->destroy();
            }
        }
        for (BaseItem *pasted : subtree(item)) {
            if (pasted->type() == ItemType::statement && pasted != &item)
                pasted->dissolve();
        }
        for (BaseItem *pasted : subtree(item)) {
            if (auto *heading = dynamic_cast<IntExt *>(pasted))
                heading->deleteWithHeuristic(std::nullopt);
        }
        if (last)
            endOffset = std::max<qsizetype>(0, last->availableCaretPlaces() - 1);
    }
    // Items from another template, or plain text, take the look of this document's paragraphs.
    if (!kind || !documentTemplate || *kind != documentTemplate->name) {
        const Traits neutral = Traits::makeDefault();
        for (BaseItem *pasted : subtree(item)) {
            if (pasted->text())
                LayoutTraits::apply(preferredTraits(*pasted), *pasted, neutral, true);
        }
    }

    const std::vector<BaseItem *> pastedItems = subtree(item);
    m_context.controller.insertion().insert(item);
    if (documentTemplate && documentTemplate->isBook && item.type() == ItemType::statement && item.parent())
        item.dissolve();
    // The indents above were those of the pasted block on its own; what landed in a dual dialogue's
    // column takes the column's, or its cue would stand where a single speech's does.
    for (BaseItem *pasted : pastedItems) {
        if (alive(pasted) && pasted->insideDualStatement())
            LayoutTraits::applyDefaultGeometry(*pasted);
    }

    for (BaseItem *pasted : pastedItems) {
        auto *heading = dynamic_cast<IntExt *>(pasted);
        if (!heading || !alive(heading) || heading->isEmpty())
            continue;
        if (!heading->isInt() && !heading->isExt() && !heading->isIntExt())
            heading->set(QStringLiteral("Interior"), m_context.controller.revisions().revisionId());
        if (Scene *scene = ItemSplitting::sceneContainer(*heading))
            LocationSync::createLocationsFor(*scene, m_context.controller.revision());
    }
    // Pasted cues name their characters as typed ones do.
    QHash<QString, Charakter *> characters;
    bool charactersRead = false;
    for (BaseItem *pasted : pastedItems) {
        auto *cue = dynamic_cast<Persona *>(pasted);
        if (!cue || !alive(cue) || !cue->attached())
            continue;
        if (!charactersRead) {
            characters = Charakter::lookupTable(&m_context.controller.revision());
            charactersRead = true;
        }
        cue->buildCharakter(characters);
    }
    if (caretItem.isEmpty() && alive(&caretItem) && caretItem.attached())
        caretItem.destroy();
    m_context.controller.rootItem().repair();

    BaseItem *target = alive(last) ? last : nullptr;
    if (!atEnd && target && target->attached()) {
        BaseItem *following = target->next();
        if (following && following->text() && target->text() && target->mergesWithNext()) {
            target->append(*following->text());
            ItemSplitting::mergeBooElements(*target, *following);
            following->destroy();
        }
    }
    const bool atBeginning = !atEnd && startOffset == prefixLength;
    if (joinHead && !caretItemWasEmpty && !atBeginning && alive(first) && first->attached() && first->text()) {
        BaseItem *previous = first->previous();
        if (previous && previous->text() && previous->mergesWithNext()) {
            const qsizetype placesBefore = previous->availableCaretPlaces();
            previous->append(*first->text());
            if (first == target) {
                target = previous;
                endOffset = placesBefore + endOffset - 1;
            }
            first->destroy();
        }
    }
    // A paste at a scene heading can leave that heading in a scene without a location (a scene of the
    // paste, or one the repair made). The caret leaving the heading would make it as a step of its own
    // after the paste, which would also end every Redo of the paste there; the paste makes it, as
    // leaving the heading would.
    if (caretHeading && alive(caretHeading) && caretHeading->attached() && !caretHeading->isEmpty()
        && !caretHeading->bookBased()) {
        if (Scene *scene = ItemSplitting::sceneContainer(*caretHeading); scene && !scene->location())
            LocationSync::createLocationsFor(*scene, m_context.controller.revision());
    }
    if (alive(target) && target->attached()) {
        current.set(*target, endOffset, *target, endOffset);
        current.leftAffinity = true;
        current.activeBorder = ActiveBorder::notSet;
        current.updateNearestLeft();
    } else {
        current.fixAfterModelChange();
    }
}
