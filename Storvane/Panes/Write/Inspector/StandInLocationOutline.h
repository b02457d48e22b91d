#pragma once

#include "LocationOutline.h"

#include "Kit/Outline/OutlineDataSource.h"

#include "Selection/SelectionObjects.h"

#include <QPointer>

#include <map>
#include <memory>

// The location tree the inspector embeds until the Organize pane brings its own: the revision's
// locations by name, children below their parent, each a row of the shared outline. A user's click on a
// row selects its location (category select, kind location); createLocation() makes a new top-level
// location. It follows the selection objects: the locations they hold are the rows it marks. It has
// no search field, buttons or menus.
class StandInLocationOutline final : public LocationOutline, public OutlineDataSource, public SelectionObjectsDelegate
{
public:
    StandInLocationOutline();
    ~StandInLocationOutline() override;

    // --- LocationOutline
    void setup() override;
    QWidget *view() override;
    OutlineView *outline() override;
    void selectedObjectsToState() override;
    void createLocation() override;

    // The location a row shows; null for rows that are not this tree's.
    static Location *locationOf(OutlineRowObject *row);

    // --- OutlineDataSource
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override;
    bool isExpandable(OutlineRowObject &row) override;
    QVariant itemOf(OutlineRowObject &row) override;
    qreal heightOf(OutlineRowObject &row) override;
    void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) override;
    void selectionDidChange() override;

    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

private:
    OutlineRow rowFor(Location *location);
    // The locations of a level: linked ones first when asked, each part by name.
    std::vector<Location *> ordered(std::vector<Location *> locations) const;

    QPointer<OutlineView> m_outline;
    std::map<Location *, OutlineRow> m_rows;
    std::weak_ptr<const void> m_selectionObjectsAlive;
};
