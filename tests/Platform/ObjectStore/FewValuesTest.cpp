// A string attribute with few values keeps a reference to its context's copy of each value. Readers must
// never tell: every value reads back as the very string written (nil apart from the empty string),
// through the typed getter, by key, in a fetch, after undo and redo, after a save and reopen (whole and on
// demand), and a value written over another leaves the neighbours and the other objects as they were.
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"
#include "support/FatalErrors.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;

// The value lies between two neighbours, so that a value written past its place shows in theirs.
class Styled : public ManagedObject
{
    STORVANE_ENTITY(Styled, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, before, setBefore)
    STORVANE_ATTRIBUTE(QString, style, setStyle)
    STORVANE_ATTRIBUTE(QString, after, setAfter)

    const QString *sharedStyle() const { return sharedStringValue(storvaneAttributeSlot_style()); }
    // The after attribute is declared without fewValues(), so this accessor is the counter-case to
    // sharedStyle(): it gives null even when after holds a string.
    const QString *sharedAfter() const { return sharedStringValue(storvaneAttributeSlot_after()); }
};

static void describeStyled(EntityBuilder &entity)
{
    entity.attribute("before", AttributeType::Integer64);
    // Only this attribute takes the few-values form. It is declared between an integer and a plain
    // string, and expectStyle() checks both of them along with it.
    entity.attribute("style", AttributeType::String).fewValues();
    entity.attribute("after", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Styled, "Styled", describeStyled)

namespace {

std::shared_ptr<const ObjectModel> styledModel()
{
    // Built on the first call and kept for the whole run, so opening and reopening a store use the
    // very same model object.
    static const std::shared_ptr<const ObjectModel> model = std::make_shared<const ObjectModel>(
        QStringLiteral("FewValuesTest"), 1, std::vector<const EntityDeclaration *>{&Styled::staticDeclaration()});
    return model;
}

// Each value twice, on objects apart, as a script's items name the few items of their template.
const std::vector<QString> &styles()
{
    // The order matters, because tests address objects by position: 2 is "Action" and 3 is
    // "Dialog". The first two differ only in being null or empty, the fifth differs from the third
    // only by a trailing space, and the last holds a character outside Latin-1.
    static const std::vector<QString> values{QString(),
                                             QStringLiteral(""),
                                             QStringLiteral("Action"),
                                             QStringLiteral("Dialog"),
                                             QStringLiteral("Action "),
                                             QString::fromUtf8("Regieanweisung \xE2\x80\x93 kursiv")};
    return values;
}

class FewValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a folder for its store.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("store"));
    }

    // Expects the object to have been filled by fill(), with index its position there, because
    // both neighbours are derived from that number.
    static void expectStyle(const Styled &styled, const QString &style, qint64 index)
    {
        EXPECT_EQ(styled.style(), style) << index;
        // QString's == treats a null and an empty string as equal, so the line above can't tell
        // nil from "". This check can.
        EXPECT_EQ(styled.style().isNull(), style.isNull()) << index;
        const QVariant byKey = styled.value(QStringLiteral("style"));
        // By key, nil comes back as an invalid QVariant, while the empty string comes back as a
        // valid one that holds a QString.
        EXPECT_EQ(byKey.isValid(), !style.isNull()) << index;
        if (byKey.isValid()) {
            EXPECT_EQ(byKey.metaType(), QMetaType::fromType<QString>()) << index;
            EXPECT_EQ(byKey.toString(), style) << index;
        }
        EXPECT_EQ(styled.before(), index) << index;
        EXPECT_EQ(styled.after(), QStringLiteral("after %1").arg(index)) << index;
    }

    // Every value of styles() twice, in two rounds.
    std::vector<Styled *> fill(ObjectContext &context)
    {
        std::vector<Styled *> objects;
        for (int round = 0; round < 2; ++round)
            for (const QString &style : styles()) {
                Styled *styled = context.insert<Styled>();
                // The size is read before push_back, so it is the object's own position: the first
                // object gets 0 and "after 0", the last 11 and "after 11".
                styled->setBefore(qint64(objects.size()));
                styled->setStyle(style);
                styled->setAfter(QStringLiteral("after %1").arg(objects.size()));
                objects.push_back(styled);
            }
        return objects;
    }

    // Inverts the order used by fill(). With six values, position 8 gives 8 % 6 = 2, which is
    // "Action" in the second round.
    static const QString &styleOf(std::size_t index) { return styles()[index % styles().size()]; }

    MainQueueTestDriver queue;
    // Deletes its directory when the fixture is destroyed. The contexts are locals of the test
    // bodies, so they are gone by then.
    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST_F(FewValuesTest, EveryValueReadsBackAsWrittenBeforeAndAfterSavingAndReopening)
{
    auto context = openStore(path, styledModel());
    ASSERT_TRUE(context);
    const std::vector<Styled *> objects = fill(*context);
    for (std::size_t i = 0; i < objects.size(); ++i)
        expectStyle(*objects[i], styleOf(i), qint64(i));
    // A value written over another changes that object alone.
    objects[2]->setStyle(QStringLiteral("Dialog"));
    // Object 2 was changed through the typed setter, this one goes by key, so both ways of writing
    // are covered. "Shot" is not among styles(), so it is a value the context has not met before.
    objects[3]->setValue(QVariant(QStringLiteral("Shot")), QStringLiteral("style"));
    EXPECT_EQ(objects[2]->style(), QStringLiteral("Dialog"));
    EXPECT_EQ(objects[3]->style(), QStringLiteral("Shot"));
    // The original values are put back before the save, because the checks after reopening expect
    // styleOf(i) for every position.
    objects[2]->setStyle(styleOf(2));
    objects[3]->setStyle(styleOf(3));
    for (std::size_t i = 0; i < objects.size(); ++i)
        expectStyle(*objects[i], styleOf(i), qint64(i));
    ASSERT_EQ(failureMessage(context->save()), QString());

    for (const auto loading : {StoreOpenOptions::Loading::Everything, StoreOpenOptions::Loading::OnDemand}) {
        SCOPED_TRACE(loading == StoreOpenOptions::Loading::OnDemand ? "on demand" : "whole");
        StoreOpenOptions options;
        options.loading = loading;
        auto opened = ObjectContext::open(path, styledModel(), options);
        ASSERT_TRUE(opened) << opened.error().message().toStdString();
        ObjectContext &reopened = *opened.value();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            FetchRequest request(QStringLiteral("Styled"));
            // The number in before is unique, so it identifies the object without relying on the
            // order in which a fetch returns rows.
            request.setPredicate(Predicate(QStringLiteral("before == %@"), {qint64(i)}));
            const std::vector<ManagedObject *> found = reopened.fetch(request);
            ASSERT_EQ(found.size(), 1u) << i;
            expectStyle(*static_cast<Styled *>(found[0]), styleOf(i), qint64(i));
        }
        // A fetch compares the strings themselves: each value finds both its objects, nil those without.
        for (const QString &style : styles()) {
            FetchRequest request(QStringLiteral("Styled"));
            // Nil needs its own predicate text. The empty string is passed as an argument and must
            // find just its own two objects; if nil matched it too, the count would be 4.
            request.setPredicate(style.isNull() ? Predicate(QStringLiteral("style == nil"), {})
                                                : Predicate(QStringLiteral("style == %@"), {style}));
            EXPECT_EQ(reopened.fetch(request).size(), 2u) << style.toStdString();
        }
        EXPECT_EQ(failureMessage(reopened.validate()), QString());
    }
}

TEST_F(FewValuesTest, UndoAndRedoMoveBetweenValuesAndNil)
{
    UndoManager undo;
    // Groups must be exactly the begin/end pairs below, since each undo() is expected to take back
    // one assignment.
    undo.setGroupsByEvent(false);
    auto context = openStore(path, styledModel());
    ASSERT_TRUE(context);
    context->setUndoManager(&undo);
    // The inserts get a group of their own, so undoing all five assignments still leaves both
    // objects in place.
    undo.beginUndoGrouping();
    Styled *styled = context->insert<Styled>();
    Styled *other = context->insert<Styled>();
    other->setStyle(QStringLiteral("Action"));
    undo.endUndoGrouping();
    // Covers nil to value, value to empty, empty to nil, nil to value, and value to value.
    const std::vector<QString> steps{QStringLiteral("Action"), QStringLiteral(""), QString(), QStringLiteral("Dialog"),
                                     QStringLiteral("Action")};
    for (const QString &value : steps) {
        undo.beginUndoGrouping();
        styled->setStyle(value);
        undo.endUndoGrouping();
    }
    // Runs i from 4 down to 1. Each undo must bring back the step before: "Dialog" at 4, nil at 3,
    // the empty string at 2, "Action" at 1.
    for (std::size_t i = steps.size(); i-- > 1;) {
        undo.undo();
        EXPECT_EQ(styled->style(), steps[i - 1]) << i;
        EXPECT_EQ(styled->style().isNull(), steps[i - 1].isNull()) << i;
    }
    // The fifth undo takes back the first assignment, so the style is nil again, as it was after
    // the insert.
    undo.undo();
    EXPECT_TRUE(styled->style().isNull());
    for (const QString &value : steps) {
        undo.redo();
        EXPECT_EQ(styled->style(), value);
        EXPECT_EQ(styled->value(QStringLiteral("style")).isValid(), !value.isNull());
    }
    // This object held "Action" while the other moved to and from that same value, and must not
    // have been affected.
    EXPECT_EQ(other->style(), QStringLiteral("Action"));
    EXPECT_EQ(failureMessage(context->validate()), QString());
}

// Caches key their answers by the context's copy of a value: every object holding an equal value reads the
// same address, and the copy keeps its value when objects take other values.
TEST_F(FewValuesTest, EqualValuesShareTheContextsCopyWhichKeepsItsValue)
{
    auto context = openStore(path, styledModel());
    ASSERT_TRUE(context);
    Styled *first = context->insert<Styled>();
    Styled *second = context->insert<Styled>();
    Styled *other = context->insert<Styled>();
    EXPECT_EQ(first->sharedStyle(), nullptr) << "nil has no copy";

    first->setStyle(QStringLiteral("Action"));
    // Joined at run time, so the string has its own buffer. An equal address below must then come
    // from a lookup by value, not from two strings that already shared their data.
    second->setStyle(QStringLiteral("Act") + QStringLiteral("ion"));
    other->setStyle(QStringLiteral("Dialog"));
    const QString *action = first->sharedStyle();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(*action, QStringLiteral("Action"));
    EXPECT_EQ(second->sharedStyle(), action) << "an equal value made apart";
    ASSERT_NE(other->sharedStyle(), nullptr);
    EXPECT_NE(other->sharedStyle(), action);

    // The pointer in action is kept across this change. The second object still holds "Action", so
    // its address must stay the same.
    first->setStyle(QStringLiteral("Dialog"));
    EXPECT_EQ(first->sharedStyle(), other->sharedStyle());
    EXPECT_EQ(second->sharedStyle(), action);
    EXPECT_EQ(*action, QStringLiteral("Action")) << "the copy keeps its value";

    first->setStyle(QStringLiteral(""));
    ASSERT_NE(first->sharedStyle(), nullptr) << "the empty string is a value";
    EXPECT_TRUE(first->sharedStyle()->isEmpty());
    first->setStyle(QString());
    EXPECT_EQ(first->sharedStyle(), nullptr);

    // The text equals a value that style has already used, yet sharing depends on the attribute's
    // form, not on the string.
    first->setAfter(QStringLiteral("Action"));
    EXPECT_EQ(first->sharedAfter(), nullptr) << "a string kept in the object has no copy to share";
}

TEST(FewValuesDeclarationTest, OnlyAStringAttributeOutsideTheOtherFormsHasFewValues)
{
    // Must be in place before the declarations below, so that a refusal arrives as an exception
    // the test can catch.
    FatalErrorsThrow fatalErrors;
    // A wrong attribute type is refused as soon as the declaration is constructed, with no model
    // needed.
    EXPECT_THROW(EntityDeclaration(QStringLiteral("Counted"), nullptr, nullptr, sizeof(ManagedObject),
                                   [](EntityBuilder &entity) {
                                       entity.attribute("count", AttributeType::Integer64).fewValues();
                                   }),
                 FatalErrorThrown);
    // Constructed outside EXPECT_THROW, so the declaration itself has to succeed. The clash
    // between the two forms is reported only when a model is built from it.
    static EntityDeclaration rare(QStringLiteral("RareFew"), nullptr, nullptr, sizeof(ManagedObject),
                                  [](EntityBuilder &entity) {
                                      entity.setAbstract();
                                      entity.attribute("style", AttributeType::String).fewValues().rarelySet();
                                  });
    static EntityDeclaration uuid(QStringLiteral("UuidFew"), nullptr, nullptr, sizeof(ManagedObject),
                                  [](EntityBuilder &entity) {
                                      entity.setAbstract();
                                      entity.attribute("style", AttributeType::String).fewValues().uuidForm();
                                  });
    // Each declaration gets a model of its own, so that the refusal of one can't stand in for the
    // other.
    for (const EntityDeclaration *declaration : {&rare, &uuid})
        EXPECT_THROW(ObjectModel(QStringLiteral("Refused"), 1, {declaration}), FatalErrorThrown)
            << declaration->name().toStdString();
}
