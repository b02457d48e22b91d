/*
 * Checks the object model that documentModel() returns against expectations held in this code. The
 * first test compares the set of entities and their direct parents with the catalogue table, the
 * second looks up sampled property names and examines one relationship and one attribute closely.
 * Both work on the model alone, while the last test needs a TestDocument, because it deletes a
 * live object. Adding, removing or re-parenting an entity in the model calls for a matching change
 * of the table.
 */
#include "Model/Author.h"
#include "Model/BaseItem.h"
#include "Model/DocumentModel.h"
#include "Model/Mood.h"
#include "Model/Place.h"
#include "Model/Project.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"
#include "ObjectStore/ObjectModel.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"
#include "support/TextPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the expected inheritance. Both names are compared as Latin-1 strings and must match
// the model's spelling to the letter, including forms such as "Charakter".
struct CatalogueEntry
{
    const char *entity;
    const char *parent; // nullptr: the managed-object base
};

// Every entity of a document, with the entity it derives from.
const CatalogueEntry catalogue[] = {
    {"Revision", nullptr},        {"Geometry", nullptr},        {"Revisionable", nullptr},
    {"BaseItem", "Revisionable"}, {"Root", "BaseItem"},          {"Scene", "BaseItem"},
    {"IntExt", "BaseItem"},       {"Act", "BaseItem"},           {"ActInfo", "BaseItem"},
    {"Toc", "BaseItem"},          {"TocContainer", "BaseItem"},  {"TocContainerTitle", "BaseItem"},
    {"TitlePage", "BaseItem"},    {"Title", "BaseItem"},         {"Figure", "BaseItem"},
    {"Image", "BaseItem"},        {"PageBreak", "BaseItem"},     {"General", "BaseItem"},
    {"DramatisPersonae", "BaseItem"}, {"Persona", "BaseItem"},   {"Statement", "BaseItem"},
    {"Dialogue", "BaseItem"},     {"Parenthetical", "BaseItem"}, {"DualStatement", "BaseItem"},
    {"Text", "Revisionable"},     {"Deletion", "Revisionable"},  {"Page", "Revisionable"},
    {"PageHeader", "Revisionable"}, {"PageFooter", "Revisionable"}, {"LockInfo", "Revisionable"},
    {"Charakter", "Revisionable"}, {"Media", "Revisionable"},    {"CharakterMedia", "Media"},
    {"ArcBeat", "Revisionable"},  {"Props", "Revisionable"},     {"PropsLink", "Revisionable"},
    {"PropsScenes", "Revisionable"}, {"PropsMedia", "Media"},    {"Location", "Revisionable"},
    {"LocationMedia", "Media"},   {"GenericTable", "Revisionable"}, {"GenericKey", "Revisionable"},
    {"GenericValue", "Revisionable"}, {"Note", "Revisionable"},  {"Mood", nullptr},
    {"Project", nullptr},         {"Place", nullptr},            {"Author", nullptr},
    {"Card", "Revisionable"},     {"CardContent", "Revisionable"}, {"CardRelation", "Revisionable"},
    {"Card2IdeaCollection", "Revisionable"}, {"IdeaCollection", "Revisionable"},
    {"Sociogram", "Revisionable"}, {"SociogramNode", "Revisionable"}, {"SociogramRelation", "Revisionable"},
};

} // namespace

TEST(DocumentModelTest, DeclaresExactlyTheCatalogueWithItsInheritance)
{
    const std::shared_ptr<const ObjectModel> model = documentModel();
    // The count catches an entity that the model has and the table lacks; the loop catches the
    // reverse. Neither is enough alone, and a row entered twice would upset the count.
    EXPECT_EQ(model->entities().size(), std::size(catalogue));
    for (const CatalogueEntry &entry : catalogue) {
        SCOPED_TRACE(entry.entity);
        const EntityDescription *entity = model->entity(QLatin1String(entry.entity));
        // An assertion, not an expectation, since the pointer is dereferenced below. The first
        // unknown entity therefore ends the test, and the trace names its row.
        ASSERT_NE(entity, nullptr);
        if (entry.parent) {
            ASSERT_NE(entity->superentity(), nullptr);
            // Only the direct parent is compared. For "CharakterMedia" that is "Media"; the step
            // from there to "Revisionable" is checked by the row of "Media" itself.
            EXPECT_EQ(entity->superentity()->name(), QLatin1String(entry.parent));
        } else {
            EXPECT_EQ(entity->superentity(), nullptr);
        }
    }
    // Abstractness is not part of the table. "Media" is the case to watch: it has derived
    // entities, yet it must stay concrete.
    EXPECT_TRUE(model->entity(QStringLiteral("Revisionable"))->isAbstract());
    EXPECT_TRUE(model->entity(QStringLiteral("BaseItem"))->isAbstract());
    EXPECT_FALSE(model->entity(QStringLiteral("Media"))->isAbstract());
}

// Guards names that are used as string keys, where a changed spelling would still compile.
// "Revision" has "uniqId" while "Revisionable" has "uniqueId", so making the two uniform would
// fail here.
TEST(DocumentModelTest, NamesAttributesAndRelationshipsAsTheModelReaders)
{
    const std::shared_ptr<const ObjectModel> model = documentModel();
    struct Property
    {
        const char *entity;
        const char *name;
    };
    // A sample of the spellings that differ from entity to entity, which readers by key rely on.
    const Property properties[] = {
        {"Revision", "uniqId"},        {"Revisionable", "uniqueId"},     {"Revision", "revisionables"},
        {"Revision", "highlighted"},   {"Charakter", "highlightedInRevision"}, {"Charakter", "baseItem"},
        {"BaseItem", "bookCharacters"}, {"BaseItem", "firstChildParent"}, {"Text", "attributedString"},
        {"Text", "deletions"},         {"Deletion", "revisionId"},       {"Page", "lockInfosLayoutAt"},
        {"LockInfo", "usedHeightForFirstPart"}, {"Scene", "nonSpeaking"}, {"Scene", "endInSociogram"},
        {"Sociogram", "startScene"},   {"Card", "secondInRelation"},     {"SociogramNode", "freezed"},
        {"GenericKey", "value"},       {"GenericTable", "charakterFacts"}, {"Project", "colorBandWidth"},
        {"Place", "names"},            {"Media", "order"},               {"Image", "url"},
    };
    for (const Property &property : properties) {
        const EntityDescription *entity = model->entity(QLatin1String(property.entity));
        ASSERT_NE(entity, nullptr) << property.entity;
        // The lookup goes through property(), so a row does not say whether the name is an
        // attribute or a relationship.
        EXPECT_NE(entity->property(QLatin1String(property.name)), nullptr) << property.entity << '.' << property.name;
    }
    const RelationshipDescription *tags = model->entity(QStringLiteral("BaseItem"))->relationship(QStringLiteral("bookProps"));
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->isToMany());
    // The inverse is checked by its name, which ties "bookProps" to "baseItem" at the other end.
    EXPECT_EQ(tags->inverse().name(), QStringLiteral("baseItem"));
    EXPECT_EQ(model->entity(QStringLiteral("Text"))->attribute(QStringLiteral("attributedString"))->transformerName(),
              QStringLiteral("SecureDataToAttributedStringTransformer"));
}

// The item is still used after deleteFromContext(), so the C++ object has to outlive its removal
// for removedFromContext() to answer.
TEST(DocumentModelTest, DeletedObjectsReportTheirRemoval)
{
    TestDocument document;
    BaseItem *item = document.item(ItemType::general, QStringLiteral("Text"));
    EXPECT_FALSE(item->removedFromContext());
    item->deleteFromContext();
    EXPECT_TRUE(item->removedFromContext());
    item->deleteFromContext(); // once more: nothing
    EXPECT_TRUE(item->removedFromContext());
}
