#include "Kit/Binding/BoundTextField.h"

#include "ObjectStore/ManagedObject.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal minimumGrownHeight = 21;
constexpr qreal grownHeightPadding = 5;
constexpr qreal textInset = 8;

} // namespace

BoundTextField::BoundTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    // The text sits textInset points narrower than the field, as the growing height measures it, and
    // no more than the padding of that height taller.
    document()->setDocumentMargin(0);
    const int horizontal = std::max(0, int(textInset / 2) - frameWidth());
    const int vertical = std::max(0, int(grownHeightPadding / 2) - frameWidth());
    setViewportMargins(horizontal, vertical, horizontal, vertical);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            textDidChange();
    });
}

void BoundTextField::setAutogrows()
{
    autogrows = true;
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    invalidateIntrinsicContentSize();
}

void BoundTextField::setUppercased()
{
    uppercase = true;
}

void BoundTextField::setForbidden(std::function<QStringList(ManagedObject *, const std::optional<QString> &)> closure)
{
    forbidden = std::move(closure);
}

void BoundTextField::setSaveAction(std::function<void(const QString &)> closure)
{
    saveAction = {std::move(closure)};
}

QString BoundTextField::stringValue() const
{
    return toPlainText();
}

void BoundTextField::setStringValue(const QString &text)
{
    if (text == toPlainText())
        return;
    m_settingText = true;
    // Shown, not typed: no step of the field's own undo history, as with setPlainText, but without
    // building the document anew.
    document()->setUndoRedoEnabled(false);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertText(text);
    document()->setUndoRedoEnabled(true);
    m_settingText = false;
    invalidateIntrinsicContentSize();
}

void BoundTextField::controlToObjectState()
{
    if (!takesEdits())
        return;
    const QString text = stringValue();
    if (!saveAction.empty()) {
        const QScopedValueRollback<bool> writing(m_writingEdit, true);
        saveAction.front()(text);
        return;
    }
    if (text == storedText())
        return;
    if (!validInput(text))
        return;
    if (!canWrite())
        return;
    write(text);
    if (boundMainAction)
        boundMainAction();
}

void BoundTextField::objectStateToControl()
{
    if (!object)
        return;
    setStringValue(storedText());
    decorateString();
}

void BoundTextField::textDidChange()
{
    invalidateIntrinsicContentSize();
    m_editing = true;
    if (uppercase)
        upperCaseKeepingSelection();
}

void BoundTextField::upperCaseKeepingSelection()
{
    const QString text = toPlainText();
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const QTextCursor selection = textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    m_settingText = true;
    QTextCursor all(document());
    // One undo step with the typing that asked for it.
    all.joinPreviousEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(upper);
    all.endEditBlock();
    m_settingText = false;
    // Upper-casing may lengthen the text (ß becomes SS); the range stays within it.
    const int end = int(upper.size());
    QTextCursor restored(document());
    restored.setPosition(std::min(anchor, end));
    restored.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    setTextCursor(restored);
}

void BoundTextField::controlTextDidEndEditing()
{
    m_editing = false;
    controlToObjectState();
    // The edit is the document's now, one step of its undo: the field's own history of the typing
    // would otherwise take the next Undo for itself, change the text shown and not the document, and
    // write that text back as a new edit when the field lets go of the keyboard.
    document()->clearUndoRedoStacks();
    invalidateIntrinsicContentSize();
}

void BoundTextField::focusInEvent(QFocusEvent *event)
{
    invalidateIntrinsicContentSize();
    m_editing = true;
    QPlainTextEdit::focusInEvent(event);
}

void BoundTextField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && m_editing)
        controlTextDidEndEditing();
}

void BoundTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (autogrows || height() > lineBreakHeight) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (m_editing)
        controlTextDidEndEditing();
}

Font BoundTextField::textFont() const
{
    // Widget geometry counts in points; the font's size is brought to the same unit.
    Font result = Font::fromQFont(font());
    const QFont shown = font();
    result.pointSize = shown.pointSizeF() > 0 ? shown.pointSizeF() * logicalDpiY() / 72.0 : shown.pixelSize();
    return result;
}

qreal BoundTextField::grownHeight(qreal width) const
{
    TextAttributes attributes;
    attributes.font = textFont();
    const AttributedString text(toPlainText(), attributes);
    const qreal textHeight = AttributedStringUtilities::heightForString(text, width - textInset);
    return std::max(minimumGrownHeight, textHeight + grownHeightPadding);
}

QSizeF BoundTextField::intrinsicContentSize() const
{
    if (!autogrows)
        return QSizeF(-1, oneLineHeight());
    return QSizeF(-1, grownHeight(width()));
}

int BoundTextField::oneLineHeight() const
{
    const QMargins margins = viewportMargins();
    return int(std::ceil(fontMetrics().height() + margins.top() + margins.bottom() + 2 * frameWidth()));
}

void BoundTextField::invalidateIntrinsicContentSize()
{
    // Only a growing field's size depends on its text.
    if (autogrows)
        updateGeometry();
}

QSize BoundTextField::sizeHint() const
{
    const int width = QPlainTextEdit::sizeHint().width();
    return QSize(width, int(std::ceil(intrinsicContentSize().height())));
}

QSize BoundTextField::minimumSizeHint() const
{
    return QSize(QPlainTextEdit::minimumSizeHint().width(), sizeHint().height());
}

bool BoundTextField::hasHeightForWidth() const
{
    return autogrows;
}

int BoundTextField::heightForWidth(int width) const
{
    if (!autogrows)
        return -1;
    return int(std::ceil(grownHeight(width)));
}

void BoundTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A growing field's height follows its width.
    if (autogrows)
        updateGeometry();
}
