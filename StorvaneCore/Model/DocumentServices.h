#pragma once

#include "Model/ItemType.h"
#include "Model/ModelError.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

class AttributedString;
class QSizeF;
class BaseItem;
class DocumentServices;
class ObjectContext;
class Revision;
class Text;

// The paragraph geometry that the layout gives an item at its place in the tree: indents, spacing
// around it and the alignment index (0 left, 1 centred, 2 right, 3 justified), in points.
struct ItemGeometry
{
    double left = 0;
    double right = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    qint64 alignment = 0;
};

// The default geometry of the items an import places one after another, asked of the services once for
// items of one kind and template item in one revision under one parent: the defaults of an item depend
// on those and on the items above it, never on the item's siblings. Valid while no item that holds
// others moves to another place (forget() then). A few places are remembered, the latest ones.
class DefaultGeometryMemo
{
public:
    // The services of the document whose items are placed.
    explicit DefaultGeometryMemo(const DocumentServices &services)
        : m_services(services)
    {
    }
    const DocumentServices &services() const { return m_services; }
    const ItemGeometry &of(const BaseItem &item);
    void forget();

private:
    struct Entry
    {
        const BaseItem *parent = nullptr;
        const Revision *revision = nullptr;
        ItemType type{};
        QString templateItem;
        ItemGeometry geometry;
    };
    const DocumentServices &m_services;
    std::array<Entry, 8> m_entries;
    std::size_t m_used = 0;
    std::size_t m_next = 0; // the entry replaced next once all are used
};

struct ItemCreationMemo;

// How an item is to be created (see DocumentServices::createItem).
struct ItemCreation
{
    std::optional<QString> templateItem; // the template item's name; none: the first that extends the kind
    std::optional<QString> text;         // paragraph kinds only, unless `force`
    bool force = false;                  // skip the check of text against kind
    bool ext = false;                    // a new scene heading starts with the exterior prefix
    bool headingPrefix = true;           // a new scene heading's text starts with a prefix; off: as given
    // Kept by a caller that makes many items of one document in a row (an import): what item creation
    // looks up in the template and derives from it, remembered from one item to the next.
    ItemCreationMemo *memo = nullptr;
};

// What the document model asks of the layers built above it: the document's paragraph template and the
// styles the layout derives from it, and the creation of objects that need the template or the package.
// One instance serves one document: whoever opens the document installs it on the document's context
// (setDocumentServices); tests install small fakes.
class DocumentServices
{
public:
    virtual ~DocumentServices();

    // The template of the document of this context is one for a book rather than a screenplay.
    virtual bool bookBased(const ObjectContext &context) const = 0;
    // The string styled with the item's preferred traits (the character style of its template item).
    virtual AttributedString styledString(const BaseItem &item, const QString &string) const = 0;
    // Puts the paragraph style of the text's parent item (its alignment and line spacing) over the whole
    // of a non-empty text; nothing for a text without parent item.
    virtual void applyParagraphStyle(Text &text) const = 0;
    // The string with the paragraph style that applyParagraphStyle would put over it in the text of an
    // item of this alignment and line-spacing index, for a text made with its style in one step; an empty
    // string comes back as it is.
    virtual AttributedString withParagraphStyle(const AttributedString &string, qint64 alignment,
                                                qint64 spacing) const = 0;
    // The default indents, spacing and alignment of an item at its place, from its template item.
    virtual ItemGeometry defaultGeometry(const BaseItem &item) const = 0;
    // A new script item of the kind in the revision, unlinked, styled by its template item.
    virtual BaseItem *createItem(ObjectContext &context, Revision *revision, ItemType type,
                                 const ItemCreation &creation) const = 0;
    // A new revision with its page geometry (paper of the given size, in points, as the package's print
    // settings give it; margins from the template), not linked into the chain and without version.
    virtual ModelResult<Revision *> newRevision(ObjectContext &context, const QSizeF &paperSize) const = 0;
};

// Installs (or, with null, removes) the services of the document whose context this is. They live as
// long as the context or until replaced.
void setDocumentServices(ObjectContext &context, std::shared_ptr<DocumentServices> services);
// Null when none are installed.
DocumentServices *documentServices(const ObjectContext &context);
// The installed services; a context without services is a fault of whoever opened the document and
// ends the program.
DocumentServices &requiredDocumentServices(const ObjectContext &context);
// A new script item of the kind in the context and revision of `owner`, unlinked, made by the installed
// services. An owner without context is a fault of the caller and ends the program.
BaseItem *createItem(const BaseItem &owner, ItemType type, const ItemCreation &creation = {});
