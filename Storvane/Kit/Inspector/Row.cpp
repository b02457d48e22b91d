/*
 * Builds the descriptions that a form inspector lays out. The Rows functions pair a RowKind with
 * its control and captions, and their typed parameters fix which control belongs to which kind,
 * since Row itself keeps plain QWidget pointers. Both Row constructors pass the visibility closure
 * through orAlways(). No widget is created, shown or given a parent here.
 */
#include "Kit/Inspector/Row.h"

#include "Kit/Lists/ScenePopover.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Calling an empty std::function throws, so a missing closure becomes one that answers true and
// showRow can be called without a check.
Row::ShowRow orAlways(Row::ShowRow showRow)
{
    if (showRow)
        return showRow;
    return [](const std::vector<ManagedObject *> &) { return true; };
}

} // namespace

// Inside the parentheses the names mean the parameters, which hide the members. comp2, text2 and
// text3 stay empty.
Row::Row(RowKind kind, std::optional<QString> text, QWidget *comp, ShowRow showRow)
    : kind(kind)
    , comp(comp)
    , text(std::move(text))
    , showRow(orAlways(std::move(showRow)))
{
}

Row::Row(RowKind kind, std::optional<QString> text, std::optional<QString> text2, std::optional<QString> text3,
         QWidget *comp, QWidget *comp2, ShowRow showRow)
    : kind(kind)
    , comp(comp)
    , comp2(comp2)
    , text(std::move(text))
    , text2(std::move(text2))
    , text3(std::move(text3))
    , showRow(orAlways(std::move(showRow)))
{
}

namespace Rows {

Row title(const QString &text, Row::ShowRow showRow)
{
    // A title has no control, so code that walks rows must expect a null comp.
    return Row(RowKind::title, text, nullptr, std::move(showRow));
}
Row text(const QString &text, QLineEdit *field, Row::ShowRow showRow)
{
    return Row(RowKind::text, text, field, std::move(showRow));
}
Row attText(const QString &text, AttributedPlaceholderedTextView *view, Row::ShowRow showRow)
{
    // The conversion to QWidget * needs the complete view class; the forward declaration in Row.h
    // is not enough.
    return Row(RowKind::attText, text, view, std::move(showRow));
}
Row bigText(const QString &text, PlaceholderedTextView *view, Row::ShowRow showRow)
{
    return Row(RowKind::bigText, text, view, std::move(showRow));
}
Row file(const QString &text, QAbstractButton *button, Row::ShowRow showRow)
{
    return Row(RowKind::file, text, button, std::move(showRow));
}
Row check(const QString &text, QAbstractButton *button, Row::ShowRow showRow)
{
    return Row(RowKind::check, text, button, std::move(showRow));
}
Row sep(Row::ShowRow showRow)
{
    return Row(RowKind::sep, std::nullopt, nullptr, std::move(showRow));
}
Row color(const QString &text, QWidget *colorPicker, Row::ShowRow showRow)
{
    return Row(RowKind::color, text, colorPicker, std::move(showRow));
}
Row select(const QString &text, QComboBox *popUp, Row::ShowRow showRow)
{
    return Row(RowKind::select, text, popUp, std::move(showRow));
}
Row twoValues(const QString &text, const QString &caption1, const QString &caption2, QLineEdit *field1,
              QLineEdit *field2, Row::ShowRow show)
{
    // text2 captions the first field and text3 the second, so captions and fields must keep this
    // order.
    return Row(RowKind::twoValues, text, caption1, caption2, field1, field2, std::move(show));
}
Row scene(ScenePopover *popover, Row::ShowRow showRow)
{
    return Row(RowKind::scene, std::nullopt, popover, std::move(showRow));
}
Row actionButton(QAbstractButton *button, Row::ShowRow showRow)
{
    return Row(RowKind::actionButton, std::nullopt, button, std::move(showRow));
}

} // namespace Rows

MiniPaneDescription::MiniPaneDescription(int simpleToolbarIndex, SelectionObjectsKind kind,
                                         std::function<std::vector<Row>()> aggregatorsAndLayout)
    : simpleToolbarIndex(simpleToolbarIndex)
    , kind(kind)
{
    // An empty closure leaves the member's default in place, which answers no rows, so the member
    // can be called either way.
    if (aggregatorsAndLayout)
        this->aggregatorsAndLayout = std::move(aggregatorsAndLayout);
}
