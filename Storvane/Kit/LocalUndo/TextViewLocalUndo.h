#pragma once

#include <QPushButton>
#include <QTextEdit>

#include <optional>

class AttributedString;
class QTextDocument;

// Receives the editing events of a text view with local undo.
class LocalTextViewDelegate
{
public:
    virtual ~LocalTextViewDelegate() = default;
    virtual void textDidEndEditing() = 0;
    virtual void textDidBeginEditing() = 0;
    virtual void textDidChange() = 0;
};

// A text view whose typing goes into its own document's undo history, apart from the document
// model's undo: the window's Undo reaches it through the focus. Its owner writes the finished text
// into the model when editing ends. One secondary delegate hears the editing events.
class TextViewLocalUndo : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextViewLocalUndo(QWidget *parent = nullptr);

    // The view's own undo history.
    QTextDocument *ownUndoManager() const;

    bool usingEasyDarkVersion = false;

    // Replaces an earlier delegate. Not owned: a delegate that goes first calls add(nullptr).
    void add(LocalTextViewDelegate *delegate);
    LocalTextViewDelegate *secondaryDelegate() const { return m_secondaryDelegate; }

    // Loads a text stored in its RTF form (none, or text that cannot be read, loads an empty text).
    // The colourless text is shown white on black while dark. Loading empties the local history in
    // every appearance, so that Undo never brings back the previous object's text.
    void set(const std::optional<QString> &ats);

    // The shown text as an attributed string, and its replacement (whole document, as one edit).
    AttributedString attributedText() const;
    // The shown text with its characters as they are, paragraph and line breaks as '\n'. QTextEdit's
    // plain text turns a no-break space into a space: read so, a stored text holding one would differ
    // from the field that shows it unchanged, and leaving the field would write the altered text as an
    // edit the writer never made.
    QString plainText() const;
    void replaceText(const AttributedString &text);

    bool dark() const;

protected:
    virtual void textDidBeginEditing();
    virtual void textDidChange();
    virtual void textDidEndEditing();

    void focusOutEvent(QFocusEvent *event) override;
    // Sets the background and gives the caret the inverse colour.
    void setBackground(const QColor &color);

private:
    LocalTextViewDelegate *m_secondaryDelegate = nullptr;
    bool m_editing = false;
    bool m_loading = false;
};

// A multi-line form field of plain text.
class PlaceholderedTextView : public TextViewLocalUndo
{
    Q_OBJECT

public:
    explicit PlaceholderedTextView(qreal height, QWidget *parent = nullptr);

    // The view shows the placeholder for differing values (set by the aggregator).
    bool multiple = false;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// A multi-line form field of styled text that adapts a colourless text to the dark appearance.
class AttributedPlaceholderedTextView : public TextViewLocalUndo
{
    Q_OBJECT

public:
    explicit AttributedPlaceholderedTextView(qreal height, QWidget *parent = nullptr);

    bool multiple = false;
    std::optional<qreal> height;

    // The text to store: never the white added for display in the dark appearance.
    AttributedString toAttributedStringRepresentation();
    void viewDidChangeEffectiveAppearance();

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followAppearance();

    bool m_adapting = false;
    bool m_shownDark = false;
};

// The button of the forms' file rows.
class FileButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FileButton(QWidget *parent = nullptr);
};
