// Dragging rows of the idea collection outline: collections reorder the top level, cards reorder within
// their collection or move into another one.

#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"

#include "Kit/TouchBar/OutlineViewWithTouchbar.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Services/Constants.h"

#include <QMimeData>

namespace {

QString ideaDropCode(const QMimeData &data)
{
    return data.hasFormat(outlineDraggingType) ? QString::fromUtf8(data.data(outlineDraggingType)) : QString();
}

// Gives the cards `order` 0, 1, 2, ... in the order given.
void ideaDropRenumber(const std::vector<Card *> &cards, qint64 step = 1)
{
    qint64 order = 0;
    for (Card *card : cards) {
        if (card->order() != order)
            card->setOrder(order);
        order += step;
    }
}

} // namespace

QMimeData *IdeaCollectionOutlineViewController::mimeDataFor(const std::vector<OutlineRowObject *> &rows)
{
    if (rows.empty() || !m_controller->revisions().isLastRevision())
        return nullptr;
    ManagedObject *object = objectOf(rows.front());
    QString code;
    if (auto *card = dynamic_cast<Card *>(object))
        code = Card::dragPrefix() + u' ' + (card->uniqueId().isEmpty() ? QStringLiteral("E2229") : card->uniqueId());
    else if (auto *collection = dynamic_cast<IdeaCollection *>(object))
        code = IdeaCollection::dragPrefix() + u' '
            + (collection->uniqueId().isEmpty() ? QStringLiteral("E2239") : collection->uniqueId());
    else
        return nullptr;
    auto *data = new QMimeData;
    data->setData(outlineDraggingType, code.toUtf8());
    return data;
}

int IdeaCollectionOutlineViewController::unfilteredIndex(IdeaCollection *collection, int childIndex) const
{
    // The shown rows skip the cards the search hides: the drop goes before the card shown at that index,
    // or after the last card when it is past the shown ones.
    const std::vector<Card *> all = collection->cardsAsArray();
    const std::vector<ManagedObject *> shown = childItemsOf(collection);
    if (childIndex < 0)
        return childIndex;
    if (std::size_t(childIndex) >= shown.size())
        return int(all.size());
    const auto found = std::find(all.begin(), all.end(), static_cast<Card *>(shown[std::size_t(childIndex)]));
    return found == all.end() ? int(all.size()) : int(found - all.begin());
}

bool IdeaCollectionOutlineViewController::validateDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex)
{
    if (!data.hasFormat(outlineDraggingType) || !m_controller->revisions().isLastRevision())
        return false;
    const QString code = ideaDropCode(data);
    ManagedObject *target = objectOf(parent);
    if (Card *card = Card::card(code, m_controller->revision())) {
        auto *collection = dynamic_cast<IdeaCollection *>(target);
        if (!collection)
            return false;
        const std::vector<Card *> cards = collection->cardsAsArray();
        if (cards.empty())
            return true;
        if (childIndex < 0)
            return false;
        const int index = unfilteredIndex(collection, childIndex);
        Card *before = index > 0 ? cards[std::size_t(index - 1)] : nullptr;
        Card *after = std::size_t(index) < cards.size() ? cards[std::size_t(index)] : nullptr;
        // Within the kind order only: timeline, title, text, picture cards.
        const bool beforeFits = !before || before->kind() == card->kind() || before->before(*card);
        const bool afterFits = !after || after->kind() == card->kind() || card->before(*after);
        return beforeFits && afterFits;
    }
    return !parent;
}

bool IdeaCollectionOutlineViewController::acceptDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex)
{
    if (!m_controller->revisions().isLastRevision())
        return false;
    const QString code = ideaDropCode(data);
    if (Card *card = Card::card(code, m_controller->revision()))
        return acceptCardDrop(card, dynamic_cast<IdeaCollection *>(objectOf(parent)), childIndex);
    if (parent)
        return false;
    return acceptCollectionDrop(code, childIndex);
}

bool IdeaCollectionOutlineViewController::acceptCardDrop(Card *card, IdeaCollection *target, int childIndex)
{
    if (!target || target->removedFromContext())
        return false;
    const int index = unfilteredIndex(target, childIndex);
    IdeaCollection *source = card->ideaCollection();
    // The place among the target's cards without the card, so that a move down within its collection
    // lands where it was dropped.
    std::vector<Card *> others = target->cardsAsArray();
    int position = index < 0 ? 0 : index;
    if (const auto self = std::find(others.begin(), others.end(), card); self != others.end()) {
        if (self - others.begin() < position)
            --position;
        others.erase(self);
    }
    position = std::clamp(position, 0, int(others.size()));
    // The drop is one undo step, closed before the rows are refreshed.
    std::optional<UndoStep> step(std::in_place, *m_controller, QStringLiteral("Move Card"));
    if (source != target)
        card->setIdeaCollection(target);
    // Stored orders may be anything (older documents, other revisions): renumber by list order first, so
    // that the arithmetic below works on small numbers.
    ideaDropRenumber(others, 10);
    card->setOrder(position > 0 ? others[std::size_t(position - 1)]->order() + 5
                   : others.empty() ? 0
                                    : others.front()->order() - 5);
    ideaDropRenumber(target->cardsAsArray());
    if (source && source != target)
        ideaDropRenumber(source->cardsAsArray());

    if (source != target) {
        // A card changes collection as a copy: its arrows belong to the collection it leaves.
        Card *copy = card->cloneCard();
        copy->setIdeaCollection(target);
        for (CardRelation *relation : card->relationsAsArray())
            relation->deleteFromContext();
        card->deleteFromContext();
        // The copy takes the card's place in the list.
        ideaDropRenumber(target->cardsAsArray());
    }
    step.reset();

    // Only the two collections' rows change.
    ignoreCallbacks = true;
    std::vector<ManagedObject *> gone;
    if (source != target)
        gone.push_back(card);
    refreshRowsOf({source, target}, false, gone);
    if (source && !source->removedFromContext())
        selectRowOf(source);
    ignoreCallbacks = false;
    return true;
}

bool IdeaCollectionOutlineViewController::acceptCollectionDrop(const QString &code, int childIndex)
{
    const Revision &revision = m_controller->revision();
    IdeaCollection *dragged = IdeaCollection::findForCode(code, revision);
    if (!dragged)
        return false;
    // The shown index counts shown collections only: find the collection it stands before.
    const std::vector<ManagedObject *> shown = childItemsOf(nullptr);
    std::vector<IdeaCollection *> all = IdeaCollection::rootChildren(revision);
    IdeaCollection *beforeCollection = childIndex >= 0 && std::size_t(childIndex) < shown.size()
        ? static_cast<IdeaCollection *>(shown[std::size_t(childIndex)])
        : nullptr;
    std::erase(all, dragged);
    auto place = beforeCollection ? std::find(all.begin(), all.end(), beforeCollection) : all.end();
    if (childIndex < 0)
        place = all.begin();
    all.insert(place, dragged);
    UndoStep::run(*m_controller, QStringLiteral("Move Board"), [&all] {
        qint64 order = 0;
        for (IdeaCollection *collection : all) {
            if (collection->order() != order)
                collection->setOrder(order);
            ++order;
        }
    });
    refreshRowsOf({}, true, {});
    return true;
}
