/*
 * Turns the items of a builder's bar into Qt controls and sends user input back to those items.
 * The item keeps the open or closed state of a popover, while this view keeps the window that
 * shows it. A click calls the item's showPopover(), whose shownChanged callback opens the window
 * here; a window that closes calls dismissPopover(), and the same callback leads to
 * closePopover(). The controls refer to the items by reference, which is why the view shares
 * ownership of the builder.
 */
#include "Kit/TouchStrip/TouchBarView.h"

#include "Kit/TouchBar/PopoverTouchBars.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBar.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Text/Font.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Steps of the QSlider over the item's range.
constexpr int sliderSteps = 1000;

// A pop-up window that tells when it closes, however it was closed.
class PopoverFrame : public QFrame
{
public:
    explicit PopoverFrame(QWidget *parent) : QFrame(parent, Qt::Popup) { setFrameShape(QFrame::StyledPanel); }
    std::function<void()> closed;

protected:
    // Qt closes a Qt::Popup window by itself on a click outside it, without a call from the view.
    // This event is where such a close is noticed and passed on to the item.
    void hideEvent(QHideEvent *event) override
    {
        QFrame::hideEvent(event);
        if (closed)
            closed();
    }
};

} // namespace

TouchBarView::TouchBarView(std::shared_ptr<TouchBarBuilder> builder, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);
    TouchBar &bar = m_builder->touchbar();
    for (const QString &identifier : std::as_const(bar.defaultItemIdentifiers)) {
        // May be null for an unknown identifier. The casts below then give null too, no control is
        // made and the identifier is skipped.
        TouchBarItem *item = bar.itemForIdentifier(identifier);
        QWidget *control = nullptr;
        if (auto *custom = dynamic_cast<CustomTouchBarItem *>(item))
            control = makeButton(custom->button(), this);
        else if (auto *scrubber = dynamic_cast<SVScrubberBuilder *>(item))
            control = makeScrubber(scrubber->theScrubber());
        else if (auto *slider = dynamic_cast<SliderTouchBarItem *>(item))
            control = makeSlider(*slider);
        else if (auto *popover = dynamic_cast<PopoverTouchBarItem *>(item))
            control = makePopoverButton(*popover);
        if (control == nullptr)
            continue;
        control->setObjectName(identifier);
        // The scrubber gets stretch 1 and so takes the spare width of the row; the other controls
        // get 0.
        row->addWidget(control, dynamic_cast<SVScrubberBuilder *>(item) != nullptr ? 1 : 0);
    }
    // Takes up the free room at the end, so that plain buttons stay packed together when there is
    // no scrubber.
    row->addStretch(0);
}

TouchBarView::~TouchBarView()
{
    for (PopoverTouchBarItem *item : std::as_const(m_observed)) {
        // The builder is shared and may outlive this view, so the callback, which captures the
        // view, has to go. It is cleared before the dismissal, which then only resets the item's
        // shown flag; an item left as shown would ignore the next showPopover().
        item->shownChanged = {};
        item->dismissPopover(this);
    }
    // The dismissals above no longer reach closePopover(), so an open window is still there to
    // delete. Deleting null does nothing.
    delete m_popover;
}

void TouchBarView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The popover is a window of its own and would stay on screen without the bar. Dismissing its
    // item leads back to closePopover() through shownChanged; items already closed ignore the
    // call.
    if (m_popover != nullptr) {
        for (PopoverTouchBarItem *item : std::as_const(m_observed))
            item->dismissPopover(this);
    }
}

QAbstractButton *TouchBarView::makeButton(TouchBarButton &button, QWidget *parent, std::function<void()> onClick)
{
    auto *control = new QToolButton(parent);
    control->setText(button.title);
    if (button.image)
        control->setIcon(QPixmap::fromImage(*button.image));
    if (button.image)
        control->setIconSize(button.image->size());
    using Position = TouchBarButton::ImagePosition;
    Qt::ToolButtonStyle style = Qt::ToolButtonTextOnly;
    // An image with a title is shown beside it for any position other than imageOnly; an empty
    // title leaves the icon alone.
    if (button.image) {
        if (button.imagePosition == Position::imageOnly || button.title.isEmpty())
            style = Qt::ToolButtonIconOnly;
        else
            style = Qt::ToolButtonTextBesideIcon;
    }
    control->setToolButtonStyle(style);
    if (button.fontPointSize) {
        QFont font = Font::systemFont(*button.fontPointSize).toQFont();
        // Replaces the size set by the font with a whole number of pixels: 13.5 becomes 14.
        font.setPixelSize(static_cast<int>(std::lround(*button.fontPointSize)));
        control->setFont(font);
    }
    if (button.bezelColor) {
        // HexArgb keeps the alpha channel, so a translucent bezel stays translucent in the style
        // sheet.
        control->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid palette(mid); "
                                              "border-radius: 4px; }")
                                   .arg(button.bezelColor->name(QColor::HexArgb)));
    }
    if (button.requiredWidth)
        control->setFixedWidth(static_cast<int>(*button.requiredWidth));
    // The button is captured by reference and has to outlive the control.
    if (!onClick)
        onClick = [&button] { button.press(); };
    QObject::connect(control, &QToolButton::clicked, control, std::move(onClick));
    return control;
}

QWidget *TouchBarView::makeScrubber(Scrubber &scrubber)
{
    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *strip = new QWidget(area);
    scrubber.reloadData();
    qreal x = 0;
    qreal height = 0;
    const int count = scrubber.numberOfItems();
    for (int i = 0; i < count; ++i) {
        const QSizeF size = scrubber.sizeOfItem(i);
        auto *view = dynamic_cast<SVScrubberItemView *>(scrubber.itemViewAt(i));
        if (view == nullptr)
            continue;
        // The item views are reused; the control copies what the view shows now.
        QAbstractButton *control = makeButton(view->button, strip, [&scrubber, i] { scrubber.pick(i); });
        // Named by the scrubber's index, not by the place in the strip. A skipped view leaves a
        // gap in the names, and a click still picks the right item.
        control->setObjectName(QStringLiteral("scrubber %1").arg(i));
        control->setGeometry(QRectF(x, 0, size.width(), size.height()).toRect());
        x += size.width() + scrubber.scrubberLayout.itemSpacing;
        height = std::max(height, size.height());
    }
    // The loop adds spacing after the last item too, so one spacing is taken off: widths 30 and 40
    // with spacing 5 bring x to 80 and the strip to 75. With no items the result would be negative
    // and is held at 0.
    strip->resize(static_cast<int>(std::ceil(std::max<qreal>(x - scrubber.scrubberLayout.itemSpacing, 0))),
                  static_cast<int>(std::ceil(height)));
    area->setWidget(strip);
    // Room for the scroll bar is kept even while it is hidden, so that it does not cover the
    // buttons when it appears.
    area->setMinimumHeight(strip->height() + area->horizontalScrollBar()->sizeHint().height());
    area->setMinimumWidth(120);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return area;
}

QWidget *TouchBarView::makeSlider(SliderTouchBarItem &slider)
{
    auto *control = new QSlider(Qt::Horizontal, this);
    control->setRange(0, sliderSteps);
    const double span = slider.maxValue - slider.minValue;
    // Maps the value to a step: 4 in a range of 2 to 10 gives 2 / 8 * 1000 = 250. An empty range
    // would divide by zero and leaves the slider at step 0. This runs before the connection below,
    // so setting up does not call slide().
    if (span > 0)
        control->setValue(static_cast<int>(std::lround((slider.value - slider.minValue) / span * sliderSteps)));
    control->setMinimumWidth(120);
    connect(control, &QSlider::valueChanged, control, [&slider](int step) {
        // The reverse mapping, with the range read at the time of the move: step 250 of 2 to 10
        // gives 2 + 8 * 250 / 1000 = 4.
        slider.slide(slider.minValue + (slider.maxValue - slider.minValue) * step / sliderSteps);
    });
    return control;
}

QWidget *TouchBarView::makePopoverButton(PopoverTouchBarItem &item)
{
    auto *control = new QToolButton(this);
    control->setText(item.collapsedRepresentationLabel);
    if (item.collapsedRepresentationImage && !item.collapsedRepresentationImage->isNull()) {
        control->setIcon(QPixmap::fromImage(*item.collapsedRepresentationImage));
        control->setIconSize(item.collapsedRepresentationImage->size());
        control->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    control->setToolTip(item.customizationLabel);
    item.shownChanged = [this, &item, control](bool shown) {
        if (shown)
            showPopover(item, control);
        else
            closePopover();
    };
    // Remembered so that the destructor can take the callback back and hideEvent() can dismiss the
    // item.
    m_observed.append(&item);
    connect(control, &QToolButton::clicked, control, [&item] { item.showPopover(); });
    return control;
}

void TouchBarView::showPopover(PopoverTouchBarItem &item, QWidget *anchor)
{
    closePopover();
    TouchBar *bar = item.popoverTouchBar.get();
    if (bar == nullptr)
        return;
    const QPoint above = anchor->mapToGlobal(QPoint(0, 0));
    if (dynamic_cast<PopoverTouchBar *>(bar) != nullptr) {
        // Named actions read best as a menu.
        auto *menu = new QMenu(this);
        for (const QString &identifier : std::as_const(bar->defaultItemIdentifiers)) {
            auto *custom = dynamic_cast<CustomTouchBarItem *>(bar->itemForIdentifier(identifier));
            if (custom == nullptr)
                continue;
            TouchBarButton &button = custom->button();
            QAction *action = menu->addAction(button.title);
            action->setObjectName(identifier);
            connect(action, &QAction::triggered, menu, [&button] { button.press(); });
        }
        // Covers a choice as well as a click elsewhere; either way the item learns that its menu
        // is gone.
        connect(menu, &QMenu::aboutToHide, menu, [&item, menu] { item.dismissPopover(menu); });
        m_popover = menu;
        // Moved up by its own height, so the menu's lower edge meets the top of the anchor.
        // popup() returns at once, with the menu still open.
        menu->popup(above - QPoint(0, menu->sizeHint().height()));
        return;
    }
    auto *frame = new PopoverFrame(this);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (const QString &identifier : std::as_const(bar->defaultItemIdentifiers)) {
        auto *custom = dynamic_cast<CustomTouchBarItem *>(bar->itemForIdentifier(identifier));
        if (custom == nullptr)
            continue;
        QAbstractButton *control = makeButton(custom->button(), frame);
        control->setObjectName(identifier);
        control->setMinimumHeight(30);
        row->addWidget(control);
    }
    frame->closed = [&item, frame] { item.dismissPopover(frame); };
    m_popover = frame;
    // Placed once shown: the buttons' style sheets settle the size only then. It stays inside the
    // window's width where it can.
    frame->show();
    const QWidget *window = anchor->window();
    const int windowLeft = window->mapToGlobal(QPoint(0, 0)).x();
    // With the window at 100 and 800 wide, a frame of 300 anchored at 700 moves to 600, where its
    // right edge meets the window's. A frame of 900 would get 0 and is held at 100, so it starts
    // at the left edge and runs over on the right.
    const int x = std::max(windowLeft, std::min(above.x(), windowLeft + window->width() - frame->width()));
    frame->move(x, above.y() - frame->height());
}

void TouchBarView::closePopover()
{
    QWidget *popover = m_popover;
    // Cleared first, so that a nested call during the hide finds nothing to close.
    m_popover = nullptr;
    if (popover == nullptr)
        return;
    // Its controls may be handling the click that closed it.
    if (auto *frame = dynamic_cast<PopoverFrame *>(popover))
        frame->closed = {};
    // Only aboutToHide is cut, so the hide below does not dismiss the item again. The actions'
    // triggered connections remain, and with deleteLater() the menu is still there for a choice
    // being delivered.
    if (auto *menu = qobject_cast<QMenu *>(popover))
        disconnect(menu, &QMenu::aboutToHide, nullptr, nullptr);
    popover->hide();
    popover->deleteLater();
}
