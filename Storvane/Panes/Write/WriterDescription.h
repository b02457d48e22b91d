#pragma once

#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/SplitState.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class SerializedSelection;
struct Traits;

// The saved state of the Write pane in one window. It only holds values: the Writer reads them when it
// appears and writes them back before it is left (and before the window's panes are cloned); the split
// commands keep `splitted` current. A new description is that of a pane never shown.
//
// `traits` and `serializedSelection` are shared with whoever reads them and never changed in place, so a
// clone may share them; every other value is copied. The items of `openItemsInOutline` belong to the
// document's object context (deleted ones stay allocated while it lives). Main thread only.
class WriterDescription : public PaneDescription
{
public:
    // Titled with the localized MAINDOC_HEADERS_WRITE.
    WriterDescription(PackageManager &packageManager, EditorController &editorController, ObjectContext *context,
                      QWidget *window, QObject *document, bool main);
    ~WriterDescription() override;

    // "Storvane.Writer"
    QString paneClassName() const override;
    // Runs the source writers on this description, then copies every value below into a description for
    // the window and controller (`main` false, its own copy of the selection objects).
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override;

    // The first editor view's zoom index; none until the pane saved its state.
    std::optional<int> zoomIndex;
    // One point per editor view, in the pane's order: the top-left of what its clip view shows. The
    // invalid point (Geometry's invalidPoint()) means that nothing is stored for that view.
    std::vector<QPointF> scrollOffset;
    std::shared_ptr<const Traits> traits;
    SplitState splitted = SplitState::none;
    bool rulerHidden = true;
    bool twoPages = false;
    std::shared_ptr<const SerializedSelection> serializedSelection;
    bool spellCheckingEnabled = true;
    std::vector<BaseItem *> openItemsInOutline;
    int selectedGroup = 0;
    // For each of the four inspector groups, the position of the tab last chosen in it.
    std::vector<int> selectedSimpleToolbarItemInGroup{0, 0, 0, 0};
};
