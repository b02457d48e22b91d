/*
 * Checks the object model that TestModel::current() hands out, without inserting or fetching
 * objects. The tests look entities up by name or by declaration, walk from them to attributes,
 * relationships and inverses, and compare several descriptions by address, so they rely on one
 * description per entity inside a model. The last test needs no model: it feeds loose values to
 * normalizedAttributeValue and checks which are converted, which become nil and which are refused.
 */
#include "TestEntities.h"

#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

TEST(ObjectModelTest, AssemblesRegisteredEntitiesWithTheirHierarchy)
{
    const auto model = TestModel::current();
    EXPECT_EQ(model->name(), QStringLiteral("ObjectStoreTest"));
    EXPECT_EQ(model->version(), 2);
    const EntityDescription *item = model->entity(QStringLiteral("Item"));
    const EntityDescription *note = model->entity(QStringLiteral("Note"));
    const EntityDescription *task = model->entity(QStringLiteral("Task"));
    ASSERT_TRUE(item && note && task);
    EXPECT_TRUE(item->isAbstract());
    EXPECT_EQ(note->superentity(), item);
    EXPECT_EQ(item->subentities(), (std::vector<const EntityDescription *>{note, task}));
    // Item is abstract, so it is missing from its own concrete kinds and the list holds just Note
    // and Task.
    EXPECT_EQ(item->concreteKinds(), (std::vector<const EntityDescription *>{note, task}));
    EXPECT_TRUE(task->isKindOf(*item));
    EXPECT_FALSE(item->isKindOf(*task));
    EXPECT_EQ(model->entity(Task::staticDeclaration()), task);
    EXPECT_EQ(model->entity(QStringLiteral("Nothing")), nullptr);
}

TEST(ObjectModelTest, IntrospectionListsInheritedPropertiesFirstInDeclaredOrder)
{
    const EntityDescription *task = TestModel::current()->entity(QStringLiteral("Task"));
    EXPECT_EQ(task->attributeNames(),
              QStringList({"count", "ratio", "weight", "flag", "label", "created", "blob", "position", "done", "priority"}));
    EXPECT_EQ(task->toOneRelationshipNames(), QStringList({"shelf", "favouriteOf", "parent"}));
    const RelationshipDescription *tags = task->relationship(QStringLiteral("tags"));
    ASSERT_TRUE(tags);
    EXPECT_TRUE(tags->isToMany());
    EXPECT_EQ(tags->destination().name(), QStringLiteral("Tag"));
    EXPECT_EQ(tags->inverse().name(), QStringLiteral("items"));
    // The relationship is asked of Task but belongs to Item: an inherited relationship keeps
    // naming the entity that declares it.
    EXPECT_EQ(&tags->entity(), TestModel::current()->entity(QStringLiteral("Item")));
    const AttributeDescription *priority = task->attribute(QStringLiteral("priority"));
    ASSERT_TRUE(priority);
    EXPECT_FALSE(priority->isOptional());
    EXPECT_EQ(priority->type(), AttributeType::Integer64);
    EXPECT_EQ(priority->defaultValue(), QVariant(qint64(3)));
    EXPECT_TRUE(task->attribute(QStringLiteral("label"))->isOptional());
    // Attributes and relationships are looked up apart, so a name of the other kind gives null
    // rather than a wrong description.
    EXPECT_EQ(task->attribute(QStringLiteral("tags")), nullptr);
    EXPECT_EQ(task->relationship(QStringLiteral("label")), nullptr);
}

TEST(ObjectModelTest, OneSideOfEveryPairIsStored)
{
    const auto model = TestModel::current();
    // Both lookups are dereferenced unchecked, so a name passed here must exist in the model.
    const auto stored = [&](const char *entity, const char *relationship) {
        return model->entity(QString::fromLatin1(entity))->relationship(QString::fromLatin1(relationship))->isStoredSide();
    };
    EXPECT_TRUE(stored("Item", "shelf"));
    EXPECT_FALSE(stored("Shelf", "items"));
    // EXPECT_NE asks that exactly one side of the pair is stored and leaves open which one.
    EXPECT_NE(stored("Shelf", "next"), stored("Shelf", "previous"));
    EXPECT_NE(stored("Shelf", "favourite"), stored("Item", "favouriteOf"));
    EXPECT_NE(stored("Item", "tags"), stored("Tag", "items"));
}

TEST(ObjectModelTest, NormalizesValuesToTheAttributeType)
{
    // An out of std::nullopt means the value is refused; an out holding an invalid QVariant means
    // it is accepted as nil, as a null string is for a String attribute.
    struct Case
    {
        AttributeType type;
        QVariant in;
        std::optional<QVariant> out;
    };
    const std::vector<Case> cases = {
        {AttributeType::Integer64, QVariant(7), QVariant(qint64(7))},
        {AttributeType::Integer64, QVariant(7.5), std::nullopt},
        {AttributeType::Integer64, QVariant(QStringLiteral("7")), std::nullopt},
        {AttributeType::Double, QVariant(2), QVariant(2.0)},
        {AttributeType::Float, QVariant(0.5), QVariant(0.5f)},
        {AttributeType::Boolean, QVariant(1), QVariant(true)},
        {AttributeType::Boolean, QVariant(0), QVariant(false)},
        {AttributeType::Boolean, QVariant(QStringLiteral("yes")), std::nullopt},
        {AttributeType::String, QVariant(QString()), QVariant()},
        {AttributeType::String, QVariant(QStringLiteral("")), QVariant(QStringLiteral(""))},
        {AttributeType::String, QVariant(3), std::nullopt},
        {AttributeType::Date, QVariant(QDateTime()), QVariant()},
        {AttributeType::Binary, QVariant(QByteArray()), QVariant()},
        {AttributeType::Binary, QVariant(QStringLiteral("x")), std::nullopt},
        {AttributeType::String, QVariant(), QVariant()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto result = normalizedAttributeValue(cases[i].type, cases[i].in);
        ASSERT_EQ(result.has_value(), cases[i].out.has_value()) << "case " << i;
        if (result) {
            // QVariant compares numbers across types, so QVariant(7) equals QVariant(qint64(7));
            // without the type check an Integer64 left as int would pass.
            EXPECT_EQ(result->metaType(), cases[i].out->metaType()) << "case " << i;
            EXPECT_EQ(*result, *cases[i].out) << "case " << i;
        }
    }
}
