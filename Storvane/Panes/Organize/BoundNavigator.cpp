/*
 * Shows the part of the script tree that is bound to one character, prop or location, and jumps
 * from a chosen row to the writer. Loading an entity remembers it and runs a test over the tree;
 * mark() keeps the items that pass together with their ancestors, and the row methods then list
 * only marked children. When nothing is marked, a single placeholder row without an item stands
 * in, and the view is disabled and set to its empty height. Marking has to come before the outline
 * reloads, since the rows are computed from the marks.
 */
#include "BoundNavigator.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Outline/ScriptOutlineRows.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/General.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Text.h"
#include "Services/Localization.h"

#include <QPainter>
#include <QPalette>

namespace {

// A row of the navigator: one item of the script, or the placeholder (no item).
class BoundNavigatorRow final : public OutlineRowObject
{
public:
    explicit BoundNavigatorRow(BaseItem *item) : item(item) { }
    BaseItem *const item;
};

} // namespace

// --- BoundNavigatorRows

std::vector<BaseItem *> BoundNavigatorRows::children(const BaseItem *item) const
{
    // Null stands for the top level: the root's marked children are the first rows, and the root
    // itself gets none.
    const BaseItem *parent = item ? item : root;
    if (!parent)
        return {};
    return ScriptOutlineRows::listedChildren(*parent, [this](const BaseItem *child) { return isMarked(child); });
}

QString BoundNavigatorRows::rowText(BaseItem &item)
{
    if (const std::optional<QString> text = ScriptOutlineRows::actOrSceneText(item))
        return *text;
    if (dynamic_cast<const General *>(&item)) {
        // An item without a text object, without a string or with an empty one shows a dash, so a
        // listed row is never blank.
        const std::optional<QString> string = item.text() ? item.text()->string() : std::nullopt;
        return string && !string->isEmpty() ? *string : QStringLiteral("-");
    }
    return QStringLiteral("-");
}

BaseItem *BoundNavigatorRows::itemOfRow(const OutlineRowObject *row)
{
    const auto *navigatorRow = dynamic_cast<const BoundNavigatorRow *>(row);
    return navigatorRow ? navigatorRow->item : nullptr;
}

void BoundNavigatorRows::mark(const std::function<bool(BaseItem &)> &test)
{
    m_shouldShow.clear();
    if (!root)
        return;
    root->forSelfAndEachDescendant([this, &test](BaseItem &item) {
        if (!test(item))
            return;
        // The climb can stop at the first marked ancestor, because whatever marked it went on to
        // the top. With two passing scenes in one act, the first marks itself, the act and
        // everything above; the second marks only itself.
        for (BaseItem *each = &item; each && !m_shouldShow.contains(each); each = each->parent())
            m_shouldShow[each] = true;
    });
}

OutlineRow BoundNavigatorRows::rowFor(BaseItem *item)
{
    // The lookup inserts an empty entry for a new item, which is filled at once. Later calls
    // return the same object, so an item keeps its row across reloads.
    OutlineRow &row = m_rows[item];
    if (!row)
        row = std::make_shared<BoundNavigatorRow>(item);
    return row;
}

std::vector<OutlineRow> BoundNavigatorRows::childrenOf(OutlineRowObject *parent)
{
    std::vector<OutlineRow> rows;
    if (!anythingMarked()) {
        if (!parent) {
            if (!m_placeholder)
                m_placeholder = std::make_shared<BoundNavigatorRow>(nullptr);
            rows.push_back(m_placeholder);
        }
        return rows;
    }
    BaseItem *item = parent ? itemOfRow(parent) : nullptr;
    // The placeholder has no children. Without this return its null item would be read as the top
    // level and list the root's children beneath it.
    if (parent && !item)
        return rows;
    for (BaseItem *child : children(item))
        rows.push_back(rowFor(child));
    return rows;
}

bool BoundNavigatorRows::isExpandable(OutlineRowObject &row)
{
    BaseItem *item = itemOfRow(&row);
    return anythingMarked() && item && !children(item).empty();
}

QVariant BoundNavigatorRows::itemOf(OutlineRowObject &row)
{
    BaseItem *item = itemOfRow(&row);
    // The pointer is stored as a void pointer made from a BaseItem pointer, so a reader must cast
    // it back to exactly that type. The placeholder gives an empty variant.
    return item ? QVariant::fromValue(static_cast<void *>(item)) : QVariant();
}

qreal BoundNavigatorRows::heightOf(OutlineRowObject &)
{
    return rowHeight;
}

void BoundNavigatorRows::paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state)
{
    BaseItem *item = itemOfRow(&row);
    const QString text = item ? rowText(*item) : loc(LocalizedString::ORGANIZE_NO_BINDINGS);
    const QPalette palette = rowPalette();
    QColor colour = state.selected ? QColor(Qt::white) : palette.color(QPalette::Text);
    // Set after the selection colour, so the placeholder looks inactive whatever the state says.
    if (!item)
        colour = palette.color(QPalette::PlaceholderText);
    painter.save();
    painter.setPen(colour);
    const QRectF textRect = rect.adjusted(2, 0, -2, 0);
    // Simplifying turns line breaks and runs of blanks into single spaces, which keeps the text on
    // one line. The width is that of the inset rectangle: a row 100 wide leaves 96 for the text.
    const QString shown = painter.fontMetrics().elidedText(text.simplified(), Qt::ElideRight, int(textRect.width()));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.restore();
}

bool BoundNavigatorRows::shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers)
{
    return itemOfRow(&row) != nullptr;
}

bool BoundNavigatorRows::shouldExpand(OutlineRowObject &row)
{
    return isExpandable(row);
}

void BoundNavigatorRows::selectionDidChange()
{
    if (afterSelectionChange)
        afterSelectionChange();
}

// --- BoundNavigator

BoundNavigator::BoundNavigator(QWidget *parent)
    : OutlineView(static_cast<OutlineDataSource &>(*this), parent)
{
    setObjectName(QStringLiteral("boundNavigator"));
    afterSelectionChange = [this] {
        if (m_go)
            m_go->setEnabled(!selectedRowObjects().empty());
    };
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    // A test that nothing passes brings the new navigator into its empty state until an entity is
    // loaded.
    reloadData([](BaseItem &) { return false; });
}

void BoundNavigator::reloadData(const std::function<bool(BaseItem &)> &test)
{
    mark(test);
    const bool marked = anythingMarked();
    setEnabled(marked);
    setIndentation(levelIndentation());
    // The navigator is its own scroll area: its height is the one the layout gives it.
    setFixedHeight(marked ? filledHeight : emptyHeight);
    OutlineView::reloadData();
    // The button may be enabled before a row is chosen; jump() does nothing without a selection.
    if (m_go)
        m_go->setEnabled(marked);
}

void BoundNavigator::reloadData(Charakter *charakter)
{
    m_charakter = charakter;
    // A null entity fails the test for every item and so empties the navigator. The same holds for
    // props and locations below.
    reloadData([charakter](BaseItem &item) { return charakter && item.bookCharacters().contains(charakter); });
}

void BoundNavigator::reloadData(Props *props)
{
    m_props = props;
    reloadData([props](BaseItem &item) { return props && item.bookProps().contains(props); });
}

void BoundNavigator::reloadData(Location *location)
{
    m_location = location;
    reloadData([location](BaseItem &item) { return location && item.bookLocations().contains(location); });
}

void BoundNavigator::setButton(SVButton *button)
{
    m_go = button;
    if (!button)
        return;
    // The action keeps a bare pointer to this navigator, so the button must not fire it after the
    // navigator is gone.
    button->mainAction = [this] { jump(); };
    button->setEnabled(false);
}

bool BoundNavigator::boundToEntity(BaseItem &item) const
{
    return (m_charakter && item.bookCharacters().contains(m_charakter))
        || (m_props && item.bookProps().contains(m_props))
        || (m_location && item.bookLocations().contains(m_location));
}

BaseItem *BoundNavigator::jumpTarget() const
{
    const std::vector<OutlineRowObject *> selected = selectedRowObjects();
    BaseItem *item = selected.empty() ? nullptr : itemOfRow(selected.front());
    if (!item)
        return nullptr;
    // A selected act may be listed only because of a scene inside it. The walk cannot stop early,
    // so the test for null keeps the first bound item it meets: an act bound only through its
    // second scene leads to that scene. If none is found, the selected item itself is the target.
    BaseItem *target = nullptr;
    item->forSelfAndEachDescendant([this, &target](BaseItem &each) {
        if (!target && boundToEntity(each))
            target = &each;
    });
    return target ? target : item;
}

void BoundNavigator::jump()
{
    BaseItem *target = jumpTarget();
    if (target && jumpToWriter)
        jumpToWriter(*target);
}
