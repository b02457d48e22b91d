#pragma once

#include "Kit/TouchBar/MiniAction.h"
#include "Kit/TouchBar/TouchBar.h"

#include <QList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The bars shown while a popover is open. Each is its own delegate and makes a new button every time it
// is asked for an item; its button table grows with each button made. A touched button closes the
// popover of its master and then runs what it stands for.

// The integer after the first blank of an identifier ("item 12" gives 12); 0 when that piece is empty,
// missing or not a decimal number.
int getIndexFrom(const QString &identifier);

// One text button per action, identifiers "item 0", "item 1", ...
class PopoverTouchBar : public TouchBar, public TouchBarDelegate
{
public:
    PopoverTouchBar(PopoverTouchBarItem *master, const QList<MiniAction> &actions);

    PopoverTouchBarItem *master;
    QList<MiniAction> actions;
    std::map<const TouchBarButton *, int> buttonIndex;

    // A button titled with the action's label; null for an index outside the actions.
    TouchBarItem *touchBar(TouchBar &touchBar, const QString &makeItemForIdentifier) override;
    // Closes the popover and runs the sender's action (the first when the sender is unknown).
    void colorSelected(TouchBarButton *sender);

private:
    std::vector<std::unique_ptr<TouchBarItem>> m_made;
};

// One button per colour of the background colour set, identifiers "color 0" to "color 8", each 65 pt
// wide in its colour.
class ColorPopoverTouchBar : public TouchBar, public TouchBarDelegate
{
public:
    using Action = std::function<void(int colorIndex)>;

    ColorPopoverTouchBar(PopoverTouchBarItem *master, Action action);

    PopoverTouchBarItem *master;
    Action action;
    std::map<const TouchBarButton *, int> colorButtons;

    TouchBarItem *touchBar(TouchBar &touchBar, const QString &makeItemForIdentifier) override;
    // Closes the popover and passes the sender's colour index (0 when the sender is unknown) to action.
    void colorSelected(TouchBarButton *sender);

private:
    std::vector<std::unique_ptr<TouchBarItem>> m_made;
};
