#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PopoverTouchBarItem;
class QAbstractButton;
class Scrubber;
class SliderTouchBarItem;
class TouchBar;
class TouchBarBuilder;
class TouchBarButton;

// Shows one touch bar as ordinary controls, in the bar's order: a button as a tool button, the scrubber
// as a horizontally scrolling row of tool buttons, a slider as a QSlider and a popover item as a tool
// button that opens the popover's bar, a pop-up of buttons or, for a bar of named actions, a menu. Every
// control runs the model's own route (the button's target, the scrubber's pick, the slider's target).
// Each control is named after its item's identifier. The view holds the builder for as long as it lives.
class TouchBarView : public QWidget
{
    Q_OBJECT

public:
    explicit TouchBarView(std::shared_ptr<TouchBarBuilder> builder, QWidget *parent = nullptr);
    ~TouchBarView() override;

    const std::shared_ptr<TouchBarBuilder> &builder() const { return m_builder; }
    // The pop-up or menu of the open popover, or null.
    QWidget *openPopover() const { return m_popover; }

    // A tool button made from a bar's button; a click presses it, or runs `onClick` instead when given.
    static QAbstractButton *makeButton(TouchBarButton &button, QWidget *parent,
                                       std::function<void()> onClick = {});

protected:
    // A hidden bar closes its open popover.
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeScrubber(Scrubber &scrubber);
    QWidget *makeSlider(SliderTouchBarItem &slider);
    QWidget *makePopoverButton(PopoverTouchBarItem &item);
    void showPopover(PopoverTouchBarItem &item, QWidget *anchor);
    void closePopover();

    std::shared_ptr<TouchBarBuilder> m_builder;
    QList<PopoverTouchBarItem *> m_observed;
    QPointer<QWidget> m_popover;
};
