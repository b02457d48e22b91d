/*
 * A line edit that turns Qt's editing signals into closures, and two labels built on it. Typing
 * opens a period of editing; Return and the loss of focus both lead to controlTextDidEndEditing,
 * where `notified` lets just the first of them report. The read-only label paints its own wrapped
 * lines when asked to. The editable label keeps the last accepted text in `string`, writes it back
 * whenever it recolours itself through show(), and replaces it when editing ends.
 */
#include "Kit/Controls/SVTextField.h"

#include "Foundation/MainQueue.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

void setTextColor(QLineEdit *field, const QColor &color)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, color);
    field->setPalette(palette);
}

QColor systemLabelColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

SVTextField::SVTextField(QWidget *parent)
    : QLineEdit(parent)
{
    // setText() does not emit textEdited, so text set in code neither starts a period nor reaches
    // changeAction.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_editing)
            controlTextDidBeginEditing();
        controlTextDidChange();
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
}

void SVTextField::controlTextDidBeginEditing()
{
    m_editing = true;
    // A field that keeps the focus after Return can be typed in again; this lets the new period
    // report its own end.
    notified = false;
}

void SVTextField::controlTextDidChange()
{
    changeAction(text());
}

void SVTextField::controlTextDidEndEditing()
{
    m_editing = false;
    if (notified)
        return;
    // Set before the closure runs: if mainAction moves the focus away, focusOutEvent would
    // otherwise report the same end again.
    notified = true;
    mainAction(text());
    if (!nullifyFirstResponder)
        return;
    QPointer<QWidget> window = this->window();
    MainQueue::shared().post([window] {
        if (window)
            window->setFocus(Qt::OtherFocusReason);
    });
}

void SVTextField::focusInEvent(QFocusEvent *event)
{
    whenFirstResponder();
    notified = false;
    QLineEdit::focusInEvent(event);
}

void SVTextField::focusOutEvent(QFocusEvent *event)
{
    // The base class may emit editingFinished here and so report the end; `notified` then stops
    // the call below.
    QLineEdit::focusOutEvent(event);
    // A popup, such as the context menu, takes the focus for a while without ending the edit.
    if (event->reason() != Qt::PopupFocusReason && !notified && !isReadOnly())
        controlTextDidEndEditing();
}

// `bold` wins even over a given colour: a red label asked to be bold is black.
SVLabel::SVLabel(const QString &string, bool italic, bool bold, qreal size, const std::optional<QColor> &color,
                 QWidget *parent)
    : SVTextField(parent)
    , string(string)
    , size(size)
    , normalColor(bold ? QColor(Qt::black) : color.value_or(QColor::fromRgbF(192 / 255.0, 192 / 255.0, 192 / 255.0)))
    , italic(italic)
{
    setGeometry(0, 0, 1, 1);
    set(string, italic);
    setFrame(false);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("background: transparent"));
    // A line edit shows the end of a text it cannot hold whole (its caret goes there); a label reads from
    // its start, so a long scene heading shows "INT. KITCHEN", not "TCHEN - NIGHT".
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Were the label made editable, this would throw the caret to the start on each keystroke.
        if (isReadOnly())
            setCursorPosition(0);
    });
    // The first set() ran before the label was read-only and connected, so its caret still stands
    // at the end.
    setCursorPosition(0);
}

void SVLabel::set(const QString &sv, bool italicText)
{
    QFont font = Font::systemFont(size).toQFont();
    font.setItalic(italicText);
    setFont(font);
    setTextColor(this, normalColor);
    setText(sv);
    // Also where the owner blocks the label's signals while it sets it.
    if (isReadOnly())
        setCursorPosition(0);
}

void SVLabel::paintEvent(QPaintEvent *event)
{
    if (!wrapsLines) {
        SVTextField::paintEvent(event);
        return;
    }
    // Broken into lines exactly as the owner measured them for the label's height, in the middle of it.
    TextAttributes attributes;
    attributes.font = Font::fromQFont(font());
    attributes.foregroundColor = palette().color(QPalette::Text);
    const AttributedString string(text(), attributes);
    const QRectF area = contentsRect();
    const double height = AttributedStringUtilities::heightForString(string, area.width());
    QPainter painter(this);
    AttributedStringUtilities::drawWrapped(
        string, painter, area.adjusted(0, std::max(0.0, (area.height() - height) / 2), 0, 0));
}

SVEditableLabel::SVEditableLabel(const QString &string, const QFont &font, const std::optional<QColor> &color,
                                 const std::optional<QColor> &selected, bool isEditable, QWidget *parent)
    : SVTextField(parent)
    , string(string)
    , normalColor(color.value_or(systemLabelColor()))
    , selectedColor(selected.value_or(systemLabelColor()))
{
    setGeometry(0, 0, 1, 1);
    setFont(font);
    setReadOnly(!isEditable);
    setFocusPolicy(isEditable ? Qt::StrongFocus : Qt::NoFocus);
    show(normalColor);
    setFrame(false);
    setStyleSheet(QStringLiteral("background: transparent"));
}

void SVEditableLabel::show(const QColor &color)
{
    setTextColor(this, color);
    // Text typed but not yet ended is lost here, as `string` replaces it.
    setText(string);
}

void SVEditableLabel::selectionChanged(bool selected)
{
    show(selected ? selectedColor : normalColor);
}

void SVEditableLabel::update(const QColor &normal, const QFont &font)
{
    setFont(font);
    // The colour appears at the next show(), such as a selection change or taking the focus.
    normalColor = normal;
}

void SVEditableLabel::abortEditing()
{
    setTextColor(this, Qt::black);
    setText(string);
}

void SVEditableLabel::controlTextDidEndEditing()
{
    setTextColor(this, Qt::black);
    // Stored before the report, so mainAction already finds the new text in `string`.
    string = text();
    SVTextField::controlTextDidEndEditing();
}

void SVEditableLabel::focusInEvent(QFocusEvent *event)
{
    // Unlike a plain field, a label does not announce that it took the focus.
    show(normalColor);
    // The call below bypasses SVTextField's handler, which would reset this; left set, the next
    // loss of focus would go unreported.
    notified = false;
    QLineEdit::focusInEvent(event);
}

void SVEditableLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        abortEditing();
        // The key goes no further, so Escape does not also close a dialog around the label.
        return;
    }
    SVTextField::keyPressEvent(event);
}
