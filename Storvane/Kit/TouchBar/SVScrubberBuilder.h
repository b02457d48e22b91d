#pragma once

#include "Kit/TouchBar/Scrubber.h"
#include "Kit/TouchBar/TouchBar.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One button of a scrubber: what the owner gave, each part optional except the action.
struct ScrubberButtonDescription
{
    std::optional<QString> title;
    std::optional<QImage> icon;
    std::optional<QColor> color;       // the button's bezel colour
    std::function<void()> action;      // run when the button is picked
};

// The item view of a scrubber: one button that fills the item.
class SVScrubberItemView : public ScrubberItemView
{
public:
    SVScrubberItemView();

    TouchBarButton button;             // made with the title "?", no target

    // A button action that does nothing.
    void click(TouchBarButton *sender);
};

// The scrubber item of a touch bar whose buttons scroll in one row: it keeps one description per button,
// is the scrubber's data source and flow-layout delegate, sizes each button from its title and icon and
// runs the action of the button the user picks. Buttons are only appended, while the owner builds the
// bar. Main thread only.
class SVScrubberBuilder : public TouchBarItem, public ScrubberDataSource, public ScrubberFlowLayoutDelegate
{
public:
    explicit SVScrubberBuilder(const QString &identifier);

    const QList<ScrubberButtonDescription> &buttons() const { return m_buttons; }
    Scrubber &theScrubber() { return m_scrubber; }

    void addButton(const std::optional<QString> &title, const std::optional<QImage> &icon,
                   const std::optional<QColor> &color, std::function<void()> action);
    // As addButton, with the icon prepared first: rounded, it is clipped to a circle in a 1 pt grey ring
    // and made no bigger than 28 × 28; otherwise it is made no bigger than 24 × 24.
    void deprecatedAddButton(const std::optional<QString> &title, const std::optional<QImage> &icon,
                             const std::optional<QColor> &color, bool rounded, std::function<void()> action);

    int numberOfItems(Scrubber &scrubber) override;
    // The reusable item view, set up completely from description `index`.
    ScrubberItemView *viewForItemAt(Scrubber &scrubber, int index) override;
    // 30 high; a title w wide (14 pt, rounded up) gives w + 16, or w + 48 with an icon; without a title
    // 50 with an icon and 0 without.
    QSizeF sizeForItemAt(Scrubber &scrubber, const ScrubberFlowLayout &layout, int index) override;
    // Runs the action, then clears the selection so that the same button can be picked again.
    void didSelectItemAt(Scrubber &scrubber, int index) override;

    // A button action that does nothing (the pick is handled by didSelectItemAt).
    void yo(TouchBarButton *sender);

private:
    QList<ScrubberButtonDescription> m_buttons;
    Scrubber m_scrubber;
};
