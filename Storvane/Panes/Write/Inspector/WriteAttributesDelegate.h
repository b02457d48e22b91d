#pragma once

#include "Kit/Lists/ListViewDelegate.h"

#include "Model/Note.h"

class WriteAttributesController;

// The list of the attributes pane: the attribute notes of the shown revision, filtered by their mood's
// name. Attributes of one paragraph come newest first, those of different paragraphs in script order;
// untitled attributes come last and the store's identity breaks every remaining tie, so the order is
// total. Each row shows the mood's face and name and offers "go to".
class WriteAttributesDelegate final : public ListViewDelegate<Note>
{
public:
    WriteAttributesDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                            PackageManager &packageManager, WriteAttributesController &attributesController);

    WriteAttributesController &attributesController;

    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy,
                ListViewDelegateAttribute::bottomLine};
    }
    bool shouldBeShown(Note *element, const QString &string) override;
    bool isSmaller(Note *element, Note *than) override;
    Note *create() override;
    void destroy(ListView<Note> &listView, Note *element) override;
    Note *firstSelectedElement(SelectionObjects *so) override;
    bool showActionsGear() override { return true; }
    std::vector<Action> actions(Note *element) override;
    std::shared_ptr<ListRowView> view(ListView<Note> &listView, Note *element, QSizeF bounds, int row) override;
    std::optional<QString> emoji(Note *element) override;
    QString labelValue(Note *element) override;
    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Note *element, ListRowView *row) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::noteAttribute; }
    bool allowsEmptySelection() override { return false; }
};
