/*
 * Draws the insertor's list by hand and turns keys and clicks into a selected row or a piece of
 * typed text. The options are taken over first, the layout pass then places the rows and raises
 * the room for the help text, and painting repeats the same row steps. Clicks are tested against
 * the row rects that layout and painting write. A key that ends the choice stores its result
 * before closePopover runs, so the owner finds it in place.
 */
#include "InsertorView.h"

#include "PopupFonts.h"
#include "PopupImages.h"

#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"
#include "Text/Font.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

QString withoutControlCharacters(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    return kept;
}

// The characters of the key as typed without Control, Alt or Meta: a letter keeps only Shift's case.
QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    const QString text = event.text();
    // With Control held the text may be a control character, for instance U+0001 for Ctrl+A; the
    // letter is then rebuilt from the key code, Key_C giving 'c'.
    if (!text.isEmpty() && !withoutControlCharacters(text).isEmpty())
        return text;
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(u'a' + (key - Qt::Key_A));
        return event.modifiers().testFlag(Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    return text;
}

const QColor selectionFill = QColor::fromRgbF(0, 0.36f, 0.97f, 1);

} // namespace

InsertorView::InsertorView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // This promises Qt that the whole area gets covered, so paintEvent has to fill rect() before
    // it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void InsertorView::create(std::vector<InsertorOption> newOptions, std::optional<int> selected)
{
    // Text left from an earlier opening would otherwise be inserted in place of the new choice.
    insertedText.reset();
    options = std::move(newOptions);
    if (selected && *selected >= 0 && *selected < int(options.size()))
        selectedOption = *selected;
}

qreal InsertorView::commentHeight(const QString &string)
{
    // The wrap at 150 stays just below the 151 (167 - 16) that paintEvent uses in the narrowest
    // popover, so the text is not measured with fewer lines than are drawn.
    const QFontMetricsF metrics(PopupFonts::measuring(smallFont), pointsPaintDevice());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, 150, 1000), Qt::AlignHCenter | Qt::TextWordWrap, string);
    return bounds.height() + 3;
}

qreal InsertorView::layoutRows(bool measureComments)
{
    itemListCoordinates = QPointF(43, 10);
    for (InsertorOption &option : options) {
        const qreal y0 = itemListCoordinates.y();
        // A row takes 13 + 10 = 23 points, or 40 with `skip`. Two plain rows get rects from 5 to
        // 28 and from 28 to 51, so no gap is left between them, and the extra 17 belongs to the
        // row above it. paintEvent has to keep the same steps, or the drawn list would end
        // elsewhere than the one laid out here.
        qreal y = y0 + optionHeight + (option.skip ? 17 : 0);
        option.rect = QRectF(0, y0 - 5, 250, (y - y0) + 10);
        itemListCoordinates.setY(y + 10);
        if (measureComments)
            comHeight = std::max(comHeight, commentHeight(option.detail));
    }
    return itemListCoordinates.y();
}

qreal InsertorView::calculateHeight()
{
    return layoutRows(true) + comHeight + 21;
}

void InsertorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = DarkMode::shared().dark(&palette());
    painter.fillRect(rect(), namedColorToolbar().resolved(dark ? Appearance::Dark : Appearance::Light));

    const QFont titleFont = PopupFonts::drawing(normalFont, *this);
    const QFont smallFace = PopupFonts::drawing(smallFont, *this);
    const QColor label = palette().color(QPalette::WindowText);
    const QImage key = PopupImages::writeEmptyKey();

    // The rows, drawn at the row tops of the layout pass.
    itemListCoordinates = QPointF(43, 10);
    for (int i = 0; i < int(options.size()); ++i) {
        InsertorOption &option = options[std::size_t(i)];
        const qreal y = itemListCoordinates.y();
        const bool selected = i == selectedOption;
        if (selected)
            painter.fillRect(QRectF(0, y - 5.4, 250, optionHeight * 1.7 * 1.2), selectionFill);
        painter.setFont(titleFont);
        painter.setPen(selected ? QColor(Qt::white) : label);
        painter.drawText(QRectF(43, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop, locDirectlyItemName(option.title));
        if (option.shortcut) {
            painter.drawImage(QPointF(16, y), key);
            painter.setFont(smallFace);
            painter.setPen(QColor(Qt::gray));
            // The box from -26 to 74 is centred on x 24, the middle of the 16-point key cap drawn
            // at x 16.
            painter.drawText(QRectF(24 - 50, y, 100, 100), Qt::AlignHCenter | Qt::AlignTop, *option.shortcut);
        }
        const qreal next = y + optionHeight + (option.skip ? 17 : 0);
        option.rect = QRectF(0, y - 5, 250, (next - y) + 10);
        itemListCoordinates.setY(next + 10);
    }
    const qreal listEnd = itemListCoordinates.y();

    // The line under the list.
    painter.setPen(QPen(QColor::fromRgbF(0.8f, 0.8f, 0.8f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(14, listEnd + 6, popOverWidth - 28, 0.5));

    // The selected option's help text, centred on its band below the line.
    const QString comment = selectedOption >= 0 && selectedOption < int(options.size())
                                ? options[std::size_t(selectedOption)].detail
                                : QString();
    const qreal y = listEnd + 21;
    const qreal width = popOverWidth - 16;
    const QFontMetricsF metrics(PopupFonts::measuring(smallFont), pointsPaintDevice());
    const qreal textHeight =
        metrics.boundingRect(QRectF(0, 0, width, 1000), Qt::AlignHCenter | Qt::TextWordWrap, comment).height();
    // The band begins 14 points (21 - 7) below the list and is comHeight high. With comHeight 40
    // and a text of 20, the text starts 10 points into it.
    const qreal top = y - 7 + comHeight / 2 - textHeight / 2;
    painter.setFont(smallFace);
    painter.setPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    painter.drawText(QRectF(xComment - 16, top, width, std::max(comHeight, textHeight)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, comment);
}

void InsertorView::close()
{
    if (closePopover)
        closePopover();
}

bool InsertorView::handleKey(QKeyEvent &event)
{
    // Tested first, because Ctrl+Z is reduced to 'z' below and would otherwise pick an option with
    // that shortcut.
    if (event.matches(QKeySequence::Undo)) {
        close();
        return true;
    }
    const int key = event.key();
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString characters = charactersIgnoringModifiers(event);
    bool taken = true;
    // Shortcuts come before the fixed keys and typed text, so a character that picks an option is
    // not inserted as well. Case counts, and a key without characters matches nothing.
    const auto shortcut = std::find_if(options.begin(), options.end(), [&](const InsertorOption &option) {
        return !characters.isEmpty() && option.shortcut && *option.shortcut == characters;
    });
    if (shortcut != options.end()) {
        selectedOption = int(shortcut - options.begin());
        close();
    } else if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        close();
    } else if (key == Qt::Key_Escape || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        selectedOption = -1;
        close();
    } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
        selectedOption = std::min(selectedOption + 1, int(options.size()) - 1);
    } else if (key == Qt::Key_Up || key == Qt::Key_Left) {
        selectedOption = std::max(selectedOption - 1, 0);
    } else if (const QString typed = withoutControlCharacters(event.text()); !typed.isEmpty() && held == 0) {
        insertedText = typed;
        close();
    } else {
        taken = false;
    }
    update();
    return taken;
}

void InsertorView::keyPressEvent(QKeyEvent *event)
{
    // A key that was not taken goes to the base class, so that the parent widget can still get it.
    if (!handleKey(*event))
        QWidget::keyPressEvent(event);
}

void InsertorView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps the mouse with this view. Otherwise Qt would offer it to the
    // parent, and the release that selects the row would not arrive here.
    event->accept();
}

void InsertorView::selectAt(const QPointF &point)
{
    for (int i = 0; i < int(options.size()); ++i) {
        // QRectF::contains includes the edges, so a point at y 28, shared by the first two plain
        // rows, selects the upper one. A point outside the rects leaves the selection as it was.
        if (options[std::size_t(i)].rect.contains(point)) {
            selectedOption = i;
            break;
        }
    }
    update();
}

void InsertorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the pair has selected the row.
    event->accept();
    close();
}

void InsertorView::mouseReleaseEvent(QMouseEvent *event)
{
    selectAt(event->position());
}
