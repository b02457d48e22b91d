/*
 * Answers style questions about items from two layers of kept results: a short list searched by
 * the address of the template item's name, then a hash searched by the name itself, and only then
 * the model. An answer found in a later layer is entered in the earlier one. All queries share one
 * context, and a query for an item of another context empties the cache first.
 */
#include "Layout/StyleCache.h"

#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Templates/TemplateItem.h"

void StyleCache::beginPass()
{
    if (m_passes++ == 0)
        forget();
}

void StyleCache::endPass()
{
    // An end without a matching begin leaves the count at 0 instead of driving it negative. Nested
    // passes counting 1, 2, 1, 0 forget only at the last step.
    if (m_passes > 0 && --m_passes == 0)
        forget();
}

void StyleCache::forget()
{
    m_context = nullptr;
    m_bookBased.reset();
    m_templateItems.clear();
    m_traits.clear();
    m_templateItemsByAddress.clear();
    m_traitsByAddress.clear();
}

namespace {

// Compares addresses, not characters, so an equal name stored elsewhere misses here and is found
// by the hash. The result points into the vector and is valid only until that grows or is cleared;
// callers copy it at once.
template<class Value>
const Value *foundByAddress(const std::vector<std::pair<const QString *, Value>> &known, const QString *address)
{
    for (const auto &[name, value] : known) {
        if (name == address)
            return &value;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<TemplateItem> StyleCache::templateItem(const BaseItem &item)
{
    if (m_passes == 0 || !item.context())
        return templateItemObject(item);
    if (item.context() != m_context) {
        forget();
        m_context = item.context();
    }
    const QString *address = item.sharedTemplateItem();
    if (address) {
        if (const std::shared_ptr<TemplateItem> *known = foundByAddress(m_templateItemsByAddress, address))
            return *known;
    }
    const QString name = address ? *address : item.templateItem();
    if (name.isNull())
        return nullptr;
    // A null result is stored too, so it is not asked for again in this pass.
    auto found = m_templateItems.constFind(name);
    if (found == m_templateItems.constEnd())
        found = m_templateItems.insert(name, templateItemObject(item));
    if (address)
        m_templateItemsByAddress.emplace_back(address, *found);
    return *found;
}

Traits StyleCache::preferredTraits(const BaseItem &item)
{
    if (m_passes == 0 || !item.context())
        return ::preferredTraits(item);
    return *sharedPreferredTraits(item);
}

std::shared_ptr<const Traits> StyleCache::sharedPreferredTraits(const BaseItem &item)
{
    if (m_passes == 0 || !item.context())
        return std::make_shared<const Traits>(::preferredTraits(item));
    if (item.context() != m_context) {
        forget();
        m_context = item.context();
    }
    // An item that names no template item has the default traits, as one the template lacks.
    const QString *address = item.sharedTemplateItem();
    if (address) {
        if (const std::shared_ptr<const Traits> *known = foundByAddress(m_traitsByAddress, address))
            return *known;
    }
    const QString name = address ? *address : item.templateItem();
    if (name.isNull()) {
        if (!m_defaultTraits)
            m_defaultTraits = std::make_shared<const Traits>(Traits::makeDefault());
        return m_defaultTraits;
    }
    auto found = m_traits.constFind(name);
    // The first item met with a name settles the traits for every later one.
    if (found == m_traits.constEnd())
        found = m_traits.insert(name, std::make_shared<const Traits>(::preferredTraits(item)));
    if (address)
        m_traitsByAddress.emplace_back(address, *found);
    return *found;
}

bool StyleCache::bookBased(const BaseItem &item)
{
    if (m_passes == 0 || !item.context())
        return item.bookBased();
    if (item.context() != m_context) {
        forget();
        m_context = item.context();
    }
    // The optional tells a kept false from a question not yet asked.
    if (!m_bookBased)
        m_bookBased = item.bookBased();
    return *m_bookBased;
}
