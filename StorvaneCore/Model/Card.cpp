/*
 * Answers geometry, search, ordering and lookup questions about cards, and restyles the text they
 * hold. Code that needs a card's text goes through one helper that parses the content's RTF, so
 * missing and unreadable text look alike to callers; restyling changes a parsed copy and writes
 * the whole string back. Lookups by character, prop or location collect cards of one revision and
 * then widen the result by the ends of their arrows. The entity description at the end supplies
 * the attribute and relation names that the fetch predicates spell out as strings.
 */
#include "Model/Card.h"

#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/Charakter.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AttributedStringUtilities.h"
#include "Model/AssetLocator.h"
#include "Services/StringUtilities.h"
#include "Text/Font.h"
#include "Text/TextUnits.h"
#include "Model/SelectionObjectsKind.h"

#include <algorithm>
#include <utility>

std::optional<CardKind> cardKindFromRawValue(qint64 rawValue)
{
    // The bounds repeat the first and last value of CardKind, so a new kind has to move them. The
    // cast alone would accept any number.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return CardKind(rawValue);
}

namespace {

// The content's text read as RTF; none without content, text, or readable RTF.
std::optional<AttributedString> contentText(const Card &card)
{
    const CardContent *content = card.cardContent();
    // A null string means no text was stored; an empty but non-null one still goes to the parser.
    if (!content || content->text().isNull())
        return std::nullopt;
    return AttributedStringUtilities::toAttributedString(content->text());
}

// Cards of the revision matching the predicate (bound to the revision first, then `object`); empty
// without a context.
template<class T>
std::vector<Card *> fetchCards(const Revision *revision, const QString &format, const T *object)
{
    // Callers may pass the revision of an object that has none, and get an empty list.
    if (!revision || !revision->context())
        return {};
    TypedFetchRequest<Card> request = Card::fetchRequest();
    // The number of bound values must match the %@ places in the format: two with an object, one
    // without.
    if (object)
        request.setPredicate(Predicate(format, {revision, object}));
    else
        request.setPredicate(Predicate(format, {revision}));
    return revision->context()->fetch(request);
}

// The cards followed by the ends of their arrows (no timeline cards), each card once, first place kept.
std::vector<Card *> widened(const std::vector<Card *> &cards)
{
    // Starting from the input keeps its cards in front, and also keeps timeline cards the caller
    // passed in, because the kind test applies just to appended ends.
    std::vector<Card *> result = cards;
    auto add = [&](Card *card) {
        if (card && card->kind() != qint64(CardKind::timeline))
            result.push_back(card);
    };
    // Runs over the input, not the growing result, so arrows are followed one step. With A→B, B→D
    // and D→E, the input A, B gives A, B, D but not E.
    for (const Card *card : cards)
        for (const CardRelation *relation : card->relationsAsArray()) {
            add(relation->sourceCard());
            add(relation->targetCard());
        }
    // Duplicates are certain here, as a card is itself an end of its own arrows.
    std::vector<Card *> unique;
    for (Card *card : result)
        if (std::find(unique.begin(), unique.end(), card) == unique.end())
            unique.push_back(card);
    return unique;
}

// Place in the list order of kinds: timeline, title, vanilla, image; other numbers last.
int kindRank(qint64 kind)
{
    // The stored numbers cannot serve as the rank: timeline is stored as 3 but comes first,
    // vanilla as 0 but comes third.
    switch (kind) {
    case qint64(CardKind::timeline):
        return 0;
    case qint64(CardKind::title):
        return 1;
    case qint64(CardKind::vanilla):
        return 2;
    case qint64(CardKind::image):
        return 3;
    default:
        return 4;
    }
}

} // namespace

QRectF Card::boundingRect() const
{
    // With x = 100 and width = 40 the rectangle runs from 80 to 120.
    return QRectF(double(x()) - double(width()) * 0.5, double(y()) - double(height()) * 0.5, width(), height());
}

double Card::midx() const
{
    // With x = 100 and width = 40 this gives 120, where boundingRect has its centre at 100; do not
    // mix the two readings of x in one calculation.
    return double(x()) + double(width()) * 0.5;
}

bool Card::isOf(CardKind kind) const
{
    return this->kind() == qint64(kind);
}

bool Card::overlapsY(const Card &other) const
{
    // For y = 100 and height = 40 the extent is 80 to 120. Another card at y = 140 with the same
    // height starts at 120 and so overlaps.
    const double top = double(y()) - double(height()) / 2;
    const double bottom = double(y()) + double(height()) / 2;
    const double otherTop = double(other.y()) - double(other.height()) / 2;
    const double otherBottom = double(other.y()) + double(other.height()) / 2;
    return otherTop <= bottom && otherBottom >= top;
}

bool Card::overlapsX(const Card &other) const
{
    return other.x() <= x() + width() && other.x() + other.width() >= x();
}

bool Card::contains(const QString &string) const
{
    // Tested before contentString() so that an empty search parses no RTF.
    if (string.isEmpty())
        return true;
    return contains(string, contentString());
}

std::optional<QString> Card::contentString() const
{
    if (const std::optional<AttributedString> text = contentText(*this))
        return text->string();
    return std::nullopt;
}

bool Card::contains(const QString &string, const std::optional<QString> &contentString) const
{
    // Repeated because callers with kept texts enter here directly.
    if (string.isEmpty())
        return true;
    // The whole search string is tried against one source at a time, so a match cannot be put
    // together from part of the title and part of the content. Missing text just moves on to the
    // title.
    if (contentString && StringUtilities::contains(*contentString, string))
        return true;
    if (!title().isNull() && StringUtilities::contains(title(), string))
        return true;
    if (const Charakter *person = charakter(); person && !person->name().isNull()) {
        QString name = person->name();
        // The line feed is removed, not replaced by a blank: "Anna" and "Maria" on two lines are
        // searched as "AnnaMaria".
        name.remove(QLatin1Char('\n'));
        if (StringUtilities::contains(name, string))
            return true;
    }
    // Incoming and outgoing arrows both count, so an arrow's name finds the cards at both its
    // ends.
    for (const CardRelation *relation : relationsAsArray())
        if (!relation->name().isNull() && StringUtilities::contains(relation->name(), string))
            return true;
    return false;
}

QString Card::iconName() const
{
    // Switching on the raw number gives no compiler hint when CardKind grows; a new kind falls
    // into the default here and in selectionKind until it gets its own case.
    switch (kind()) {
    case qint64(CardKind::timeline):
        return QStringLiteral("IdeaOutTimeline");
    case qint64(CardKind::title):
        return QStringLiteral("IdeaOutTitle");
    case qint64(CardKind::image):
        return QStringLiteral("IdeaOutImage");
    default:
        return QStringLiteral("IdeaOutVanilla");
    }
}

SelectionObjectsKind Card::selectionKind() const
{
    switch (kind()) {
    case qint64(CardKind::timeline):
        return SelectionObjectsKind::ideaTimeline;
    case qint64(CardKind::title):
        return SelectionObjectsKind::ideaTitleCard;
    case qint64(CardKind::image):
        return SelectionObjectsKind::ideaImage;
    default:
        return SelectionObjectsKind::ideaCard;
    }
}

bool Card::before(const Card &card) const
{
    const int rank = kindRank(kind());
    const int otherRank = kindRank(card.kind());
    if (rank != otherRank)
        return rank < otherRank;
    if (order() != card.order())
        return order() < card.order();
    // An invalid date sorts first, and two invalid dates compare as equal. That keeps this a
    // strict ordering, which sorting algorithms require.
    const QDateTime created = createdAt();
    const QDateTime otherCreated = card.createdAt();
    if (created.isValid() != otherCreated.isValid())
        return !created.isValid();
    return created.isValid() && created < otherCreated;
}

Card *Card::loneliest(int style, const std::vector<Card *> &cards)
{
    Card *extreme = nullptr;
    for (Card *card : cards) {
        // The first card is the starting reference, and the strict comparisons below replace it
        // just for a truly more extreme one. For style 102, y values 5, 9, 9 give the second card.
        if (!extreme) {
            extreme = card;
            continue;
        }
        bool better = false;
        switch (style) {
        case 100:
            better = card->y() < extreme->y();
            break;
        case 101:
            better = card->x() < extreme->x();
            break;
        case 102:
            better = card->y() > extreme->y();
            break;
        default:
            better = card->x() > extreme->x();
            break;
        }
        if (better)
            extreme = card;
    }
    return extreme;
}

std::vector<Card *> Card::connected(bool orderByX) const
{
    std::vector<Card *> cards;
    for (const CardRelation *relation : relationsAsArray()) {
        Card *other = relation->sourceCard();
        // An arrow without a source is represented by its target.
        if (!other)
            other = relation->targetCard();
        // This card is the source, so the other end is the target. An arrow from the card to
        // itself answers the card itself.
        if (other == this)
            other = relation->targetCard();
        if (other)
            cards.push_back(other);
    }
    auto key = [orderByX](const Card *card) {
        // The second coordinate breaks ties only while it stays small against 1000. By x, (2, 500)
        // gives 2500 and precedes (3, 100) with 3100, but (2, 1500) gives 3500 and follows it.
        return orderByX ? card->x() * 1000.0f + card->y() : card->y() * 1000.0f + card->x();
    };
    // Stable, so cards with equal keys stay in the order of their arrows.
    std::stable_sort(cards.begin(), cards.end(), [&](const Card *a, const Card *b) { return key(a) < key(b); });
    return cards;
}

std::vector<CardRelation *> Card::relationsAsArray() const
{
    // Arrows leaving this card come first, then those reaching it. An arrow from the card to
    // itself is in both relations and is listed twice.
    std::vector<CardRelation *> relations = firstInRelation().toVector();
    for (CardRelation *relation : secondInRelation())
        relations.push_back(relation);
    return relations;
}

void Card::applySize()
{
    CardContent *content = cardContent();
    if (!content)
        return;
    const std::optional<AttributedString> text = contentText(*this);
    if (!text)
        return;
    // Size 0 gives 9 points, size 3 gives 15. The size is read from the card, so set it before
    // calling this.
    const double pointSize = double(size()) * 2 + 9;
    MutableAttributedString sized(*text);
    sized.modifyAttributes(sized.wholeRange(), [pointSize](TextAttributes &attributes) {
        // An existing font keeps its other properties and changes just its point size; text
        // without a font gets the system font.
        if (attributes.font) {
            attributes.font->pointSize = pointSize;
        } else {
            attributes.font = Font::systemFont(pointSize);
        }
    });
    // The content object may be shared with other cards, whose text then changes too, while their
    // own `size` stays as it was.
    content->setText(AttributedStringUtilities::toSerializedString(sized));
}

double Card::maxZPosition(const Revision &revision)
{
    // The floor of 10 means a revision without cards answers 20; a highest card at 35 answers 45.
    double highest = 10;
    for (const Revisionable *object : revision.revisionables())
        if (const Card *card = dynamic_cast<const Card *>(object))
            highest = std::max(highest, card->zPosition());
    return highest + 10;
}

void Card::set(const QColor &color)
{
    CardContent *content = cardContent();
    const std::optional<AttributedString> text = contentText(*this);
    if (!content || !text)
        return;
    // Only the text's own attributes change; the card's `textColor` and other colour attributes
    // are left alone.
    MutableAttributedString colored(*text);
    colored.setForegroundColor(color, colored.wholeRange());
    content->setText(AttributedStringUtilities::toSerializedString(colored));
}

std::optional<QString> Card::urlInTemp(const AssetLocator &packageManager) const
{
    // A card without an id uses the name cardImg0.bmp.
    const QString id = uniqueId().isNull() ? QStringLiteral("0") : uniqueId();
    return packageManager.assetsUrl(QStringLiteral("cardImg") + id + QStringLiteral(".bmp"));
}

std::vector<Card *> Card::filter(const Revision &revision, const QString &string)
{
    std::vector<Card *> found;
    // The fetch selects by revision alone, since the content has to be parsed before it can be
    // searched. The template argument is spelled out because it cannot be deduced from nullptr.
    for (Card *card : fetchCards<Card>(&revision, QStringLiteral("revision == %@"), nullptr))
        if (card->contains(string))
            found.push_back(card);
    return found;
}

std::vector<Card *> Card::allCards(const ObjectContext &moc)
{
    // No predicate is set, so cards of different revisions come back together.
    return moc.fetch(fetchRequest());
}

QString Card::dragPrefix()
{
    return QStringLiteral("Card");
}

QString Card::dragCode() const
{
    return dragPrefix() + QLatin1Char(' ') + uniqueId();
}

Card *Card::find(const QString &uniqueId, const Revision &revision)
{
    if (!revision.context())
        return nullptr;
    // The id is matched within this revision; a card with the same id elsewhere is not found.
    return Fetching::fetchFirst<Card>(*revision.context(), QStringLiteral("revision == %@ and uniqueId == %@"),
                                     {&revision, uniqueId});
}

Card *Card::card(const QString &forCode, const Revision &revision)
{
    const QStringList parts = forCode.split(QLatin1Char(' '));
    // Exactly one blank is accepted, so an id that contains a blank cannot be found through its
    // drag code.
    if (parts.size() != 2 || parts[0] != dragPrefix())
        return nullptr;
    return find(parts[1], revision);
}

std::vector<Card *> Card::withArrowEnds(const std::vector<Card *> &cards)
{
    return widened(cards);
}

std::vector<Card *> Card::find(const Charakter &charakter)
{
    return widened(fetchCards(charakter.revision(), QStringLiteral("revision == %@ and charakter == %@"), &charakter));
}

std::vector<Card *> Card::find(const Props &props)
{
    return widened(fetchCards(props.revision(), QStringLiteral("revision == %@ and props == %@"), &props));
}

std::vector<Card *> Card::find(const Location &location)
{
    std::vector<Card *> atLocation;
    for (Card *card : fetchCards<Card>(location.revision(), QStringLiteral("revision == %@"), nullptr)) {
        const Scene *scene = card->scene();
        if (!scene)
            continue;
        // Climbs from the scene's location through its parents. For a scene in a kitchen whose
        // parent is a house, a search for the house matches at the second step. Locations are
        // compared by address, and the parent chain must end for the loop to stop.
        for (const Location *place = scene->location(); place; place = place->parent())
            if (place == &location) {
                atLocation.push_back(card);
                break;
            }
    }
    return widened(atLocation);
}

std::vector<Card *> Card::find(const Scene &scene, const Revision &revision)
{
    // Unlike the other lookups this one is not widened by arrows, and the caller chooses the
    // revision.
    return fetchCards(&revision, QStringLiteral("revision == %@ and scene == %@"), &scene);
}

QPointF Card::massCenter(const std::vector<Card *> &forCards)
{
    double weightedX = 0;
    double weightedY = 0;
    double widths = 0;
    double heights = 0;
    for (const Card *card : forCards) {
        weightedX += double(card->x()) * double(card->width());
        weightedY += double(card->y()) * double(card->height());
        widths += double(card->width());
        heights += double(card->height());
    }
    // Cards at x = 0 with width 100 and x = 300 with width 300 give 90000 / 400 = 225. The widths
    // and the heights must each add up to more than zero.
    return QPointF(weightedX / widths, weightedY / heights);
}

bool Card::hasInfo() const
{
    // The parsed string is tested because RTF that holds just formatting is not empty as stored.
    // Blanks count as text.
    const std::optional<AttributedString> text = contentText(*this);
    return text && !text->string().isEmpty();
}

QString Card::description() const
{
    const std::optional<AttributedString> text = contentText(*this);
    if (!text)
        return QStringLiteral("[?]");
    const QString &plain = text->string();
    // left() counts UTF-16 units, so ten characters are first converted to units; ten that take
    // two units each need 20. This avoids cutting a character in half.
    return QLatin1Char('[') + plain.left(TextUnits::utf16Offset(plain, 10)) + QLatin1Char(']');
}

static void describeCard(EntityBuilder &entity)
{
    // The default 0 is CardKind::vanilla, so a card starts as a plain one.
    entity.attribute("kind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("subKind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("title", AttributeType::String);
    entity.attribute("label", AttributeType::String);
    entity.attribute("labels", AttributeType::String);
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("width", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("height", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("zPosition", AttributeType::Double).required().defaultValue(0.0);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("size", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("titleColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("titleBackgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("textColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("showTitle", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("imagePath", AttributeType::String);
    entity.attribute("firstYear", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("lastYear", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.toOne("ideaCollection", "IdeaCollection", "cards");
    entity.toOne("cardContent", "CardContent", "cards");
    // The names "charakter", "scene" and "props" also stand in the predicate strings of the
    // lookups above; rename them together.
    entity.toOne("charakter", "Charakter", "cards");
    entity.toOne("scene", "Scene", "cards");
    entity.toOne("props", "Props", "cards");
    // The last argument names the opposite side: arrows whose source is this card gather here,
    // those whose target it is in the next relation.
    entity.toMany("firstInRelation", "CardRelation", "sourceCard");
    entity.toMany("secondInRelation", "CardRelation", "targetCard");
    entity.toMany("card2IdeaCollections", "Card2IdeaCollection", "card");
}
STORVANE_DEFINE_ENTITY(Card, "Card", describeCard)
STORVANE_REGISTER_ENTITY(documentModelName, Card)
