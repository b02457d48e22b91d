#pragma once

#include "Kit/Binding/Bindable.h"
#include "Kit/Controls/AutogrowFriendlyNSViewController.h"

#include "Text/Font.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A text field bound to a short text attribute. It shows the attribute's text and writes the edited text
// back by key when a period of editing ends: Return (unless it takes Return as a line break) or the loss
// of the focus, whichever comes first; typing again, or taking the focus again, starts a new period. It
// is a plain-text editor rather than a line edit so that a growing field can hold line breaks.
//
// A growing field (setAutogrows) wraps its lines and answers the height its text needs for its width
// (at least 21 points); the resize pass of AutogrowFriendlyNSViewController asks it to measure again.
class BoundTextField : public QPlainTextEdit, public Bindable, public AutogrowingField
{
    Q_OBJECT

public:
    explicit BoundTextField(QWidget *parent = nullptr);

    // Consulted before a write; false keeps the text from being written.
    std::function<bool(const QString &)> validInput = [](const QString &) { return true; };
    // When not empty, its first closure takes the text at the end of editing instead of a write by key.
    std::vector<std::function<void(const QString &)>> saveAction;
    // The owner's hook, run after every display of the stored value.
    std::function<void()> decorateString = [] {};
    // Kept for the owner; the field never calls it.
    std::function<QStringList(ManagedObject *, const std::optional<QString> &)> forbidden =
        [](ManagedObject *, const std::optional<QString> &) { return QStringList(); };
    bool autogrows = false;
    bool uppercase = false;

    void setAutogrows();
    void setUppercased();
    void setForbidden(std::function<QStringList(ManagedObject *, const std::optional<QString> &)> closure);
    void setSaveAction(std::function<void(const QString &)> closure);

    QString stringValue() const;
    // Shows a text without starting a period of editing.
    void setStringValue(const QString &text);

    void controlToObjectState() override;
    void objectStateToControl() override;

    // The font of the text, sized in points of the widget's geometry: what the growing height measures.
    Font textFont() const;
    // The height the text needs when the field grows; -1 for the width when it does not.
    QSizeF intrinsicContentSize() const;
    void invalidateIntrinsicContentSize() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Return inserts a line break in a growing field or in one taller than this.
    static constexpr int lineBreakHeight = 50;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void textDidChange();
    void controlTextDidEndEditing();
    void upperCaseKeepingSelection();
    qreal grownHeight(qreal width) const;
    int oneLineHeight() const;

    bool m_editing = false;
    bool m_settingText = false;
};
