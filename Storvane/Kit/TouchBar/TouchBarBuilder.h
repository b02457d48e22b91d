#pragma once

#include "Kit/TouchBar/MiniAction.h"
#include "Kit/TouchBar/TouchBar.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class SVScrubberBuilder;

// Makes one touch bar: the owner creates a builder, adds buttons, sliders, colour popovers and popovers
// of named actions, each with a closure, keeps the builder while the bar may be shown and hands out its
// touchbar(). The builder is the bar's delegate: it gives out the items it made by identifier and routes
// each control's event to the closure given with it. Items are named identifierText followed by a running
// number, in the order they are added; with the scrubber option the buttons go into one scrolling
// scrubber item named editorView1, which comes first. A builder is filled once and then only read;
// nothing is ever removed from it. Main thread only.
class TouchBarBuilder : public TouchBarDelegate
{
public:
    TouchBarBuilder(const QString &identifier, bool isScrubber);
    ~TouchBarBuilder() override;

    TouchBar &touchbar() { return m_touchbar; }
    const std::map<QString, std::unique_ptr<TouchBarItem>> &items() const { return m_items; }
    const QStringList &identifiers() const { return m_identifiers; }
    SVScrubberBuilder *scrubberBuilder() const { return m_scrubberBuilder; }
    const QString &identifierText() const { return m_identifierText; }
    int counter() const { return m_counter; }
    const std::map<const SliderTouchBarItem *, std::function<void(qreal)>> &sliderActions() const
    {
        return m_sliderActions;
    }
    const std::map<const TouchBarButton *, std::function<void()>> &buttonActions() const { return m_buttonActions; }

    // The stored item; null for an identifier this builder did not make.
    TouchBarItem *touchBar(TouchBar &touchBar, const QString &makeItemForIdentifier) override;

    // A button: the icon when there is one (the title is then not shown), else the title; with neither an
    // empty button that does nothing. With the scrubber option the button goes into the scrubber.
    void add(const std::optional<QString> &title, const std::optional<QImage> &icon,
             const std::optional<QColor> &color, std::function<void()> action);
    // The same; with the scrubber option the colour and `rounded` reach the scrubber, which prepares the
    // icon. Without it they are not used.
    void deprecatedAdd(const std::optional<QString> &title, const std::optional<QImage> &icon,
                       const std::optional<QColor> &color, bool rounded, std::function<void()> action);
    // A popover listing the actions; collapsed it shows the title ("?" without one) and the icon.
    void addMany(const std::optional<QString> &title, const std::optional<QImage> &icon,
                 const std::optional<QColor> &color, const QList<MiniAction> &actions);
    // A slider at the value; the action receives each new value. The owner may configure the item further.
    SliderTouchBarItem *addSlider(qreal initialValue, std::function<void(qreal)> action);
    // A popover of the nine background colours; collapsed it shows the title and a disc of the colour. The
    // action receives the chosen colour's index.
    void addColor(const QString &title, const QColor &color, std::function<void(int)> action);

    // The controls' targets: each runs the closure stored for the sender; a sender without one (another
    // builder's control, say) is ignored.
    void buttonClicked(TouchBarButton *sender);
    void sliderValueChanged(SliderTouchBarItem *sender);

    TouchBarBuilder(const TouchBarBuilder &) = delete;
    TouchBarBuilder &operator=(const TouchBarBuilder &) = delete;

private:
    QString nextIdentifier();
    void store(std::unique_ptr<TouchBarItem> item);
    std::unique_ptr<PopoverTouchBarItem> popoverItem(const QString &identifier, const QString &label,
                                                     const std::optional<QImage> &image);

    TouchBar m_touchbar;
    std::map<QString, std::unique_ptr<TouchBarItem>> m_items;
    QStringList m_identifiers;
    SVScrubberBuilder *m_scrubberBuilder = nullptr; // owned by m_items
    QString m_identifierText;
    int m_counter = 0;
    std::map<const SliderTouchBarItem *, std::function<void(qreal)>> m_sliderActions;
    std::map<const TouchBarButton *, std::function<void()>> m_buttonActions;
};
