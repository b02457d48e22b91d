// What a drop onto the board makes: a text card at the drop point, an outline card moved there, or a
// picture card on the next cascade point. A drop sets no undo boundary of its own and leaves the
// selection alone; its cards reach the board through the model's notices.

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Log.h"

#include "ObjectStore/ObjectContext.h"

#include <QImageReader>
#include <QUrl>

#include <limits>

namespace {

// Dropped cards lie at this stacking value, not above the others.
constexpr double ideaDropsZPosition = 109;

// The size of the picture the file holds, told by its content whatever its name says, when it lies
// within the limits of every picture the program decodes. Nothing is decoded here.
std::optional<QSizeF> ideaDropsPictureSize(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    const ImageAdapter::ImageDecodeLimits limits;
    if (!size.isValid() || size.isEmpty() || size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || qint64(size.width()) * size.height() > limits.maximumPixels)
        return std::nullopt;
    return QSizeF(size);
}

// Numbers the collection's cards 0, 1, 2, … in their list order.
void ideaDropsRenumber(const IdeaCollection &collection)
{
    qint64 order = 0;
    for (Card *card : collection.cardsAsArray())
        card->setOrder(order++);
}

} // namespace

QPointF IdeaCollectionViewController::dropPointInBoardUnits(double x, double y) const
{
    return QPointF(m_ideaView->pxToInternalXVal(x), m_ideaView->pxToInternalYVal(y));
}

void IdeaCollectionViewController::draggedFromOutlineOrOtherSource(const QString &string, double x, double y)
{
    IdeaCollection *collection = currentIdeaCollection();
    if (!collection || !m_editorController->revisions().isLastRevision())
        return;
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    const QPointF centre = dropPointInBoardUnits(x, y);
    const UndoStep step(*m_editorController, QStringLiteral("Drop Text"));
    NewCard settings = ideaPlacedCard(CardKind::vanilla, centre, ideaNewCardSize, collection, ideaDropsZPosition);
    settings.title = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_PASTED_TEXT);
    settings.cardContent = newCardContent(context, &revision, string);
    newCard(context, &revision, settings);
}

void IdeaCollectionViewController::draggedFromOutlineOrOtherSource(Card *card, double x, double y)
{
    IdeaCollection *collection = currentIdeaCollection();
    if (!card || card->removedFromContext() || !collection || !m_editorController->revisions().isLastRevision()
        || card->revision() != &m_editorController->revision())
        return;
    const QPointF centre = dropPointInBoardUnits(x, y);
    const UndoStep step(*m_editorController, QStringLiteral("Move Card"));
    // A card of the board moves: its layer follows the model's notice, so no second one appears.
    if (card->ideaCollection() == collection) {
        card->setX(float(centre.x()));
        card->setY(float(centre.y()));
        return;
    }
    // A card of another board moves into this one the way the outline moves it: a copy joins this
    // board last, the card and its arrows go, and both boards are numbered afresh.
    IdeaCollection *source = card->ideaCollection();
    Card *moved = card->cloneCard();
    moved->setIdeaCollection(collection);
    moved->setX(float(centre.x()));
    moved->setY(float(centre.y()));
    moved->setOrder(std::numeric_limits<qint64>::max() / 2);
    ObjectContext &context = *card->context();
    for (CardRelation *relation : card->relationsAsArray())
        if (!relation->removedFromContext())
            context.deleteObject(relation);
    context.deleteObject(card);
    ideaDropsRenumber(*collection);
    if (source && !source->removedFromContext())
        ideaDropsRenumber(*source);
}

void IdeaCollectionViewController::draggedFromOutlineOrOtherSource(const QUrl &url)
{
    IdeaCollection *collection = currentIdeaCollection();
    if (!collection || !m_editorController->revisions().isLastRevision() || !url.isLocalFile())
        return;
    // Checked before the copy, so that a file that is no usable picture leaves no asset behind.
    if (!ideaDropsPictureSize(url.toLocalFile())) {
        logw(QStringLiteral("A dropped file is no picture that can be used: %1").arg(url.fileName()));
        return;
    }
    const QPointF centre = nextCardCentre();
    const PackageResult<QString> file = m_packageManager->assets().addFile(url.toLocalFile());
    if (!file.ok()) {
        logw(QStringLiteral("A dropped picture cannot be copied: %1").arg(file.error().message()));
        return;
    }
    // The card is sized by the copy the document keeps, read again by its content.
    const std::optional<QString> copy = m_packageManager->assets().assetsUrl(file.value());
    const std::optional<QSizeF> pictureSize = copy ? ideaDropsPictureSize(*copy) : std::nullopt;
    if (!pictureSize) {
        logw(QStringLiteral("The copy of a dropped picture cannot be read: %1").arg(file.value()));
        return;
    }
    ObjectContext &context = *m_packageManager->objectContext();
    Revision &revision = m_editorController->revision();
    const UndoStep step(*m_editorController, QStringLiteral("Drop Picture"));
    const QSizeF size = ideaImageCardSize(*pictureSize);
    NewCard settings = ideaPlacedCard(CardKind::image, centre, size, collection, ideaDropsZPosition);
    settings.title = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_PASTED_IMAGE);
    settings.imagePath = file.value();
    newCard(context, &revision, settings);
}
