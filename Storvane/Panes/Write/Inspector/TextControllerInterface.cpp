// The "Text" interface: the widgets of the text-format pane, its outlets and the actions they send.

#include "TextController.h"
#include "TextControllerInterface.h"

#include "SegmentedControl.h"
#include "ValueStepper.h"

#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/ColorWell.h"

#include "Foundation/FatalError.h"
#include "Model/ItemType.h"
#include "Services/Bundle.h"
#include "Services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace TextControllerInterface {

namespace {

// Makes a number field without an action; the builder sets that at its end, when all the outlets
// exist.
SVTextField *numberField(QWidget &parent, const QString &name)
{
    auto *field = new SVTextField(&parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    // Measured in the field's own font, so the three number fields have equal widths and their
    // steppers line up at any font size.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 12);
    return field;
}

// A field with its stepper right beside it.
QHBoxLayout *fieldWithStepper(SVTextField *field, ValueStepper *stepper)
{
    // The row has no parent yet. The caller's addLayout() hands it to the grid, while the field
    // and stepper already belong to the view.
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(field);
    row->addWidget(stepper);
    return row;
}

// Right-aligned, so that each caption ends next to the control in the second column.
QLabel *caption(QWidget &parent, const QString &text)
{
    auto *label = new QLabel(text, &parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton *button(QWidget &parent, const QString &text, const QString &name)
{
    auto *made = new QPushButton(text, &parent);
    made->setObjectName(name);
    // In a dialog an auto-default button can be pressed by Enter. Enter in a number field must end
    // the editing and not set off one of these buttons.
    made->setAutoDefault(false);
    return made;
}

// Makes the widgets, stores those the pane needs in its outlets and connects the actions last. All
// widgets are children of the view, which has no parent here, so whoever receives the view decides
// how long they live.
QList<QObject *> buildTextControllerInterface(QObject *owner)
{
    // The cast fails for null as well as for another class. Without the pane there are no outlets
    // to fill, so building cannot go on.
    auto *pane = qobject_cast<TextController *>(owner);
    if (!pane)
        fatalError(QStringLiteral("The Text interface needs its pane as the owner"));
    auto *view = new QWidget;
    view->setObjectName(TextController::interfaceName);
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Spare width goes to the controls; the caption column stays as narrow as its longest text.
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    // A caption is added at `row` and its control at `row++`, so the two share a line and the next
    // pair moves down. Lines without a caption only do the second and leave the first column
    // empty.
    int row = 0;

    pane->fontFamily = new QComboBox(view);
    pane->fontFamily->setObjectName(QStringLiteral("fontFamily"));
    // Sizes the pop-up for ten characters instead of its longest item, so a long family name
    // cannot widen the whole pane. The items are added when the view appears.
    pane->fontFamily->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pane->fontFamily->setMinimumContentsLength(10);
    grid->addWidget(caption(*view, QStringLiteral("Font:")), row, 0);
    grid->addWidget(pane->fontFamily, row++, 1);

    pane->fontMember = new QComboBox(view);
    pane->fontMember->setObjectName(QStringLiteral("fontMember"));
    grid->addWidget(caption(*view, QStringLiteral("Face:")), row, 0);
    grid->addWidget(pane->fontMember, row++, 1);

    pane->fontSize = numberField(*view, QStringLiteral("fontSize"));
    // The limits must be those of fontSizeValue(), and the half-point step fits the one decimal
    // that the field shows.
    pane->stepper = new ValueStepper(8, 30, 0.5, view);
    pane->stepper->setObjectName(QStringLiteral("stepper"));
    // Any combination may be on at once, unlike the alignment below. The controller addresses the
    // segments by number, so the order B, I, U must stay.
    pane->biuControl = new SegmentedControl(SegmentedControl::Tracking::selectAny, 3, view);
    pane->biuControl->setObjectName(QStringLiteral("biuControl"));
    const QString biuLabels[] = {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U")};
    for (int segment = 0; segment < 3; ++segment) {
        pane->biuControl->setLabel(segment, biuLabels[segment]);
        QFont font = pane->biuControl->segment(segment)->font();
        font.setBold(segment == 0);
        font.setItalic(segment == 1);
        font.setUnderline(segment == 2);
        pane->biuControl->segment(segment)->setFont(font);
    }
    auto *sizeRow = fieldWithStepper(pane->fontSize, pane->stepper);
    sizeRow->addSpacing(8);
    sizeRow->addWidget(pane->biuControl);
    sizeRow->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Size:")), row, 0);
    grid->addLayout(sizeRow, row++, 1);

    // The segment number is stored as the alignment value and also selects the icon, so the order
    // left, center, right, justified is fixed by the documents' styles.
    pane->alignment = new SegmentedControl(SegmentedControl::Tracking::selectOne, 4, view);
    pane->alignment->setObjectName(QStringLiteral("alignment"));
    const QString alignmentTips[] = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"),
                                     QStringLiteral("Justified")};
    for (int segment = 0; segment < 4; ++segment)
        pane->alignment->setToolTip(segment, alignmentTips[segment]);
    // Painted once here so that the segments have icons from the start; the controller paints them
    // again when the view appears and when its palette changes.
    paintAlignmentIcons(*pane->alignment);
    pane->spacing = new QComboBox(view);
    pane->spacing->setObjectName(QStringLiteral("spacing"));
    // The style stores the item's index and not the number shown: "1.5" is stored as 2. New
    // entries can only go at the end without changing the meaning of existing styles.
    pane->spacing->addItems({QStringLiteral("1.0"), QStringLiteral("1.2"), QStringLiteral("1.5"), QStringLiteral("2.0")});
    auto *alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(pane->alignment);
    alignmentRow->addSpacing(8);
    alignmentRow->addWidget(pane->spacing);
    alignmentRow->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Alignment:")), row, 0);
    grid->addLayout(alignmentRow, row++, 1);

    pane->spaceBefore = numberField(*view, QStringLiteral("spaceBefore"));
    // The lower limit is 0 in a book too; the book minimum of 13 is applied by spaceBeforeValue()
    // when the value is read.
    pane->spaceBeforeStepper = new ValueStepper(0, 30, 1, view);
    pane->spaceBeforeStepper->setObjectName(QStringLiteral("spaceBeforeStepper"));
    pane->spaceAfter = numberField(*view, QStringLiteral("spaceAfter"));
    pane->spaceAfterStepper = new ValueStepper(0, 30, 1, view);
    pane->spaceAfterStepper->setObjectName(QStringLiteral("spaceAfterStepper"));
    auto *beforeRow = fieldWithStepper(pane->spaceBefore, pane->spaceBeforeStepper);
    beforeRow->addWidget(new QLabel(QStringLiteral("pt"), view));
    beforeRow->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Space Before:")), row, 0);
    grid->addLayout(beforeRow, row++, 1);
    auto *afterRow = fieldWithStepper(pane->spaceAfter, pane->spaceAfterStepper);
    afterRow->addWidget(new QLabel(QStringLiteral("pt"), view));
    afterRow->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Space After:")), row, 0);
    grid->addLayout(afterRow, row++, 1);

    pane->color = new ColorWell(view);
    pane->color->setObjectName(QStringLiteral("color"));
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(pane->color);
    colorRow->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Color:")), row, 0);
    grid->addLayout(colorRow, row++, 1);

    // Kept in local variables, as the pane never changes these buttons after they are connected
    // below.
    auto *defaults = button(*view, QStringLiteral("Defaults"), QStringLiteral("defaults"));
    auto *update = button(*view, QStringLiteral("Update…"), QStringLiteral("update"));
    auto *styleButtons = new QHBoxLayout;
    styleButtons->addWidget(defaults);
    styleButtons->addWidget(update);
    styleButtons->addStretch(1);
    grid->addLayout(styleButtons, row++, 1);

    pane->transform = new QComboBox(view);
    pane->transform->setObjectName(QStringLiteral("transform"));
    // Filled from the controller's table, so that the index found in selectionChanged() always
    // names the same kind as the item here.
    for (ItemType kind : TextController::transformKinds())
        pane->transform->addItem(locDirectlyItemName(rawValue(kind)));
    grid->addWidget(caption(*view, QStringLiteral("Kind:")), row, 0);
    grid->addWidget(pane->transform, row++, 1);

    pane->intExt = new QComboBox(view);
    pane->intExt->setObjectName(QStringLiteral("intExt"));
    pane->intExt->addItems(TextController::headingTypes());
    // This caption is an outlet, unlike the others, because viewWillAppear() changes its text
    // colour for a book.
    pane->headingSwitchTF = caption(*view, QStringLiteral("Heading:"));
    pane->headingSwitchTF->setObjectName(QStringLiteral("headingSwitchTF"));
    grid->addWidget(pane->headingSwitchTF, row, 0);
    grid->addWidget(pane->intExt, row++, 1);

    pane->showCastList = new QCheckBox(QStringLiteral("Show Cast List"), view);
    pane->showCastList->setObjectName(QStringLiteral("showCastList"));
    grid->addWidget(pane->showCastList, row++, 1);

    // Both start enabled; enableAlternatives() sets them for the item at the caret.
    pane->addAlt = button(*view, QStringLiteral("Add"), QStringLiteral("addAlt"));
    pane->removeAlt = button(*view, QStringLiteral("Remove"), QStringLiteral("removeAlt"));
    auto *alternatives = new QHBoxLayout;
    alternatives->addWidget(pane->addAlt);
    alternatives->addWidget(pane->removeAlt);
    alternatives->addStretch(1);
    grid->addWidget(caption(*view, QStringLiteral("Alternative:")), row, 0);
    grid->addLayout(alternatives, row++, 1);

    auto *margins = button(*view, QStringLiteral("Document Margins…"), QStringLiteral("showDocumentMargins"));
    auto *marginsRow = new QHBoxLayout;
    marginsRow->addWidget(margins);
    marginsRow->addStretch(1);
    grid->addLayout(marginsRow, row++, 1);
    // Takes up the spare height below the grid, so the rows stay together at the top.
    outer->addStretch(1);

    // The actions. Pop-ups and fields report only the user's choices, never the pane's own settings.
    QObject::connect(pane->fontFamily, &QComboBox::activated, pane, [pane] { pane->changedFontFamily(); });
    // The pane is the context object, so Qt ends these connections when the pane is destroyed.
    QObject::connect(pane->fontMember, &QComboBox::activated, pane, [pane] { pane->changedFontMember(); });
    QObject::connect(pane->spacing, &QComboBox::activated, pane, [pane] { pane->change(); });
    QObject::connect(pane->intExt, &QComboBox::activated, pane, [pane] { pane->changeIntExt(); });
    // A plain callable and no connection, so Qt does not end it with the pane. Two decimals hold a
    // half-point step in full; reading the field then rewrites "12.50" as "12.5".
    pane->stepper->action = [pane] { pane->stepperClicked(pane->fontSize, pane->stepper, "%.2f"); };
    pane->spaceBeforeStepper->action = [pane] {
        pane->stepperClicked(pane->spaceBefore, pane->spaceBeforeStepper, "%.0f");
    };
    pane->spaceAfterStepper->action = [pane] {
        pane->stepperClicked(pane->spaceAfter, pane->spaceAfterStepper, "%.0f");
    };
    for (SVTextField *field : {pane->fontSize.data(), pane->spaceBefore.data(), pane->spaceAfter.data()})
        field->mainAction = [pane](const QString &) { pane->change(); };
    // The segment is passed on because changedBIU() sends the one style that was toggled. The
    // alignment ignores its number, as change() reads the selected segment itself.
    pane->biuControl->action = [pane](int segment) { pane->changedBIU(segment); };
    pane->alignment->action = [pane](int) { pane->change(); };
    pane->color->mainAction = [pane] { pane->change(); };
    // clicked is not emitted by setChecked(), so selectionChanged() can tick the box for another
    // scene without starting an edit or asking the question.
    QObject::connect(pane->showCastList, &QCheckBox::clicked, pane, [pane] { pane->showCastListClicked(); });
    QObject::connect(pane->addAlt, &QPushButton::clicked, pane, [pane] { pane->addAlternative(); });
    QObject::connect(pane->removeAlt, &QPushButton::clicked, pane, [pane] { pane->removeAlternative(); });
    QObject::connect(defaults, &QPushButton::clicked, pane, [pane] { pane->defaults(); });
    QObject::connect(update, &QPushButton::clicked, pane, [pane] { pane->update(); });
    QObject::connect(margins, &QPushButton::clicked, pane, [pane] { pane->showDocumentMargins(); });
    // The view must come first, as loadView() takes the front object for it.
    return {view};
}

} // namespace

void registerInterface()
{
    // The initialiser of a local static runs once, so every later call returns without registering
    // again. Running it on the first call, not at program start, also means interfaceName has been
    // constructed by then.
    static const bool registered = [] {
        cachedBundle().registerInterface(TextController::interfaceName, buildTextControllerInterface);
        return true;
    }();
    // The variable exists only for its initialiser; this keeps the compiler from warning that it
    // is unused.
    Q_UNUSED(registered);
}

// Draws the icon for one alignment value: 0 left, 1 centred, 2 right, 3 justified.
QIcon alignmentIcon(int alignment, const QColor &color)
{
    // Five lines of text as each alignment sets them; the short lines show which edge holds.
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it has to be cleared before the lines are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(color, 1.5));
    const int lengths[] = {14, 9, 14, 11, 14};
    for (int line = 0; line < 5; ++line) {
        // The lines lie at 2, 5, 8, 11 and 14, so with the half pixel added below the last is at
        // 14.5, still inside the 16 pixels.
        const int y = 2 + line * 3;
        // Justified text fills all lines but the last: four of 14 and one of 14 - 6 = 8. The other
        // alignments use the lengths as listed.
        const int length = alignment == 3 && line < 4 ? 14 : lengths[line] - (alignment == 3 ? 6 : 0);
        // The left edge for left and justified lines. A line of 9 starts at (16 - 9) / 2 = 3 when
        // centred, by integer division, and at 16 - 1 - 9 = 6 when right-aligned, where it ends at
        // 15 like the full lines.
        int x = 1;
        if (alignment == 1)
            x = (size - length) / 2;
        else if (alignment == 2)
            x = size - 1 - length;
        painter.drawLine(QPointF(x, y + 0.5), QPointF(x + length, y + 0.5));
    }
    // The painter has to finish with the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

void paintAlignmentIcons(SegmentedControl &control)
{
    // Uses the control's own button text colour, so the icons stay readable in light and dark
    // palettes. The colour is fixed in the pixmaps, so this function must run again after a
    // palette change.
    const QColor color = control.palette().color(QPalette::ButtonText);
    // The segment number doubles as the alignment value given to alignmentIcon().
    for (int segment = 0; segment < control.segmentCount(); ++segment)
        control.setIcon(segment, alignmentIcon(segment, color));
}

} // namespace TextControllerInterface
