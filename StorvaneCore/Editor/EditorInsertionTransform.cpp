// Turning paragraphs into another kind, and the format assistant's bulk corrections over the script.
#include "Editor/EditorInsertion.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTraits.h"

#include "Editor/NotchKind.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Services/StringUtilities.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QSet>

namespace {

// The repairs of one paragraph give up after this many insertions, should the check keep reporting one.
constexpr int maximumBlankInsertions = 100;

// The whole item: from its first place to the end of its last item with caret places.
void selectWholeItem(Selection &selection, BaseItem &item)
{
    // An item without any caret places leaves the selection as it was, so callers can't count on
    // it having moved.
    BaseItem *last = item.lastItemWithCaretPlaces();
    if (!last)
        return;
    // Offsets run from 0 to the count less one: 6 caret places give an end offset of 5. The floor
    // of 0 keeps an item that reports no places from getting -1.
    const qsizetype endOffset = std::max<qsizetype>(0, last->availableCaretPlaces() - 1);
    // The first place is found by selectBeginning and read back from the selection, then kept as
    // the start while the end is stretched to the last item.
    selection.selectBeginning(item);
    if (BaseItem *start = selection.startItem())
        selection.set(*start, selection.startOffset(), *last, endOffset);
}

// The leaves of the range from `start` to `end` in document order, each once: the start, every item
// without children met walking on in pre-order, and the end.
std::vector<BaseItem *> collectLeaves(BaseItem &start, BaseItem &end)
{
    std::vector<BaseItem *> items{&start};
    if (&start == &end)
        return items;
    // Containers met on the way are skipped because their children follow them in pre-order. The
    // two ends are taken as they are, with children or without.
    for (BaseItem *item = start.preNext(); item && item != &end; item = item->preNext()) {
        if (!item->firstChild() && item != &start)
            items.push_back(item);
    }
    items.push_back(&end);
    return items;
}

// A caret at the start of the item: left affinity off, no active border.
void caretAtStart(Selection &selection, BaseItem &item)
{
    selection.set(item, 0, item, 0);
    selection.leftAffinity = false;
    selection.activeBorder = ActiveBorder::notSet;
    selection.updateNearestLeft();
}

// The first item of the revision in pre-order that matches.
BaseItem *firstMatch(BaseItem &root, const std::function<bool(BaseItem &)> &matches)
{
    return root.findFirst(matches);
}

bool isGeneral(const BaseItem &item)
{
    return item.type() == ItemType::general;
}

// A deletion of one character at a character offset: a mark in revision mode, else gone.
void removeCharacter(Text &text, qsizetype utf16Offset, bool revisionMode)
{
    // The offset and the length of 1 count UTF-16 units, the same units that QString's indexOf and
    // size answer, so callers pass those on unconverted.
    text.deleteText(TextRange{utf16Offset, 1}, revisionMode);
}

} // namespace

// Works by replacement, not in place: a new item takes over the text, notes and book links, and
// the old paragraph goes. Callers must carry on with the returned item, which is null when there
// is no text to carry over. The selection ends up on the whole new item.
BaseItem *EditorInsertion::transformItem(BaseItem &item, const TemplateItem &templateItem, ItemType kind,
                                         bool applyToAll)
{
    // The old kind's prefix has to come off before the text is carried over, or it would stay in
    // the new item as ordinary text next to the prefix added below.
    item.removeKindPrefix(m_context.controller.revisions().revisionId());
    if (!item.text())
        return nullptr;
    m_context.controller.addNotch(NotchKind::structural);
    // This acts on the selection, which is why the callers put it on the item before they call.
    m_context.selection.unlockPages();
    BaseItem *replaced = replaceTextItem(item, kind, templateItem.name, true);
    // A paragraph that becomes or stops being a numbered line shifts the numbers of the lines
    // after it.
    m_context.controller.sceneNumbering().updateSectionNumbers();
    LayoutTraits::apply(preferredTraits(*replaced), *replaced, m_context.controller.currentTraits, true);
    replaced->addKindPrefix(m_context.controller.revisions().revisionId());
    // Selected only after the prefix is in, since the end offset is taken from the caret places
    // the item has at this moment.
    selectWholeItem(m_context.selection, *replaced);
    m_context.controller.traits().set(preferredTraits(*replaced), true, applyToAll);
    return replaced;
}

void EditorInsertion::transform(const TemplateItem &templateItem)
{
    if (!m_context.controller.editable() || !templateItem.transformable())
        return;
    // The template item names its kind as a raw value; one that matches no item type leaves the
    // document untouched.
    const std::optional<ItemType> kind = itemTypeFromRawValue(templateItem.extends);
    Selection &current = m_context.selection;
    BaseItem *start = current.startItem();
    BaseItem *end = current.endItem();
    if (!kind || !start || !end || !start->attached() || !end->attached())
        return;
    // The loop below moves the selection from item to item, so the offsets are saved here to put
    // it back afterwards.
    const qsizetype startOffset = current.startOffset();
    const qsizetype endOffset = current.endOffset();
    // The leaves are gathered before the first change, because each replacement takes the item out
    // of the tree that the walk would have to continue from.
    for (BaseItem *item : collectLeaves(*start, *end)) {
        // An earlier replacement may have taken this item along.
        if (item->removedFromContext() || !item->attached())
            continue;
        selectWholeItem(current, *item);
        transformItem(*item, templateItem, *kind, true);
    }
    // Refused when an end was replaced: the selection then stays on the whole last new item.
    current.set(*start, startOffset, *end, endOffset);
}

void EditorInsertion::transformOrInsert(const TemplateItem &templateItem)
{
    if (!m_context.controller.editable() || !templateItem.transformable())
        return;
    const std::optional<ItemType> kind = itemTypeFromRawValue(templateItem.extends);
    if (!kind || !m_context.selection.startItem() || !m_context.selection.startItem()->attached())
        return;
    // One frame around both steps, so the insertion and the change of kind belong to the same
    // edit.
    m_context.controller.pushSelection([&] {
        insertEmptyAtCaret(ItemType::general, std::nullopt);
        // The insertion moves the caret to the new paragraph, so the start item is read again here
        // and not kept from the check above.
        if (BaseItem *item = m_context.selection.startItem())
            transformItem(*item, templateItem, *kind, false);
    });
}

// The passes run in a fixed order, whatever the options, and each works on what the earlier ones
// left. Prefixes and blanks come before the removal of empty paragraphs, and the passes that
// insert blanks come last, so that no pass of the same run takes those blanks out again.
int EditorInsertion::bulkTransform(const BulkTransformOptions &options)
{
    if (!m_context.controller.editable())
        return 0;
    const std::shared_ptr<Template> documentTemplate = m_context.session.documentTemplate();
    int count = 0;
    // Shared by all passes that search again from the root. An item that still matches after its
    // turn would be found forever; meeting it here ends the pass.
    QSet<BaseItem *> handled;
    const auto find = [this](const std::function<bool(BaseItem &)> &matches) {
        return firstMatch(m_context.controller.rootItem(), matches);
    };
    const auto templateItemFor = [&documentTemplate](const QString &name) -> std::shared_ptr<TemplateItem> {
        if (!documentTemplate)
            return nullptr;
        std::shared_ptr<TemplateItem> item = documentTemplate->findItemByNameOrExtends(name);
        return item && item->transformable() ? item : nullptr;
    };
    // Turns matching items one at a time, each found again from the root, until none is left or a
    // match was met before (its template item is missing, or the change did not take).
    const auto transformAll = [&](const std::function<bool(BaseItem &)> &matches, const QString &name,
                                  const QString &followerName) {
        const std::shared_ptr<TemplateItem> target = templateItemFor(name);
        const std::shared_ptr<TemplateItem> followerTarget = followerName.isEmpty() ? nullptr : templateItemFor(followerName);
        while (BaseItem *item = find(matches)) {
            if (handled.contains(item))
                return;
            handled.insert(item);
            // Read before the change, since the item leaves the tree when it is replaced.
            BaseItem *follower = item->next();
            // Without a target the same item is found again in the next round and ends the pass,
            // with nothing changed or counted.
            if (!target)
                continue;
            caretAtStart(m_context.selection, *item);
            transformItem(*item, *target, *itemTypeFromRawValue(target->extends), true);
            ++count;
            // The follower is turned whatever its kind or case: of two uppercase general
            // paragraphs in a row, the second becomes the dialogue of the first. It adds nothing
            // to the count.
            if (follower && followerTarget && !follower->removedFromContext() && follower->attached()
                && follower->text()) {
                caretAtStart(m_context.selection, *follower);
                transformItem(*follower, *followerTarget, *itemTypeFromRawValue(followerTarget->extends), true);
            }
        }
    };
    // Every item with text, in pre-order, once per pass.
    const auto eachText = [this](const std::function<void(BaseItem &, Text &)> &visit) {
        // Items whose string is absent are passed over, so visitors may dereference it. They
        // change characters only and leave the tree alone while it is being walked.
        m_context.controller.rootItem().forSelfAndEachDescendant([&visit](BaseItem &item) {
            if (Text *text = item.text(); text && text->string())
                visit(item, *text);
        });
    };
    const auto insertBlanks = [&](std::optional<qsizetype> (*wrong)(const QString &)) {
        eachText([&](BaseItem &, Text &text) {
            for (int inserted = 0; inserted < maximumBlankInsertions; ++inserted) {
                // Checked afresh after each insertion, as every blank shifts the characters behind
                // it. In "Go.Now" a reported 4 puts the blank at 3, giving "Go. Now".
                const std::optional<qsizetype> at = wrong(text.string().value_or(QString()));
                if (!at)
                    break;
                // The check reports the character after the one that should follow the mark.
                text.replace(QStringLiteral(" "), std::nullopt, CharacterRange{*at - 1, 0},
                             m_context.controller.revisions().revisionId());
                ++count;
            }
        });
    };
    m_context.controller.addNotch(NotchKind::structural);

    if (options.intExt) {
        // Capitals and the blank are both required: "INT. HOUSE" matches, "INT.HOUSE" does not.
        // Running before the uppercase passes keeps such lines from being taken for character
        // names.
        transformAll([](BaseItem &item) {
            return isGeneral(item) && item.textString().value_or(QString()).startsWith(QLatin1String("INT. "));
        }, QStringLiteral("IntExt"), QString());
    }
    if (options.fixDoubleSpaces) {
        eachText([&](BaseItem &, Text &text) {
            // One blank of the first pair goes per paragraph and run, so three in a row become
            // two.
            const qsizetype pair = text.string()->indexOf(QLatin1String("  "));
            if (pair < 0)
                return;
            removeCharacter(text, pair, m_context.controller.revisions().revisionMode());
            ++count;
        });
    }
    if (options.deleteTrailing) {
        eachText([&](BaseItem &, Text &text) {
            const QString string = *text.string();
            if (string.startsWith(u' ') || string.startsWith(u'\t')) {
                removeCharacter(text, 0, m_context.controller.revisions().revisionMode());
                ++count;
            }
        });
        // A second walk, so that it reads the text as the first one left it. Scene headings keep a
        // blank at their end, which may belong to a bare prefix such as "INT. ".
        eachText([&](BaseItem &item, Text &text) {
            const QString string = *text.string();
            if (item.type() != ItemType::intExt && string.endsWith(u' ')) {
                removeCharacter(text, string.size() - 1, m_context.controller.revisions().revisionMode());
                ++count;
            }
        });
    }
    const auto uppercaseGeneral = [](BaseItem &item) { return isGeneral(item) && item.isUppercasedAndAlpha(); };
    // With both uppercase options set, this pass leaves the next one nothing to do, so no
    // followers become dialogue.
    if (options.uppercasedSceneCharacter)
        transformAll(uppercaseGeneral, QStringLiteral("Character"), QString());
    if (options.uppercasedSceneCharacterDialog)
        transformAll(uppercaseGeneral, QStringLiteral("Character"), QStringLiteral("Dialogue"));
    if (options.deleteEmpty) {
        const auto emptyVisible = [](BaseItem &item) {
            const Text *text = item.text();
            return text && text->string().value_or(QString()).isEmpty() && !item.omitted();
        };
        // Each deletion can change the tree around the item, so the search starts over from the
        // root.
        while (BaseItem *item = find(emptyVisible)) {
            if (handled.contains(item))
                break;
            handled.insert(item);
            caretAtStart(m_context.selection, *item);
            m_context.controller.deleting().deleteBackward();
            // Only an item that really went is counted; one that survives the deletion is found
            // again and ends the loop.
            if (item->removedFromContext() || !item->attached())
                ++count;
        }
    }
    if (options.fixDot)
        insertBlanks(&StringUtilities::wrongDot);
    if (options.fixColon)
        insertBlanks(&StringUtilities::wrongComma);
    return count;
}
