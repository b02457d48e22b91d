/*
 * Declares the entities of the test model in two versions and turns them into the models that the
 * tests open stores with. The current entities are registered under the model's name and collected
 * from there, while version 1 is assembled from an explicit list. It also supplies the transformer
 * that stores a point as bytes, and the text snapshot used to compare contexts.
 */
#include "TestEntities.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ValueTransformer.h"

#include "support/ObjectSnapshot.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

// A constant pointer to a literal is initialized before dynamic initialization begins, so its
// value does not depend on the order of start-up code.
const char *const TestModel::name = "ObjectStoreTest";

static void describeShelf(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    // The third argument names the inverse on the target entity. Both ends are declared and must
    // agree: Item.shelf names items in return.
    entity.toMany("items", "Item", "shelf");
    entity.toOne("next", "Shelf", "previous");
    entity.toOne("previous", "Shelf", "next");
    entity.toOne("favourite", "Item", "favouriteOf");
}
STORVANE_DEFINE_ENTITY(Shelf, "Shelf", describeShelf)
STORVANE_REGISTER_ENTITY(TestModel::name, Shelf)

static void describeItem(EntityBuilder &entity)
{
    // Its attributes and links reach the store through Note and Task, which inherit them.
    entity.setAbstract();
    entity.attribute("count", AttributeType::Integer64).required().defaultValue(0);
    entity.attribute("ratio", AttributeType::Double);
    entity.attribute("weight", AttributeType::Float);
    entity.attribute("flag", AttributeType::Boolean);
    entity.attribute("label", AttributeType::String);
    entity.attribute("created", AttributeType::Date);
    entity.attribute("blob", AttributeType::Binary);
    entity.attribute("position", AttributeType::Transformable).transformer(QStringLiteral("TestPointTransformer"));
    entity.toOne("shelf", "Shelf", "items");
    entity.toOne("favouriteOf", "Shelf", "favourite");
    entity.toOne("parent", "Item", "children");
    entity.toMany("children", "Item", "parent");
    entity.toMany("tags", "Tag", "items");
}
STORVANE_DEFINE_ENTITY(Item, "Item", describeItem)
STORVANE_REGISTER_ENTITY(TestModel::name, Item)

static void describeNote(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Note, "Note", describeNote)
STORVANE_REGISTER_ENTITY(TestModel::name, Note)

static void describeTask(EntityBuilder &entity)
{
    entity.attribute("done", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("priority", AttributeType::Integer64).required().defaultValue(3);
}
STORVANE_DEFINE_ENTITY(Task, "Task", describeTask)
STORVANE_REGISTER_ENTITY(TestModel::name, Task)

static void describeTag(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.toMany("items", "Item", "tags");
}
STORVANE_DEFINE_ENTITY(Tag, "Tag", describeTag)
STORVANE_REGISTER_ENTITY(TestModel::name, Tag)

static void describeShelfVersion1(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.toMany("items", "Task", "shelf");
}
// The class name differs but the entity name is that of the current Shelf. It is not registered,
// so the current model does not pick up two entities called Shelf.
STORVANE_DEFINE_ENTITY(ShelfVersion1, "Shelf", describeShelfVersion1)

static void describeTaskVersion1(EntityBuilder &entity)
{
    entity.attribute("label", AttributeType::String);
    entity.attribute("count", AttributeType::Integer64);
    // Version 1 has no Item, so the link belongs to Task itself. In the current model Task
    // inherits it, along with label and count.
    entity.toOne("shelf", "Shelf", "items");
}
STORVANE_DEFINE_ENTITY(TaskVersion1, "Task", describeTaskVersion1)

namespace TestModel {

std::shared_ptr<const ObjectModel> current()
{
    // Built on the first call and shared by later ones, after the entities have been registered.
    static const std::shared_ptr<const ObjectModel> model = ObjectModel::fromRegistry(QString::fromLatin1(name), 2);
    return model;
}

std::shared_ptr<const ObjectModel> version1()
{
    static const std::shared_ptr<const ObjectModel> model = std::make_shared<const ObjectModel>(
        QString::fromLatin1(name), 1,
        std::vector<const EntityDeclaration *>{&ShelfVersion1::staticDeclaration(), &TaskVersion1::staticDeclaration()});
    return model;
}

void registerTransformers()
{
    ValueTransformer transformer;
    transformer.encode = [](const QVariant &value) -> std::optional<QByteArray> {
        // Anything but a point is refused instead of being converted, since toPointF() would turn
        // an unsuitable value into (0, 0).
        if (value.metaType() != QMetaType::fromType<QPointF>())
            return std::nullopt;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Two doubles at the stream's default precision take 8 bytes each, 16 in all, x first.
        stream << value.toPointF().x() << value.toPointF().y();
        return bytes;
    };
    transformer.decode = [](const QByteArray &bytes) -> std::optional<QVariant> {
        // Matches the size encode writes. A shorter or longer value is refused before reading, so
        // no coordinate is silently left at 0.
        if (bytes.size() != 16)
            return std::nullopt;
        QDataStream stream(bytes);
        double x = 0;
        double y = 0;
        stream >> x >> y;
        return QVariant(QPointF(x, y));
    };
    ValueTransformers::add(QStringLiteral("TestPointTransformer"), transformer);
}

QString snapshot(const ObjectContext &context)
{
    return objectSnapshot(context).join(QLatin1Char('\n'));
}

} // namespace TestModel
