#pragma once

#include "Kit/Lists/ListViewDelegate.h"

#include "Model/Note.h"

class BaseItem;
class Scene;
class WriteNotesController;

// The list of the notes pane: the notes of one type of the shown revision. Script notes near the caret
// (in the scene of the remembered paragraph) come first; each group is ordered by title regardless of
// case, then by creation, untitled notes last, so the order is total. Script notes show their scene's
// heading, offer "go to" and take a double click there; titles are edited in place.
class WriteNotesDelegate final : public ListViewDelegate<Note>
{
public:
    WriteNotesDelegate(NoteType noteType, EditorController &controller, SelectionObjects *selectionObjects,
                       PackageManager &packageManager, WriteNotesController &notesController,
                       SelectionObjectsKind soc);

    const NoteType noteType;
    // The paragraph whose scene the list favours; none at first.
    BaseItem *selectedItemInEditor = nullptr;
    WriteNotesController &notesController;
    const SelectionObjectsKind soc;

    // The scene of a note's paragraph, none for a note without one.
    static Scene *sceneOf(const Note &note);
    // The note lies in the scene of the remembered paragraph (no scene on both sides counts as one).
    bool isNear(const Note &note) const;

    bool showActionsGear() override { return noteType == NoteType::scriptNote; }
    std::vector<Action> actions(Note *element) override;
    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
    }
    bool shouldBeShown(Note *element, const QString &string) override;
    bool isSmaller(Note *element, Note *than) override;
    Note *create() override;
    void destroy(ListView<Note> &listView, Note *element) override;
    std::shared_ptr<ListRowView> view(ListView<Note> &listView, Note *element, QSizeF bounds, int row) override;
    std::optional<QColor> circleColor(Note *element) override;
    std::optional<QString> secondaryLabelValue(Note *element) override;
    void whenEdit(Note *element, const QString &string) override;
    bool smallSecondary(Note *element) override { return element && element->isScript(); }
    QString labelValue(Note *element) override;
    bool isEditable() override { return true; }
    bool emphasize(Note *element) override;
    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Note *element, ListRowView *row) override;
    qreal rowHeight() override { return noteType == NoteType::generalNote ? 28 : 36; }
    SelectionObjectsKind selectionObjectsKind() override { return soc; }
    bool allowsEmptySelection() override { return false; }

    // The circle's colour for a colour index: the text palette's colour, its first one outside it.
    static QColor paletteColor(qint64 index);
};
