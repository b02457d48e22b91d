/*
 * Makes the document's objects in an ObjectContext and wires new ones to the objects they belong
 * to. Nearly all factories go through `inserted`, which inserts by class and lets `stamp` set
 * revision, creation time and id; the factory then sets its own values on the object already in
 * the context. `newRevisionable` reaches the same stamps from an entity name known only at run
 * time, while `newMood` goes without them. `filterItemsIn` works in the other direction and reads
 * changed objects out of a notification.
 */
#include "Model/ContextFactories.h"

#include "Foundation/FatalError.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Uuid.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Deletion.h"
#include "Model/GenericKey.h"
#include "Model/GenericValue.h"
#include "Model/IdeaCollection.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/LockInfo.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Project.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Model/Text.h"
#include "Model/TitlePage.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Text/Font.h"
#include "Text/Rtf.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <type_traits>

namespace {

// The platform's system font size, at which card contents are written.
constexpr double systemFontSize = 13;

// The stamps of a new revisioned object, in their order.
void stamp(Revisionable &object, Revision *revision)
{
    object.setRevision(revision);
    // UTC keeps creation times comparable when the time zone of the machine changes.
    object.setCreatedAt(QDateTime::currentDateTimeUtc());
    // Drawn anew per object, so the character and the two tables of one `newCharakter` call carry
    // three different ids.
    object.setUniqueId(newUuidString());
}

// The entity of the class is found by its declaration, which makes an object of the class: no look-up
// by name and no cast to check (a text is inserted for every paragraph of an import).
template<class T>
T *inserted(ObjectContext &context, Revision *revision)
{
    // Turns an unsuitable class into a build error, where `newRevisionable` can find out only at
    // run time.
    static_assert(std::is_base_of_v<Revisionable, T>);
    T *object = context.insert<T>();
    stamp(*object, revision);
    return object;
}

// Card contents keep their text as RTF in a string, so plain and styled input both pass through
// here before `setText`.
QString rtfText(const AttributedString &text)
{
    return QString::fromUtf8(Rtf::write(text));
}

} // namespace

Revisionable *newRevisionable(ObjectContext &context, Revision *revision, const QString &entityName)
{
    ManagedObject *object = context.insertObject(entityName);
    // The object is inserted before its class is known. For an entity without stamps, such as
    // Mood, the cast gives null and the call ends in the fatal error.
    auto *revisionable = dynamic_cast<Revisionable *>(object);
    if (!revisionable)
        fatalError(QStringLiteral("Entity %1 is not revisioned").arg(entityName));
    // Dereferences the cast result, so this line relies on `fatalError` not returning.
    stamp(*revisionable, revision);
    return revisionable;
}

TitlePage *newTitlePage(ObjectContext &context, Revision *revision)
{
    return inserted<TitlePage>(context, revision);
}

Page *newPage(ObjectContext &context, Revision *revision)
{
    return inserted<Page>(context, revision);
}

Note *newNote(ObjectContext &context, Revision *revision)
{
    return inserted<Note>(context, revision);
}

// Sets the stamps and nothing else; adding the beat to a character's `arcbeats` is left to the
// caller.
ArcBeat *newArcBeat(ObjectContext &context, Revision *revision)
{
    return inserted<ArcBeat>(context, revision);
}

Text *newText(ObjectContext &context, Revision *revision)
{
    return inserted<Text>(context, revision);
}

Sociogram *newSociogram(ObjectContext &context, Revision *revision, const QString &name)
{
    Sociogram *sociogram = inserted<Sociogram>(context, revision);
    sociogram->setName(name);
    return sociogram;
}

Props *newProps(ObjectContext &context, Revision *revision, const QString &name)
{
    Props *props = inserted<Props>(context, revision);
    props->setName(name);
    return props;
}

SociogramNode *newSociogramNode(ObjectContext &context, Revision *revision, double x, double y,
                                const std::optional<QString> &label, Charakter *charakter, Sociogram *sociogram,
                                qint64 borderColor, qint64 size)
{
    SociogramNode *node = inserted<SociogramNode>(context, revision);
    node->setCharakter(charakter);
    // The node's own text starts as a null string, and a missing `label` is stored the same way
    // below.
    node->setText(QString());
    node->setSociogram(sociogram);
    node->setLabel(label.value_or(QString()));
    // Narrowing to float keeps about seven significant digits: 16777217 would be stored as
    // 16777216.
    node->setX(float(x));
    node->setY(float(y));
    node->setSize(size);
    node->setBorderColor(borderColor);
    return node;
}

// The sociogram and the two nodes are stored as given, without comparing them. `mood` is a plain
// number here, not a link to a Mood object.
SociogramRelation *newSociogramRelation(ObjectContext &context, Revision *revision, Sociogram *sociogram,
                                        SociogramNode *sourceNode, SociogramNode *targetNode, const QString &name,
                                        double k, double length, qint64 mood)
{
    SociogramRelation *relation = inserted<SociogramRelation>(context, revision);
    relation->setSociogram(sociogram);
    relation->setK(float(k));
    relation->setLength(float(length));
    relation->setName(name);
    relation->setSourceNode(sourceNode);
    relation->setTargetNode(targetNode);
    relation->setMood(mood);
    return relation;
}

// Leaves the name unset; `Charakter::create` is the entry point that also names the character.
Charakter *newCharakter(ObjectContext &context, Revision *revision)
{
    Charakter *charakter = inserted<Charakter>(context, revision);
    GenericTable *attributes = inserted<GenericTable>(context, revision);
    // Both tables are of the same class, so the category is what tells them apart once they are
    // read without their character.
    attributes->setCategory(rawValue(GenericCategory::attributes));
    charakter->setAttributes(attributes);
    GenericTable *facts = inserted<GenericTable>(context, revision);
    facts->setCategory(rawValue(GenericCategory::facts));
    charakter->setFacts(facts);
    return charakter;
}

LockInfo *newLockInfo(ObjectContext &context, Revision *revision, BaseItem *item)
{
    LockInfo *lockInfo = inserted<LockInfo>(context, revision);
    // Both ends of the link are set here. `item` is dereferenced, so it must not be null.
    item->setLockInfo(lockInfo);
    lockInfo->setItem(item);
    return lockInfo;
}

GenericKey *newGenericKey(ObjectContext &context, Revision *revision, GenericCategory category, const QString &name,
                          bool userDefined)
{
    GenericKey *key = inserted<GenericKey>(context, revision);
    key->setName(name);
    key->setUserDefined(userDefined);
    // Written through the same `rawValue` as a table's category, so the categories of keys and
    // tables can be compared directly.
    key->setCategory(rawValue(category));
    return key;
}

// A value sits between a key, which says what is recorded, and a table, which says where it
// belongs. Their categories are not compared here.
GenericValue *newGenericValue(ObjectContext &context, Revision *revision, const QString &value, GenericKey *key,
                              GenericTable *table)
{
    GenericValue *genericValue = inserted<GenericValue>(context, revision);
    genericValue->setValue(value);
    genericValue->setKey(key);
    genericValue->setTable(table);
    return genericValue;
}

// The table comes back without an owner; `newCharakter` shows the further step of setting it on
// one.
GenericTable *newGenericTable(ObjectContext &context, Revision *revision, GenericCategory category)
{
    GenericTable *table = inserted<GenericTable>(context, revision);
    table->setCategory(rawValue(category));
    return table;
}

Location *newLocation(ObjectContext &context, Revision *revision, const QString &name, bool userCreated,
                      Location *parent)
{
    Location *location = inserted<Location>(context, revision);
    location->setName(name);
    location->setParent(parent);
    location->setUserCreated(userCreated);
    // The entries are not trimmed, and the comparison is case-sensitive. With the list
    // "Ohio,Texas" the name "Texas" matches but "texas" does not, and in "Ohio, Texas" the second
    // entry would be " Texas" with its blank.
    const QStringList states = loc(LocalizedString::LOCATIONS_THAT_ARE_STATES).split(QLatin1Char(','));
    if (states.contains(name))
        location->setKind(2);
    return location;
}

PropsLink *newPropsLink(ObjectContext &context, Revision *revision, const QString &url, Props *props)
{
    PropsLink *link = inserted<PropsLink>(context, revision);
    link->setUrl(url);
    link->setProps(props);
    return link;
}

// The overloads differ in argument order: path before props takes an explicit order, props before
// path takes a label.
PropsMedia *newPropsMedia(ObjectContext &context, Revision *revision, const QString &path, Props *props,
                          qint64 order)
{
    PropsMedia *media = inserted<PropsMedia>(context, revision);
    media->setPath(path);
    media->setLabel(QStringLiteral(""));
    media->setProps(props);
    media->setOrder(order);
    return media;
}

PropsMedia *newPropsMedia(ObjectContext &context, Revision *revision, Props *props, const QString &path,
                          const QString &label)
{
    PropsMedia *media = inserted<PropsMedia>(context, revision);
    media->setLabel(label);
    media->setPath(path);
    media->setProps(props);
    // Sorts below 0, so beside pictures numbered 0 and 1 the new one comes first. Two pictures
    // added this way before a renumbering share -1, and their order alone does not separate them.
    media->setOrder(-1);
    return media;
}

// Each call makes a new link object without looking for an existing one, so a prop used in three
// scenes takes three calls, and repeating a pair gives a second link.
PropsScenes *newPropsScene(ObjectContext &context, Revision *revision, Scene *scene, Props *props)
{
    PropsScenes *use = inserted<PropsScenes>(context, revision);
    use->setProps(props);
    use->setScene(scene);
    return use;
}

// The order is stored as given, not worked out from the pictures already there.
// `Charakter::mediaAsArray` sorts by it, and `Charakter::orderMedia` can later turn orders such as
// 0, 2, 5 into 0, 1, 2.
CharakterMedia *newCharakterMedia(ObjectContext &context, Revision *revision, Charakter *charakter,
                                  const QString &path, const QString &label, qint64 order)
{
    CharakterMedia *media = inserted<CharakterMedia>(context, revision);
    media->setLabel(label);
    media->setOrder(order);
    media->setPath(path);
    media->setCharakter(charakter);
    return media;
}

LocationMedia *newLocationMedia(ObjectContext &context, Revision *revision, Location *location,
                                const QString &path, const QString &label, qint64 order)
{
    LocationMedia *media = inserted<LocationMedia>(context, revision);
    media->setLabel(label);
    media->setOrder(order);
    media->setPath(path);
    media->setLocation(location);
    return media;
}

Deletion *newDeletion(ObjectContext &context, Revision *revision, bool isDeletion, qint64 position,
                      const std::optional<QString> &revisionId, Text *text)
{
    Deletion *mark = inserted<Deletion>(context, revision);
    mark->setIsDeletion(isDeletion);
    mark->setPosition(position);
    // This id is separate from the `revision` stamp: the stamp says which revision holds the mark,
    // while this string may name another one or be null.
    mark->setRevisionId(revisionId.value_or(QString()));
    // The link is made from the text's side, so `text` must not be null.
    text->addToDeletions(mark);
    return mark;
}

PageHeader *newPageHeader(ObjectContext &context, Revision *revision, const QString &text, bool enabled)
{
    PageHeader *header = inserted<PageHeader>(context, revision);
    header->setText(text);
    header->setEnabled(enabled);
    return header;
}

PageFooter *newPageFooter(ObjectContext &context, Revision *revision, const QString &text, bool enabled)
{
    PageFooter *footer = inserted<PageFooter>(context, revision);
    footer->setText(text);
    footer->setEnabled(enabled);
    return footer;
}

void newDocumentHeaderAndFooter(ObjectContext &context, Revision *revision)
{
    newPageFooter(context, revision, defaultFooter, true);
}

Mood *newMood(ObjectContext &context, qint64 index, const QString &emoji, const QString &name)
{
    // Inserted directly, because `inserted` accepts only classes derived from Revisionable.
    Mood *mood = context.insert<Mood>();
    mood->setIndex(index);
    mood->setEmoji(emoji);
    mood->setText(name);
    return mood;
}

Card *newCard(ObjectContext &context, Revision *revision, const NewCard &settings)
{
    Card *card = inserted<Card>(context, revision);
    card->setCardContent(settings.cardContent);
    // Stored as the enumerator's number, so renumbering CardKind would change the meaning of cards
    // already saved.
    card->setKind(qint64(settings.kind));
    card->setTitle(settings.title.value_or(QString()));
    card->setCharakter(settings.charakter);
    card->setIdeaCollection(settings.ideaCollection);
    // The colour comes from the document, not from `settings`, so two cards made from equal
    // settings may differ here.
    card->setTitleBackgroundColor(Project::takeCardColor(context));
    card->setX(float(settings.x));
    card->setY(float(settings.y));
    card->setWidth(float(settings.width));
    card->setHeight(float(settings.height));
    card->setImagePath(settings.imagePath.value_or(QString()));
    card->setSize(1);
    card->setColor(5);
    card->setShowTitle(settings.showTitle);
    card->setZPosition(settings.zPosition);
    card->setFirstYear(2010);
    card->setLastYear(2020);
    // Returning early skips the fetch below. When many cards are made in a row, passing an order
    // avoids reading all cards again for each one.
    if (settings.order) {
        card->setOrder(*settings.order);
        return card;
    }
    // Starting at 0 means that negative orders never count and the lowest order handed out is 1.
    qint64 highest = 0;
    for (const Card *each : context.fetch(Card::fetchRequest()))
        highest = std::max(highest, each->order());
    // With cards at 3 and 7 the new card gets 8. Gaps are not filled, so 4 stays free.
    card->setOrder(highest + 1);
    return card;
}

CardRelation *newCardRelation(ObjectContext &context, Revision *revision, IdeaCollection *ideaCollection,
                              Card *sourceCard, Card *targetCard, const QString &name)
{
    CardRelation *relation = inserted<CardRelation>(context, revision);
    relation->setIdeaCollection(ideaCollection);
    relation->setName(name);
    relation->setColor(8);
    relation->setSourceCard(sourceCard);
    relation->setTargetCard(targetCard);
    return relation;
}

CardContent *newCardContent(ObjectContext &context, Revision *revision, const QString &text)
{
    CardContent *content = inserted<CardContent>(context, revision);
    TextAttributes systemFont;
    // A plain string carries no font, so one is set before the RTF is written. The overload for
    // styled text passes on the attributes it was given.
    systemFont.font = Font::systemFont(systemFontSize);
    content->setText(rtfText(AttributedString(text, systemFont)));
    return content;
}

CardContent *newCardContent(ObjectContext &context, Revision *revision, const AttributedString &attText)
{
    CardContent *content = inserted<CardContent>(context, revision);
    content->setText(rtfText(attText));
    return content;
}

IdeaCollection *newIdeaCollection(ObjectContext &context, Revision *revision, const QString &name,
                                  qint64 backgroundColor)
{
    // Checked before the insert, so a call without a revision leaves no board behind, and
    // `maxOrder` below can dereference the pointer.
    if (!revision)
        fatalError(QStringLiteral("A board needs a revision"));
    IdeaCollection *board = inserted<IdeaCollection>(context, revision);
    board->setName(name);
    board->setBackgroundColor(backgroundColor);
    // Counted per revision, unlike the order of cards: if the highest is 4, the new board gets 5.
    board->setOrder(IdeaCollection::maxOrder(*revision) + 1);
    return board;
}

void filterItemsIn(const Notification &notification, ChangedObjects filter,
                   const std::function<void(ManagedObject *)> &visit)
{
    const ObjectChangesPointer changes = ObjectContext::changesIn(notification);
    if (!changes)
        return;
    // This is a reference into the change record, not a copy, so `changes` has to stay in scope
    // until the loop ends.
    const std::vector<ManagedObject *> &objects = filter == ChangedObjects::inserted ? changes->inserted
        : filter == ChangedObjects::updated                                         ? changes->updated
                                                                                    : changes->deleted;
    for (ManagedObject *object : objects)
        visit(object);
}
