#pragma once

#include "Model/Card.h"
#include "Model/GenericTable.h"

#include <QString>

#include <functional>
#include <optional>

class ArcBeat;
class AttributedString;
class BaseItem;
class CardContent;
class CardRelation;
class Charakter;
class CharakterMedia;
class Deletion;
class GenericKey;
class GenericValue;
class IdeaCollection;
class Location;
class LocationMedia;
class LockInfo;
class ManagedObject;
class Mood;
class Note;
struct Notification;
class ObjectContext;
class Page;
class PageFooter;
class PageHeader;
class Props;
class PropsLink;
class PropsMedia;
class PropsScenes;
class Revision;
class Revisionable;
class Scene;
class Sociogram;
class SociogramNode;
class SociogramRelation;
class Text;
class TitlePage;

// The factories of the document's objects. Every object of a document is made through them (script
// items through the item factory of the item tree); none saves the context.
//
// Revisioned objects get their stamps in this order: `revision` (the given one, possibly none), `createdAt`
// now, and a fresh `uniqueId`. Then each factory sets the entity's own values in the order given.

// The revisioned insert: a new object of the named entity with the stamps. The entity must be a
// revisioned entity of the model.
Revisionable *newRevisionable(ObjectContext &context, Revision *revision, const QString &entityName);

TitlePage *newTitlePage(ObjectContext &context, Revision *revision); // no sharedId, no template item
Page *newPage(ObjectContext &context, Revision *revision);
Note *newNote(ObjectContext &context, Revision *revision);
ArcBeat *newArcBeat(ObjectContext &context, Revision *revision);
Text *newText(ObjectContext &context, Revision *revision);
Sociogram *newSociogram(ObjectContext &context, Revision *revision, const QString &name);
Props *newProps(ObjectContext &context, Revision *revision, const QString &name);
SociogramNode *newSociogramNode(ObjectContext &context, Revision *revision, double x, double y,
                                const std::optional<QString> &label, Charakter *charakter, Sociogram *sociogram,
                                qint64 borderColor, qint64 size);
SociogramRelation *newSociogramRelation(ObjectContext &context, Revision *revision, Sociogram *sociogram,
                                        SociogramNode *sourceNode, SociogramNode *targetNode, const QString &name,
                                        double k, double length, qint64 mood);
// A character with its two key/value tables ("attributes" and "facts"), all three in the revision.
Charakter *newCharakter(ObjectContext &context, Revision *revision);
// A lock record, set as the item's `lockInfo`.
LockInfo *newLockInfo(ObjectContext &context, Revision *revision, BaseItem *item);
GenericKey *newGenericKey(ObjectContext &context, Revision *revision, GenericCategory category, const QString &name,
                          bool userDefined);
GenericValue *newGenericValue(ObjectContext &context, Revision *revision, const QString &value, GenericKey *key,
                              GenericTable *table);
GenericTable *newGenericTable(ObjectContext &context, Revision *revision, GenericCategory category);
// `kind` 2 (a state) when the name is exactly one of the comma-separated entries of the localized
// LOCATIONS_THAT_ARE_STATES. The revision may be none (the placeholder location).
Location *newLocation(ObjectContext &context, Revision *revision, const QString &name, bool userCreated,
                      Location *parent);
PropsLink *newPropsLink(ObjectContext &context, Revision *revision, const QString &url, Props *props);
// With an empty label.
PropsMedia *newPropsMedia(ObjectContext &context, Revision *revision, const QString &path, Props *props,
                          qint64 order);
// With order -1: in front of every other picture until the owner renumbers.
PropsMedia *newPropsMedia(ObjectContext &context, Revision *revision, Props *props, const QString &path,
                          const QString &label);
PropsScenes *newPropsScene(ObjectContext &context, Revision *revision, Scene *scene, Props *props);
CharakterMedia *newCharakterMedia(ObjectContext &context, Revision *revision, Charakter *charakter,
                                  const QString &path, const QString &label, qint64 order);
LocationMedia *newLocationMedia(ObjectContext &context, Revision *revision, Location *location,
                                const QString &path, const QString &label, qint64 order);
// A mark of the text, added to its deletions.
Deletion *newDeletion(ObjectContext &context, Revision *revision, bool isDeletion, qint64 position,
                      const std::optional<QString> &revisionId, Text *text);
PageHeader *newPageHeader(ObjectContext &context, Revision *revision, const QString &text, bool enabled);
PageFooter *newPageFooter(ObjectContext &context, Revision *revision, const QString &text, bool enabled);
// The header and footer of a new document, made or imported: no header, and the default footer with
// the page number, which the page drawing leaves off the first page.
void newDocumentHeaderAndFooter(ObjectContext &context, Revision *revision);
// Not revisioned: no stamps.
Mood *newMood(ObjectContext &context, qint64 index, const QString &emoji, const QString &name);

// The settings of a new card.
struct NewCard
{
    std::optional<QString> title;
    CardKind kind = CardKind::vanilla;
    CardContent *cardContent = nullptr;
    Charakter *charakter = nullptr;
    double x = 0;
    double y = 0;
    IdeaCollection *ideaCollection = nullptr;
    double width = 0;
    double height = 0;
    double zPosition = 0;
    std::optional<QString> imagePath;
    bool showTitle = false;
    // The card's `order`; without it, one above the highest of all cards of the context.
    std::optional<qint64> order;
};
// A card: the given values, size 1, colour 5, the years 2010 to 2020, the document's next title
// background colour (Project), and the given `order` or else one above the highest of all cards of the context (all
// revisions), which reads every card.
Card *newCard(ObjectContext &context, Revision *revision, const NewCard &card);
CardRelation *newCardRelation(ObjectContext &context, Revision *revision, IdeaCollection *ideaCollection,
                              Card *sourceCard, Card *targetCard, const QString &name);
// The text as RTF in the system font at the system font size.
CardContent *newCardContent(ObjectContext &context, Revision *revision, const QString &text);
CardContent *newCardContent(ObjectContext &context, Revision *revision, const AttributedString &attText);
// A board placed after every other board of the revision.
IdeaCollection *newIdeaCollection(ObjectContext &context, Revision *revision, const QString &name,
                                  qint64 backgroundColor);

// The objects that a change notification of a context lists as inserted, updated or deleted.
enum class ChangedObjects { inserted, updated, deleted };
// Calls `visit` for each object of that list, in the list's order; nothing for a notification that holds
// no change record.
void filterItemsIn(const Notification &notification, ChangedObjects filter,
                   const std::function<void(ManagedObject *)> &visit);
