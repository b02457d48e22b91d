/*
 * Shows a multi-line string as a column of line edits and turns edits back into one string. set()
 * splits the value and has addRow() build a field and a delete button for each line, kept at the
 * same index in textFields and garbageCans. Finished edits, Return and the delete buttons join the
 * field texts and hand the result to action. Return and delete first store selectedField, which a
 * rebuild in set() uses to place the focus and then clears.
 */
#include "Kit/Inspector/ManyLines.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Inspector/FormPictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

SVButton *lineButton(const QImage &picture, QWidget *parent)
{
    SVButton::Options options;
    options.image = picture;
    options.imageSize = 15;
    options.labelSize = 14;
    options.buttonLook = false;
    options.bold = false;
    options.templateImage = true;
    return new SVButton(options, parent);
}

int wholeNumber(qreal value)
{
    return int(std::lround(value));
}

} // namespace

ManyLines::ManyLines(const QString &title, QWidget *parent)
    : QWidget(parent)
    , title(title)
{
    plusButton = lineButton(FormPictures::addLine(), this);
    plusButton->mainAction = [this] { plusClicked(); };
    m_titleLabel = new QLabel(title, this);
    QFont font = m_titleLabel->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(font);
    placeHeader();
    setGeometry(0, 0, 0, 0);
}

void ManyLines::placeHeader()
{
    m_titleLabel->setGeometry(0, 0, 200, 20);
    plusButton->setGeometry(205, 0, 20, 20);
    m_titleLabel->show();
    plusButton->show();
}

QString ManyLines::textFieldsToString() const
{
    QStringList lines;
    for (const QLineEdit *field : textFields)
        lines << field->text();
    return lines.join(u'\n');
}

void ManyLines::addRow(const QString &string)
{
    const int n = int(textFields.size());
    // The third row (n = 2) starts at 2 * 27 + 30 = 84, and the control then becomes 3 * 27 + 30 =
    // 111 high.
    const qreal y = n * delta + padding;

    auto *field = new QLineEdit(string, this);
    QFont font = field->font();
    font.setPointSizeF(11);
    field->setFont(font);
    field->setGeometry(0, wholeNumber(y), 195, 20);
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, &ManyLines::oneTextFieldChanged);
    field->show();
    textFields << field;

    SVButton *can = lineButton(FormPictures::deleteLine(), this);
    // The button is 3 taller than the field, so starting 1.5 higher centres it on the line.
    can->setGeometry(200, wholeNumber(y - 1.5), 30, 23);
    // Captures the button, not its index; garbaged() looks the index up at the time of the click.
    can->mainAction = [this, can] { garbaged(can); };
    can->show();
    garbageCans << can;

    resize(width(), wholeNumber((n + 1) * delta + 30));

    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int top = geometry().top();
    std::optional<int> t;
    const QList<QWidget *> siblings = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *sibling : siblings) {
        if (sibling == this || sibling->geometry().top() <= top)
            continue;
        // Remembers where the first sibling found below stood before its move; the second pass
        // needs that old position.
        if (!t)
            t = sibling->geometry().top();
        sibling->move(sibling->x(), sibling->y() + wholeNumber(delta));
    }
    if (t) {
        // The first sibling found ends 27 - 10 = 17 below the control, whatever the gap was
        // before. With the bottom at 111 and a sibling from 94, it has moved to 121, by is 111 -
        // 94 - 10 = 7, and it lands at 128. The others below move by the same amount, so their
        // spacing stays.
        const int by = (geometry().bottom() + 1) - *t - 10;
        for (QWidget *sibling : siblings) {
            if (sibling != this && sibling->geometry().top() > top)
                sibling->move(sibling->x(), sibling->y() + by);
        }
    }
    int bottom = 0;
    for (QWidget *sibling : siblings)
        bottom = std::max(bottom, sibling->geometry().bottom() + 1);
    parent->resize(parent->width(), bottom + 20);
}

void ManyLines::set(const QString &newValue)
{
    // An empty value always rebuilds: a control without fields also joins to an empty string, and
    // would otherwise never get its first line.
    if (newValue == textFieldsToString() && !newValue.isEmpty())
        return;
    value = newValue;
    // The old lines go on the next turn: a rebuild may run inside an event of one of them.
    for (QLineEdit *field : std::as_const(textFields)) {
        // Hiding a focused field can make it emit editingFinished, which would run
        // oneTextFieldChanged() in the middle of the rebuild.
        field->disconnect(this);
        field->removeEventFilter(this);
    }
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == plusButton || child == m_titleLabel)
            continue;
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    placeHeader();
    textFields.clear();
    garbageCans.clear();
    // Splitting an empty string gives one empty part, so there is at least one row.
    for (const QString &line : newValue.split(u'\n'))
        addRow(line);
    // After the last line is deleted the index is one past the end, so the range check is needed;
    // no field is focused then.
    if (selectedField && *selectedField >= 0 && *selectedField < textFields.size())
        focusAtStart(textFields[*selectedField]);
    selectedField.reset();
}

void ManyLines::focusAtStart(QLineEdit *field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(0);
    field->deselect();
}

void ManyLines::oneTextFieldChanged()
{
    const QString joined = textFieldsToString();
    // editingFinished also comes when a field merely loses focus, so an unchanged text is not
    // reported.
    if (joined != value)
        action(joined);
}

void ManyLines::insertLineAfter(int index)
{
    // Stored before action runs, because the owner may call set() from inside it. Return in the
    // first line of "a\nb" reports "a\n\nb" and stores 1, the new empty line.
    selectedField = index + 1;
    QStringList lines;
    for (const QLineEdit *field : std::as_const(textFields))
        lines << field->text();
    lines.insert(index + 1, QString());
    value = lines.join(u'\n');
    action(value);
}

void ManyLines::garbaged(SVButton *sender)
{
    const int index = int(garbageCans.indexOf(sender));
    if (index < 0)
        return;
    // The line that moves up takes the deleted index: removing "b" from "a\nb\nc" leaves index 1
    // on "c".
    selectedField = index;
    QStringList lines;
    for (int i = 0; i < textFields.size(); ++i) {
        if (i != index)
            lines << textFields[i]->text();
    }
    const QString newValue = lines.join(u'\n');
    if (newValue != value)
        action(newValue);
}

void ManyLines::plusClicked()
{
    addRow(QString());
    focusAtStart(textFields.back());
}

bool ManyLines::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int index = int(textFields.indexOf(static_cast<QLineEdit *>(watched)));
            if (index >= 0) {
                insertLineAfter(index);
                // Consuming the key keeps the line edit from handling Return itself after action
                // may have replaced the rows.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
