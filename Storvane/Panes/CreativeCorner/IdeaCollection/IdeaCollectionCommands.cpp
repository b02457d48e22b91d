// The board's commands on the selection: deleting, copying, pasting, duplicating, adding children and
// printing. Like the toolbar's, they change only the model; the board follows its notices.

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Panes/CreativeCorner/IdeaCollection/AddChildrenDialog.h"
#include "Panes/CreativeCorner/IdeaCollection/BoardPrintDialog.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCardClipboard.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Alerts/Alerts.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Log.h"
#include "Services/Pasteboard.h"

#include "ObjectStore/ObjectContext.h"

#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// The question of deleting cards with text, which the user can stop for good.
constexpr int ideaCommandsDeleteQuestionCode = 45;
// Only the row of children reads this. The column and the distance from the parent in
// addChildrenPart2() write 20 out, so the numbers must change together.
constexpr double ideaCommandsChildGap = 20;
// A larger number asked for is cut to this, not refused.
constexpr int ideaCommandsMostChildren = 20;

// Null or already removed objects are passed over. doDelete() relies on this, since an arrow can
// be both attached to a selected card and selected itself, and so arrive twice.
void ideaCommandsDelete(ManagedObject *object)
{
    if (object && !object->removedFromContext() && object->context())
        object->context()->deleteObject(object);
}

// A copied card's own coordinate, or 0 when the entry is missing or no finite number.
double ideaCommandsCoordinate(const ArchiveMap &card, const QString &key)
{
    const std::optional<double> value = card.value(key).toDouble();
    return value && std::isfinite(*value) ? *value : 0;
}

// Entry i belongs to cards[i]; the indexes from copiedRelations() hold only while both are given
// the same list.
std::vector<ArchiveMap> ideaCommandsSerialised(const std::vector<Card *> &cards)
{
    std::vector<ArchiveMap> list;
    list.reserve(cards.size());
    for (const Card *card : cards)
        list.push_back(card->copyCard());
    return list;
}

} // namespace

const QString IdeaCollectionViewController::addChildrenKey = QStringLiteral("_AddChildren");

// --- Deleting

void IdeaCollectionViewController::kill()
{
    deleteCards();
}

// Asks first when any selected card holds information, otherwise deletes at once. A selection of
// arrows alone therefore goes without a question.
void IdeaCollectionViewController::deleteCards()
{
    if (!m_editorController->revisions().isLastRevision())
        return;
    const std::vector<Card *> cards = selectedCards();
    const bool anyText = std::any_of(cards.begin(), cards.end(), [](const Card *card) { return card->hasInfo(); });
    // The question may be answered after the controller is gone, so the deletion holds a QPointer
    // and not `this`.
    const QPointer<IdeaCollectionViewController> self(this);
    // The deletion is an undo step of its own, taken when the user confirmed it.
    auto deleteAfterNotch = [self] {
        if (!self)
            return;
        // The selection is read again here and in doDelete(), so what goes is what is selected at
        // the confirmation. The singular name is for exactly one card; arrows alone count as no
        // card and take the plural.
        UndoStep::run(*self->m_editorController, self->selectedCards().size() == 1 ? QStringLiteral("Delete Card")
                                                                                    : QStringLiteral("Delete Cards"),
                      [self] { self->doDelete(); });
    };
    if (!anyText) {
        deleteAfterNotch();
        return;
    }
    Alerts::show(window(), loc(LocalizedString::SURE_TO_DELETE_CARD_MESSAGE),
                 loc(LocalizedString::SURE_TO_DELETE_CARD_INFORMATIVE),
                 loc(LocalizedString::SURE_TO_DELETE_CARD_YES_BUTTON), loc(LocalizedString::SURE_TO_DELETE_CARD_NO_BUTTON),
                 ideaCommandsDeleteQuestionCode, deleteAfterNotch);
}

// Deletes the selected cards, every arrow at either end of them and the selected arrows. It opens
// no undo step and asks nothing: both are the caller's, as in deleteCards() and cut().
void IdeaCollectionViewController::doDelete()
{
    const std::vector<Card *> cards = selectedCards();
    const auto isSelected = [&cards](const Card *card) {
        return std::find(cards.begin(), cards.end(), card) != cards.end();
    };
    // Read before anything goes: deleting changes the arrows and the selection.
    const std::vector<CardRelation *> selectedRelations = m_ideaView->selectedRelations();
    // Arrows that hang on a selected card go with it, even when the card at the other end stays.
    // One without both its cards is not gathered here and goes only if it is selected itself.
    std::vector<CardRelation *> attached;
    for (const auto &arrow : m_ideaView->arrows()) {
        CardRelation *relation = arrow->cardRelation();
        if (!relation || relation->removedFromContext() || !relation->sourceCard() || !relation->targetCard())
            continue;
        if (isSelected(relation->sourceCard()) || isSelected(relation->targetCard()))
            attached.push_back(relation);
    }
    // Arrows go before cards, so that none is left for a moment pointing at a deleted card.
    for (CardRelation *relation : attached)
        ideaCommandsDelete(relation);
    for (Card *card : cards)
        ideaCommandsDelete(card);
    for (CardRelation *relation : selectedRelations)
        ideaCommandsDelete(relation);
    // The selection must not keep the deleted objects.
    m_selectionObjects->unselect({Kind::ideaRelation, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline,
                                  Kind::ideaImage});
}

// --- Copy, paste, duplicate

void IdeaCollectionViewController::doCopy()
{
    // With no card selected the clipboard keeps what it held.
    const std::vector<Card *> cards = selectedCards();
    if (cards.empty())
        return;
    std::unique_ptr<QMimeData> contents = Pasteboard::declareTheTypes();
    // Both calls take the same `cards`, because the arrows are stored as indexes into it.
    Pasteboard::set(*contents, IdeaCardClipboard::archived(ideaCommandsSerialised(cards), copiedRelations(cards)));
    Pasteboard::publish(std::move(contents));
}

// With A, B and C copied, an arrow from A to C is stored as 0 and 2; an arrow from A to an
// uncopied D is left out.
std::vector<IdeaCardClipboard::Relation> IdeaCollectionViewController::copiedRelations(const std::vector<Card *> &cards)
{
    // The arrows that join two copied cards, each by the places of its ends in the copied list.
    const auto indexOf = [&cards](const Card *card) -> std::optional<std::size_t> {
        const auto found = std::find(cards.begin(), cards.end(), card);
        return found == cards.end() ? std::nullopt : std::optional<std::size_t>(std::size_t(found - cards.begin()));
    };
    std::vector<IdeaCardClipboard::Relation> relations;
    for (const Card *card : cards) {
        for (CardRelation *relation : card->firstInRelation()) {
            if (!relation || relation->removedFromContext())
                continue;
            const std::optional<std::size_t> source = indexOf(relation->sourceCard());
            const std::optional<std::size_t> target = indexOf(relation->targetCard());
            if (source && target)
                relations.push_back({*source, *target, relation->name(), relation->details(), relation->color()});
        }
    }
    return relations;
}

// Copying comes first, since doDelete() removes the cards that are to be serialised.
void IdeaCollectionViewController::cut()
{
    if (!currentIdeaCollection() || !m_editorController->revisions().isLastRevision() || selectedCards().empty())
        return;
    // What is cut lies on the clipboard: no question, one undo step.
    doCopy();
    UndoStep::run(*m_editorController, QStringLiteral("Cut Cards"), [this] { doDelete(); });
}

void IdeaCollectionViewController::paste()
{
    if (!currentIdeaCollection() || !m_editorController->revisions().isLastRevision())
        return;
    const std::optional<QByteArray> data = Pasteboard::dataForStorvanePasteboardCardType();
    if (!data)
        return;
    // Clipboard content that cannot be read is only logged; the board and its selection stay as
    // they were, because nothing is changed before this test.
    Result<IdeaCardClipboard::Contents, Failure> copied = IdeaCardClipboard::read(*data);
    if (!copied.ok()) {
        logw(QStringLiteral("Paste of cards: %1").arg(copied.error().message()));
        return;
    }
    // The group keeps its shape: every card is shifted by the offset taken for the first one, while
    // the cascade still advances once a card.
    std::optional<QPointF> first;
    UndoStep::run(*m_editorController, QStringLiteral("Paste Cards"), [&] {
        insertSerialisedCards(copied.value().cards, copied.value().relations,
                              [this, &first](const ArchiveMap &card, std::size_t) {
                                  const QPointF offset = updateNewCardOffset();
                                  if (!first)
                                      first = offset;
                                  // With a first offset of (20, -20), cards copied at (300, 200)
                                  // and (340, 200) land at (280, 220) and (320, 220), still 40
                                  // apart. A missing coordinate counts as 0.
                                  return QPointF(ideaCommandsCoordinate(card, QStringLiteral("x")) - first->x(),
                                                 ideaCommandsCoordinate(card, QStringLiteral("y")) - first->y());
                              });
    });
}

// The clipboard itself is not touched, but its limits hold: more than 500 selected cards are not
// duplicated. Unlike a paste, each copy takes its own step of the cascade, so the group does not
// keep its shape.
void IdeaCollectionViewController::doDup()
{
    if (!currentIdeaCollection() || !m_editorController->revisions().isLastRevision())
        return;
    // The same way through the archive as a paste, so that a duplicate is exactly what a paste makes.
    const std::vector<Card *> selected = selectedCards();
    Result<IdeaCardClipboard::Contents, Failure> copied = IdeaCardClipboard::read(
        IdeaCardClipboard::archived(ideaCommandsSerialised(selected), copiedRelations(selected)));
    if (!copied.ok()) {
        logw(QStringLiteral("Duplicate of cards: %1").arg(copied.error().message()));
        return;
    }
    UndoStep::run(*m_editorController, QStringLiteral("Duplicate Cards"), [&] {
        insertSerialisedCards(copied.value().cards, copied.value().relations,
                              [this](const ArchiveMap &, std::size_t) { return nextCardCentre(); });
    });
}

// Creates the cards, then the arrows between them, then selects the cards made. `place` is called
// once per entry, in list order and before the card is tried, so a skipped card uses up a cascade
// step as well. The caller opens the undo step.
void IdeaCollectionViewController::insertSerialisedCards(
    const std::vector<ArchiveMap> &cards, const std::vector<IdeaCardClipboard::Relation> &relations,
    const std::function<QPointF(const ArchiveMap &, std::size_t)> &place)
{
    IdeaCollection *collection = currentIdeaCollection();
    Revision &revision = m_editorController->revision();
    // The new cards are added to the selection below with or_, so the old ones must leave it
    // first.
    clearKinds({Kind::ideaCard, Kind::ideaImage, Kind::ideaTimeline, Kind::ideaTitleCard});
    // Each kind's new cards are added to the selection in one step, in their order: the selection's
    // listeners hear of a pasted group once per kind rather than once per card.
    std::vector<std::pair<Kind, SelectedObjects>> byKind;
    // The new card of each copied index; none where the copy was skipped.
    std::vector<Card *> made(cards.size(), nullptr);
    for (std::size_t index = 0; index < cards.size(); ++index) {
        const QPointF centre = place(cards[index], index);
        ModelResult<Card *> card = Card::newCard(collection, revision, cards[index], centre.x(), centre.y());
        if (!card.ok()) {
            logw(QStringLiteral("A copied card is skipped: %1").arg(card.error().message()));
            continue;
        }
        made[index] = card.value();
        const Kind kind = card.value()->selectionKind();
        // A text card, a picture and another text card give two groups, the first holding both
        // text cards. Groups stand in the order in which their kinds first appear.
        auto group = std::find_if(byKind.begin(), byKind.end(), [kind](const auto &each) { return each.first == kind; });
        if (group == byKind.end())
            group = byKind.insert(byKind.end(), {kind, SelectedObjects()});
        group->second.emplace_back(static_cast<ManagedObject *>(card.value()));
    }
    // The copied arrows between the new cards; one whose end was skipped, or that points at its own
    // card, is left out.
    ObjectContext &context = *m_packageManager->objectContext();
    for (const IdeaCardClipboard::Relation &relation : relations) {
        // `made` keeps a null for each skipped card, so the copied indexes still fit. With card 1
        // of three skipped, the arrow from 0 to 2 is made and the one from 0 to 1 is not. The size
        // test covers indexes that did not come through IdeaCardClipboard::read().
        Card *source = relation.source < made.size() ? made[relation.source] : nullptr;
        Card *target = relation.target < made.size() ? made[relation.target] : nullptr;
        if (!source || !target || source == target)
            continue;
        CardRelation *copy = newCardRelation(context, &revision, collection, source, target, relation.name);
        // newCardRelation() is given only the name; note and colour have to be set afterwards.
        copy->setDetails(relation.details);
        copy->setColor(relation.color);
    }
    // Selected only now, when the cards and their arrows are complete.
    for (const auto &[kind, objects] : byKind)
        m_selectionObjects->select(Category::select, kind, objects, false, SelectionMode::or_);
}

// --- Children

void IdeaCollectionViewController::openAddChildren()
{
    // The answer comes later through the callback, so addChildrenPart2() tests the board, the
    // revision and the selection itself.
    const QPointer<IdeaCollectionViewController> self(this);
    auto *dialog = new AddChildrenDialog(window(), *m_packageManager, [self](int count, int position) {
        if (self)
            self->addChildrenPart2(count, position);
    });
    dialog->open();
}

// Places `count` empty text cards on one side of the single selected card and joins each to it by
// an arrow. Anything but exactly one card of the kinds asked does nothing.
void IdeaCollectionViewController::addChildrenPart2(int count, int position)
{
    if (count <= 0 || !m_editorController->revisions().isLastRevision())
        return;
    IdeaCollection *collection = currentIdeaCollection();
    if (!collection)
        return;
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    // A timeline has no children: it is not among the kinds asked.
    const SelectedObjects parents = m_selectionObjects->selected({Kind::ideaCard, Kind::ideaImage, Kind::ideaTitleCard});
    if (parents.size() != 1)
        return;
    // A selected object may hold something other than a model object, and a model object need not
    // be a card; both end as a null parent.
    const auto *managed = std::get_if<ManagedObject *>(&parents.front());
    Card *parent = managed ? dynamic_cast<Card *>(*managed) : nullptr;
    if (!parent)
        return;
    // Lives until the method returns, so that all children, their arrows and the new selection
    // fall within it. It stands after the early returns, so a refused call opens no step.
    const UndoStep step(*m_editorController, QStringLiteral("Add Children"));

    const int made = std::min(count, ideaCommandsMostChildren);
    const double px = parent->x();
    const double py = parent->y();
    const double pw = parent->width();
    const double ph = parent->height();
    const double rowStart = pw * 0.5 + (px - ((made - 1) * ideaCommandsChildGap + made * ideaNewCardSize.width()) / 2);
    // From centre to centre: 200 + 20 = 220.
    const double rowStep = ideaNewCardSize.width() + ideaCommandsChildGap;
    // The parent stays selected, first in the list, with the children after it in order.
    SelectedObjects selection{SelectedObject(static_cast<ManagedObject *>(parent))};
    // For three children and a parent at y 0 the column's centres are -180, 0 and 180. Its 160 and
    // 80 are the whole and half height of ideaNewCardSize, written as numbers, so a new card size
    // must be carried over here and into the cases below.
    for (int j = 0; j < made; ++j) {
        // The column of `made` cards with gaps, centred on the parent's y, in single precision.
        const float columnY = float(py) - 20.0f * float(made - 1) / 2.0f - float(made) * 80.0f + float(j) * 160.0f
            + float(j) * 20.0f + 80.0f;
        QPointF centre;
        // 3 and 1 put a column at the smaller and the larger x, 2 a row at the smaller y, and
        // every other value a row at the larger y. The distance is half the parent, a gap of 20
        // and half a child: beside a parent 200 wide at x 0 the column's centre is at 220 or -220.
        switch (position) {
        case 3:
            centre = QPointF(px - pw / 2 - 20 - 100, columnY);
            break;
        case 2:
            centre = QPointF(rowStart + j * rowStep, py - ph / 2 - 20 - 80);
            break;
        case 1:
            centre = QPointF(px + pw / 2 + 20 + 100, columnY);
            break;
        default:
            centre = QPointF(rowStart + j * rowStep, py + ph / 2 + 20 + 80);
            break;
        }
        // The highest place is asked for again for each child, as every child made may change it.
        NewCard settings
            = ideaPlacedCard(CardKind::vanilla, centre, ideaNewCardSize, collection, Card::maxZPosition(revision));
        settings.cardContent = newCardContent(context, &revision, QString(QLatin1String("")));
        Card *child = newCard(context, &revision, settings);
        // The arrow runs from the parent to the child.
        newCardRelation(context, &revision, collection, parent, child, QStringLiteral("child"));
        selection.emplace_back(static_cast<ManagedObject *>(child));
    }
    // Whatever was selected before is cleared, arrows included, before the parent and its children
    // become the selection.
    clearKinds({Kind::ideaCard, Kind::ideaImage, Kind::ideaRelation, Kind::ideaTitleCard});
    m_ideaView->arranging().addRootCard(parent);
    m_selectionObjects->select(Category::select, Kind::ideaCard, selection, true, SelectionMode::set);
}

// --- The context menu

QMenu *IdeaCollectionViewController::makeContextMenu()
{
    // Builds a new menu on each call, because what is enabled is decided once, from the selection,
    // the revision and the clipboard of this moment. The controller is its parent;
    // showContextMenu() has it deleted on closing, and any other caller must see to that itself.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("boardContextMenu"));
    const bool editable = currentIdeaCollection() && m_editorController->revisions().isLastRevision();
    const bool cards = !selectedCards().empty();
    const bool anything = cards || !m_ideaView->selectedRelations().empty();
    // The menu is the receiver of each connection, so the commands are disconnected when it is
    // deleted. The action is returned for its object name to be set.
    const auto add = [menu](const QString &text, bool enabled, std::function<void()> command) {
        QAction *action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, menu, std::move(command));
        return action;
    };
    add(tr("Cut"), editable && cards, [this] { cut(); })->setObjectName(QStringLiteral("boardCut"));
    // Copying changes nothing in the model, so it is the one card command left on in an older
    // revision.
    add(tr("Copy"), cards, [this] { doCopy(); })->setObjectName(QStringLiteral("boardCopy"));
    // Only the presence of card data is tested here; whether it can be read shows when paste()
    // decodes it.
    add(tr("Paste"), editable && Pasteboard::dataForStorvanePasteboardCardType().has_value(), [this] { paste(); })
        ->setObjectName(QStringLiteral("boardPaste"));
    add(tr("Duplicate"), editable && cards, [this] { doDup(); })->setObjectName(QStringLiteral("boardDuplicate"));
    // Deleting also works on arrows alone, hence `anything` rather than `cards`.
    add(tr("Delete"), editable && anything, [this] { deleteSelection(); })->setObjectName(QStringLiteral("boardDelete"));
    menu->addSeparator();
    // The names run against the effect: zPosMinusMinus() passes a positive delta and brings to the
    // front, zPosPlusPlus() sends to the back.
    add(tr("Bring to Front"), editable && cards, [this] { zPosMinusMinus(); })
        ->setObjectName(QStringLiteral("boardBringToFront"));
    add(tr("Send to Back"), editable && cards, [this] { zPosPlusPlus(); })->setObjectName(QStringLiteral("boardSendToBack"));
    menu->addSeparator();
    // The items of the toolbar's arrangement pop-up themselves, on and off as the toolbar keeps them.
    QMenu *arrange = menu->addMenu(tr("Arrange"));
    arrange->setObjectName(QStringLiteral("boardArrange"));
    // Adding an action to a second menu does not hand over its ownership, so the toolbar's items
    // outlive this menu.
    for (QAction *item : m_groupMenu->actions())
        arrange->addAction(item);
    // Closes the whole submenu when there is nothing to arrange, whatever state its shared items
    // are in.
    arrange->menuAction()->setEnabled(editable && cards);
    return menu;
}

void IdeaCollectionViewController::showContextMenu(const QPoint &globalPosition)
{
    QMenu *menu = makeContextMenu();
    // popup() returns at once while the menu is still open, so the menu cannot be deleted here and
    // has to delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

// --- Printing

void IdeaCollectionViewController::printBoard()
{
    // A board showing no cards opens no print dialog.
    if (m_ideaView->cardViews().empty())
        return;
    auto *dialog = new BoardPrintDialog(*m_ideaView, window());
    dialog->open();
}
