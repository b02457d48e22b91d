// Rarely set attributes keep their values out of the object's block, in a part made on the first value
// other than the type's zero and let go once every such value is zero again; a rarely set to-many
// relationship keeps its set there too, made with its first member. Whether an object holds that part
// must never show: every read, write, undo, save, fault and fetch answers as for any other property,
// and nil stays apart from a set zero.
#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ObjectContext.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using ObjectStoreInternal::ManagedObjectAccess;

namespace {

class RareNote;

// A paragraph with rarely set attributes of every type that may be one, between attributes kept in the
// block, and a rarely set to-many relationship after one kept in the block; a heading adds rarely set
// attributes of its own to the same part.
class RareParagraph : public ManagedObject
{
    STORVANE_ENTITY(RareParagraph, ManagedObject)
public:
    // The names and their order match describeRareParagraph, which alone says which of them are
    // rarely set; the accessors look the same for both kinds.
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(qint64, indent, setIndent)
    STORVANE_ATTRIBUTE(double, width, setWidth)
    STORVANE_ATTRIBUTE(double, spaceAfter, setSpaceAfter)
    STORVANE_ATTRIBUTE(float, scale, setScale)
    STORVANE_ATTRIBUTE(bool, hidden, setHidden)
    STORVANE_ATTRIBUTE(QString, mark, setMark)
    STORVANE_ATTRIBUTE(QDateTime, stamp, setStamp)
    STORVANE_ATTRIBUTE(QByteArray, data, setData)
    STORVANE_TO_MANY(RareNote, lines, addToLines, removeFromLines)
    STORVANE_TO_MANY(RareNote, notes, addToNotes, removeFromNotes)
};

// Both links lead to a paragraph but end in different places: owner is the inverse of lines, kept
// in the block, and paragraph is the inverse of notes, kept in the rare part.
class RareNote : public ManagedObject
{
    STORVANE_ENTITY(RareNote, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_TO_ONE(RareParagraph, owner, setOwner)
    STORVANE_TO_ONE(RareParagraph, paragraph, setParagraph)
};

// Level joins the rarely set attributes inherited from the paragraph, while title is kept in the
// block, so a heading covers a part shared by two levels of the hierarchy.
class RareHeading : public RareParagraph
{
    STORVANE_ENTITY(RareHeading, RareParagraph)
public:
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(qint64, level, setLevel)
};

void describeRareParagraph(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    // Required with a default of zero, this reads as a set zero on a new object, whereas scale,
    // mark, stamp and data have no default and read as nil. Both states must be told apart without
    // a part.
    entity.attribute("indent", AttributeType::Integer64).required().defaultValue(qint64(0)).rarelySet();
    entity.attribute("width", AttributeType::Double).required().defaultValue(6.0);
    entity.attribute("spaceAfter", AttributeType::Double).required().defaultValue(0.0).rarelySet();
    entity.attribute("scale", AttributeType::Float).rarelySet();
    entity.attribute("hidden", AttributeType::Boolean).required().defaultValue(false).rarelySet();
    entity.attribute("mark", AttributeType::String).rarelySet();
    entity.attribute("stamp", AttributeType::Date).rarelySet();
    entity.attribute("data", AttributeType::Binary).rarelySet();
    entity.toMany("lines", "RareNote", "owner");
    // Must stay after lines: a model whose rarely set to-many relationship comes before an
    // ordinary one is refused, as the last test shows.
    entity.toMany("notes", "RareNote", "paragraph").rarelySet();
}

// The third argument names the inverse on the paragraph, so owner pairs with lines and paragraph
// with notes; these strings must agree with the ones in describeRareParagraph.
void describeRareNote(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.toOne("owner", "RareParagraph", "lines");
    entity.toOne("paragraph", "RareParagraph", "notes");
}

void describeRareHeading(EntityBuilder &entity)
{
    entity.attribute("title", AttributeType::String);
    entity.attribute("level", AttributeType::Integer64).required().defaultValue(qint64(0)).rarelySet();
}

} // namespace

STORVANE_DEFINE_ENTITY(RareParagraph, "RareParagraph", describeRareParagraph)
STORVANE_DEFINE_ENTITY(RareHeading, "RareHeading", describeRareHeading)
STORVANE_DEFINE_ENTITY(RareNote, "RareNote", describeRareNote)

namespace {

// Each call builds a new model; the fixture keeps one in a member so that all the contexts of a
// test share it.
std::shared_ptr<const ObjectModel> rareModel()
{
    return std::make_shared<const ObjectModel>(
        QStringLiteral("RarelySetTest"), 1,
        std::vector<const EntityDeclaration *>{&RareParagraph::staticDeclaration(), &RareHeading::staticDeclaration(),
                                               &RareNote::staticDeclaration()});
}

// Nil is not a column because it is the same for every row: the tests write an invalid QVariant
// for it.
struct RareValueCase
{
    const char *key;
    QVariant value; // not the type's zero
    QVariant zero;  // the type's zero, set (not nil)
};

// Every rarely set attribute of a heading, each with a value that needs the part and its type's zero.
const std::vector<RareValueCase> &rareValues()
{
    // A static table gives every caller the same rows, which the tests rely on when they compare
    // rows by address. The indent lies beyond 32 bits, the stamp carries 123 milliseconds, and the
    // data states its length of 2 because its first byte is zero and would otherwise end it.
    static const std::vector<RareValueCase> rows{
        {"indent", QVariant(qint64(-7000000000)), QVariant(qint64(0))},
        {"spaceAfter", QVariant(12.5), QVariant(0.0)},
        {"scale", QVariant(0.75f), QVariant(0.0f)},
        {"hidden", QVariant(true), QVariant(false)},
        {"mark", QVariant(QStringLiteral("*")), QVariant(QString())},
        {"stamp", QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC)), QVariant(QDateTime())},
        {"data", QVariant(QByteArray("\0\1", 2)), QVariant(QByteArray())},
        {"level", QVariant(qint64(2)), QVariant(qint64(0))},
    };
    return rows;
}

// The keys whose zero is a set value: a null string, an invalid date and null data are nil.
bool zeroIsSet(const RareValueCase &row)
{
    // True for indent, spaceAfter, scale, hidden and level; false for mark, stamp and data, whose
    // zero written through setValue reads back as an invalid QVariant.
    return row.zero.metaType() != QMetaType::fromType<QString>() && row.zero.metaType() != QMetaType::fromType<QDateTime>()
        && row.zero.metaType() != QMetaType::fromType<QByteArray>();
}

QString rareKey(const RareValueCase &row)
{
    return QString::fromLatin1(row.key);
}

// Holds what outlives a context: the shared model, the undo manager and the folder of the store.
// The contexts themselves are made in the tests, so they are destroyed before the members they
// point to, and a test can close a store and open it again.
class RarelySetAttributeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(folder.isValid());
        // The groups are then just the ones edit() opens and closes, and one undo() takes back one
        // edit.
        undo.setGroupsByEvent(false);
    }

    // Every call uses the same path, so a second context reads what the first one saved. On
    // failure the test is marked as failed and null is returned, which the caller must check
    // before using the context.
    std::unique_ptr<ObjectContext> open(StoreOpenOptions::Loading loading = StoreOpenOptions::Loading::Everything)
    {
        StoreOpenOptions options;
        options.loading = loading;
        auto opened = ObjectContext::open(folder.filePath(QStringLiteral("store")), model, options);
        if (!opened) {
            // ASSERT macros return without a value, which this function can't do, hence
            // ADD_FAILURE and an explicit return.
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        return std::move(opened).value();
    }

    // One edit as one undo group, posted at once.
    void edit(ObjectContext &context, const std::function<void()> &change)
    {
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
        context.processPendingChanges();
    }

    std::shared_ptr<const ObjectModel> model = rareModel();
    MainQueueTestDriver queue;
    UndoManager undo;
    QTemporaryDir folder;
    FatalErrorsThrow fatalErrors;
};

} // namespace

TEST_F(RarelySetAttributeTest, ANewObjectReadsItsDefaultsWithoutAPart)
{
    ObjectContext context(model);
    RareHeading *heading = context.insert<RareHeading>();
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));
    // A declared default is a set zero; an attribute without one is nil.
    EXPECT_EQ(heading->value(QStringLiteral("indent")), QVariant(qint64(0)));
    EXPECT_EQ(heading->value(QStringLiteral("spaceAfter")), QVariant(0.0));
    EXPECT_EQ(heading->value(QStringLiteral("hidden")), QVariant(false));
    EXPECT_EQ(heading->value(QStringLiteral("level")), QVariant(qint64(0)));
    EXPECT_FALSE(heading->value(QStringLiteral("scale")).isValid());
    EXPECT_FALSE(heading->value(QStringLiteral("mark")).isValid());
    EXPECT_EQ(heading->indent(), 0);
    // The typed getters have no way to say nil: scale, nil according to value(), reads as 0.0f
    // here.
    EXPECT_EQ(heading->scale(), 0.0f);
    EXPECT_TRUE(heading->mark().isNull());
    EXPECT_FALSE(heading->stamp().isValid());
    EXPECT_TRUE(heading->data().isNull());
    EXPECT_EQ(heading->width(), 6.0);
}

TEST_F(RarelySetAttributeTest, EachValueReadsBackBesideTheOthersAndZerosLetThePartGo)
{
    ObjectContext context(model);
    // Never written to, it supplies the expected defaults for the neighbours of each attribute.
    const RareHeading *fresh = context.insert<RareHeading>();
    for (const RareValueCase &row : rareValues()) {
        SCOPED_TRACE(row.key);
        RareHeading *heading = context.insert<RareHeading>();
        heading->setName(QStringLiteral("kept"));
        heading->setValue(row.value, rareKey(row));
        EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*heading));
        EXPECT_EQ(heading->value(rareKey(row)), row.value);
        // QVariant equality alone would accept a float that came back as a double.
        EXPECT_EQ(heading->value(rareKey(row)).metaType(), row.value.metaType());
        // The neighbours in the part and in the block keep theirs.
        for (const RareValueCase &other : rareValues())
            if (&other != &row)
                EXPECT_EQ(heading->value(rareKey(other)), fresh->value(rareKey(other))) << other.key;
        EXPECT_EQ(heading->name(), QStringLiteral("kept"));
        EXPECT_EQ(heading->width(), 6.0);

        // For hidden this writes false, a set value that still needs no part; for mark it writes a
        // null string, which is nil.
        heading->setValue(row.zero, rareKey(row));
        EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));
        EXPECT_EQ(heading->value(rareKey(row)).isValid(), zeroIsSet(row));
        if (zeroIsSet(row))
            EXPECT_EQ(heading->value(rareKey(row)), row.zero);
        // Nil is accepted even for a required attribute such as indent, and it needs no part
        // either, though it must stay distinct from the zero just read.
        heading->setValue(QVariant(), rareKey(row));
        EXPECT_FALSE(heading->value(rareKey(row)).isValid());
        EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));
    }

    // With every value set at once, the part goes only with the last of them.
    RareHeading *full = context.insert<RareHeading>();
    for (const RareValueCase &row : rareValues())
        full->setValue(row.value, rareKey(row));
    EXPECT_EQ(full->indent(), -7000000000);
    EXPECT_EQ(full->spaceAfter(), 12.5);
    EXPECT_EQ(full->scale(), 0.75f);
    EXPECT_TRUE(full->hidden());
    EXPECT_EQ(full->mark(), QStringLiteral("*"));
    EXPECT_EQ(full->stamp(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC));
    EXPECT_EQ(full->data(), QByteArray("\0\1", 2));
    EXPECT_EQ(full->level(), 2);
    // The part is checked before each clearing: in the last round, with i at 7, level alone still
    // holds it. The inner loop makes sure that clearing one value leaves the later ones as they
    // were.
    for (std::size_t i = 0; i < rareValues().size(); ++i) {
        EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*full)) << i;
        full->setValue(QVariant(), rareKey(rareValues()[i]));
        for (std::size_t j = i + 1; j < rareValues().size(); ++j)
            EXPECT_EQ(full->value(rareKey(rareValues()[j])), rareValues()[j].value) << rareValues()[j].key;
    }
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*full));
}

TEST_F(RarelySetAttributeTest, ValuesThatLookLikeZeroAreKeptAsTheyAre)
{
    ObjectContext context(model);
    RareParagraph *paragraph = context.insert<RareParagraph>();
    // A negative zero is not the type's zero: its sign stays.
    paragraph->setScale(-0.0f);
    // -0.0f == 0.0f is true, so an ordinary comparison would let the part go and lose the sign;
    // for the same reason signbit is checked here instead of equality.
    EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*paragraph));
    EXPECT_TRUE(std::signbit(paragraph->scale()));
    EXPECT_TRUE(std::signbit(paragraph->value(QStringLiteral("scale")).toFloat()));
    paragraph->setValue(QVariant(), QStringLiteral("scale"));
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*paragraph));

    // An empty string or empty data is set, and not null.
    paragraph->setMark(QStringLiteral(""));
    paragraph->setData(QByteArray(""));
    EXPECT_TRUE(paragraph->value(QStringLiteral("mark")).isValid());
    EXPECT_FALSE(paragraph->mark().isNull());
    EXPECT_TRUE(paragraph->mark().isEmpty());
    EXPECT_FALSE(paragraph->data().isNull());
    EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*paragraph));
}

TEST_F(RarelySetAttributeTest, UndoAndRedoCrossTheFirstValueAndTheReturnToZero)
{
    ObjectContext context(model);
    context.setUndoManager(&undo);
    RareHeading *heading = nullptr;
    // Inserting is an edit of its own, so the two undos below stop short of it and the heading
    // stays alive.
    edit(context, [&] { heading = context.insert<RareHeading>(); });
    edit(context, [&] {
        heading->setIndent(3);
        heading->setMark(QStringLiteral("A"));
    });
    edit(context, [&] {
        heading->setIndent(0);
        heading->setMark(QString());
    });
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));

    undo.undo();
    EXPECT_EQ(heading->indent(), 3);
    EXPECT_EQ(heading->mark(), QStringLiteral("A"));
    undo.undo();
    // Back before the first value the two attributes part ways: indent is its default, a set zero,
    // and mark is nil.
    EXPECT_EQ(heading->value(QStringLiteral("indent")), QVariant(qint64(0)));
    EXPECT_FALSE(heading->value(QStringLiteral("mark")).isValid());
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));
    undo.redo();
    EXPECT_EQ(heading->indent(), 3);
    EXPECT_EQ(heading->mark(), QStringLiteral("A"));
    undo.redo();
    EXPECT_EQ(heading->value(QStringLiteral("indent")), QVariant(qint64(0)));
    EXPECT_FALSE(heading->value(QStringLiteral("mark")).isValid());
    EXPECT_EQ(failureMessage(context.validate()), QString());
}

TEST_F(RarelySetAttributeTest, AnObserverHearsTheFirstValueAndTheReturnToZeroOnceEach)
{
    ObjectContext context(model);
    context.setUndoManager(&undo);
    RareParagraph *paragraph = nullptr;
    edit(context, [&] { paragraph = context.insert<RareParagraph>(); });
    // Declared before the observation that captures it by reference, so it outlives it.
    int calls = 0;
    const AttributeObservation observation = context.observe(*paragraph, QStringLiteral("hidden"), [&] { ++calls; });
    edit(context, [&] { paragraph->setHidden(true); });
    EXPECT_EQ(calls, 1);
    edit(context, [&] { paragraph->setHidden(false); });
    EXPECT_EQ(calls, 2);
    // The part went when hidden became false, so this write makes a new one; hidden reads the same
    // before and after and its observer must not be called.
    edit(context, [&] { paragraph->setIndent(4); });
    EXPECT_EQ(calls, 2) << "another attribute of the same part";
}

TEST_F(RarelySetAttributeTest, SavedValuesZerosAndNilsReadBackWhetherReadAtOnceOrOnDemand)
{
    {
        // The enclosing block ends the first context before the store is opened again, so what is
        // read below comes from the store.
        auto context = open();
        ASSERT_TRUE(context);
        RareHeading *set = context->insert<RareHeading>();
        set->setName(QStringLiteral("set"));
        for (const RareValueCase &row : rareValues())
            set->setValue(row.value, rareKey(row));
        RareHeading *zero = context->insert<RareHeading>();
        zero->setName(QStringLiteral("zero"));
        // For mark, stamp and data the zero is itself nil, so this heading differs from the nil
        // one in five of the eight attributes.
        for (const RareValueCase &row : rareValues())
            zero->setValue(row.zero, rareKey(row));
        RareHeading *nil = context->insert<RareHeading>();
        nil->setName(QStringLiteral("nil"));
        for (const RareValueCase &row : rareValues())
            nil->setValue(QVariant(), rareKey(row));
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    for (const auto loading : {StoreOpenOptions::Loading::Everything, StoreOpenOptions::Loading::OnDemand}) {
        SCOPED_TRACE(loading == StoreOpenOptions::Loading::Everything ? "everything" : "on demand");
        auto context = open(loading);
        ASSERT_TRUE(context);
        const std::vector<RareHeading *> headings = context->fetch(RareHeading::fetchRequest());
        ASSERT_EQ(headings.size(), 3u);
        for (RareHeading *heading : headings) {
            SCOPED_TRACE(heading->name().toStdString());
            // Set zeros survive the store without a part, so only the heading with real values has
            // one. The trace above has read the name by now, which gives an object loaded on
            // demand its values before the part is looked for.
            EXPECT_EQ(ManagedObjectAccess::hasRarePart(*heading), heading->name() == QStringLiteral("set"));
            for (const RareValueCase &row : rareValues()) {
                const QVariant read = heading->value(rareKey(row));
                if (heading->name() == QStringLiteral("set"))
                    EXPECT_EQ(read, row.value) << row.key;
                else if (heading->name() == QStringLiteral("zero") && zeroIsSet(row))
                    EXPECT_EQ(read, row.zero) << row.key;
                else
                    EXPECT_FALSE(read.isValid()) << row.key;
            }
        }
        if (loading == StoreOpenOptions::Loading::Everything)
            continue;
        // Turned back into faults, the objects let their parts go and read the same again.
        ASSERT_TRUE(context->turnIntoFaults(std::vector<ManagedObject *>(headings.begin(), headings.end())));
        for (RareHeading *heading : headings)
            EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading));
        // The parts are all checked first, since reading a property, as this loop does with the
        // name, brings the values back from the store: level is 2 again for the heading named set.
        for (RareHeading *heading : headings)
            if (heading->name() == QStringLiteral("set"))
                EXPECT_EQ(heading->level(), 2);
    }
}

TEST_F(RarelySetAttributeTest, APredicateFetchFindsZerosNilsAndValues)
{
    {
        auto context = open();
        ASSERT_TRUE(context);
        // An empty indent is written as nil, and hidden is then false; hidden is true for five
        // alone, the only indent above 0.
        const auto make = [&](const char *name, std::optional<qint64> indent) {
            RareParagraph *paragraph = context->insert<RareParagraph>();
            paragraph->setName(QString::fromLatin1(name));
            paragraph->setValue(indent ? QVariant(*indent) : QVariant(), QStringLiteral("indent"));
            paragraph->setHidden(indent && *indent > 0);
        };
        make("zero", 0);
        make("five", 5);
        make("nil", std::nullopt);
        make("minus", -1);
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    struct FetchCase
    {
        const char *format;
        const char *names;
    };
    // Nil is unequal to 0 but not below 1, so the paragraph named nil appears under indent != 0
    // and not under indent < 1. It is also not hidden, which is why the last row has to leave it
    // out by asking for a set indent.
    const FetchCase cases[] = {
        {"indent == 0", "zero"},
        {"indent == 5", "five"},
        {"indent == nil", "nil"},
        {"indent != 0", "five,minus,nil"},
        {"indent < 1", "minus,zero"},
        {"hidden == YES", "five"},
        {"hidden == NO AND indent != nil", "minus,zero"},
    };
    for (const auto loading : {StoreOpenOptions::Loading::Everything, StoreOpenOptions::Loading::OnDemand}) {
        auto context = open(loading);
        ASSERT_TRUE(context);
        for (const FetchCase &row : cases) {
            FetchRequest request(QStringLiteral("RareParagraph"));
            request.setPredicate(Predicate(QString::fromLatin1(row.format)));
            QStringList names;
            // A fetch for RareParagraph can return headings as well; the check keeps the answer to
            // paragraphs alone.
            for (ManagedObject *object : context->fetch(request))
                if (object->entityName() == QStringLiteral("RareParagraph"))
                    names << object->value(QStringLiteral("name")).toString();
            names.sort();
            EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromLatin1(row.names))
                << row.format << (loading == StoreOpenOptions::Loading::Everything ? " (everything)" : " (on demand)");
        }
    }
}

TEST_F(RarelySetAttributeTest, ATransformableOrUuidFormAttributeCannotBeRarelySet)
{
    // Building the declaration works; the refusal comes with the model below. There is no class
    // behind it, so it is abstract and gives the size of ManagedObject.
    static EntityDeclaration transformable(
        QStringLiteral("RareTransformable"), nullptr, nullptr, sizeof(ManagedObject), [](EntityBuilder &entity) {
            entity.setAbstract();
            entity.attribute("shape", AttributeType::Transformable).transformer(QStringLiteral("Any")).rarelySet();
        });
    static EntityDeclaration uuid(QStringLiteral("RareUuid"), nullptr, nullptr, sizeof(ManagedObject),
                                  [](EntityBuilder &entity) {
                                      entity.setAbstract();
                                      entity.attribute("id", AttributeType::String).uuidForm().rarelySet();
                                  });
    for (const EntityDeclaration *declaration : {&transformable, &uuid})
        EXPECT_THROW(ObjectModel(QStringLiteral("Refused"), 1, {declaration}), FatalErrorThrown)
            << declaration->name().toStdString();
}

TEST_F(RarelySetAttributeTest, ARarelySetRelationshipKeepsItsMembersBesideTheValues)
{
    ObjectContext context(model);
    context.setUndoManager(&undo);
    RareHeading *heading = nullptr;
    RareNote *first = nullptr;
    RareNote *second = nullptr;
    RareNote *line = nullptr;
    edit(context, [&] {
        heading = context.insert<RareHeading>();
        first = context.insert<RareNote>();
        second = context.insert<RareNote>();
        line = context.insert<RareNote>();
        heading->addToLines(line);
    });
    EXPECT_FALSE(ManagedObjectAccess::hasRarePart(*heading)) << "a set kept in the block";
    EXPECT_TRUE(heading->notes().isEmpty());

    // One member is added through the set and one through its own to-one side; both end up in the
    // same set, and a single undo takes back the two together.
    edit(context, [&] {
        heading->addToNotes(first);
        second->setParagraph(heading);
    });
    EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*heading));
    EXPECT_EQ(heading->notes().size(), 2u);
    EXPECT_TRUE(heading->notes().contains(first));
    EXPECT_TRUE(heading->notes().contains(second));
    EXPECT_EQ(first->paragraph(), heading);
    EXPECT_EQ(heading->lines().toVector(), std::vector<RareNote *>{line});

    // Values come and go in the same part without touching the members.
    edit(context, [&] { heading->setLevel(3); });
    edit(context, [&] { heading->setLevel(0); });
    EXPECT_TRUE(ManagedObjectAccess::hasRarePart(*heading)) << "the set still lies there";
    EXPECT_EQ(heading->notes().size(), 2u);

    // The three undos take back level 0, level 3 and the adding of the notes; the single redo
    // below brings back the notes and leaves the level edits undone.
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_TRUE(heading->notes().isEmpty());
    EXPECT_EQ(first->paragraph(), nullptr);
    EXPECT_EQ(second->paragraph(), nullptr);
    undo.redo();
    EXPECT_EQ(heading->notes().size(), 2u);
    EXPECT_EQ(second->paragraph(), heading);
    EXPECT_EQ(failureMessage(context.validate()), QString());

    // Deleting the heading must clear the far side of both relationships, the one in the part as
    // well as the one in the block.
    edit(context, [&] { heading->deleteFromContext(); });
    EXPECT_EQ(first->paragraph(), nullptr);
    EXPECT_EQ(line->owner(), nullptr);
    EXPECT_EQ(failureMessage(context.validate()), QString());
}

TEST_F(RarelySetAttributeTest, ARarelySetRelationshipIsSavedAndReadBackWhole)
{
    {
        auto context = open();
        ASSERT_TRUE(context);
        RareParagraph *with = context->insert<RareParagraph>();
        with->setName(QStringLiteral("with"));
        RareParagraph *without = context->insert<RareParagraph>();
        without->setName(QStringLiteral("without"));
        for (const char *name : {"a", "b", "c"}) {
            RareNote *note = context->insert<RareNote>();
            note->setName(QString::fromLatin1(name));
            // Every note hangs on both paragraphs, by different relationships: with ends up with
            // three notes and no lines, without with three lines and no notes, so only the former
            // needs a part.
            note->setParagraph(with);
            note->setOwner(without);
        }
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    for (const auto loading : {StoreOpenOptions::Loading::Everything, StoreOpenOptions::Loading::OnDemand}) {
        SCOPED_TRACE(loading == StoreOpenOptions::Loading::Everything ? "everything" : "on demand");
        auto context = open(loading);
        ASSERT_TRUE(context);
        for (RareParagraph *paragraph : context->fetch(RareParagraph::fetchRequest())) {
            const bool with = paragraph->name() == QStringLiteral("with");
            QStringList names;
            for (const RareNote *note : paragraph->notes())
                names << note->name();
            names.sort();
            EXPECT_EQ(names.join(QLatin1Char(',')), with ? QStringLiteral("a,b,c") : QString());
            EXPECT_EQ(paragraph->lines().size(), with ? 0u : 3u);
            // Checked after both sets have been read, so an object loaded on demand has its
            // members by now.
            EXPECT_EQ(ManagedObjectAccess::hasRarePart(*paragraph), with);
        }
        FetchRequest request(QStringLiteral("RareNote"));
        // The path leads from a note over its to-one side to the paragraph's name, so the
        // predicate itself never mentions the rarely set relationship.
        request.setPredicate(Predicate(QStringLiteral("paragraph.name == %@"), {QStringLiteral("with")}));
        EXPECT_EQ(context->count(request), 3u);
        EXPECT_EQ(failureMessage(context->validate()), QString());
    }
}

TEST_F(RarelySetAttributeTest, OnlyAToManyRelationshipAfterTheBlockOnesCanBeRarelySet)
{
    // A to-one relationship is refused as soon as the declaration is built, so the constructor
    // call stands inside EXPECT_THROW; the wrong order further down passes the declaration and is
    // refused by the model.
    const auto toOne = [](EntityBuilder &entity) {
        entity.setAbstract();
        entity.toOne("other", "RareToOne", "others").rarelySet();
    };
    EXPECT_THROW(EntityDeclaration(QStringLiteral("RareToOne"), nullptr, nullptr, sizeof(ManagedObject), toOne),
                 FatalErrorThrown);

    static EntityDeclaration order(QStringLiteral("RareOrder"), nullptr, nullptr, sizeof(ManagedObject),
                                   [](EntityBuilder &entity) {
                                       entity.setAbstract();
                                       entity.toMany("rare", "RareOrder", "rareOwner").rarelySet();
                                       entity.toMany("plain", "RareOrder", "plainOwner");
                                       entity.toOne("rareOwner", "RareOrder", "rare");
                                       entity.toOne("plainOwner", "RareOrder", "plain");
                                   });
    EXPECT_THROW(ObjectModel(QStringLiteral("Refused"), 1, {&order}), FatalErrorThrown);
}
