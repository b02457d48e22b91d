#pragma once

#include "Kit/Controls/SVButton.h"
#include "Kit/Outline/OutlineView.h"

#include <QPalette>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class BaseItem;
class Charakter;
class Location;
class Props;

// The rows of a BoundNavigator: the marked items of the script tree under the root, nested as in the
// tree, in sibling order; one placeholder row when nothing is marked. Kept apart from the outline so
// that it exists before the outline asks for its first rows.
class BoundNavigatorRows : public OutlineDataSource
{
public:
    static constexpr qreal rowHeight = 20;

    // The item whose descendants are listed (the script's root); none lists nothing.
    BaseItem *root = nullptr;

    // Something passed the last reload's test.
    bool anythingMarked() const { return !m_shouldShow.empty(); }
    bool isMarked(const BaseItem *item) const { return m_shouldShow.contains(item); }
    // The listed children of the item (of the root for none), in sibling order.
    std::vector<BaseItem *> children(const BaseItem *item) const;
    // The text of an item's row: an act's or a scene's outline text, a general paragraph's text ("-"
    // without text or with an empty one), "-" for every other item.
    static QString rowText(BaseItem &item);
    // The item a row shows; null for the placeholder.
    static BaseItem *itemOfRow(const OutlineRowObject *row);

    // --- OutlineDataSource
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override;
    bool isExpandable(OutlineRowObject &row) override;
    QVariant itemOf(OutlineRowObject &row) override;
    qreal heightOf(OutlineRowObject &row) override;
    void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) override;
    bool shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers modifiers) override;
    bool shouldExpand(OutlineRowObject &row) override;
    // Calls afterSelectionChange, once it is set.
    void selectionDidChange() final;

protected:
    // What a change of the outline's selection does. The outline reports its first selection while it is
    // still being built, before the navigator's own members exist: so the navigator sets this once it is
    // built, rather than overriding selectionDidChange (which clang's build called there, on a button
    // pointer not yet initialised).
    std::function<void()> afterSelectionChange;
    // The colours the rows are drawn in: the outline's own.
    virtual QPalette rowPalette() const = 0;
    // Marks every item under the root (the root included) that passes, with its ancestors.
    void mark(const std::function<bool(BaseItem &)> &test);
    int levelIndentation() const { return anythingMarked() ? 13 : 0; }

private:
    OutlineRow rowFor(BaseItem *item);

    std::map<const BaseItem *, bool> m_shouldShow;
    // One row object per item for the navigator's life, so that expanded rows stay expanded on reload.
    std::map<const BaseItem *, OutlineRow> m_rows;
    OutlineRow m_placeholder;
};

// The small outline of the story-bible pages that lists where in the script the shown character,
// location or prop is bound (BaseItem's bookCharacters, bookLocations, bookProps), every item above
// those places included, and the button that jumps to the chosen place in the Write pane. It is 135
// high while it lists something and 35 high, disabled, with a placeholder row when nothing is bound.
//
// The page sets the root, the button (setButton) and the jump, then reloads for every entity it shows.
// Main thread only.
class BoundNavigator final : public BoundNavigatorRows, public OutlineView
{
public:
    static constexpr int filledHeight = 135;
    static constexpr int emptyHeight = 35;

    explicit BoundNavigator(QWidget *parent = nullptr);

    // Shows the script's place in the Write pane of the page's own document. The page sets it; none
    // does nothing.
    std::function<void(BaseItem &)> jumpToWriter;

    // The entity whose places are listed; the last reload's.
    Charakter *charakter() const { return m_charakter; }
    Location *location() const { return m_location; }
    Props *props() const { return m_props; }

    // Marks the items that pass (and their ancestors), then sizes, enables and reloads the outline.
    void reloadData(const std::function<bool(BaseItem &)> &test);
    // The places bound to the entity; none lists nothing.
    void reloadData(Charakter *charakter);
    void reloadData(Props *props);
    void reloadData(Location *location);

    // The jump button: its main action becomes the jump; it starts disabled.
    void setButton(SVButton *button);
    SVButton *button() const { return m_go; }
    // The item the jump goes to: the first item of the selected row's subtree (in pre-order, the row's
    // own item first) bound to the entity; the row's item when none is; null without a selected row.
    BaseItem *jumpTarget() const;
    void jump();

protected:
    QPalette rowPalette() const override { return palette(); }

private:
    bool boundToEntity(BaseItem &item) const;

    QPointer<SVButton> m_go;
    Charakter *m_charakter = nullptr;
    Location *m_location = nullptr;
    Props *m_props = nullptr;
};
