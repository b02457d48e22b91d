#pragma once

#include "Model/ItemType.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class TemplateItem;
enum class CaretPosition;

// One entry of the insertor's list: a visible paragraph kind of the document's template.
struct InsertorOption
{
    // The template item's shortcut key; typed to pick the option.
    std::optional<QString> shortcut;
    // The template item's name, shown through its localized item name.
    QString title;
    // The help text shown under the list while the option is selected.
    QString detail;
    ItemType type = ItemType::general;
    // The template item the new paragraph is styled by (its name).
    QString templateName;
    // 17 more points of space follow the option in the list.
    bool skip = false;
    // The hit rectangle in the insertor's view, filled by its layout pass.
    QRectF rect;

    // The title, " : " and the kind, for logging.
    QString description() const;
};

// What the insertor offers for the paragraph at the caret.
struct InsertorOptions
{
    std::vector<InsertorOption> options;
    // Index into options; none only when the list is empty.
    std::optional<int> preselected;
    // An empty paragraph must be put at the caret before the insertor opens.
    bool insertFirst = false;
};

namespace Insertor {

// The help-text key of a template item's name: "insertor_help_" + the name with blanks as "_",
// upper-cased ("Dual Dialogue" → "INSERTOR_HELP_DUAL_DIALOGUE").
QString helpKey(const QString &name);

// One option per template item that is visible and styles a known kind other than "Act", in template
// order; then the preselection for the paragraph at the caret (its kind, where it sits in dialogue
// blocks, dual dialogues and title pages, and the caret's position in it), replaced by the paragraph
// template item's follow-up item unless the caret stands before the paragraph's text. Without a
// preselection the first option is taken. Reads the item and its tree; changes nothing.
InsertorOptions optionsFor(const QList<std::shared_ptr<TemplateItem>> &templateItems, const BaseItem &item,
                           CaretPosition position);

// The first option of the kind.
std::optional<int> first(ItemType type, const std::vector<InsertorOption> &options);

} // namespace Insertor
