#pragma once

#include "Model/SelectionObjectsKind.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AttributedPlaceholderedTextView;
class ManagedObject;
class PlaceholderedTextView;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class ScenePopover;

// What a row of a form inspector lays out.
enum class RowKind { title, text, attText, file, check, sep, color, select, twoValues, bigText, manyLines, scene, actionButton };

// One row of a form: its kind, its control(s), its texts and whether it shows for the objects shown.
class Row
{
public:
    using ShowRow = std::function<bool(const std::vector<ManagedObject *> &)>;

    Row(RowKind kind, std::optional<QString> text, QWidget *comp, ShowRow showRow = {});
    Row(RowKind kind, std::optional<QString> text, std::optional<QString> text2, std::optional<QString> text3,
        QWidget *comp, QWidget *comp2, ShowRow showRow = {});

    RowKind kind;
    QPointer<QWidget> comp;
    QPointer<QWidget> comp2;
    std::optional<QString> text;
    std::optional<QString> text2;
    std::optional<QString> text3;
    ShowRow showRow;
};

// The usual rows; the last parameter decides whether the row shows and defaults to always.
namespace Rows {
Row title(const QString &text, Row::ShowRow showRow = {});
Row text(const QString &text, QLineEdit *field, Row::ShowRow showRow = {});
Row attText(const QString &text, AttributedPlaceholderedTextView *view, Row::ShowRow showRow = {});
Row bigText(const QString &text, PlaceholderedTextView *view, Row::ShowRow showRow = {});
Row file(const QString &text, QAbstractButton *button, Row::ShowRow showRow = {});
Row check(const QString &text, QAbstractButton *button, Row::ShowRow showRow = {});
Row sep(Row::ShowRow showRow = {});
Row color(const QString &text, QWidget *colorPicker, Row::ShowRow showRow = {});
Row select(const QString &text, QComboBox *popUp, Row::ShowRow showRow = {});
Row twoValues(const QString &text, const QString &caption1, const QString &caption2, QLineEdit *field1,
              QLineEdit *field2, Row::ShowRow show = {});
Row scene(ScenePopover *popover, Row::ShowRow showRow = {});
Row actionButton(QAbstractButton *button, Row::ShowRow showRow = {});
} // namespace Rows

// One tab of a form inspector: the tab bar index it belongs to, the kind of selected object it edits,
// and the closure that adds the tab's aggregators to the pane's container and answers its rows.
// Several descriptions may share one tab index.
class MiniPaneDescription
{
public:
    MiniPaneDescription(int simpleToolbarIndex, SelectionObjectsKind kind,
                        std::function<std::vector<Row>()> aggregatorsAndLayout = {});

    std::function<std::vector<Row>()> aggregatorsAndLayout = [] { return std::vector<Row>(); };
    int simpleToolbarIndex;
    SelectionObjectsKind kind;
};
