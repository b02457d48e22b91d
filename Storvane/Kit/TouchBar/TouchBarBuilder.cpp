/*
 * Fills a touch bar with items and routes button and slider events to the closures given with
 * them. An adding method draws the next identifier, builds the item, records its closure under the
 * control's address and stores the item. Later the bar asks this object, as its delegate, for an
 * item by identifier; a press or slide comes back through the control's target and finds its
 * closure by sender. With a scrubber the buttons go to the scrubber's own builder instead, and
 * popovers get their actions through the bar placed inside them.
 */
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Kit/TouchBar/PopoverTouchBars.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/Localization.h"

TouchBarBuilder::TouchBarBuilder(const QString &identifier, bool isScrubber) : m_identifierText(identifier)
{
    if (isScrubber) {
        auto scrubber = std::make_unique<SVScrubberBuilder>(editorView1);
        // The plain pointer is taken before the map becomes the owner. It stays valid as long as
        // this entry is neither removed nor replaced.
        m_scrubberBuilder = scrubber.get();
        m_items[editorView1] = std::move(scrubber);
        // The scrubber does not use up a number: with the text "bar" the list starts as
        // editorView1 and the next item is still "bar0".
        m_identifiers.append(editorView1);
    }
    m_touchbar.defaultItemIdentifiers = m_identifiers;
    m_touchbar.customizationIdentifier = identifier;
    m_touchbar.customizationAllowedItemIdentifiers.clear();
    // The bar and the control targets keep this address, so the builder must outlive their use.
    m_touchbar.delegate = this;
}

TouchBarBuilder::~TouchBarBuilder() = default;

TouchBarItem *TouchBarBuilder::touchBar(TouchBar &, const QString &makeItemForIdentifier)
{
    const auto found = m_items.find(makeItemForIdentifier);
    return found == m_items.end() ? nullptr : found->second.get();
}

QString TouchBarBuilder::nextIdentifier()
{
    const QString identifier = m_identifierText + QString::number(m_counter);
    ++m_counter;
    // The identifier is listed before its item exists, so a caller has to store() an item under
    // it; until then a lookup gives null.
    m_identifiers.append(identifier);
    return identifier;
}

void TouchBarBuilder::store(std::unique_ptr<TouchBarItem> item)
{
    const QString identifier = item->identifier();
    m_items[identifier] = std::move(item);
    // The bar has its own list, not a view of m_identifiers. Without this assignment the new item
    // could be looked up but would not be shown.
    m_touchbar.defaultItemIdentifiers = m_identifiers;
}

void TouchBarBuilder::add(const std::optional<QString> &title, const std::optional<QImage> &icon,
                          const std::optional<QColor> &color, std::function<void()> action)
{
    if (m_scrubberBuilder != nullptr) {
        m_scrubberBuilder->addButton(title, icon, color, std::move(action));
        return;
    }
    const QString identifier = nextIdentifier();
    const auto target = [this](TouchBarButton *sender) { buttonClicked(sender); };
    std::unique_ptr<TouchBarButton> button;
    if (icon)
        button = TouchBarButton::withImage(*icon, target);
    else if (title)
        button = TouchBarButton::withTitle(*title, target);
    else
        button = TouchBarButton::withTitle(QString(), {});
    // The key must be read before the button is moved into its item. The move hands over ownership
    // but leaves the button at the same address, which is the address press() later passes as
    // sender.
    m_buttonActions[button.get()] = std::move(action);
    store(std::make_unique<CustomTouchBarItem>(identifier, std::move(button)));
}

void TouchBarBuilder::deprecatedAdd(const std::optional<QString> &title, const std::optional<QImage> &icon,
                                    const std::optional<QColor> &color, bool rounded, std::function<void()> action)
{
    if (m_scrubberBuilder != nullptr) {
        m_scrubberBuilder->deprecatedAddButton(title, icon, color, rounded, std::move(action));
        return;
    }
    add(title, icon, color, std::move(action));
}

std::unique_ptr<PopoverTouchBarItem> TouchBarBuilder::popoverItem(const QString &identifier, const QString &label,
                                                                  const std::optional<QImage> &image)
{
    auto item = std::make_unique<PopoverTouchBarItem>(identifier);
    item->showsCloseButton = true;
    item->customizationLabel = loc(LocalizedString::POPOVER_LABEL);
    item->collapsedRepresentationLabel = label;
    item->collapsedRepresentationImage = image;
    return item;
}

void TouchBarBuilder::addMany(const std::optional<QString> &title, const std::optional<QImage> &icon,
                              const std::optional<QColor> &, const QList<MiniAction> &actions)
{
    auto item = popoverItem(nextIdentifier(), title.value_or(QStringLiteral("?")), icon);
    // The inner bar receives a pointer to the item that owns it; the address still holds after
    // store() moves the ownership.
    item->popoverTouchBar = std::make_unique<PopoverTouchBar>(item.get(), actions);
    store(std::move(item));
}

SliderTouchBarItem *TouchBarBuilder::addSlider(qreal initialValue, std::function<void(qreal)> action)
{
    auto item = std::make_unique<SliderTouchBarItem>(nextIdentifier());
    SliderTouchBarItem *slider = item.get();
    // Assigned directly rather than through slide(), so the starting value does not run the
    // action.
    slider->value = initialValue;
    slider->target = [this](SliderTouchBarItem *sender) { sliderValueChanged(sender); };
    m_sliderActions[slider] = std::move(action);
    store(std::move(item));
    return slider;
}

void TouchBarBuilder::addColor(const QString &title, const QColor &color, std::function<void(int)> action)
{
    auto item = popoverItem(nextIdentifier(), title, ViewExtensions::circle(color, 10));
    item->popoverTouchBar = std::make_unique<ColorPopoverTouchBar>(item.get(), std::move(action));
    store(std::move(item));
}

void TouchBarBuilder::buttonClicked(TouchBarButton *sender)
{
    const auto found = m_buttonActions.find(sender);
    if (found != m_buttonActions.end())
        found->second();
}

void TouchBarBuilder::sliderValueChanged(SliderTouchBarItem *sender)
{
    const auto found = m_sliderActions.find(sender);
    if (found != m_sliderActions.end())
        found->second(static_cast<qreal>(sender->value));
}
