/*
 * Draws one list row from what the list's delegate says about an element: check box, leading
 * picture, one or two labels and pictures at the right edge. The constructor asks the delegate
 * which parts exist; reuse() puts another element into the same row. layout() then gives the parts
 * their frames, selected() chooses the text and colours to show, and paint() draws from these
 * results. Clicks, tool tips and the editor use the same frames, so they are right only after
 * layout() has run for the current size.
 */
#include "Kit/Lists/DefaultListViewRow.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListImages.h"
#include "Kit/Lists/ListViewBase.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Selection/SelectionObjects.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Services/NamedColors.h"
#include "Text/Font.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>

namespace {

constexpr qreal circleRadius = 10;

// The platform's label colours: black or white at the strengths of a first and a second line.
QColor labelColor(bool dark)
{
    return dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor secondaryLabelColor(bool dark)
{
    return dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

// A template picture serves as a shape to be coloured; any other keeps its own colours.
QImage tintedIfTemplate(const QImage &image, bool templateImage, const QColor &color)
{
    return templateImage ? ImageAdapter::tinted(image, color) : image;
}

DefaultListViewRowBase::Picture rowPicture(const QImage &image, bool templateImage)
{
    DefaultListViewRowBase::Picture made;
    made.image = image;
    made.templateImage = templateImage;
    return made;
}

} // namespace

DefaultListViewRowBase::DefaultListViewRowBase(ListViewDelegateBase &delegate, ManagedObject *element,
                                               bool drawsBackground)
    : drawsBackground(drawsBackground)
    , m_delegate(&delegate)
    , m_element(element)
{
    check.shown = delegate.has(ListViewDelegateAttribute::checkboxed);
    // Without selection objects the box starts off.
    if (delegate.selectionObjects != nullptr && delegate.selectionObjects->isSelected(SelectedObject(element)))
        check.on = true;

    // Runs before the emoji is asked for, so at this point the row can still get an icon; the
    // emoji branch below takes it away again.
    refreshIcon();

    if (std::optional<QImage> image = delegate.anySecondaryIcon(element)) {
        secondaryIcon = rowPicture(*image, true);
        secondaryIconToolTip = delegate.anyToolTipOfSecondaryIcon(element);
    }

    // Reads the delegate and the element, both set in the initializer list.
    const Colors shades = colors();
    label.string = delegate.anyLabelValue(element);
    label.font = shades.font;
    label.normalColor = shades.normal;
    label.selectedColor = shades.selected;
    label.editable = delegate.isEditable();

    if (delegate.plus())
        plus = rowPicture(ListImages::picture(ListImages::Picture::plus), true);

    if (std::optional<QString> text = delegate.anySecondaryLabelValue(element)) {
        Label second;
        second.string = *text;
        second.font = shades.secondaryFont;
        second.normalColor = shades.secondary;
        second.selectedColor = shades.secondarySelected;
        secondaryLabel = second;
    }

    if (std::optional<QString> emoji = delegate.anyEmoji(element)) {
        textIcon = TextIcon{*emoji, {}};
        icon.reset(); // the emoji takes the icon's place
    }

    if (std::optional<QColor> color = delegate.anyCircleColor(element))
        circle = rowPicture(ViewExtensions::circle(*color, circleRadius), false);

    // Fills the shown text and colour, which paint() reads; until then the labels hold only their
    // source values.
    selected(false);
}

DefaultListViewRowBase::~DefaultListViewRowBase() = default;

// The delegate's own icon for the element comes first, then the picture it names for elements
// without one; with neither there is none.
std::optional<QImage> DefaultListViewRowBase::iconImage() const
{
    if (std::optional<QImage> image = m_delegate->anyIcon(m_element))
        return image;
    const std::optional<QString> name = m_delegate->noIcon();
    if (!name)
        return std::nullopt;
    // A name without a picture gives no icon.
    const auto make = [name]() -> std::optional<QImage> {
        if (!ImageAdapter::hasNamedImage(*name))
            return std::nullopt;
        // The grey is put into the picture here, which is why refreshIcon() does not treat it as a
        // template in the dark appearance.
        if (DarkMode::shared().dark())
            return ImageAdapter::tinted(*name, QColor(Qt::gray));
        return ImageAdapter::namedImage(*name);
    };
    // Kept in the document's cache; a list of no document makes it each time.
    if (!m_delegate->packageManager)
        return make();
    return ImageCache::of(*m_delegate->packageManager).cache(*name, CacheVersion::normal, make);
}

void DefaultListViewRowBase::refreshIcon()
{
    // Asked separately because iconImage() does not tell whether its picture came from the
    // delegate or is the no-icon one.
    const bool fromDelegate = m_delegate->anyIcon(m_element).has_value();
    std::optional<QImage> image = iconImage();
    if (!image)
        return;
    // A no-icon picture is a template in the light appearance and drawn as it is in the dark one.
    const bool templateImage = !fromDelegate && !DarkMode::shared().dark();
    // An existing icon gets only a new image. A new one is made only in a row without an emoji,
    // since the two share the same place.
    if (icon)
        icon->image = *image;
    else if (!textIcon)
        icon = rowPicture(*image, templateImage);
}

DefaultListViewRowBase::Colors DefaultListViewRowBase::colors() const
{
    const bool dark = DarkMode::shared().dark();
    const bool weakly = m_delegate->isWeaklyAccented();
    const bool emphasized = m_delegate->anyEmphasize(m_element);
    Colors shades;
    shades.normal = labelColor(dark);
    shades.secondary = secondaryLabelColor(dark);
    // Selected text is black in the dark appearance whatever the accent. In the light one a weak
    // accent has its own named colours, and otherwise a selected label looks like an unselected
    // one.
    if (dark) {
        shades.selected = Qt::black;
        shades.secondarySelected = Qt::black;
    } else {
        shades.selected = weakly ? namedColorWeaklyAccentedSelectedText().light() : labelColor(false);
        shades.secondarySelected = weakly ? namedColorWeaklyAccentedSecondarySelectedText().light()
                                          : secondaryLabelColor(false);
    }
    shades.font = emphasized ? outlineFontBold() : outlineFont();
    // Emphasis makes the small second line semi-bold; a second line of normal size stays regular
    // even when the first is bold.
    if (m_delegate->anySmallSecondary(m_element)) {
        QFont small = Font::systemFont(10).toQFont();
        if (emphasized)
            small.setWeight(QFont::DemiBold);
        shades.secondaryFont = small;
    } else {
        shades.secondaryFont = outlineFont();
    }
    return shades;
}

void DefaultListViewRowBase::reuse(ManagedObject *element)
{
    // Must come first: iconImage(), colors() and layout() read the element from this member.
    m_element = element;
    if (m_delegate->selectionObjects != nullptr && m_delegate->selectionObjects->isSelected(SelectedObject(element)))
        check.on = true;

    if (icon) {
        if (std::optional<QImage> image = iconImage())
            icon->image = *image;
    }

    // Unlike the second label, the emoji and the circle, this part can be added to a reused row.
    if (std::optional<QImage> image = m_delegate->anySecondaryIcon(element)) {
        if (!secondaryIcon)
            secondaryIcon = rowPicture(*image, true);
        secondaryIcon->image = *image;
        secondaryIconToolTip = m_delegate->anyToolTipOfSecondaryIcon(element);
    } else if (secondaryIcon) {
        // The part stays with an empty image, which drawPicture and toolTip() skip; layout() still
        // keeps its space free.
        secondaryIcon->image = QImage();
    }

    label.string = m_delegate->anyLabelValue(element);
    // Only a row built with a second label takes the new text; the emoji and the circle below
    // follow the same rule.
    if (std::optional<QString> text = m_delegate->anySecondaryLabelValue(element); text && secondaryLabel)
        secondaryLabel->string = *text;
    if (std::optional<QString> emoji = m_delegate->anyEmoji(element); emoji && textIcon)
        textIcon->text = *emoji;
    if (std::optional<QColor> color = m_delegate->anyCircleColor(element); color && circle)
        circle->image = ViewExtensions::circle(*color, circleRadius);

    const Colors shades = colors();
    label.font = shades.font;
    label.normalColor = shades.normal;
    // Comes after the parts are settled, because a secondary icon added above narrows the labels.
    layout();
    // A table draws a row again without telling it its selection when that has not changed: the
    // labels are rendered here, or a reused row would go on showing the old element's name.
    selected(isSelected());
}

void DefaultListViewRowBase::setSelected(bool value)
{
    // The colours are chosen before the base class is told, so the new state is passed as an
    // argument and isSelected() is not asked.
    selected(value);
    ListRowView::setSelected(value);
}

// Copies the source values into the ones paint() uses. A changed string or colour shows only after
// this has run, so code that sets one must call it afterwards.
void DefaultListViewRowBase::selected(bool value)
{
    label.shownText = label.string;
    label.shownColor = value ? label.selectedColor : label.normalColor;
    if (secondaryLabel) {
        secondaryLabel->shownText = secondaryLabel->string;
        secondaryLabel->shownColor = value ? secondaryLabel->selectedColor : secondaryLabel->normalColor;
    }
}

// Goes from left to right with x as the next free place. In a row 200 wide with check box, icon
// and plus, the icon sits at 36, the label starts at 60 and is 200 - 60 - 35 = 105 wide, ending at
// 165; the plus follows at 170.
void DefaultListViewRowBase::layout()
{
    const qreal width = size().width();
    qreal x = 16;
    if (check.shown) {
        check.frame = QRectF(16, 6, 18, 18);
        x = 36;
    }
    // Three lower when the element has a second line, as the text block is then taller.
    const qreal circleTop = m_delegate->anySecondaryLabelValue(m_element) ? 9 : 6;
    // Only one leading part gets a frame: circle before emoji before icon. paint() must keep the
    // same order, or it would draw a part whose frame was not set here.
    if (circle) {
        circle->frame = QRectF(x, circleTop, 16, 16);
        x += 24;
    } else if (textIcon) {
        textIcon->frame = QRectF(x, 6, 22, 16);
        x += 24;
    } else if (icon) {
        icon->frame = QRectF(x, 3, 22, 22);
        x += 24;
    }
    // Both labels stop 35 before the right edge when something is drawn there.
    const qreal reserve = secondaryIcon || plus ? 35 : 0;
    if (secondaryLabel) {
        label.frame = QRectF(x, 3, width - x - reserve, 16);
        secondaryLabel->frame = QRectF(x, 18, width - x - reserve, 16);
    } else {
        label.frame = QRectF(x, 6, width - x - reserve, 16);
    }
    if (secondaryIcon)
        secondaryIcon->frame = QRectF(width - 35, 3, 22, 22);
    if (plus)
        plus->frame = QRectF(width - 30, 6.5, 14, 14);
}

void DefaultListViewRowBase::paint(QPainter &painter, bool windowActive)
{
    // Paired with restore() at the end, so font, pen and render hints do not leak into the next
    // row.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isSelected()) {
        const QColor fill = m_delegate->isWeaklyAccented() ? weakAccent(windowActive) : strongAccent(windowActive);
        QPainterPath background;
        // Inset by 10 on each side: a row 200 wide is filled from 10 to 190, with rounded corners.
        background.addRoundedRect(QRectF(QPointF(0, 0), size()).adjusted(10, 0, -10, 0), 7, 7);
        painter.fillPath(background, fill);
    }

    if (check.shown) {
        QStyleOptionButton option;
        option.rect = check.frame.toRect();
        option.state = QStyle::State_Enabled | (check.on ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    }

    // Template pictures and the emoji take the first label's colour and so change with the
    // selection.
    const QColor ink = label.shownColor;
    auto drawPicture = [&](const std::optional<Picture> &shown) {
        // A missing part and one emptied by reuse() both draw nothing.
        if (shown && !shown->image.isNull()) {
            const QImage image = tintedIfTemplate(shown->image, shown->templateImage, ink);
            const QRectF target = ViewExtensions::centered(ViewExtensions::respect(QRectF(QPointF(), image.size()),
                                                                                   shown->frame.width(), shown->frame.height()),
                                                           shown->frame);
            // The target is worked out from the frame's size and then moved by the frame's corner
            // to its place in the row.
            painter.drawImage(target.translated(shown->frame.topLeft()), image);
        }
    };
    if (circle)
        drawPicture(circle);
    else if (textIcon) {
        painter.setFont(Font::systemFont(13).toQFont());
        painter.setPen(ink);
        painter.drawText(textIcon->frame, Qt::AlignCenter, textIcon->text);
    } else if (icon) {
        drawPicture(icon);
    }

    auto drawLabel = [&](const Label &text) {
        painter.setFont(text.font);
        painter.setPen(text.shownColor);
        const QFontMetricsF metrics(text.font);
        // A text too long for its frame ends in an ellipsis and does not run under the picture at
        // the right.
        painter.drawText(text.frame, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text.shownText, Qt::ElideRight, text.frame.width()));
    };
    drawLabel(label);
    if (secondaryLabel)
        drawLabel(*secondaryLabel);
    drawPicture(secondaryIcon);
    drawPicture(plus);
    painter.restore();
}

// True means a control of the row took the press; false, as for a point on the label, leaves it to
// the caller. The box is tested first.
bool DefaultListViewRowBase::press(const QPointF &point)
{
    if (check.shown && check.frame.contains(point)) {
        clicked(!check.on);
        return true;
    }
    if (plus && plus->frame.contains(point)) {
        clickedOnPlus();
        return true;
    }
    return false;
}

void DefaultListViewRowBase::clicked(bool on)
{
    // Set before the list is told, so the row already has the new state during that call. Without
    // a list, or when the list answers false, the box ends up off.
    check.on = on;
    ListViewBase *list = m_delegate->anyListView();
    if (list == nullptr || !list->clicked(m_element, on))
        check.on = false;
}

void DefaultListViewRowBase::clickedOnPlus()
{
    if (ListViewBase *list = m_delegate->anyListView())
        list->clickedOnPlus(m_element, this);
}

std::optional<QString> DefaultListViewRowBase::toolTip(const QPointF &point) const
{
    // The image is tested because reuse() empties it but leaves the old tool tip text behind,
    // which must not show for the new element.
    if (secondaryIcon && !secondaryIcon->image.isNull() && secondaryIcon->frame.contains(point))
        return secondaryIconToolTip;
    return std::nullopt;
}

// Uses the same test as makeEditor(), so a row offers a frame exactly when it can also make an
// editor.
std::optional<QRectF> DefaultListViewRowBase::editorFrame() const
{
    if (!label.editable)
        return std::nullopt;
    return label.frame;
}

SVEditableLabel *DefaultListViewRowBase::makeEditor(QWidget *parent)
{
    if (!label.editable)
        return nullptr;
    // Gets the full string, not the shortened one that paint() may show.
    auto *editor = new SVEditableLabel(label.string, label.font, label.normalColor, label.selectedColor, true, parent);
    // Text typed into a row label is shown in capitals.
    editor->changeAction = [editor](const QString &text) {
        const QString upper = text.toUpper();
        // Text already in capitals ends here, so should setText() trigger this action again, it
        // does not go round in circles.
        if (upper == text)
            return;
        // Replacing the text can move the caret, so its place is kept: after a "b" typed into "AC"
        // behind the A, it stays at 2, between B and C.
        const int caret = editor->cursorPosition();
        editor->setText(upper);
        editor->setCursorPosition(caret);
    };
    return editor;
}

void DefaultListViewRowBase::editingEnded(const QString &text)
{
    // Blank input never reaches the delegate; the label goes back to the element's present value.
    // Other text is handed on as typed, spaces at the ends included.
    if (text.trimmed().isEmpty()) {
        label.string = m_delegate->anyLabelValue(m_element);
        return;
    }
    m_delegate->anyWhenEdit(m_element, text);
}
