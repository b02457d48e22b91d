#pragma once

#include "Editor/EditorDelegate.h"
#include "Model/ItemType.h"
#include "Kit/OptionPopUp/Popover.h"
#include "EditorView/Popups/CompletionTable.h"
#include "Templates/Traits.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class ChunkUndoManager;
class EditorController;
class EditorViewValve;
class InsertorPopup;
class QKeyEvent;

// What the character-name and scene-heading lists share: a popover under the caret with one list that
// follows the controller as its delegate. Every selection change in a paragraph of the list's kind
// decides: the first change in a paragraph only records it and its text; a later change that altered the
// text (and did not come right after an undo) fills the list and opens it; an open list follows the
// caret from paragraph to paragraph and narrows with every change; leaving the kind, or running out of
// entries, closes it and forgets the paragraph. Row 0 is selected after each fill.
//
// Registered with the controller by its maker; the popup leaves the controller's delegates and the
// undo callback when it goes (with its window), unless the controller went first. The valve must
// outlive it. Main thread only.
class CompletionPopup : public QObject, public EditorDelegate, public CompletionKeyTarget
{
public:
    ~CompletionPopup() override;

    // Outlets of the interface.
    QPointer<Popover> popover;
    QPointer<QWidget> helperView;
    QPointer<CompletionTable> tableView;
    // The window's insertor; kept, not used.
    InsertorPopup *insertorPopup = nullptr;

    // The paragraph completed, the paragraph and its text at the previous selection change, and whether
    // an undo step has just finished.
    BaseItem *activeItem = nullptr;
    BaseItem *lastItem = nullptr;
    std::optional<QString> lastContent;
    bool undoDone = false;

    // The popover is on screen.
    bool open() const;
    void close();
    // Fills the list anew, forgets the table's touch bar and selects row 0.
    void refresh();
    // The Escape completion: forgets the text last seen and decides as after a caret move into `item`.
    void showFor(BaseItem &item);

    // One row of the list: the text and the round picture (the kind's icon without one).
    struct Row
    {
        QString name;
        QImage picture;
    };

    virtual int entryCount() const = 0;
    // The rows as the list shows them, computed anew on each call.
    virtual std::vector<Row> rows() const = 0;
    // Accepts the selected row (Return, keypad Enter, a double click).
    virtual void insertNewline() = 0;
    // Backspace in the list: the character before the caret in the script, then the list again.
    virtual void deleteBackward();
    // A key the list has: answers whether the popup took it (Up and Down are left to the list).
    bool tableKey(QKeyEvent &event) override;

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override;

    // The class name and the object's address, for logging.
    QString description() const;

protected:
    CompletionPopup(ChunkUndoManager &chunkUndoManager, EditorController &controller, EditorViewValve &valve,
                    const QString &interfaceName, ItemType kind);

    EditorController *controller() const;
    EditorViewValve &valve() const { return *m_valve; }
    // The picture of a row: the image made round in a grey ring, 24 points across; the fallback
    // without an image.
    static QImage rowPicture(const QImage &image, const QImage &fallback);
    // Whether a list with entries may be shown now.
    virtual bool mayShow() const { return true; }
    // Puts the popover under the caret of the active editor view.
    virtual void showPopover() = 0;
    // The caret's rectangle in the active editor view: scaled and moved onto its page view when the view
    // has one, the page's own rectangle otherwise; none without a caret rectangle or an active view.
    std::optional<QRect> caretAnchor() const;
    // Brings the caret of the active editor view into sight and opens the popover under it. With a width,
    // the list's view and the popover take it; without, the popover keeps its own. False (nothing shown)
    // without an active view or a caret rectangle.
    bool showPopoverUnderCaret(std::optional<int> width);
    // Puts the caret at the end of the paragraph's text.
    void selectEnd(BaseItem &item);
    // The traits of a new paragraph of the document template's item `itemName` (or one extending it);
    // none without a controller or when the template has no such item.
    std::optional<Traits> templateTraits(const QString &itemName) const;
    // Ends a completion in `paragraph`: closes the list, puts the caret at the paragraph's end with the
    // template's traits and keeps its text as the last content.
    void finishIn(BaseItem &paragraph);
    // The text a paragraph holds; none without text.
    static std::optional<QString> contentOf(const BaseItem &item);

private:
    void typed(const QString &text);

    QString m_className;
    ItemType m_kind;
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    EditorViewValve *m_valve;
    ChunkUndoManager *m_chunkUndoManager;
    quint64 m_undoToken = 0;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
