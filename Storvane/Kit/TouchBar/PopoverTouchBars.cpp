/*
 * Makes the buttons of the popover bars on request and leads a touch back to what the button
 * stands for. Each constructor makes the bar its own delegate and lists identifiers that end in an
 * index. touchBar() reads that index back and records it under the new button's address, and
 * colorSelected() finds it there by the sender, after closing the popover. The bar owns the items
 * it has made and keeps them for its whole life.
 */
#include "Kit/TouchBar/PopoverTouchBars.h"

#include "Services/ColorExtensions.h"

int getIndexFrom(const QString &identifier)
{
    const QStringList pieces = identifier.split(QLatin1Char(' '));
    if (pieces.size() < 2)
        return 0;
    bool ok = false;
    const int index = pieces.at(1).toInt(&ok);
    return ok ? index : 0;
}

PopoverTouchBar::PopoverTouchBar(PopoverTouchBarItem *master, const QList<MiniAction> &actions)
    : master(master)
    , actions(actions)
{
    delegate = this;
    for (qsizetype i = 0; i < actions.size(); ++i)
        defaultItemIdentifiers.append(QStringLiteral("item %1").arg(i));
}

TouchBarItem *PopoverTouchBar::touchBar(TouchBar &, const QString &makeItemForIdentifier)
{
    const int i = getIndexFrom(makeItemForIdentifier);
    // With three actions "item 2" gives the last button and "item 3" null. An identifier without a
    // readable number counts as index 0.
    if (i < 0 || i >= actions.size())
        return nullptr;
    auto button = TouchBarButton::withTitle(actions.at(i).label,
                                            [this](TouchBarButton *sender) { colorSelected(sender); });
    // The address has to be taken before the move below, which leaves this pointer null.
    buttonIndex[button.get()] = i;
    m_made.push_back(std::make_unique<CustomTouchBarItem>(makeItemForIdentifier, std::move(button)));
    return m_made.back().get();
}

void PopoverTouchBar::colorSelected(TouchBarButton *sender)
{
    if (master != nullptr)
        master->dismissPopover(sender);
    const auto found = buttonIndex.find(sender);
    const int index = found == buttonIndex.end() ? 0 : found->second;
    // An unknown sender falls back to index 0, which has no action when the list is empty.
    if (index < actions.size())
        actions.at(index).action();
}

ColorPopoverTouchBar::ColorPopoverTouchBar(PopoverTouchBarItem *master, Action action)
    : master(master)
    , action(std::move(action))
{
    delegate = this;
    // The number of buttons follows the size of the colour set.
    const qsizetype count = colors(CGColorSet::backgroundColors).size();
    for (qsizetype i = 0; i < count; ++i)
        defaultItemIdentifiers.append(QStringLiteral("color %1").arg(i));
}

TouchBarItem *ColorPopoverTouchBar::touchBar(TouchBar &, const QString &makeItemForIdentifier)
{
    const int i = getIndexFrom(makeItemForIdentifier);
    auto button = TouchBarButton::withTitle(QString(), [this](TouchBarButton *sender) { colorSelected(sender); });
    colorButtons[button.get()] = i;
    button->bezelColor = color(i, CGColorSet::backgroundColors);
    button->requiredWidth = 65;
    m_made.push_back(std::make_unique<CustomTouchBarItem>(makeItemForIdentifier, std::move(button)));
    return m_made.back().get();
}

void ColorPopoverTouchBar::colorSelected(TouchBarButton *sender)
{
    if (master != nullptr)
        master->dismissPopover(sender);
    const auto found = colorButtons.find(sender);
    action(found == colorButtons.end() ? 0 : found->second);
}
