/*
 * Passes a user's action on a button, slider or popover to the closure its owner set, and an item
 * lookup to the bar's delegate. State is written before a closure runs, so a receiver that reads
 * the sender finds the new value.
 */
#include "Kit/TouchBar/TouchBar.h"

TouchBarItem *TouchBar::itemForIdentifier(const QString &identifier)
{
    return delegate != nullptr ? delegate->touchBar(*this, identifier) : nullptr;
}

std::unique_ptr<TouchBarButton> TouchBarButton::withTitle(const QString &title, Target target)
{
    auto button = std::make_unique<TouchBarButton>();
    button->title = title;
    button->target = std::move(target);
    return button;
}

std::unique_ptr<TouchBarButton> TouchBarButton::withImage(const QImage &image, Target target)
{
    auto button = std::make_unique<TouchBarButton>();
    button->image = image;
    button->imagePosition = ImagePosition::imageOnly;
    button->target = std::move(target);
    return button;
}

void TouchBarButton::press()
{
    if (target)
        target(this);
}

CustomTouchBarItem::CustomTouchBarItem(const QString &identifier, std::unique_ptr<TouchBarButton> button)
    : TouchBarItem(identifier)
    , m_button(std::move(button))
{
}

void SliderTouchBarItem::slide(double newValue)
{
    value = newValue;
    if (target)
        target(this);
}

void PopoverTouchBarItem::showPopover()
{
    if (m_shown)
        return;
    // Changed before the callback, so a nested call from inside it meets the new state. A repeated
    // show returns above, and shownChanged hears one call per change.
    m_shown = true;
    if (shownChanged)
        shownChanged(true);
}

void PopoverTouchBarItem::dismissPopover(const void *)
{
    if (!m_shown)
        return;
    m_shown = false;
    if (shownChanged)
        shownChanged(false);
}
