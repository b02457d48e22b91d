// What the board's toolbar and gestures add to the model: cards, arrows, arrangements and the stacking
// order. The board shows the new objects when the model announces them.

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArranger.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaPictureSize.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Alerts/Alerts.h"
#include "Kit/Inspector/Aggregator.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "ObjectStore/ObjectContext.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// In board units, as ideaNewCardSize is.
constexpr double ideaAddingTimelineWidth = 600;
constexpr double ideaAddingTimelineHeight = 45;

// The titles of all cards of the context, not only of this board, for loc() to take into account
// when it makes a new title. A card with a null title still gets an entry, an empty optional.
NamesInUse ideaAddingTitles(const ObjectContext &context)
{
    QList<std::optional<QString>> titles;
    for (const Card *card : Card::allCards(context))
        titles.append(card->title().isNull() ? std::nullopt : std::optional<QString>(card->title()));
    return NamesInUse(titles);
}

// The same for the cards' plain texts, stripped of their attributes; a card without content or
// with null text gives an empty optional.
NamesInUse ideaAddingContentTexts(const ObjectContext &context)
{
    QList<std::optional<QString>> texts;
    for (const Card *card : Card::allCards(context)) {
        const CardContent *content = card->cardContent();
        std::optional<AttributedString> text;
        if (content && !content->text().isNull())
            text = AttributedStringUtilities::toAttributedString(content->text());
        texts.append(text ? std::optional<QString>(text->string()) : std::nullopt);
    }
    return NamesInUse(texts);
}

} // namespace

// Each call moves the cascade one step on, so call it once per card placed and keep the result.
// The offset is relative to the viewport; nextCardCentre() makes a board point of it.
QPointF IdeaCollectionViewController::updateNewCardOffset()
{
    return cascade.next(QPointF(m_ideaView->viewportX, m_ideaView->viewportY));
}

QPointF IdeaCollectionViewController::nextCardCentre()
{
    return updateNewCardOffset() + QPointF(m_ideaView->viewportX, m_ideaView->viewportY);
}

// Runs the toolbar item with this index. Cards can be added only to a chosen board and in the last
// revision; an unknown index does nothing.
void IdeaCollectionViewController::addComponent(int index)
{
    if (!currentIdeaCollection() || !m_editorController->revisions().isLastRevision())
        return;
    switch (index) {
    case itemTextCard:
        addTextCard();
        break;
    case itemTitleCard:
        addTitleCard();
        break;
    case itemImageCard:
        chooseImageCard();
        break;
    case itemTimelineCard:
        addTimelineCard();
        break;
    case itemAddChildren:
        // The command is a callback set from outside, and the item does nothing while it is unset.
        if (addChildren)
            addChildren();
        break;
    default:
        break;
    }
}

// Makes the new card the selection. The kinds it does not belong to are cleared first, since
// selecting within one kind is a separate call from emptying the others.
void IdeaCollectionViewController::selectNewCard(Card *card, SelectionObjectsKind kind)
{
    std::vector<Kind> others{Kind::ideaCard, Kind::ideaImage, Kind::ideaRelation, Kind::ideaTimeline, Kind::ideaTitleCard};
    std::erase(others, kind);
    clearKinds(others);
    m_selectionObjects->select(Category::select, kind, std::optional<SelectedObject>(static_cast<ManagedObject *>(card)),
                               true);
    // The inspector shows the card's tab.
    m_selectionObjects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(qint64(1)),
                               true, SelectionMode::set, true);
}

// Prepares the settings shared by the toolbar's cards; the caller adds content and title and
// creates the card. The place comes from ideaFreeCardCentre(), so the cascade does not advance
// here. Call it before creating the card's content, so that the undo step is marked ahead of every
// change to the model.
NewCard IdeaCollectionViewController::cascadedCard(CardKind kind, QSizeF size, IdeaCollection *collection)
{
    // One undo step a card, above every other card, in the free place nearest the middle of what the
    // writer sees: a new card never hides another.
    UndoStep::mark(*m_editorController, QStringLiteral("New Card"));
    // A card's x and y are its centre, a rectangle starts at its corner: a card of 200 by 160 at
    // (100, 50) occupies the rectangle from (0, -30). Without a board nothing is occupied.
    std::vector<QRectF> occupied;
    if (collection)
        for (const Card *card : collection->cardsAsArray())
            occupied.emplace_back(card->x() - card->width() / 2.0, card->y() - card->height() / 2.0, card->width(),
                                  card->height());
    const QPointF middle(m_ideaView->viewportX, m_ideaView->viewportY);
    const qreal zoom = m_ideaView->infiniteViewZoom();
    // Widget pixels become board units: at zoom 0.5 a viewport of 800 by 600 shows 1600 by 1200
    // units.
    const QSizeF seen = QSizeF(m_ideaView->viewport()->size()) / zoom;
    const QRectF visible(middle - QPointF(seen.width(), seen.height()) / 2, seen);
    const QPointF centre = ideaFreeCardCentre(middle, size, occupied, visible);
    return ideaPlacedCard(kind, centre, size, collection, Card::maxZPosition(m_editorController->revision()));
}

// A text card starts with a title made from the titles in use and with no text.
void IdeaCollectionViewController::addTextCard()
{
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    NewCard settings = cascadedCard(CardKind::vanilla, ideaNewCardSize, currentIdeaCollection());
    // Empty: the board and the inspector invite the text with a hint, which is never content.
    settings.cardContent = newCardContent(context, &revision, QString());
    settings.title = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD, ideaAddingTitles(context));
    selectNewCard(newCard(context, &revision, settings), Kind::ideaCard);
}

// The reverse of a text card: the localised default goes into the content, made from the texts in
// use, and the title stays empty.
void IdeaCollectionViewController::addTitleCard()
{
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    NewCard settings = cascadedCard(CardKind::title, ideaNewCardSize, currentIdeaCollection());
    settings.cardContent = newCardContent(
        context, &revision, loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TITLE_CARD, ideaAddingContentTexts(context)));
    settings.title = QString(QLatin1String(""));
    selectNewCard(newCard(context, &revision, settings), Kind::ideaTitleCard);
}

// A timeline card gets neither content nor title here, so the settings are final as cascadedCard()
// returns them.
void IdeaCollectionViewController::addTimelineCard()
{
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    const NewCard settings = cascadedCard(CardKind::timeline, QSizeF(ideaAddingTimelineWidth, ideaAddingTimelineHeight),
                                          currentIdeaCollection());
    selectNewCard(newCard(context, &revision, settings), Kind::ideaTimeline);
}

// The answer comes through a callback, by which time the controller may be gone; the QPointer then
// turns null and nothing is added. The same holds when no path was chosen.
void IdeaCollectionViewController::chooseImageCard()
{
    if (!fileChooser)
        return;
    // The board chosen now gets the card, whatever is selected when the panel closes.
    IdeaCollection *collection = currentIdeaCollection();
    const QPointer<IdeaCollectionViewController> self(this);
    fileChooser->choose(window(), [self, collection](std::optional<QString> path) {
        if (self && path)
            self->addImageCard(*path, collection);
    });
}

// Also reached after the file panel closed, so the board and the revision are tested here rather
// than relied on from addComponent().
void IdeaCollectionViewController::addImageCard(const QString &path, IdeaCollection *collection)
{
    if (!collection || collection->removedFromContext() || !m_editorController->revisions().isLastRevision())
        return;
    // Measured before the file is added, so that an unreadable or too large picture never enters
    // the package.
    const std::optional<QSizeF> pictureSize = ideaPictureSize(path);
    if (!pictureSize) {
        Alerts::showNotice(window(), tr("The picture cannot be used."),
                           tr("“%1” is not a picture this program can read, or it is too large.")
                               .arg(QFileInfo(path).fileName()),
                           tr("OK"), std::nullopt);
        return;
    }
    const PackageResult<QString> file = m_packageManager->assets().addFile(path);
    if (!file.ok()) {
        Alerts::showNotice(window(), tr("The picture cannot be added to the document."), file.error().message(),
                           tr("OK"), std::nullopt);
        return;
    }
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    // A picture of 800 by 600 gives a card of 400 by 300; one of 300 by 200 keeps its size.
    NewCard settings = cascadedCard(CardKind::image, ideaImageCardSize(*pictureSize), collection);
    settings.title = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD, ideaAddingTitles(context));
    // The card refers to the name that addFile() returned, not to the path the user chose.
    settings.imagePath = file.value();
    selectNewCard(newCard(context, &revision, settings), Kind::ideaImage);
}

// --- Arrows

void IdeaCollectionViewController::createRelation(Card *source, Card *target)
{
    // An arrow needs two different cards.
    if (!source || !target || source == target)
        return;
    // The same pair is joined only once in a direction: with an arrow from A to B, a second one is
    // refused, but one from B to A is made. Arrows already removed from the context do not count.
    for (const auto &arrow : m_ideaView->arrows()) {
        const CardRelation *relation = arrow->cardRelation();
        if (relation && !relation->removedFromContext() && relation->sourceCard() == source
            && relation->targetCard() == target)
            return;
    }
    if (IdeaCollection *collection = currentIdeaCollection()) {
        UndoStep::run(*m_editorController, QStringLiteral("New Arrow"), [&] {
            newCardRelation(*m_packageManager->objectContext(), source->revision(), collection, source, target,
                            QString());
        });
    }
}

// --- Arrangements and stacking

void IdeaCollectionViewController::group(IdeaArrangement arrangement)
{
    m_arranger->arrange(arrangement);
}

// The identifiers "0" to "3" are the indexes into ideaTreeArrangements, so the two lists must keep
// the same order. Any other text gives -1 and does nothing.
void IdeaCollectionViewController::groupTree(const QString &identifier)
{
    static const QStringList trees{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const qsizetype tree = trees.indexOf(identifier);
    if (tree >= 0)
        group(ideaTreeArrangements[tree]);
}

// Sends the selection to the back, as the negative delta says; the context menu's Send to Back
// calls it.
void IdeaCollectionViewController::zPosPlusPlus()
{
    doZPos(-100000);
}

// Brings the selection to the front.
void IdeaCollectionViewController::zPosMinusMinus()
{
    doZPos(100000);
}

// The delta must be larger than the spread of the places in use for the selection to pass every
// other card. Restacking numbers the cards in tens, so 30 cards lie between 0 and 290, far less
// than the 100000 passed in.
void IdeaCollectionViewController::doZPos(double delta)
{
    std::vector<Card *> board;
    board.reserve(m_ideaView->cardViews().size());
    // A card shown by more than one view is taken once; otherwise it would be numbered twice.
    for (IdeaComponent *layer : m_ideaView->cardViews())
        if (std::find(board.begin(), board.end(), layer->card()) == board.end())
            board.push_back(layer->card());
    UndoStep::run(*m_editorController, delta < 0 ? QStringLiteral("Send to Back") : QStringLiteral("Bring to Front"),
                  [&] { ideaBoardRestack(board, selectedCards(), delta); });
}

// --- Deleting

void IdeaCollectionViewController::deleteSelection()
{
    // The deleting itself is left to the callback, which is not called in an older revision.
    if (deleteSelected && m_editorController->revisions().isLastRevision())
        deleteSelected();
}
