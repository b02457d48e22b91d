/*
 * Carries out jumps between the main window's panes by combining up to three steps: writing the
 * page to show, asking for the pane switch and selecting the object. Each jump first fetches its
 * pane description and does nothing without one. Jumps to the planning panes finish their calls at
 * once, while the jump to the writer needs the pane on screen and so defers its selection and
 * scrolling to dispatcher passes. Those deferred steps check that the document still lives before
 * touching it.
 */
#include "Kit/Panes/Jumps.h"

#include "Kit/Panes/WriterJumpTarget.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneDescriptions.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/ActInfo.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/IdeaCollection.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Sociogram.h"
#include "Selection/SelectionObjects.h"
#include "Tree/ItemSplitting.h"

#include <QObject>
#include <QPointer>

namespace Jumps {
namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

using enum JumpingDocument::MainPane;

// A function-local static is built on first use, so setting the provider does not depend on the
// initialization order of other files. The reference lets the setter replace it.
std::function<JumpingDocument *()> &currentDocumentProvider()
{
    static std::function<JumpingDocument *()> provider;
    return provider;
}

// The selection is activated before the object is selected in it.
void selectFromUser(PaneDescription &description, Kind kind, ManagedObject &object)
{
    SelectionObjects &selection = description.selectionObjects();
    selection.activate();
    selection.select(Category::select, kind, SelectedObject(&object), true);
}

// Writes the page, switches, then selects.
void toOrganizePage(JumpingDocument &document, int page, Kind kind, ManagedObject &object)
{
    PaneDescription *organize = document.paneDescription(organizePane);
    if (!organize)
        return;
    // Replaces an earlier page under the same key, and is in place before the switch is requested.
    organize->dynamicValues.insert(QString::fromLatin1(organizerPageKey), page);
    document.segControlClicked(organizePane);
    selectFromUser(*organize, kind, object);
}

} // namespace

JumpingDocument *currentDocument()
{
    const auto &provider = currentDocumentProvider();
    return provider ? provider() : nullptr;
}

// An empty function removes the provider; currentDocument then answers null.
void setCurrentDocumentProvider(std::function<JumpingDocument *()> provider)
{
    currentDocumentProvider() = std::move(provider);
}

JumpingDocument *documentOf(QObject *document)
{
    // A cast across to an unrelated base, decided at run time; a null pointer gives null.
    return dynamic_cast<JumpingDocument *>(document);
}

void toOrganize(JumpingDocument &document, Charakter &character)
{
    toOrganizePage(document, 1, Kind::character, character);
}

void toSociogram(JumpingDocument &document, Sociogram &sociogram)
{
    toOrganizePage(document, 0, Kind::sociogram, sociogram);
}

void toProps(JumpingDocument &document, Props &props)
{
    toOrganizePage(document, 3, Kind::organizeProps, props);
}

void toLocation(JumpingDocument &document, Location &location)
{
    PaneDescription *organize = document.paneDescription(organizePane);
    if (!organize)
        return;
    selectFromUser(*organize, Kind::location, location);
    organize->dynamicValues.insert(QString::fromLatin1(organizerPageKey), 2);
    document.segControlClicked(organizePane);
}

void toAnalyze(JumpingDocument &document, Charakter &character)
{
    PaneDescription *analyze = document.paneDescription(analyzePane);
    if (!analyze)
        return;
    document.segControlClicked(analyzePane);
    selectFromUser(*analyze, Kind::character, character);
}

void toCard(JumpingDocument &document, Card *card)
{
    PaneDescription *creativeCorner = document.paneDescription(creativeCornerPane);
    if (!creativeCorner)
        return;
    if (!card) {
        document.segControlClicked(creativeCornerPane);
        return;
    }
    IdeaCollection *board = card->ideaCollection();
    // Checked before anything is selected, so a card without a board leaves selection and pane as
    // they were.
    if (!board)
        return;
    SelectionObjects &selection = creativeCorner->selectionObjects();
    selection.activate();
    // The selection goes from outer to inner: the aggregation state, the board, then the card on
    // it. The switch is requested only after all three.
    selection.select(Category::stateCategory, Kind::aggregation, SelectedObject(qint64(1)), true);
    selection.select(Category::select, Kind::kindIdeaCollection, SelectedObject(board), false);
    selection.select(Category::select, Kind::ideaCard, SelectedObject(card), false);
    document.segControlClicked(creativeCornerPane);
}

BaseItem *writerTarget(BaseItem &item)
{
    switch (item.type()) {
    case ItemType::scene:
        return ItemSplitting::intExt(item);
    case ItemType::act:
        return ItemSplitting::actInfo(item);
    default:
        return &item;
    }
}

// Runs in three stages: the switch is requested now, the item is selected in a post action, and
// the caret is scrolled into view in a second post action queued by the first.
void toWriter(JumpingDocument &document, BaseItem &item)
{
    PaneDescription *write = document.paneDescription(writePane);
    if (!write)
        return;
    document.segControlClicked(writePane);
    Dispatcher &dispatcher = document.dispatcher();
    // The item may be deleted before the pass; the object store keeps deleted objects allocated until
    // the context goes (with the document), so a deleted item is skipped.
    std::weak_ptr<const void> alive = document.lifetime();
    dispatcher.addPostAction(QStringLiteral("select"), [alive, &document, &dispatcher, write, &item] {
        // Must come first: `document`, `dispatcher` and `item` are captured by reference and may
        // be used only while the document lives.
        if (alive.expired())
            return;
        // The shown pane is read now, not when the jump began. If the switch was refused and
        // another kind of pane is showing, the cast gives null and nothing is selected.
        auto *writer = dynamic_cast<WriterJumpTarget *>(document.shownPane());
        if (!writer || item.removedFromContext())
            return;
        BaseItem *target = writerTarget(item);
        if (!target)
            return;
        write->editorController().selecting().select(*target);
        // `writer` is a raw pointer to this same pane. The QPointer turns null if the pane is
        // destroyed before the next action, which then leaves `writer` alone.
        QPointer<Pane> shown = document.shownPane();
        dispatcher.addPostAction(QStringLiteral("jumpin'"), [alive, shown, writer] {
            if (!alive.expired() && shown)
                writer->centerCaretIfNotVisible();
        });
    });
}

} // namespace Jumps
