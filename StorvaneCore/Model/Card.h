#pragma once

#include "Foundation/KeyedArchive.h"
#include "Model/ModelError.h"
#include "Model/Revisionable.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class Card2IdeaCollection;
class CardContent;
class CardRelation;
class Charakter;
class IdeaCollection;
class Location;
class ObjectContext;
class AssetLocator;
class Revision;
class Props;
class Scene;
enum class SelectionObjectsKind;

// The kinds of idea cards, stored in Card::kind.
enum class CardKind : qint64 { vanilla = 0, title = 1, image = 2, timeline = 3 };
// None for any other number.
std::optional<CardKind> cardKindFromRawValue(qint64 rawValue);

// An idea card on a board. `kind` is a CardKind raw value.
class Card : public Revisionable
{
    STORVANE_ENTITY(Card, Revisionable)
public:
    STORVANE_ATTRIBUTE(qint64, kind, setKind)
    STORVANE_ATTRIBUTE(qint64, subKind, setSubKind)
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, labels, setLabels)
    STORVANE_ATTRIBUTE(float, x, setX)
    STORVANE_ATTRIBUTE(float, y, setY)
    STORVANE_ATTRIBUTE(float, width, setWidth)
    STORVANE_ATTRIBUTE(float, height, setHeight)
    STORVANE_ATTRIBUTE(double, zPosition, setZPosition)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
    STORVANE_ATTRIBUTE(qint64, size, setSize)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_ATTRIBUTE(qint64, titleColor, setTitleColor)
    STORVANE_ATTRIBUTE(qint64, titleBackgroundColor, setTitleBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, textColor, setTextColor)
    STORVANE_ATTRIBUTE(bool, showTitle, setShowTitle)
    STORVANE_ATTRIBUTE(QString, imagePath, setImagePath)
    STORVANE_ATTRIBUTE(qint64, firstYear, setFirstYear)
    STORVANE_ATTRIBUTE(qint64, lastYear, setLastYear)
    STORVANE_TO_ONE(IdeaCollection, ideaCollection, setIdeaCollection)
    STORVANE_TO_ONE(CardContent, cardContent, setCardContent)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_ONE(Scene, scene, setScene)
    STORVANE_TO_ONE(Props, props, setProps)
    STORVANE_TO_MANY(CardRelation, firstInRelation, addToFirstInRelation, removeFromFirstInRelation)
    STORVANE_TO_MANY(CardRelation, secondInRelation, addToSecondInRelation, removeFromSecondInRelation)
    STORVANE_TO_MANY(Card2IdeaCollection, card2IdeaCollections, addToCard2IdeaCollections, removeFromCard2IdeaCollections)

    // Geometry on the board: `x`, `y` is the centre for boundingRect and overlapsY, the left edge for
    // midx and overlapsX (as the board's layouts use them).
    virtual QRectF boundingRect() const;
    virtual double midx() const;
    virtual bool isOf(CardKind kind) const;
    // The closed vertical extents (centre ± height / 2) intersect; touching counts.
    virtual bool overlapsY(const Card &other) const;
    // The closed horizontal extents [x, x + width] intersect; touching counts.
    virtual bool overlapsX(const Card &other) const;
    // Search: the visible text of the content, the title, the character's name (line feeds removed) or
    // the name of one of the card's arrows holds every word. An empty search matches.
    virtual bool contains(const QString &string) const;
    // The same with the content's visible text given as contentString() answers it, for a caller that
    // searches the same cards again and again and keeps their texts.
    bool contains(const QString &string, const std::optional<QString> &contentString) const;
    // The visible text of the content (read from its RTF); none without content.
    std::optional<QString> contentString() const;
    virtual QString iconName() const;
    // The kind under which the card is selected. A kind outside 0 to 3, read from a damaged document,
    // answers that of a plain card, whose icon such a card shows too.
    virtual SelectionObjectsKind selectionKind() const;
    // List order: timeline, title, plain, image cards; then `order`; then the older card. A kind outside
    // 0 to 3 sorts after the others, a card without creation date before dated ones.
    virtual bool before(const Card &card) const;
    // The extreme card for a tree-layout style: 100 topmost (smallest y), 101 leftmost, 102 largest y,
    // others largest x; the first card wins ties. None for an empty list.
    static Card *loneliest(int style, const std::vector<Card *> &cards);
    // The cards at the other ends of this card's arrows (one per arrow), by x × 1000 + y, or by
    // y × 1000 + x.
    virtual std::vector<Card *> connected(bool orderByX) const;
    // `firstInRelation`, then `secondInRelation`.
    virtual std::vector<CardRelation *> relationsAsArray() const;
    // Every font of the content at `size` × 2 + 9 points. Content that is not RTF stays as it is.
    virtual void applySize();
    // The stacking value of a card put on top of every card of the revision.
    static double maxZPosition(const Revision &revision);
    // Gives the whole content text this foreground colour; content that is not RTF stays as it is.
    virtual void set(const QColor &color);
    // Where the picture of the card rendered for reports is kept among the package's assets.
    virtual std::optional<QString> urlInTemp(const AssetLocator &packageManager) const;
    // The cards of the revision for which contains(string) holds, in fetch order.
    static std::vector<Card *> filter(const Revision &revision, const QString &string);

    static std::vector<Card *> allCards(const ObjectContext &moc);
    static QString dragPrefix();
    // "Card", a blank and the unique id.
    QString dragCode() const;
    static Card *find(const QString &uniqueId, const Revision &revision);
    // The card named by a drag code; none for any other text.
    static Card *card(const QString &forCode, const Revision &revision);
    // The cards about the character, then their neighbours along arrows (no timeline cards), each once.
    static std::vector<Card *> find(const Charakter &charakter);
    // The cards followed by the ends of their arrows (no time-line cards), each card once, first place
    // kept: what find() answers for the cards of a revision that name the character, props or location.
    static std::vector<Card *> withArrowEnds(const std::vector<Card *> &cards);
    static std::vector<Card *> find(const Props &props);
    // The cards whose scene plays at the location or below it, then their neighbours, each once.
    static std::vector<Card *> find(const Location &location);
    static std::vector<Card *> find(const Scene &scene, const Revision &revision);
    // The centre of the cards, horizontally weighted by width and vertically by height. The list must
    // not be empty.
    static QPointF massCenter(const std::vector<Card *> &forCards);
    // The content has visible text.
    bool hasInfo() const;
    // The first ten characters of the content's text in square brackets; "[?]" without readable text.
    QString description() const;

    // A second card on the same board sharing this card's content (editing one edits both), with every
    // attribute of this card but a fresh unique id; no scene, prop or arrows.
    virtual Card *cloneCard() const;
    // The card as plain values, the form of the clipboard and of duplicates: the attributes by name
    // (the character's and the prop's unique ids under "character" and "props", the content as RTF data
    // under "cardContent"), no object identities.
    ArchiveMap copyCard() const;
    // A new card made from a serialisation on the board in `forRevision`, at x, y and above every
    // card of the revision, with its own content. The serialisation is outside input: every entry is
    // checked, and what is not a complete, sound serialisation makes no card and answers why.
    static ModelResult<Card *> newCard(IdeaCollection *ideaCollection, Revision &forRevision,
                                       const ArchiveMap &serialisation, double x, double y);
};
