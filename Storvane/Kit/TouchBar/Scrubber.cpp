/*
 * Lends out item views and passes questions on to the data source and delegate. makeItem() takes a
 * free view before it makes a new one, and reloadData() frees them all, so refilling the row
 * reuses the existing views.
 */
#include "Kit/TouchBar/Scrubber.h"

void Scrubber::registerItemView(const QString &identifier, ItemViewFactory factory)
{
    // Registering an identifier again replaces the factory but keeps the views already made.
    m_registrations[identifier].factory = std::move(factory);
}

ScrubberItemView *Scrubber::makeItem(const QString &identifier)
{
    const auto found = m_registrations.find(identifier);
    if (found == m_registrations.end())
        return nullptr;
    Registration &registration = found->second;
    if (!registration.free.empty()) {
        ScrubberItemView *view = registration.free.back();
        registration.free.pop_back();
        return view;
    }
    registration.views.push_back(registration.factory());
    return registration.views.back().get();
}

void Scrubber::reloadData()
{
    for (auto &[identifier, registration] : m_registrations) {
        // Emptied first, so that a view still free is not listed twice and lent to two items.
        registration.free.clear();
        for (const auto &view : registration.views)
            registration.free.push_back(view.get());
    }
}

int Scrubber::numberOfItems()
{
    return dataSource != nullptr ? dataSource->numberOfItems(*this) : 0;
}

ScrubberItemView *Scrubber::itemViewAt(int index)
{
    return dataSource != nullptr ? dataSource->viewForItemAt(*this, index) : nullptr;
}

QSizeF Scrubber::sizeOfItem(int index)
{
    // The cast of a null delegate is null too, so that case also gets the default size.
    if (auto *flow = dynamic_cast<ScrubberFlowLayoutDelegate *>(delegate))
        return flow->sizeForItemAt(*this, scrubberLayout, index);
    return {50, 30};
}

void Scrubber::pick(int index)
{
    selectedIndex = index;
    if (delegate != nullptr)
        delegate->didSelectItemAt(*this, index);
}
