#pragma once

#include "NoteListPane.h"

#include <QList>
#include <QPointer>

class BoundPopUpButton;
class EmojiButton;
class Popover;
class QDialog;
class QPushButton;
class QTableWidget;
class SVButton;
class SVTextField;
class WriteAttributesDelegate;
class WriteAttributesHelperView;

// The attributes pane of the inspector ("WriteAttributes"): the attribute notes (a mood and a remark on
// a paragraph) of the shown revision above, the selected one's mood and text below. Its sheet
// "ManageAttributes" edits the document's moods: built-in ones stay, a mood in use cannot be deleted,
// and deleting renumbers the moods after it and the notes that use them, so every note keeps its mood.
// The sheet's emoji button takes its emoji from a grid in a popover or from the input method.
class WriteAttributesController final : public NoteListPane
{
    Q_OBJECT

public:
    WriteAttributesController();
    ~WriteAttributesController() override;

    // The attribute the selection objects hold under noteAttribute; none otherwise.
    Note *selectedAttribute() const { return selectedNote(); }
    // Puts the caret at the start of the selected attribute's paragraph and brings it into sight.
    void x() { goToSelectedNote(); }

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;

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
    WriteAttributesDelegate *attributesDelegate() const { return m_attributesDelegate; }
    BoundTextView *attributesContent() const { return m_content; }
    BoundPopUpButton *changeMood() const { return m_changeMood; }
    SVButton *manageButton() const { return m_manageButton; }
    Popover *popover() const;
    WriteAttributesHelperView *grid() const;

protected:
    Settings settings() override;
    QList<QWidget *> makeRow(QWidget &details) override;
    void prepareRow() override;
    std::unique_ptr<ListViewDelegate<Note>> makeDelegate(EditorController &editor,
                                                         PackageManager &packageManager) override;
    void bindRow(Note *note) override;

private:
    void fillMoodPopUp();

    WriteAttributesDelegate *m_attributesDelegate = nullptr; // owned by the list
    BoundPopUpButton *m_changeMood = nullptr;
    SVButton *m_manageButton = nullptr;
    QPointer<Popover> m_popover;
    QPointer<WriteAttributesHelperView> m_grid;
};
