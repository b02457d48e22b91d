#pragma once

#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/ModelError.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

#include <QHash>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class AttributedString;
class BaseItem;
class EntityDescription;
class ObjectContext;
class Revision;
class TemplateItem;

// The factories that need the document's template: script items and revisions.

// What createItem remembers between the items it makes for one caller (ItemCreation::memo): the template
// item and the entity each kind starts from, and for each template item its style and a text of one blank already
// styled, whose attributes a new item's text then shares. Valid for one document while its template and
// services stay as they are, as during an import.
struct ItemCreationMemo
{
    struct Style
    {
        std::shared_ptr<TemplateItem> templateItem;
        Traits traits;
        AttributedString styledBlank;
    };
    std::map<ItemType, std::optional<QString>> templateItemOfKind;
    std::map<ItemType, const EntityDescription *> entityOfKind;
    std::map<QString, Style> styles;
    // The style of the kinds made with their first template item (no name asked for), found without
    // comparing names; it points into `styles`.
    std::map<ItemType, const Style *> styleOfKind;
    // The texts of cues and scene headings made so far, by style and string. A script names its few
    // characters and places again and again: each repeat takes the styled text made first, which an
    // attributed string shares as any copy of it does, where each took a block of its own before.
    std::map<const Style *, QHash<QString, AttributedString>> repeatedTexts;
};

// A new script item of the kind in the revision, not linked into the tree, with a fresh `uniqueId` and
// `sharedId` (no `createdAt`). Its template item is the one named, else the first item of the template
// that extends the kind. A paragraph kind gets its text, styled by its template item, and the spacing and
// alignment of that item (a scene heading's text starts with the interior or exterior prefix, unless
// `headingPrefix` is off).
// A paragraph kind without text, or another kind with text, is a fault of the caller unless `force`; so
// is text for an item whose template item the template lacks.
BaseItem *createItem(ObjectContext &context, Revision *revision, ItemType type, const ItemCreation &creation);

// A new revision with its geometry: paper of the given size, top and bottom margins of the template,
// header and footer margins 54; a new `uniqId`, the localized continuation texts, both continuation
// flags on. Not linked into the chain, no version. An error when the template has no page geometry.
ModelResult<Revision *> newRevision(ObjectContext &context, const QSizeF &paperSize);

// The string in the font, colour, bold, italic and underline of the traits; their spacing, alignment,
// indents and upper case are not applied.
AttributedString withTraits(const QString &string, const Traits &traits);

// The template item of the document's template that styles the item; null when the item names none, has
// no context, or the template lacks it.
std::shared_ptr<TemplateItem> templateItemObject(const BaseItem &item);
// The style of the item's template item in the document's book or script mode, through the template
// item's cache (filled on first use); the default traits when the template lacks the item. The item
// must be in a context.
Traits preferredTraits(const BaseItem &item);
