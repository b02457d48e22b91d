/*
 * Text editors with their own undo history that show uncoloured text in a dark form when the
 * appearance is dark. set() loads stored text, changes reach the secondary delegate as begin,
 * change and end calls, and toAttributedStringRepresentation() gives the text back for storing
 * without the colour added for display. Two flags tie this together: m_loading silences
 * notifications while replaceText() rewrites the document, and usingEasyDarkVersion records that
 * the shown colour was added by the view.
 */
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Kit/LocalUndo/TextDocumentConversion.h"

#include "Services/AttributedStringUtilities.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include "Text/AttributedString.h"

#include <QApplication>
#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace ASU = AttributedStringUtilities;

TextViewLocalUndo::TextViewLocalUndo(QWidget *parent)
    : QTextEdit(parent)
{
    setUndoRedoEnabled(true);
    // The document also signals changes made by code, hence the m_loading test. Editing begins
    // with the first real change, not with focus, and lasts until focusOutEvent().
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_loading)
            return;
        if (!m_editing) {
            m_editing = true;
            textDidBeginEditing();
        }
        textDidChange();
    });
}

QTextDocument *TextViewLocalUndo::ownUndoManager() const
{
    return document();
}

void TextViewLocalUndo::add(LocalTextViewDelegate *delegate)
{
    // One delegate is kept: a later call replaces it, and null detaches it.
    m_secondaryDelegate = delegate;
}

bool TextViewLocalUndo::dark() const
{
    // The view sets its own background and text colours; its appearance is that of its parent, or
    // of the application for a window of its own.
    const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette();
    // resolve() keeps the roles set on the view itself and fills the others from the inherited
    // palette.
    const QPalette viewPalette = palette().resolve(inherited);
    return DarkMode::shared().dark(&viewPalette);
}

AttributedString TextViewLocalUndo::attributedText() const
{
    return TextDocumentConversion::fromDocument(*document());
}

QString TextViewLocalUndo::plainText() const
{
    // Raw text marks paragraph ends with U+2029, so "a" and "b" in two paragraphs become "a\nb".
    // Each separator is swapped for one character, which keeps indexes equal to document
    // positions.
    QString text = document()->toRawText();
    for (QChar &each : text) {
        const char16_t code = each.unicode();
        // 0xfdd0 and 0xfdd1 stand where a frame begins and ends.
        if (code == QChar::ParagraphSeparator || code == QChar::LineSeparator || code == 0xfdd0 || code == 0xfdd1)
            each = u'\n';
    }
    return text;
}

void TextViewLocalUndo::replaceText(const AttributedString &text)
{
    // The previous value is restored instead of false, so a call made during loading does not
    // switch notifications back on. The flag has to outlast endEditBlock(), where the document
    // reports the grouped change.
    const bool wasLoading = m_loading;
    m_loading = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    TextDocumentConversion::insert(cursor, text);
    cursor.endEditBlock();
    m_loading = wasLoading;
}

void TextViewLocalUndo::set(const std::optional<QString> &ats)
{
    // No text and text that cannot be read both load as an empty document.
    std::optional<AttributedString> read = ats ? ASU::toAttributedString(*ats) : std::nullopt;
    const AttributedString text = read.value_or(AttributedString());
    // Only text without colours gets the dark form; coloured text keeps its colours on a white
    // background even in a dark appearance.
    if (dark() && !ASU::hasColor(text)) {
        usingEasyDarkVersion = true;
        replaceText(ASU::easyDarkVersion(text));
        setBackground(Qt::black);
    } else {
        usingEasyDarkVersion = false;
        setBackground(Qt::white);
        replaceText(text);
    }
    // Otherwise undo could step back past the loaded text to what the view held before.
    document()->clearUndoRedoStacks();
}

void TextViewLocalUndo::setBackground(const QColor &color)
{
    QPalette viewPalette = palette();
    viewPalette.setColor(QPalette::Base, color);
    // Text without a colour of its own is drawn in the Text role, so that role has to change along
    // with the background.
    viewPalette.setColor(QPalette::Text, inverted(color));
    setPalette(viewPalette);
}

void TextViewLocalUndo::textDidBeginEditing()
{
    if (m_secondaryDelegate != nullptr)
        m_secondaryDelegate->textDidBeginEditing();
}

void TextViewLocalUndo::textDidChange()
{
    if (m_secondaryDelegate != nullptr)
        m_secondaryDelegate->textDidChange();
}

void TextViewLocalUndo::textDidEndEditing()
{
    if (m_secondaryDelegate != nullptr)
        m_secondaryDelegate->textDidEndEditing();
}

void TextViewLocalUndo::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // The end is reported only after a change, so merely passing focus through the view stays
    // silent.
    if (m_editing) {
        m_editing = false;
        textDidEndEditing();
    }
}

PlaceholderedTextView::PlaceholderedTextView(qreal, QWidget *parent)
    : TextViewLocalUndo(parent)
{
    setGeometry(100, 100, 100, 100);
}

void PlaceholderedTextView::focusInEvent(QFocusEvent *event)
{
    // Goes through replaceText(), so the delegate hears nothing of the emptying, only of what is
    // typed afterwards.
    if (multiple)
        replaceText(AttributedString());
    QPalette viewPalette = palette();
    viewPalette.setColor(QPalette::Text, dark() ? Qt::white : Qt::black);
    setPalette(viewPalette);
    TextViewLocalUndo::focusInEvent(event);
}

AttributedPlaceholderedTextView::AttributedPlaceholderedTextView(qreal height, QWidget *parent)
    : TextViewLocalUndo(parent)
    , height(height)
{
    setGeometry(100, 100, 100, 100);
    // Remembers the appearance the text is currently shown for; followAppearance() compares
    // against it.
    m_shownDark = dark();
    // A window of its own hears of the application's appearance here; a child also through its
    // parent's palette.
    qGuiApp->installEventFilter(this);
}

bool AttributedPlaceholderedTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        followAppearance();
    return TextViewLocalUndo::eventFilter(watched, event);
}

void AttributedPlaceholderedTextView::followAppearance()
{
    // Adapting sets the palette, which sends a PaletteChange back through event() to here;
    // m_adapting stops that loop. The comparison drops palette changes that leave the appearance
    // as it was.
    if (!m_adapting && dark() != m_shownDark)
        viewDidChangeEffectiveAppearance();
}

// Gives the text to store, and may change the view on the way. In a dark appearance, text with a
// colour besides white, say one red word among white ones, loses its white, keeps the red and
// moves to a white background. Text in the plain dark form is returned without colour and the view
// stays as it is; otherwise the text is returned unchanged.
AttributedString AttributedPlaceholderedTextView::toAttributedStringRepresentation()
{
    const AttributedString text = attributedText();
    if (dark() && ASU::hasColorOtherThanWhite(text)) {
        // Saved as plain numbers, because replaceText() rewrites the whole document.
        const QTextCursor selection = textCursor();
        const int anchor = selection.anchor();
        const int position = selection.position();
        replaceText(ASU::removeWhite(text));
        usingEasyDarkVersion = false;
        setBackground(Qt::white);
        QTextCursor restored(document());
        // characterCount() includes the final paragraph separator: "abc" counts 4, so the last
        // valid position is 3. Setting the anchor first and then moving with KeepAnchor preserves
        // the selection's direction.
        restored.setPosition(std::min(anchor, document()->characterCount() - 1));
        restored.setPosition(std::min(position, document()->characterCount() - 1), QTextCursor::KeepAnchor);
        setTextCursor(restored);
        return attributedText();
    }
    if (dark() && usingEasyDarkVersion)
        return ASU::withoutColor(text);
    return text;
}

void AttributedPlaceholderedTextView::viewDidChangeEffectiveAppearance()
{
    // Raised before the first palette change and lowered only after m_shownDark is updated, so
    // nested palette events find nothing to do.
    m_adapting = true;
    const AttributedString text = attributedText();
    if (dark()) {
        if (ASU::hasColor(text)) {
            setBackground(Qt::white);
        } else {
            usingEasyDarkVersion = true;
            replaceText(ASU::easyDarkVersion(text));
            setBackground(Qt::black);
        }
    } else {
        setBackground(Qt::white);
        if (!ASU::hasColorOtherThanWhite(text)) {
            // The white added for the dark form goes before the text can be stored.
            if (usingEasyDarkVersion)
                replaceText(ASU::removeWhite(text));
            // Undo must not bring the white text back onto the white background.
            document()->clearUndoRedoStacks();
        }
        usingEasyDarkVersion = false;
    }
    m_shownDark = dark();
    m_adapting = false;
}

void AttributedPlaceholderedTextView::focusInEvent(QFocusEvent *event)
{
    if (multiple)
        replaceText(AttributedString());
    // Keeps the background and derives the text colour from it again.
    setBackground(palette().color(QPalette::Base));
    TextViewLocalUndo::focusInEvent(event);
}

bool AttributedPlaceholderedTextView::event(QEvent *event)
{
    // The base class handles the event first, so dark() is asked only after the view has processed
    // its palette change.
    const bool handled = TextViewLocalUndo::event(event);
    const bool appearanceEvent =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (appearanceEvent)
        followAppearance();
    return handled;
}

FileButton::FileButton(QWidget *parent)
    : QPushButton(loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHANGE_FILE_NAME), parent)
{
    setGeometry(10, 10, 10, 10);
}
