#pragma once

#include "InspectorPaneController.h"

#include <QList>
#include <QPointer>

class BoundPopUpButton;
class BoundTextView;
class EmojiButton;
class GrowableScrollView;
class Note;
class Popover;
class QDialog;
class QPushButton;
class QTableWidget;
class SVButton;
class SVTextField;
class WriteAttributesDelegate;
class WriteAttributesHelperView;

template<class T>
class ListView;

// The attributes pane of the inspector ("WriteAttributes"): the attribute notes (a mood and a remark on
// a paragraph) of the shown revision above, the selected one's mood and text below. Its sheet
// "ManageAttributes" edits the document's moods: built-in ones stay, a mood in use cannot be deleted,
// and deleting renumbers the moods after it and the notes that use them, so every note keeps its mood.
// The sheet's emoji button takes its emoji from a grid in a popover or from the input method.
class WriteAttributesController final : public InspectorPaneController
{
    Q_OBJECT

public:
    WriteAttributesController();
    ~WriteAttributesController() override;

    // The attribute the selection objects hold under noteAttribute; none otherwise.
    Note *selectedAttribute() const;
    // Binds the editors to the selected attribute; hides them without one.
    void selected();
    // Puts the caret at the start of the selected attribute's paragraph and brings it into sight.
    void x();

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;
    void revisionChanged() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- The mood sheet
    // Loads "ManageAttributes" and shows it on the pane's window (nothing without one).
    void manageAttributes();
    void managerAdd();
    void managerDelete();
    void managerClose();
    // The enabled state of Add and Delete.
    void update();
    void reloadTable();
    // Opens the emoji grid under the sender.
    void showLittlePopoverWithMessage(QWidget *sender, const QString &message);
    // The first value of every mood's emoji, "_" for a mood without one.
    QList<char32_t> usedEmojiValues() const;

    // The sheet's parts, connected by the interface each time it is loaded.
    QPointer<QDialog> attsWindow;
    QPointer<SVTextField> name;
    QPointer<EmojiButton> char_;
    QPointer<QTableWidget> table;
    QPointer<QPushButton> buttonAdd;
    QPointer<QPushButton> buttonDelete;
    QPointer<QPushButton> buttonClose;

    // The parts, for the tests and the screens.
    ListView<Note> *listView() const { return m_listView; }
    WriteAttributesDelegate *attributesDelegate() const { return m_attributesDelegate; }
    BoundTextView *attributesContent() const { return m_attributesContent; }
    BoundPopUpButton *changeMood() const { return m_changeMood; }
    SVButton *manageButton() const { return m_manageButton; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *pView() const { return m_pView; }
    Popover *popover() const;
    WriteAttributesHelperView *grid() const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void fillMoodPopUp();

    ListView<Note> *m_listView = nullptr; // a child of the view
    WriteAttributesDelegate *m_attributesDelegate = nullptr; // owned by the list
    BoundTextView *m_attributesContent = nullptr;
    BoundPopUpButton *m_changeMood = nullptr;
    SVButton *m_manageButton = nullptr;
    QSplitter *m_splitView = nullptr;
    QWidget *m_pView = nullptr;
    GrowableScrollView *m_growableScrollViewForDescription = nullptr;
    QPointer<Popover> m_popover;
    QPointer<WriteAttributesHelperView> m_grid;
};
