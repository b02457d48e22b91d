#pragma once

#include "Selection/SelectionObjects.h"
#include "Kit/OptionPopUp/SVOptionPopUp.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Canvas;
class EditorView;
class QPainter;

// The option list of a clicked mark on a page (an ellipsis, the alternatives mark, a page-break mark):
// it follows the planning-object selection of the editor's pane and, when exactly one such mark is
// selected, opens the window's option list with the entries for the mark's paragraph. A second list is
// not opened while one is up. The view must outlive it; it leaves the selection objects when it goes,
// unless they went first. Main thread only.
class MarkOptionPopUp final : public SelectionObjectsDelegate
{
public:
    MarkOptionPopUp(EditorView &view, SelectionObjects &objects);
    ~MarkOptionPopUp() override;

    struct Entry
    {
        QString label;
        QColor color = Qt::black;
        std::function<void()> action;
        std::function<void(QPainter &)> icon;
    };
    // The entries for the mark, in order.
    std::vector<Entry> entriesFor(const Canvas &canvas) const;
    // The list shown last; null once it is gone.
    SVOptionPopUp *optionPopUp() const { return m_optionPopUp; }
    // The label of an alternative's icon: its place among the versions and their number ("2/3").
    static QString alternativePosition(int pos, int alternatives);

    // Entries are this size, in points.
    static constexpr double entryWidth = 200;
    static constexpr double entryHeight = 25;

    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

private:
    QPointer<EditorView> m_view;
    SelectionObjects *m_objects;
    // Expires with the selection objects, which may go first.
    std::weak_ptr<const void> m_objectsAlive;
    QPointer<SVOptionPopUp> m_optionPopUp;
};

// Has the view answer clicked marks of the selection objects; the caller keeps the answer alive.
std::unique_ptr<MarkOptionPopUp> installMarkOptionPopUp(EditorView &view, SelectionObjects &objects);
