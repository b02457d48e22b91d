#pragma once

#include "Panes/Organize/StoryBiblePage.h"

#include "Components/Sociogram/LittleSociogramView.h"
#include "Kit/Binding/NewNameOffer.h"

#include <QPointer>

#include <functional>
#include <memory>

class BoundTextField;
class CharacterListViewController;
class CharactersStackDelegate;
class Charakter;
class MovableImageView;
class OrganizerCharactersListDelegate;
class QPushButton;
class QScrollArea;
class QSplitter;
class SociogramPictureStore;
class SplitBehaviour;
class StackedRowsViewController;
class TableViewController;

// The characters page of the Organize pane: the document's characters in a list, and a form for the
// selected one: its portrait (movable in its oval), the name under a large title, actor and details, the
// facts and attributes tables, the arc beats with the sociograms covering each beat's scene, small
// pictures of every sociogram that shows the character, its media, the book sections tagged with it and
// the idea cards linked to it.
//
// The form shows the first character the pane's selection holds and is rebuilt on every change of that
// selection. A sociogram picture (of the small strip or of an arc beat) shows that sociogram on the
// sociogram tab. Main thread only.
class OrganizeCharactersViewController final : public StoryBiblePage, public LittleSociogramViewDelegate
{
    Q_OBJECT

public:
    explicit OrganizeCharactersViewController(const OrganizePageContext &context, QWidget *parent = nullptr);
    ~OrganizeCharactersViewController() override;

    // The character shown: the first selected; none without one.
    Charakter *charakter() const;

    // Rebuilds the form for the selected character.
    void selected();
    // The list made this character: once the page shows it, its name field takes the keyboard with the
    // placeholder name selected, so that what the user types names it.
    void nameWhenShown(Charakter *made) { m_newName.expect(made); }
    // A new arc beat of the shown character without a scene, as one undo step; nothing without a
    // character or an open document.
    void addArcBeat();

    // --- The parts, for the pane's own use and for tests.
    QSplitter *splitView = nullptr;
    CharacterListViewController *characterList = nullptr;
    MovableImageView *movableImageView = nullptr;
    BoundTextField *charTitle = nullptr;
    BoundTextField *name = nullptr;
    BoundTextField *actor = nullptr;
    QWidget *actorStack = nullptr;
    BoundTextField *descriptionField = nullptr;
    QWidget *containerView = nullptr;
    QScrollArea *form = nullptr;
    TableViewController *factsTableVC = nullptr;
    TableViewController *attribsTableVC = nullptr;
    StackedRowsViewController *arcBeatsStack = nullptr;
    LittleSociogramView *sociogramView = nullptr;
    QScrollArea *sociogramContainer = nullptr;
    QLabel *sociogramTitle = nullptr;
    QWidget *sociogramSeparation = nullptr;
    QLabel *sectionsTitle = nullptr;
    QPushButton *addMediaButton = nullptr;
    SplitBehaviour *splitter = nullptr;

    CharactersStackDelegate &arcBeatsDelegate() const;
    // The list's delegate; the list owns it.
    OrganizerCharactersListDelegate *listDelegate() const { return m_listDelegate; }

    // --- LittleSociogramViewDelegate (the editor's clicked(element) stays as the page has it)
    using EditorDelegate::clicked;
    void clicked(Sociogram &sociogram) override;

    // --- Overrides
    QList<Card *> cards() const override;
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    std::vector<Media *> mediaArray() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

protected:
    Media *newMedia(const QString &path, qint64 order) override;
    void viewDidAppear() override;

private:
    NewNameOffer m_newName;
    OrganizerCharactersListDelegate *m_listDelegate = nullptr;

    void buildView();
    void updatePortrait();
    void showSociograms(Charakter *c);
    // Runs work that renders sociogram pictures; model changes that arrive meanwhile are answered after.
    void rendering(const std::function<void()> &work);
    void reloadArcBeats();

    std::unique_ptr<SociogramPictureStore> m_pictureStore;
    std::unique_ptr<LabViewController> m_nodePictures;
    int m_rendering = 0;
    bool m_refreshAfterRendering = false;
};
