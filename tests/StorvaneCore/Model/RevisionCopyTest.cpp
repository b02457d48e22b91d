/*
 * Checks how a revision is copied into a new one that follows it, and how a revision is removed
 * from the chain. buildRevision() fills the source with linked objects of many entities, and
 * copy() makes the next revision from it. Originals and copies are paired by keyOf(), which needs
 * the distinct creation times set at the end of buildRevision(). The tests then compare attributes
 * and links through the object model, look at the chain, the colour and the label of the new
 * revision, and make sure that a failed copy leaves the context as it was.
 */
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Deletion.h"
#include "Model/Geometry.h"
#include "Model/LockInfo.h"
#include "Model/Location.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/PageHeader.h"
#include "Model/Persona.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Services/Localization.h"
#include "Services/StringTable.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"
#include "support/TextPrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Returns a separate list of pointers, so a test can take it before a copy or a deletion and still
// go through the same objects afterwards.
std::vector<ManagedObject *> objectsOf(const Revision *revision)
{
    std::vector<ManagedObject *> objects;
    for (Revisionable *object : revision->revisionables())
        objects.push_back(object);
    return objects;
}

// What identifies an object and its copy: script items by `sharedId`, every other object by entity and
// creation time, which the tests make distinct.
QString keyOf(const ManagedObject *object)
{
    // The entity is asked first because not every entity has this property. An unset value leaves
    // the variant invalid and leads to the key from the creation time.
    const QVariant sharedId = object->entity().property(QStringLiteral("sharedId")) ? object->value(QStringLiteral("sharedId")) : QVariant();
    if (sharedId.isValid())
        return QStringLiteral("item ") + sharedId.toString();
    // The milliseconds are needed: buildRevision() sets the times only one millisecond apart.
    return object->entityName() + QLatin1Char(' ')
        + object->value(QStringLiteral("createdAt")).toDateTime().toString(Qt::ISODateWithMs);
}

class RevisionCopyTest : public testing::Test
{
protected:
    // One object of nearly every entity, linked the way the document links them.
    void buildRevision()
    {
        ObjectContext &context = document.context();
        Revision *revision = document.revision();
        revision->setLabel(QStringLiteral("First"));
        BaseItem *scene = document.scene(QStringLiteral("INT. KITCHEN - DAY"), {QStringLiteral("Ann cooks.")});
        // The scene's first child is its heading; the paragraph with "Ann cooks." comes after it.
        paragraph = scene->firstChild()->next();
        // Revision mode is on only while the text is marked and gets its deletion at position 3,
        // and it is off again before copying. A later test can therefore tell that the new
        // revision has it switched on while the source has not.
        revision->setRevisionMode(true);
        paragraph->text()->markWhole(revision->uniqId());
        paragraph->text()->add(3);
        revision->setRevisionMode(false);
        // Adds a second wording, which the copy has to carry along as the text following the
        // first.
        Text *alternative = paragraph->text()->addAlt(context);
        alternative->setAttributedString(AttributedString(QStringLiteral("Ann bakes.")));

        BaseItem *statement = document.item(ItemType::statement);
        auto *cue = static_cast<Persona *>(document.item(ItemType::persona, QStringLiteral("ANN")));
        TestDocument::append(statement, cue);
        TestDocument::append(statement, document.item(ItemType::dialog, QStringLiteral("Hungry?")));
        TestDocument::append(scene, statement);

        Charakter *ann = newCharakter(context, revision);
        ann->setName(QStringLiteral("Ann"));
        // A link from a character back to the revision itself. The copy must not take it over,
        // which the first test checks at its end.
        ann->setHighlightedInRevision(revision);
        cue->setCharakter(ann);
        Charakter *bob = newCharakter(context, revision);
        static_cast<Scene *>(scene)->addToNonSpeaking(bob);
        paragraph->addToBookCharacters(ann);
        // Two characters in one relationship, so that copying links to many objects is tested with
        // more than one member.
        paragraph->addToBookCharacters(bob);
        ArcBeat *beat = newArcBeat(context, revision);
        beat->setCharakter(ann);
        beat->setScene(static_cast<Scene *>(scene));
        newCharakterMedia(context, revision, ann, QStringLiteral("ann.png"), QStringLiteral("Ann"), 0);
        GenericKey *age = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("AGE"), false);
        newGenericValue(context, revision, QStringLiteral("40"), age, ann->attributes());

        Location *kitchen = newLocation(context, revision, QStringLiteral("KITCHEN"), false, nullptr);
        // Nested under the kitchen, which gives the copy a link between two objects of the same
        // entity to redirect.
        newLocation(context, revision, QStringLiteral("DAY"), false, kitchen);
        static_cast<Scene *>(scene)->setLocation(kitchen);
        Props *knife = newProps(context, revision, QStringLiteral("Knife"));
        knife->setCharakter(ann);
        newPropsScene(context, revision, static_cast<Scene *>(scene), knife);
        newPropsLink(context, revision, QStringLiteral("https://example.org"), knife);
        newPropsMedia(context, revision, QStringLiteral("knife.png"), knife, 1);

        Note *note = newNote(context, revision);
        note->setItem(paragraph);
        note->setTitle(QStringLiteral("Check"));

        Page *first = newPage(context, revision);
        Page *second = newPage(context, revision);
        first->setNext(second);
        second->setLabel(QStringLiteral("2A"));
        LockInfo *lock = newLockInfo(context, revision, paragraph);
        // Points to the second page and not the first, so the copy has to find the matching page
        // and cannot simply take the start of the chain.
        lock->setLayoutAtPage(second);
        lock->setUsedHeightForFirstPart(36);
        revision->setPageHeader(QStringLiteral("Head"), true);
        revision->setPageFooter(QStringLiteral("Foot"), false);

        IdeaCollection *board = newIdeaCollection(context, revision, QStringLiteral("Ideas"), 2);
        // The same settings serve two cards. The first gets the content; it is taken out before
        // the second is made, so the two cards do not refer to one content.
        NewCard settings;
        settings.ideaCollection = board;
        settings.charakter = ann;
        settings.cardContent = newCardContent(context, revision, QStringLiteral("A thought"));
        Card *idea = newCard(context, revision, settings);
        idea->setScene(static_cast<Scene *>(scene));
        settings.cardContent = nullptr;
        Card *other = newCard(context, revision, settings);
        newCardRelation(context, revision, board, idea, other, QStringLiteral("leads to"));
        Sociogram *sociogram = newSociogram(context, revision, QStringLiteral("Family"));
        sociogram->setStartScene(static_cast<Scene *>(scene));
        SociogramNode *annNode = newSociogramNode(context, revision, 1, 2, std::nullopt, ann, sociogram, 0, 0);
        SociogramNode *bobNode = newSociogramNode(context, revision, 3, 4, std::nullopt, bob, sociogram, 0, 1);
        newSociogramRelation(context, revision, sociogram, annNode, bobNode, QStringLiteral("siblings"), 1, 2, 1);
        // Made without a revision, so this object stands for those that copying has to leave
        // alone.
        newMood(context, 0, QStringLiteral(":)"), QStringLiteral("happy"));

        // Distinct creation times identify each object's copy.
        const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
        // Counts up from 1, so the first object gets one millisecond after the base time and no
        // two share a time. Script items are passed over because their shared id identifies them.
        qint64 step = 0;
        for (ManagedObject *object : objectsOf(revision)) {
            if (!object->entity().isKindOf(*context.model().entity(QStringLiteral("BaseItem"))))
                object->setValue(base.addMSecs(++step), QStringLiteral("createdAt"));
        }
    }

    // Reports a failed copy and answers null, so callers have to check the pointer. ADD_FAILURE is
    // used because the fatal assertions of Google Test work only in functions returning void.
    Revision *copy()
    {
        ModelResult<Revision *> made = document.revision()->copyToNewRevision(TestDocumentServices::letterPaper);
        if (!made) {
            ADD_FAILURE() << made.error().message().toStdString();
            return nullptr;
        }
        return made.value();
    }

    // Members are built in the order they are declared and destroyed in reverse, so this one is in
    // place before the document exists and until after it is gone.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
    // Set by buildRevision() and null before that; it belongs to the source revision.
    BaseItem *paragraph = nullptr;
};

} // namespace

// Works from the descriptions in the object model and not from a list of properties, so an
// attribute or link added to an entity is compared without a change here.
TEST_F(RevisionCopyTest, TheCopyHasEveryObjectWithItsValuesAndEveryLinkInsideTheNewRevision)
{
    buildRevision();
    Revision *source = document.revision();
    const std::vector<ManagedObject *> originals = objectsOf(source);
    Revision *target = copy();
    ASSERT_NE(target, nullptr);
    const std::vector<ManagedObject *> copies = objectsOf(target);
    ASSERT_EQ(copies.size(), originals.size());
    // An empty message means that the whole context, with both revisions in it, satisfies the
    // model's rules.
    EXPECT_EQ(failureMessage(document.context().validate()), QString());

    std::map<QString, ManagedObject *> copyByKey;
    std::set<QString> originalUniqueIds;
    for (ManagedObject *original : originals)
        originalUniqueIds.insert(original->value(QStringLiteral("uniqueId")).toString());
    for (ManagedObject *copied : copies) {
        // A key that is already present would mean that two copies cannot be told apart, and the
        // lookups below would pair the wrong objects.
        EXPECT_TRUE(copyByKey.emplace(keyOf(copied), copied).second) << keyOf(copied).toStdString();
        // The unique id has to be new and must not repeat the id of an original, even of a
        // different one.
        EXPECT_FALSE(originalUniqueIds.count(copied->value(QStringLiteral("uniqueId")).toString()));
    }
    // Gives the object a link should lead to after copying. Null, an object that is not revisioned
    // and one from another revision all lead to null, so links leaving the source revision are
    // expected to be empty in the copy.
    const auto copyOf = [&](const ManagedObject *original) -> ManagedObject * {
        const auto *revisioned = dynamic_cast<const Revisionable *>(original);
        if (!revisioned || revisioned->revision() != source)
            return nullptr;
        const auto found = copyByKey.find(keyOf(original));
        return found == copyByKey.end() ? nullptr : found->second;
    };

    for (ManagedObject *original : originals) {
        const QString key = keyOf(original);
        SCOPED_TRACE(key.toStdString());
        ManagedObject *copied = copyOf(original);
        ASSERT_NE(copied, nullptr);
        // The descriptions are compared by address: both objects have to share the same entity and
        // not merely one of the same name.
        ASSERT_EQ(&copied->entity(), &original->entity());
        for (const AttributeDescription *attribute : original->entity().attributes()) {
            // The one attribute that must differ, tested separately below. The creation time and
            // the shared id are copied unchanged, which is also what the pairing by key relies on.
            if (attribute->name() != QLatin1String("uniqueId")) {
                EXPECT_EQ(copied->value(attribute->name()), original->value(attribute->name()))
                    << attribute->name().toStdString();
            }
        }
        EXPECT_NE(copied->value(QStringLiteral("uniqueId")), original->value(QStringLiteral("uniqueId")));
        for (const RelationshipDescription *relationship : original->entity().relationships()) {
            const QString &name = relationship->name();
            SCOPED_TRACE(name.toStdString());
            if (name == QLatin1String("revision")) {
                // The one link that is not mapped to a copied object: it leads to the new
                // revision.
                EXPECT_EQ(copied->relatedObject(name), target);
            } else if (!relationship->isToMany()) {
                // Both sides may be null. A copy that still pointed to an original would fail
                // here, since copyOf() never answers one.
                EXPECT_EQ(copied->relatedObject(name), copyOf(original->relatedObject(name)));
            } else {
                // Compared as sets, so the order of the members is not checked.
                std::set<ManagedObject *> expected;
                for (ManagedObject *member : original->relatedObjects(name))
                    expected.insert(copyOf(member));
                // Members without a copy were entered as null; they are taken out because the
                // copied relationship is expected to lack them.
                expected.erase(nullptr);
                const std::vector<ManagedObject *> members = copied->relatedObjects(name).toVector();
                EXPECT_EQ(std::set<ManagedObject *>(members.begin(), members.end()), expected);
            }
        }
    }
    // Objects outside the revision system are neither copied nor linked from the copies.
    EXPECT_EQ(document.context().fetch(Mood::fetchRequest()).size(), 1u);
    // Ann stays highlighted in the source only. The link leads to a revision, which has no copy
    // among the revisioned objects.
    EXPECT_EQ(source->highlighted().size(), 1u);
    EXPECT_TRUE(target->highlighted().isEmpty());
}

// Looks at the copy as a user of the model does, from the chain of revisions down to texts and
// pages, where the test before it goes through the model's descriptions.
TEST_F(RevisionCopyTest, TheNewRevisionFollowsInRevisionModeWithTheNextColour)
{
    buildRevision();
    Revision *source = document.revision();
    Revision *target = copy();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source->next(), target);
    EXPECT_EQ(target->previous(), source);
    EXPECT_EQ(Revision::last(document.context()), target);
    EXPECT_EQ(target->version(), 2);
    // The source has version 1, and its number is the place of the new colour counted from 0, here
    // the one named Blue in the label.
    EXPECT_EQ(target->color(), 1);
    EXPECT_EQ(target->label(), QStringLiteral("Blue Revision (MM/DD/YY)"));
    EXPECT_EQ(target->mark(), QStringLiteral("*"));
    EXPECT_TRUE(target->show());
    EXPECT_TRUE(target->revisionMode());
    EXPECT_TRUE(target->showContd());
    EXPECT_NE(target->uniqId(), source->uniqId());
    ASSERT_NE(target->geometry(), nullptr);
    EXPECT_NE(target->geometry(), source->geometry());
    // Letter paper is 8.5 inches wide, which makes 612 points at 72 to the inch.
    EXPECT_FLOAT_EQ(target->geometry()->paperWidth(), 612);
    EXPECT_EQ(source->label(), QStringLiteral("First"));
    EXPECT_FALSE(source->revisionMode());

    // The tree and the text of the copy, seen from its root.
    BaseItem *scene = target->root()->firstChild();
    ASSERT_NE(scene, nullptr);
    // Only the first child of an item is asked for this link here: the scene for the root, and the
    // heading for the scene.
    EXPECT_EQ(scene->firstChildParent(), target->root());
    EXPECT_EQ(scene->firstChild()->firstChildParent(), scene);
    BaseItem *copiedParagraph = scene->firstChild()->next();
    // The shared id ties the two paragraphs together across revisions although they are different
    // objects.
    EXPECT_EQ(copiedParagraph->sharedId(), paragraph->sharedId());
    EXPECT_NE(copiedParagraph, paragraph);
    Text *text = copiedParagraph->text();
    EXPECT_EQ(text->parent(), copiedParagraph);
    EXPECT_EQ(text->revision(), target);
    EXPECT_EQ(text->attributedString(), paragraph->text()->attributedString());
    ASSERT_EQ(text->deletionMarks().size(), 1u);
    EXPECT_EQ(text->deletionMarks().front()->position(), 3);
    // The mark keeps the id of the revision in which the deletion was made, so it is not changed
    // to that of the new one.
    EXPECT_EQ(text->deletionMarks().front()->revisionId(), source->uniqId());
    EXPECT_EQ(text->deletionMarks().front()->parent(), text);
    ASSERT_NE(text->changeFlag(), nullptr);
    EXPECT_EQ(text->next()->string(), QStringLiteral("Ann bakes."));
    EXPECT_EQ(copiedParagraph->lockInfo()->layoutAtPage()->label(), QStringLiteral("2A"));
    // The page reached through the chain and the one reached through the lock have to be the same
    // object, so both links were redirected to one copy.
    EXPECT_EQ(target->firstPage()->next(), copiedParagraph->lockInfo()->layoutAtPage());
    EXPECT_EQ(target->pageHeader()->text(), QStringLiteral("Head"));
    EXPECT_NE(target->pageHeader(), source->pageHeader());
}

TEST_F(RevisionCopyTest, ColourIndexesFollowTheVersionAndStayInsideTheColourTable)
{
    struct Case
    {
        QString colours;
        qint64 sourceVersion;
        qint64 colour;
        QString label;
    };
    // The colour is the source version modulo the number of colours, of which at most nine count.
    // Version 4 with four colours gives 0, Red again. Version 8 with twelve gives 8, the letter I,
    // while version 9 gives 9 modulo 9, which is 0, the letter A. With a single colour, version 6
    // gives 0 as well.
    const Case cases[] = {
        {QStringLiteral("Red,Green,Blue,Gold"), 1, 1, QStringLiteral("Green draft")},
        {QStringLiteral("Red,Green,Blue,Gold"), 4, 0, QStringLiteral("Red draft")},
        {QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L"), 9, 0, QStringLiteral("A draft")}, // nine colours, not twelve
        {QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L"), 8, 8, QStringLiteral("I draft")},
        {QStringLiteral("Only"), 6, 0, QStringLiteral("Only draft")},
        {QString(), 2, 0, QStringLiteral(" draft")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colours.toStdString());
        auto table = std::make_shared<StringTable>();
        table->insert(rawValue(LocalizedString::REVISION_COLORS), c.colours);
        // The percent sign is the place where the colour's name goes, so Green turns into "Green
        // draft".
        table->insert(rawValue(LocalizedString::REVISION_GENERIC_NAME), QStringLiteral("% draft"));
        // Stays in force to the end of the round. The document is declared after it and is
        // therefore destroyed before the strings are put back.
        ScopedStringTableOverride strings(table);
        TestDocument fresh;
        // Sets the source's number directly, so that high versions can be tested without making a
        // long chain of revisions.
        fresh.revision()->setVersion(c.sourceVersion);
        ModelResult<Revision *> made = fresh.revision()->copyToNewRevision(TestDocumentServices::letterPaper);
        ASSERT_TRUE(made.ok());
        EXPECT_EQ(made.value()->version(), c.sourceVersion + 1);
        EXPECT_EQ(made.value()->color(), c.colour);
        EXPECT_EQ(made.value()->label(), c.label);
    }
}

namespace {

// Refuses to make a new revision and inherits the rest, so the copy fails at the point where it
// asks the services for its target.
class FailingServices : public TestDocumentServices
{
public:
    ModelResult<Revision *> newRevision(ObjectContext &, const QSizeF &) const override
    {
        return ModelError{QStringLiteral("No paper")};
    }
};

} // namespace

TEST_F(RevisionCopyTest, AFailedCopyReportsTheErrorAndChangesNothing)
{
    buildRevision();
    Revision *source = document.revision();
    // Counted before the attempt; the same numbers are expected after it.
    const std::size_t objects = source->revisionables().size();
    const std::size_t revisions = document.context().fetch(Revision::fetchRequest()).size();
    setDocumentServices(document.context(), std::make_shared<FailingServices>());
    ModelResult<Revision *> made = source->copyToNewRevision(TestDocumentServices::letterPaper);
    ASSERT_FALSE(made.ok());
    // The message of the services reaches the caller unchanged.
    EXPECT_EQ(made.error().message(), QStringLiteral("No paper"));
    EXPECT_EQ(source->next(), nullptr);
    EXPECT_EQ(document.context().fetch(Revision::fetchRequest()).size(), revisions);
    // Asks the context and not the source, so objects left behind without a link to any revision
    // would be counted too.
    EXPECT_EQ(document.context().fetch(FetchRequest(QStringLiteral("Revisionable"))).size(), objects);

    // The working services are put back, so that the next failure can only come from the version
    // number.
    setDocumentServices(document.context(), std::make_shared<TestDocumentServices>());
    // The copy would need this number plus one, which does not fit into a qint64, so it has to be
    // refused before anything is created.
    source->setVersion(std::numeric_limits<qint64>::max());
    EXPECT_FALSE(source->copyToNewRevision(TestDocumentServices::letterPaper).ok());
    EXPECT_EQ(source->next(), nullptr);
    EXPECT_EQ(document.context().fetch(Revision::fetchRequest()).size(), revisions);
}

TEST_F(RevisionCopyTest, DestroyingARevisionDeletesEverythingItOwnsAndClosesTheChain)
{
    buildRevision();
    Revision *first = document.revision();
    Revision *second = copy();
    document.context().processPendingChanges();
    ASSERT_NE(second, nullptr);
    // A copy of a copy: the chain is now first, second, third, and the middle one is about to go.
    Revision *third = second->copyToNewRevision(TestDocumentServices::letterPaper).value();
    // Taken before the deletion, because the revision can no longer be relied on to list its
    // objects afterwards.
    const std::vector<ManagedObject *> owned = objectsOf(second);
    Geometry *geometry = second->geometry();

    EXPECT_TRUE(second->destroy());
    EXPECT_TRUE(second->removedFromContext());
    EXPECT_TRUE(geometry->removedFromContext());
    for (const ManagedObject *object : owned)
        EXPECT_TRUE(object->removedFromContext()) << object->entityName().toStdString();
    // Both directions of the chain have to be joined over the gap.
    EXPECT_EQ(first->next(), third);
    EXPECT_EQ(third->previous(), first);
    EXPECT_FALSE(first->root()->removedFromContext());
    // The third revision was copied from the one destroyed, so its text shows that it holds
    // objects of its own and shares none with its source.
    EXPECT_EQ(third->root()->firstChild()->firstChild()->next()->text()->string(), QStringLiteral("Ann cooks."));

    EXPECT_EQ(failureMessage(document.context().validate()), QString());
    // Now the end of the chain is removed: there is no follower to join, and the first revision
    // becomes the last one.
    EXPECT_TRUE(third->destroy());
    EXPECT_EQ(first->next(), nullptr);
    EXPECT_EQ(failureMessage(document.context().validate()), QString());
    EXPECT_EQ(Revision::last(document.context()), first);

    // The refused call has to leave the contents as well as the revision itself, so its objects
    // are counted before and after.
    const std::size_t objects = first->revisionables().size();
    EXPECT_FALSE(first->destroy()); // the only revision stays
    EXPECT_FALSE(first->removedFromContext());
    EXPECT_EQ(first->revisionables().size(), objects);
}
