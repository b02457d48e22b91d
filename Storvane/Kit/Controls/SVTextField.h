#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

// A one-line field that reports through closures: changeAction after every edit, mainAction once at
// the end of each period of editing (Return and the loss of focus may both end one period), and
// whenFirstResponder when it takes the focus. After reporting the end it gives the focus back to its
// window on the next turn of the main queue, unless nullifyFirstResponder is off (dialogs walked
// with the tab key).
class SVTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SVTextField(QWidget *parent = nullptr);

    std::function<void(const QString &)> mainAction = [](const QString &) {};
    std::function<void(const QString &)> changeAction = [](const QString &) {};
    std::function<void()> whenFirstResponder = [] {};
    bool notified = false;
    bool nullifyFirstResponder = true;

    void controlTextDidBeginEditing();
    void controlTextDidChange();
    virtual void controlTextDidEndEditing();

protected:
    void focusInEvent(QFocusEvent *event) override;
    // Losing the focus ends the period of editing even when Qt sees no change to announce.
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_editing = false;
};

// A read-only label drawn in its own colour; never bold, however it was asked for. A text wider than the
// label shows its start.
class SVLabel : public SVTextField
{
    Q_OBJECT

public:
    // Without a colour the label is a light grey; `bold` makes it black instead.
    SVLabel(const QString &string, bool italic, bool bold, qreal size, const std::optional<QColor> &color,
            QWidget *parent = nullptr);

    QString string;
    qreal size;
    QColor normalColor;
    bool italic;
    // A text wider than the label breaks into lines at word boundaries (the owner gives the label the
    // height of the lines); off, it shows its start on one line.
    bool wrapsLines = false;

    // Shows the text in normalColor and the system font of `size`; `string` is left as it was.
    void set(const QString &sv, bool italic);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label that the user may edit in place; list rows colour it by their selection.
class SVEditableLabel : public SVTextField
{
    Q_OBJECT

public:
    SVEditableLabel(const QString &string, const QFont &font, const std::optional<QColor> &color,
                    const std::optional<QColor> &selectedColor, bool isEditable, QWidget *parent = nullptr);

    QString string;
    QColor normalColor;
    QColor selectedColor;

    void selectionChanged(bool selected);
    void update(const QColor &normal, const QFont &font);
    // Escape: the edit is dropped and the text turns black.
    void abortEditing();
    void controlTextDidEndEditing() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void show(const QColor &color);
};
