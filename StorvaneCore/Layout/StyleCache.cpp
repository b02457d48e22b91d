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
    if (m_passes > 0 && --m_passes == 0)
        forget();
}

void StyleCache::forget()
{
    m_context = nullptr;
    m_bookBased.reset();
    m_templateItems.clear();
    m_traits.clear();
}

std::shared_ptr<TemplateItem> StyleCache::templateItem(const BaseItem &item)
{
    if (m_passes == 0 || !item.context())
        return templateItemObject(item);
    if (item.context() != m_context) {
        forget();
        m_context = item.context();
    }
    const QString name = item.templateItem();
    if (name.isNull())
        return nullptr;
    auto found = m_templateItems.constFind(name);
    if (found == m_templateItems.constEnd())
        found = m_templateItems.insert(name, templateItemObject(item));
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
    const QString name = item.templateItem();
    if (name.isNull()) {
        if (!m_defaultTraits)
            m_defaultTraits = std::make_shared<const Traits>(Traits::makeDefault());
        return m_defaultTraits;
    }
    auto found = m_traits.constFind(name);
    if (found == m_traits.constEnd())
        found = m_traits.insert(name, std::make_shared<const Traits>(::preferredTraits(item)));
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
    if (!m_bookBased)
        m_bookBased = item.bookBased();
    return *m_bookBased;
}
