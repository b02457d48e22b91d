#pragma once

#include "EntityDetailsPane.h"

#include "Model/Charakter.h"
#include "Model/ItemType.h"

#include <vector>

class GrowableScrollView;
class QLabel;
class SVTextView;
class Scene;
class ScenePopover;
class WriteCharactersListDelegate;

// The characters pane of the inspector ("WriteCharacters"): the characters of the shown revision above
// and the selected character below: picture, name, description and, in screenplays, the character's arc
// beat in one scene. That scene follows the caret until the writer picks another one in the chooser; a
// pick holds until the caret enters another scene. Every edit goes straight into the model, and only
// while the newest revision is shown.
//
// The selected character is the first character the Write pane's selection objects hold under the kind
// character; it is read afresh each time, never kept.
class WriteCharaktersPaneController final : public EntityDetailsPane<Charakter>
{
    Q_OBJECT

public:
    WriteCharaktersPaneController();
    ~WriteCharaktersPaneController() override;

    Charakter *selectedCharakter() const { return selectedEntity(); }
    // The arc-beat editor's editing ended: the text goes into the character's arc beat of the scene,
    // which is made when there is none.
    void arcBeatModified();

    void revisionChanged() override;
    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;

    // --- The parts, for the list delegate, the tests and the screens
    Scene *lastScene() const { return m_lastScene; }
    WriteCharactersListDelegate *charaktersDelegate() const { return m_charaktersDelegate; }
    BoundTextView *characterDescription() const { return m_description; }
    SVTextView *arcBeatTextView() const { return m_arcBeatTextView; }
    BoundTextField *characterName() const { return m_name; }
    SVImageView *characterImage() const { return m_image; }
    ScenePopover *scenePopOver() const { return m_scenePopOver; }
    QLabel *theTitle() const { return m_theTitle; }
    QWidget *pView() const { return m_details; }
    GrowableScrollView *growableScrollViewForArcBeat() const { return m_growableScrollViewForArcBeat; }

    static QString splitKeyName() { return QStringLiteral("charakters"); }

protected:
    std::unique_ptr<ListViewDelegate<Charakter>> makeDelegate(EditorController &editor,
                                                              PackageManager &packageManager) override;
    void layOutMore(QVBoxLayout &layout) override;
    void bindMore(Charakter *charakter) override;
    void refreshMore(Charakter *charakter) override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    // What the list's rows read of the caret's item: its scene, its kind, whether it lies in a table of
    // contents, and the characters linked to it (in address order).
    struct RowsState
    {
        Scene *scene = nullptr;
        ItemType type = ItemType::general;
        bool inContents = false;
        std::vector<Charakter *> linked;
        bool operator==(const RowsState &) const = default;
    };
    static RowsState rowsOf(BaseItem &item);

    Scene *m_lastScene = nullptr;
    WriteCharactersListDelegate *m_charaktersDelegate = nullptr; // owned by the list
    SVTextView *m_arcBeatTextView = nullptr;
    QLabel *m_theTitle = nullptr;
    GrowableScrollView *m_growableScrollViewForArcBeat = nullptr;
    ScenePopover *m_scenePopOver = nullptr;
};
