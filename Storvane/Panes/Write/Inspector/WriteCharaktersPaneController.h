#pragma once

#include "InspectorPaneController.h"

#include "Model/ItemType.h"

#include <vector>

class BoundTextField;
class BoundTextView;
class Charakter;
class GrowableScrollView;
class QLabel;
class SVImageView;
class SVTextView;
class Scene;
class ScenePopover;
class WriteCharactersListDelegate;

template<class T>
class ListView;

// The characters pane of the inspector ("WriteCharacters"): the characters of the shown revision above
// and the selected character below: picture, name, description and, in screenplays, the character's arc
// beat in one scene. That scene follows the caret until the writer picks another one in the chooser; a
// pick holds until the caret enters another scene. Every edit goes straight into the model, and only
// while the newest revision is shown.
//
// The selected character is the first character the Write pane's selection objects hold under the kind
// character; it is read afresh each time, never kept.
class WriteCharaktersPaneController final : public InspectorPaneController
{
    Q_OBJECT

public:
    WriteCharaktersPaneController();
    ~WriteCharaktersPaneController() override;

    Charakter *selectedCharakter() const;
    // Binds the detail area to the selected character.
    void selected();
    // Brings picture, chooser, arc-beat text, visibility and editability of the detail area up to date.
    void refreshBottom();
    // The picture well stored a dropped picture under this asset name: it becomes the first picture.
    void addImage(const QString &fileName);
    // The arc-beat editor's editing ended: the text goes into the character's arc beat of the scene,
    // which is made when there is none.
    void arcBeatModified();
    // Shows the selected character in the Organize pane.
    void go();

    void revisionChanged() override;
    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;
    void selectFirst() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- The parts, for the list delegate, the tests and the screens
    Scene *lastScene() const { return m_lastScene; }
    WriteCharactersListDelegate *charaktersDelegate() const { return m_charaktersDelegate; }
    ListView<Charakter> *listView() const { return m_listView; }
    BoundTextView *characterDescription() const { return m_characterDescription; }
    SVTextView *arcBeatTextView() const { return m_arcBeatTextView; }
    BoundTextField *characterName() const { return m_characterName; }
    SVImageView *characterImage() const { return m_characterImage; }
    ScenePopover *scenePopOver() const { return m_scenePopOver; }
    QLabel *theTitle() const { return m_theTitle; }
    QWidget *pView() const { return m_pView; }
    QSplitter *splitView() const { return m_splitView; }
    GrowableScrollView *growableScrollViewForArcBeat() const { return m_growableScrollViewForArcBeat; }

    static QString splitKeyName() { return QStringLiteral("charakters"); }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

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
    void selectCharakter(Charakter *charakter);

    Scene *m_lastScene = nullptr;
    WriteCharactersListDelegate *m_charaktersDelegate = nullptr; // owned by the list
    BoundTextView *m_characterDescription = nullptr;
    SVTextView *m_arcBeatTextView = nullptr;
    ListView<Charakter> *m_listView = nullptr; // a child of the view
    QWidget *m_pView = nullptr;
    SVImageView *m_characterImage = nullptr;
    BoundTextField *m_characterName = nullptr;
    QLabel *m_theTitle = nullptr;
    QSplitter *m_splitView = nullptr;
    GrowableScrollView *m_growableScrollView = nullptr;
    GrowableScrollView *m_growableScrollViewForArcBeat = nullptr;
    ScenePopover *m_scenePopOver = nullptr;
};
