// Each attribute's value lies in its object in the attribute's own type, one after the other, with a bit
// that tells a set value from nil: a value written must read back as its own, never as a neighbour's,
// and nil must stay apart from a zero, false or empty value.
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "support/FatalErrors.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

namespace {

struct StoredValueCase
{
    const char *key;
    QVariant value;
};

// Every attribute a note has (the inherited ones first, then its own), with a value each that differs
// from the type's default, and with values that are easily taken for nil.
const std::vector<StoredValueCase> &distinctValues()
{
    static const std::vector<StoredValueCase> rows{
        {"count", QVariant(qint64(-7000000000))},
        {"ratio", QVariant(2.75)},
        {"weight", QVariant(float(0.5))},
        {"flag", QVariant(true)},
        {"label", QVariant(QStringLiteral("INT. HOUSE - DAY"))},
        {"created", QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC))},
        {"blob", QVariant(QByteArray("\0\1\2", 3))},
        {"position", QVariant(QPointF(1.5, -2))},
        {"text", QVariant(QStringLiteral("the note's own"))},
    };
    return rows;
}

const std::vector<StoredValueCase> &nilLookalikes()
{
    static const std::vector<StoredValueCase> rows{
        {"count", QVariant(qint64(0))},
        {"ratio", QVariant(0.0)},
        {"weight", QVariant(float(0))},
        {"flag", QVariant(false)},
        {"label", QVariant(QStringLiteral(""))},
        {"blob", QVariant(QByteArray(""))},
        {"text", QVariant(QStringLiteral(""))},
    };
    return rows;
}

class AttributeStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
    }
    void TearDown() override { EXPECT_EQ(failureMessage(context.validate()), QString()); }

    static void expectValues(const ManagedObject &object, const std::vector<StoredValueCase> &rows)
    {
        for (const StoredValueCase &row : rows) {
            const QVariant read = object.value(QString::fromLatin1(row.key));
            EXPECT_TRUE(read.isValid()) << row.key;
            EXPECT_EQ(read.metaType(), row.value.metaType()) << row.key;
            EXPECT_EQ(read, row.value) << row.key;
        }
    }

    MainQueueTestDriver queue;
    UndoManager undo;
    ObjectContext context{TestModel::current()};
    FatalErrorsThrow fatalErrors; // last: gone before the context is
};

} // namespace

TEST_F(AttributeStorageTest, EveryValueReadsBackAsItsOwnBesideTheOthers)
{
    undo.beginUndoGrouping();
    Note *note = context.insert<Note>();
    for (const StoredValueCase &row : distinctValues())
        note->setValue(row.value, QString::fromLatin1(row.key));
    expectValues(*note, distinctValues());

    // The typed accessors read the same values in place.
    EXPECT_EQ(note->count(), -7000000000);
    EXPECT_EQ(note->ratio(), 2.75);
    EXPECT_EQ(note->weight(), 0.5f);
    EXPECT_TRUE(note->flag());
    EXPECT_EQ(note->label(), QStringLiteral("INT. HOUSE - DAY"));
    EXPECT_EQ(note->created(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC));
    EXPECT_EQ(note->blob(), QByteArray("\0\1\2", 3));
    EXPECT_EQ(note->position(), QPointF(1.5, -2));
    EXPECT_EQ(note->text(), QStringLiteral("the note's own"));

    // Each made nil in turn leaves the others as they were.
    std::vector<StoredValueCase> remaining = distinctValues();
    while (!remaining.empty()) {
        const StoredValueCase cleared = remaining.front();
        remaining.erase(remaining.begin());
        note->setValue(QVariant(), QString::fromLatin1(cleared.key));
        EXPECT_FALSE(note->value(QString::fromLatin1(cleared.key)).isValid()) << cleared.key;
        expectValues(*note, remaining);
    }
    EXPECT_EQ(note->count(), 0);
    EXPECT_TRUE(note->label().isNull());
    EXPECT_FALSE(note->created().isValid());
    EXPECT_TRUE(note->blob().isNull());
    undo.endUndoGrouping();
}

TEST_F(AttributeStorageTest, AZeroFalseOrEmptyValueIsSetNotNil)
{
    undo.beginUndoGrouping();
    Note *note = context.insert<Note>();
    for (const StoredValueCase &row : nilLookalikes())
        note->setValue(row.value, QString::fromLatin1(row.key));
    expectValues(*note, nilLookalikes());
    undo.endUndoGrouping();
}

TEST_F(AttributeStorageTest, UndoAndRedoBringBackEachValueAndNil)
{
    undo.beginUndoGrouping();
    Task *task = context.insert<Task>();
    undo.endUndoGrouping();

    undo.beginUndoGrouping();
    task->setLabel(QStringLiteral("first"));
    task->setCreated(QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC));
    task->setPriority(9);
    task->setDone(true);
    undo.endUndoGrouping();

    undo.undo();
    EXPECT_FALSE(task->value(QStringLiteral("label")).isValid());
    EXPECT_FALSE(task->value(QStringLiteral("created")).isValid());
    EXPECT_EQ(task->value(QStringLiteral("priority")), QVariant(qint64(3)));
    EXPECT_EQ(task->value(QStringLiteral("done")), QVariant(false));

    undo.redo();
    EXPECT_EQ(task->label(), QStringLiteral("first"));
    EXPECT_EQ(task->created(), QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(task->priority(), 9);
    EXPECT_TRUE(task->done());
}

// A transformable attribute may be read and written through an accessor of any type, a string here,
// between two values that lie in their own types.
class Captioned : public ManagedObject
{
    STORVANE_ENTITY(Captioned, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, number, setNumber)
    STORVANE_ATTRIBUTE(QString, caption, setCaption)
    STORVANE_ATTRIBUTE(double, ratio, setRatio)
};

static void describeCaptioned(EntityBuilder &entity)
{
    entity.attribute("number", AttributeType::Integer64);
    entity.attribute("caption", AttributeType::Transformable).transformer(QStringLiteral("TestPointTransformer"));
    entity.attribute("ratio", AttributeType::Double);
}
STORVANE_DEFINE_ENTITY(Captioned, "Captioned", describeCaptioned)

TEST(AttributeStorageTransformableTest, ATypedAccessorOfATransformableAttributeReadsItsVariant)
{
    MainQueueTestDriver queue;
    ObjectContext context(std::make_shared<const ObjectModel>(
        QStringLiteral("AttributeStorageTest"), 1, std::vector<const EntityDeclaration *>{&Captioned::staticDeclaration()}));
    Captioned *captioned = context.insert<Captioned>();
    EXPECT_TRUE(captioned->caption().isNull());
    captioned->setNumber(42);
    captioned->setCaption(QStringLiteral("Opening"));
    captioned->setRatio(0.25);
    EXPECT_EQ(captioned->number(), 42);
    EXPECT_EQ(captioned->caption(), QStringLiteral("Opening"));
    EXPECT_EQ(captioned->ratio(), 0.25);
    EXPECT_EQ(captioned->value(QStringLiteral("caption")), QVariant(QStringLiteral("Opening")));
    // A value of another type, set by key, is converted as the variant converts it.
    captioned->setValue(QVariant(QByteArray("Scene")), QStringLiteral("caption"));
    EXPECT_EQ(captioned->caption(), QStringLiteral("Scene"));
    EXPECT_EQ(captioned->number(), 42);
}
