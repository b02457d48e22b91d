#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The touch bar as a model. There is no touch-bar hardware here: a bar is a list of item identifiers and
// a delegate that makes the item for each; the touch strip (TouchStrip/) is its only face and turns the
// items into ordinary controls. Controls report to their target with themselves as sender, so the
// receivers route events by sender, as the builders do. Main thread only.

class TouchBar;
class TouchBarItem;

// The identifier of the scrubber item, the only named item identifier of the application.
inline const QString editorView1 = QStringLiteral("editorView1");

class TouchBarDelegate
{
public:
    virtual ~TouchBarDelegate() = default;
    // The item for one of the bar's identifiers; null for an identifier the delegate did not make. The
    // delegate keeps the item alive.
    virtual TouchBarItem *touchBar(TouchBar &touchBar, const QString &makeItemForIdentifier) = 0;
};

class TouchBar
{
public:
    TouchBar() = default;
    virtual ~TouchBar() = default;

    QStringList defaultItemIdentifiers;     // the items shown, in order
    QString customizationIdentifier;
    QStringList customizationAllowedItemIdentifiers;
    TouchBarDelegate *delegate = nullptr;

    // Asks the delegate; null without one.
    TouchBarItem *itemForIdentifier(const QString &identifier);

    TouchBar(const TouchBar &) = delete;
    TouchBar &operator=(const TouchBar &) = delete;
};

class TouchBarItem
{
public:
    explicit TouchBarItem(const QString &identifier) : m_identifier(identifier) {}
    virtual ~TouchBarItem() = default;

    const QString &identifier() const { return m_identifier; }

    TouchBarItem(const TouchBarItem &) = delete;
    TouchBarItem &operator=(const TouchBarItem &) = delete;

private:
    QString m_identifier;
};

// A push button of a bar.
class TouchBarButton
{
public:
    enum class ImagePosition { noImage, imageOnly, imageLeft, imageOverlaps };
    using Target = std::function<void(TouchBarButton *sender)>;

    QString title;
    std::optional<QImage> image;
    std::optional<QColor> bezelColor;
    ImagePosition imagePosition = ImagePosition::noImage;
    std::optional<qreal> fontPointSize;   // the system font's size; the bar's default without one
    std::optional<qreal> requiredWidth;   // a width the button is held to
    Target target;                        // none: pressing does nothing

    // A text button; an image button (its title is not shown).
    static std::unique_ptr<TouchBarButton> withTitle(const QString &title, Target target);
    static std::unique_ptr<TouchBarButton> withImage(const QImage &image, Target target);

    // The user touched the button.
    void press();
};

// An item whose view is one button.
class CustomTouchBarItem : public TouchBarItem
{
public:
    CustomTouchBarItem(const QString &identifier, std::unique_ptr<TouchBarButton> button);
    TouchBarButton &button() const { return *m_button; }

private:
    std::unique_ptr<TouchBarButton> m_button;
};

// A slider; the range is the platform's default, 0 to 1, unless the owner changes it.
class SliderTouchBarItem : public TouchBarItem
{
public:
    using Target = std::function<void(SliderTouchBarItem *sender)>;
    using TouchBarItem::TouchBarItem;

    double value = 0;
    double minValue = 0;
    double maxValue = 1;
    Target target;

    // The user moved the slider: stores the value, then tells the target.
    void slide(double newValue);
};

// A button that opens a second bar (the popover) in place of the bar it is on.
class PopoverTouchBarItem : public TouchBarItem
{
public:
    using TouchBarItem::TouchBarItem;

    bool showsCloseButton = false;
    QString customizationLabel;
    QString collapsedRepresentationLabel;
    std::optional<QImage> collapsedRepresentationImage;
    std::unique_ptr<TouchBar> popoverTouchBar;
    // Told whenever the popover opens or closes; whoever shows the popover sets it and clears it again.
    std::function<void(bool shown)> shownChanged;

    bool isShown() const { return m_shown; }
    void showPopover();
    // Closes the popover; nothing when it is closed. The sender is the control that asked.
    void dismissPopover(const void *sender);

private:
    bool m_shown = false;
};
