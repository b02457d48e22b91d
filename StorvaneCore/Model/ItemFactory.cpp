/*
 * Creates script items and revisions in an object context and resolves the template style of an
 * item. createItem settles the template item name, inserts the object for the kind, fills in its
 * ids and revision and, when there is text, adds the spacing and the styled text. A caller making
 * many items can pass a memo, which carries names, entities, styles and repeated texts from call
 * to call. Since these come from one context and its template, a memo must not be shared between
 * documents or outlive a template change.
 */
#include "Model/ItemFactory.h"

#include "Foundation/FatalError.h"
#include "Foundation/Uuid.h"
#include "Model/BaseItem.h"
#include "Model/Geometry.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"

namespace {

// Used by newRevision for both header and footer, whose distances are not taken from the template.
constexpr double headerFooterMargin = 54;

std::optional<QString> firstItemExtending(const Template &documentTemplate, ItemType type)
{
    // The first item in template order wins. Only the direct extends value is compared, so an item
    // that merely bears the name of the kind does not count.
    const QString kind = rawValue(type);
    for (const std::shared_ptr<TemplateItem> &item : documentTemplate.items) {
        if (item->extends == kind)
            return item->name;
    }
    return std::nullopt;
}

// The prefix a new scene heading starts with: the localized interior or exterior text in upper case for
// a script whose heading template item asks for one, nothing otherwise.
QString headingPrefix(const ObjectContext &context, const TemplateItem &templateItem, bool exterior)
{
    if (bookBased(context) || !templateItem.hasIntExt)
        return QString();
    return loc(exterior ? LocalizedString::WRITE_DOCUMENT_EXTERIOR : LocalizedString::WRITE_DOCUMENT_INTERIOR)
        .toUpper();
}

// The template item of the name, its style in the document's book or script mode, and, for the items of a
// memo, a styled blank (with the paragraph style of the template item's alignment and line spacing).
ItemCreationMemo::Style styleOf(const ObjectContext &context, const Template &documentTemplate, const QString &name,
                                bool withStyledBlank)
{
    ItemCreationMemo::Style style;
    // A style without template item is the sign of failure; createItem turns it into a fatal
    // error.
    style.templateItem = documentTemplate.findItemByNameOrExtends(name);
    if (!style.templateItem)
        return style;
    style.traits = Traits(*style.templateItem, bookBased(context));
    if (withStyledBlank)
        style.styledBlank = requiredDocumentServices(context).withParagraphStyle(
            withTraits(QStringLiteral(" "), style.traits), style.traits.alignment, style.traits.spacing);
    return style;
}

} // namespace

AttributedString withTraits(const QString &string, const Traits &traits)
{
    return StringUtilities::with(string, traits.characterTraits());
}

BaseItem *createItem(ObjectContext &context, Revision *revision, ItemType type, const ItemCreation &creation)
{
    // Kinds with text need one, the other kinds must not have one, and force waives both checks. A
    // text item forced without text gets neither text nor paragraph spacing, because the method
    // returns before those steps.
    if (!creation.force) {
        if (isTextKind(type) && !creation.text)
            fatalError(QStringLiteral("Concrete item without: text --- ") + caseName(type));
        if (!isTextKind(type) && creation.text)
            fatalError(QStringLiteral("Container item with: text --- ") + caseName(type));
    }
    // Looked up only when the memo lacks what it gives (the context keeps it by name).
    const auto documentTemplate = [&context]() -> const Template & { return ::documentTemplate(context); };
    ItemCreationMemo *memo = creation.memo;
    std::optional<QString> templateItemName = creation.templateItem;
    if (!templateItemName && memo) {
        // A kind without template item is remembered as well, as an empty optional, so the
        // template is searched once per kind and memo.
        auto known = memo->templateItemOfKind.find(type);
        if (known == memo->templateItemOfKind.end())
            known = memo->templateItemOfKind.emplace(type, firstItemExtending(documentTemplate(), type)).first;
        templateItemName = known->second;
    } else if (!templateItemName) {
        templateItemName = firstItemExtending(documentTemplate(), type);
    }
    const EntityDescription *knownEntity = nullptr;
    if (memo) {
        if (const auto known = memo->entityOfKind.find(type); known != memo->entityOfKind.end())
            knownEntity = known->second;
    }
    BaseItem *item = nullptr;
    // The unchecked cast relies on the memo: an entity enters it only after the dynamic_cast in
    // the other branch has succeeded.
    if (knownEntity) {
        // Found by its name, and its objects checked to be script items, for the first item of the kind.
        item = static_cast<BaseItem *>(context.insertObject(*knownEntity));
    } else {
        const std::optional<QString> entity = entityName(type);
        if (!entity)
            fatalError(QStringLiteral("No item class for the kind ") + caseName(type));
        item = dynamic_cast<BaseItem *>(context.insertObject(*entity));
        if (!item)
            fatalError(QStringLiteral("Entity %1 is no script item").arg(*entity));
        if (memo)
            memo->entityOfKind.emplace(type, &item->entity());
    }
    item->setUniqueId(newUuidString());
    item->setSharedId(newUuidString());
    // An item without text may lack a template item and then gets a null name, which
    // templateItemObject answers with null. With text, a missing name is fatal below.
    item->setTemplateItem(templateItemName.value_or(QString()));
    item->setRevision(revision);
    if (!creation.text)
        return item;

    if (!templateItemName)
        fatalError(QStringLiteral("No template item found!"));
    ItemCreationMemo::Style ownStyle;
    const ItemCreationMemo::Style *style = &ownStyle;
    if (memo) {
        // A template item named by the caller bypasses the table by kind, for reading and for
        // writing. Otherwise one item with a special style would pass that style on to later items
        // of its kind.
        const auto byKind = creation.templateItem ? memo->styleOfKind.end() : memo->styleOfKind.find(type);
        if (byKind != memo->styleOfKind.end()) {
            style = byKind->second;
        } else {
            auto known = memo->styles.find(*templateItemName);
            if (known == memo->styles.end())
                known = memo->styles
                            .emplace(*templateItemName, styleOf(context, documentTemplate(), *templateItemName, true))
                            .first;
            // This address is kept in styleOfKind and serves as key in repeatedTexts, so the
            // styles container must leave its elements in place as it grows.
            style = &known->second;
            if (!creation.templateItem)
                memo->styleOfKind.emplace(type, style);
        }
    } else {
        ownStyle = styleOf(context, documentTemplate(), *templateItemName, false);
    }
    if (!style->templateItem)
        fatalError(QStringLiteral("No template item found!"));
    QString string = *creation.text;
    // Added before the text is styled and before repeated texts are looked up, so prefix and text
    // share their attributes, and interior and exterior headings with the same words are kept
    // apart.
    if (type == ItemType::intExt && creation.headingPrefix)
        string.prepend(headingPrefix(context, *style->templateItem, creation.ext));
    const Traits &traits = style->traits;
    // Must precede the styling: the branch without styled blank reads alignment and line spacing
    // back from the item.
    item->setParagraphSpacing(traits.spaceBefore, traits.spaceAfter, traits.alignment, traits.spacing);
    // The text is made with the paragraph style of the item's alignment and line spacing already on it:
    // written once, rather than written and then rewritten with the style. With a memo, a text that is
    // not empty takes the place of the styled blank's and so shares its attributes, which do not depend
    // on the text.
    AttributedString styled;
    // Persona and heading texts are kept whole: a second "ANNA" in the same style reuses the first
    // one's styled text. The style is part of the key because the same words look different under
    // another template item.
    if (memo && !string.isEmpty() && (type == ItemType::persona || type == ItemType::intExt)) {
        QHash<QString, AttributedString> &repeated = memo->repeatedTexts[style];
        if (const auto known = repeated.constFind(string); known != repeated.cend())
            styled = *known;
        else
            styled = *repeated.insert(string, style->styledBlank.withTextInFirstAttributes(string));
    } else if (memo && !string.isEmpty()) {
        styled = style->styledBlank.withTextInFirstAttributes(string);
    } else {
        // Reached without a memo, and also with one when the string is empty.
        styled = requiredDocumentServices(context).withParagraphStyle(withTraits(string, traits), item->alignment(),
                                                                      item->spacing());
    }
    item->setText(Text::create(context, revision, styled));
    return item;
}

ModelResult<Revision *> newRevision(ObjectContext &context, const QSizeF &paperSize)
{
    // Checked before anything is inserted, so the error leaves no half-made revision or geometry
    // in the context.
    const std::optional<GeometryItem> &templateGeometry = documentTemplate(context).geometry;
    if (!templateGeometry)
        return ModelError{QStringLiteral("The document's template has no page geometry.")};
    auto *geometry = context.insert<Geometry>();
    auto *revision = context.insert<Revision>();
    revision->setUniqId(newUuidString());
    revision->setShowContd(true);
    revision->setShowPersonaContd(true);
    revision->setContd(loc(LocalizedString::WRITE_DOCUMENT_REVISION_CONT));
    revision->setMore(loc(LocalizedString::WRITE_DOCUMENT_REVISION_MORE));
    revision->setPersonaContd(loc(LocalizedString::WRITE_DOCUMENT_REVISION_CONT_NEXT_PAGE));
    revision->setGeometry(geometry);
    geometry->setPaperWidth(float(paperSize.width()));
    geometry->setPaperHeight(float(paperSize.height()));
    geometry->setMarginFooter(float(headerFooterMargin));
    // Only the top and bottom margins come from the template; the paper size is the caller's.
    geometry->setMarginTop(float(templateGeometry->top));
    geometry->setMarginBottom(float(templateGeometry->bottom));
    geometry->setMarginHeader(float(headerFooterMargin));
    return revision;
}

std::shared_ptr<TemplateItem> templateItemObject(const BaseItem &item)
{
    const QString name = item.templateItem();
    // Null covers several cases: no name, no context, no template, or no item of that name.
    // Callers have to check for it.
    if (name.isNull() || !item.context())
        return nullptr;
    const std::shared_ptr<Template> documentTemplate = sharedDocumentTemplate(*item.context());
    return documentTemplate ? documentTemplate->findItemByNameOrExtends(name) : nullptr;
}

Traits preferredTraits(const BaseItem &item)
{
    // A missing context is fatal because the mode is read from it below, while a missing template
    // item merely leads to the default traits.
    if (!item.context())
        fatalError(QStringLiteral("An item without context has no preferred traits"));
    const std::shared_ptr<TemplateItem> templateItem = templateItemObject(item);
    if (!templateItem)
        return Traits::makeDefault();
    return Traits::traits(*templateItem, bookBased(*item.context()));
}
