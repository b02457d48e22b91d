#pragma once

#include "Templates/Traits.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BaseItem;
class ObjectContext;
class TemplateItem;

// What the layout reads of the document's template for an item (its template item and preferred
// traits) and whether the document is a book, read once per layout pass rather than once per item and
// question: those reads look the template up by name in the context every time. The template and the
// document's kind cannot change while a pass runs; between passes they may, so the answers are kept only
// inside a pass. Outside one every question goes to the model. Main thread only.
class StyleCache
{
public:
    // Opens a pass; passes may nest (the outermost one ends the keeping).
    void beginPass();
    void endPass();

    // As templateItemObject, preferredTraits and BaseItem::bookBased answer.
    std::shared_ptr<TemplateItem> templateItem(const BaseItem &item);
    Traits preferredTraits(const BaseItem &item);
    // The same as an immutable block that text slices share: within a pass, every item of one template
    // item gets the same block. Never null.
    std::shared_ptr<const Traits> sharedPreferredTraits(const BaseItem &item);
    bool bookBased(const BaseItem &item);

    // Begins a pass for its lifetime.
    class Pass
    {
    public:
        explicit Pass(StyleCache &cache)
            : m_cache(cache)
        {
            m_cache.beginPass();
        }
        ~Pass() { m_cache.endPass(); }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        StyleCache &m_cache;
    };

private:
    void forget();

    int m_passes = 0;
    // Each kept for the one context the pass met (a revision's items share theirs).
    const ObjectContext *m_context = nullptr;
    std::optional<bool> m_bookBased;
    QHash<QString, std::shared_ptr<TemplateItem>> m_templateItems;
    QHash<QString, std::shared_ptr<const Traits>> m_traits;
    // The same answers by the context's copy of the name (BaseItem::sharedTemplateItem), looked through
    // in turn: a pass asks for nearly every item, of a template that has a few names, and the address
    // saves copying, hashing and comparing the name each time.
    std::vector<std::pair<const QString *, std::shared_ptr<TemplateItem>>> m_templateItemsByAddress;
    std::vector<std::pair<const QString *, std::shared_ptr<const Traits>>> m_traitsByAddress;
    // The default traits, for items that name no template item; immutable, so kept across passes.
    std::shared_ptr<const Traits> m_defaultTraits;
};
