// A string attribute in UUID form keeps a UUID in the stored form as its bits and any other string as it
// is. Readers must never tell the two apart: every value reads back as the very string written, through
// the typed getter, by key, in a fetch, after undo and redo and after a save and reopen, and a value
// that only looks like a UUID (lower case, braces, a digit out of range) must not be rewritten into one.
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "Foundation/Uuid.h"
#include "ObjectStore/Internal/UuidFormValue.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"
#include "support/FatalErrors.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;

// The identifier lies between two neighbours, so that a value written past its place shows in theirs.
class Stamped : public ManagedObject
{
    STORVANE_ENTITY(Stamped, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, before, setBefore)
    STORVANE_ATTRIBUTE(QString, stamp, setStamp)
    STORVANE_ATTRIBUTE(qint64, after, setAfter)
};

static void describeStamped(EntityBuilder &entity)
{
    entity.attribute("before", AttributeType::String);
    entity.attribute("stamp", AttributeType::String).uuidForm();
    entity.attribute("after", AttributeType::Integer64);
}
STORVANE_DEFINE_ENTITY(Stamped, "Stamped", describeStamped)

namespace {

std::shared_ptr<const ObjectModel> stampedModel()
{
    static const std::shared_ptr<const ObjectModel> model = std::make_shared<const ObjectModel>(
        QStringLiteral("UuidFormTest"), 1, std::vector<const EntityDeclaration *>{&Stamped::staticDeclaration()});
    return model;
}

struct StampCase
{
    const char *name;
    QString value;
    bool storedForm; // exactly as newUuidString writes identifiers
};

// Stored UUIDs, and strings that are one step away from the stored form.
const std::vector<StampCase> &stampCases()
{
    static const std::vector<StampCase> rows{
        {"a new identifier", newUuidString(), true},
        {"all zero", QStringLiteral("00000000-0000-0000-0000-000000000000"), true},
        {"all ones", QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"), true},
        {"an older variant", QStringLiteral("3F2504E0-4F89-41D3-5A0C-0305E82C3301"), true},
        {"every digit", QStringLiteral("01234567-89AB-CDEF-0123-456789ABCDEF"), true},
        {"lower case", QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"), false},
        {"one lower-case digit", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330a"), false},
        {"braces", QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"), false},
        {"a digit past F", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330G"), false},
        {"a hyphen out of place", QStringLiteral("3F2504E04-F89-41D3-9A0C-0305E82C3301"), false},
        {"one character short", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330"), false},
        {"one character long", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C33011"), false},
        {"no hyphens", QStringLiteral("3F2504E04F8941D39A0C0305E82C3301AAAA"), false},
        {"full-width digits", QString::fromUtf8("\xEF\xBC\x93" "F2504E0-4F89-41D3-9A0C-0305E82C3301"), false},
        {"empty", QStringLiteral(""), false},
        {"plain text", QStringLiteral("INT. HOUSE - DAY"), false},
    };
    return rows;
}

class UuidFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("store"));
    }

    // The value reads back as written by each way in, and the neighbours keep theirs.
    static void expectStamp(const Stamped &stamped, const StampCase &row)
    {
        EXPECT_EQ(stamped.stamp(), row.value) << row.name;
        EXPECT_FALSE(stamped.stamp().isNull()) << row.name;
        const QVariant byKey = stamped.value(QStringLiteral("stamp"));
        EXPECT_EQ(byKey.metaType(), QMetaType::fromType<QString>()) << row.name;
        EXPECT_EQ(byKey.toString(), row.value) << row.name;
        EXPECT_EQ(stamped.before(), QStringLiteral("left of ") + QString::fromLatin1(row.name)) << row.name;
        EXPECT_EQ(stamped.after(), qint64(-1)) << row.name;
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    QString path;
    FatalErrorsThrow fatalErrors;
};

} // namespace

TEST(StoredUuid, ParsesExactlyTheStoredFormAndWritesItBack)
{
    for (const StampCase &row : stampCases()) {
        const std::optional<UuidBits> bits = parseStoredUuid(row.value);
        EXPECT_EQ(bits.has_value(), row.storedForm) << row.name;
        if (bits)
            EXPECT_EQ(uuidString(*bits), row.value) << row.name;
    }
    const std::optional<UuidBits> ordered = parseStoredUuid(u"01234567-89AB-CDEF-0123-456789ABCDEF");
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->high, 0x0123456789ABCDEFull);
    EXPECT_EQ(ordered->low, 0x0123456789ABCDEFull);
    // Two identifiers are one string only if they are one value.
    const QString first = newUuidString();
    const QString second = newUuidString();
    EXPECT_NE(*parseStoredUuid(first), *parseStoredUuid(second));
    EXPECT_EQ(*parseStoredUuid(first), *parseStoredUuid(QString(first)));
}

TEST_F(UuidFormTest, EveryValueReadsBackAsWrittenBeforeAndAfterSavingAndReopening)
{
    auto context = openStore(path, stampedModel());
    ASSERT_TRUE(context);
    std::vector<Stamped *> objects;
    for (const StampCase &row : stampCases()) {
        Stamped *stamped = context->insert<Stamped>();
        stamped->setBefore(QStringLiteral("left of ") + QString::fromLatin1(row.name));
        stamped->setStamp(row.value);
        stamped->setAfter(-1);
        expectStamp(*stamped, row);
        objects.push_back(stamped);
    }
    Stamped *nil = context->insert<Stamped>();
    EXPECT_TRUE(nil->stamp().isNull());
    EXPECT_FALSE(nil->value(QStringLiteral("stamp")).isValid());
    ASSERT_EQ(failureMessage(context->save()), QString());

    const auto reopened = openStore(path, stampedModel());
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const StampCase &row = stampCases()[i];
        FetchRequest request(QStringLiteral("Stamped"));
        request.setPredicate(Predicate(QStringLiteral("stamp == %@"), {row.value}));
        const std::vector<ManagedObject *> found = reopened->fetch(request);
        ASSERT_EQ(found.size(), 1u) << row.name;
        EXPECT_EQ(found[0]->objectId(), objects[i]->objectId()) << row.name;
        expectStamp(*static_cast<Stamped *>(found[0]), row);
    }
    FetchRequest nils(QStringLiteral("Stamped"));
    nils.setPredicate(Predicate(QStringLiteral("stamp == nil"), {}));
    const std::vector<ManagedObject *> found = reopened->fetch(nils);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->objectId(), nil->objectId());
    EXPECT_EQ(failureMessage(reopened->validate()), QString());
}

TEST_F(UuidFormTest, AFetchComparesTheStringsAsWritten)
{
    auto context = openStore(path, stampedModel());
    ASSERT_TRUE(context);
    const QString upper = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    Stamped *stamped = context->insert<Stamped>();
    stamped->setStamp(upper);
    const auto matches = [&](const QString &argument) {
        FetchRequest request(QStringLiteral("Stamped"));
        request.setPredicate(Predicate(QStringLiteral("stamp == %@"), {argument}));
        return context->fetch(request).size();
    };
    EXPECT_EQ(matches(upper), 1u);
    EXPECT_EQ(matches(upper.toLower()), 0u); // as any string attribute compares: case counts
    EXPECT_EQ(matches(QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3302")), 0u);
    // After a save, the fetch asks the store for the rows, which hold the string.
    ASSERT_EQ(failureMessage(context->save()), QString());
    const auto reopened = openStore(path, stampedModel());
    ASSERT_TRUE(reopened);
    FetchRequest request(QStringLiteral("Stamped"));
    request.setPredicate(Predicate(QStringLiteral("stamp == %@"), {upper}));
    EXPECT_EQ(reopened->fetch(request).size(), 1u);
}

TEST_F(UuidFormTest, UndoAndRedoMoveBetweenTheFormsAndNil)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    auto context = openStore(path, stampedModel());
    ASSERT_TRUE(context);
    context->setUndoManager(&undo);
    const QString identifier = newUuidString();
    const QString text = QStringLiteral("not an identifier");

    undo.beginUndoGrouping();
    Stamped *stamped = context->insert<Stamped>();
    undo.endUndoGrouping();
    const std::vector<QString> steps{identifier, text, QString(), identifier.toLower(), identifier};
    for (const QString &value : steps) {
        undo.beginUndoGrouping();
        stamped->setStamp(value);
        undo.endUndoGrouping();
    }
    // Back through every step to nil, then forward again.
    for (std::size_t i = steps.size(); i-- > 1;) {
        undo.undo();
        EXPECT_EQ(stamped->stamp(), steps[i - 1]) << i;
        EXPECT_EQ(stamped->stamp().isNull(), steps[i - 1].isNull()) << i;
    }
    undo.undo();
    EXPECT_TRUE(stamped->stamp().isNull());
    for (const QString &value : steps) {
        undo.redo();
        EXPECT_EQ(stamped->stamp(), value);
        EXPECT_EQ(stamped->value(QStringLiteral("stamp")).isValid(), !value.isNull());
    }
    EXPECT_EQ(failureMessage(context->validate()), QString());
}

TEST_F(UuidFormTest, ValuesWrittenIntoTheFileByOthersReadBackAsTheyStand)
{
    {
        auto context = openStore(path, stampedModel());
        ASSERT_TRUE(context);
        for (int i = 0; i < 4; ++i)
            context->insert<Stamped>()->setAfter(i);
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    // Another program's identifiers: lower case, with braces, padded; and one of ours.
    const QString ours = newUuidString();
    runSql(path, QStringLiteral("UPDATE Stamped SET stamp = '3f2504e0-4f89-41d3-9a0c-0305e82c3301' WHERE after = 0;"
                                "UPDATE Stamped SET stamp = '{3F2504E0-4F89-41D3-9A0C-0305E82C3301}' WHERE after = 1;"
                                "UPDATE Stamped SET stamp = ' 3F2504E0-4F89-41D3-9A0C-0305E82C3301' WHERE after = 2;"
                                "UPDATE Stamped SET stamp = '%1' WHERE after = 3;")
                     .arg(ours));
    const QStringList expected{QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"),
                               QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"),
                               QStringLiteral(" 3F2504E0-4F89-41D3-9A0C-0305E82C3301"), ours};
    const auto reopened = openStore(path, stampedModel());
    ASSERT_TRUE(reopened);
    for (Stamped *stamped : reopened->fetch(Stamped::fetchRequest()))
        EXPECT_EQ(stamped->stamp(), expected.at(stamped->after()));
    // Saved again untouched, the file keeps them.
    for (Stamped *stamped : reopened->fetch(Stamped::fetchRequest()))
        stamped->setBefore(QStringLiteral("touched"));
    ASSERT_EQ(failureMessage(reopened->save()), QString());
    const auto again = openStore(path, stampedModel());
    ASSERT_TRUE(again);
    for (Stamped *stamped : again->fetch(Stamped::fetchRequest()))
        EXPECT_EQ(stamped->stamp(), expected.at(stamped->after()));
}

TEST_F(UuidFormTest, AnIdentifierThatIsNoStringIsRefusedAsDamage)
{
    {
        auto context = openStore(path, stampedModel());
        ASSERT_TRUE(context);
        context->insert<Stamped>()->setStamp(newUuidString());
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    const struct
    {
        const char *what;
        const char *sql;
    } cases[] = {
        {"bytes", "UPDATE Stamped SET stamp = x'00ff'"},
        {"broken UTF-8", "UPDATE Stamped SET stamp = CAST(x'41c328' AS TEXT)"},
    };
    for (const auto &test : cases) {
        const QString damaged = folder.filePath(QString::fromLatin1(test.what));
        ASSERT_TRUE(QFile::copy(path, damaged));
        runSql(damaged, QString::fromLatin1(test.sql));
        const std::optional<StoreError> error = openError(damaged, stampedModel());
        ASSERT_TRUE(error) << test.what;
        EXPECT_EQ(error->kind(), StoreError::Kind::Damaged) << test.what;
    }
}

TEST(UuidFormDeclarationTest, OnlyAStringAttributeTakesTheForm)
{
    FatalErrorsThrow fatalErrors;
    const auto describe = [](EntityBuilder &entity) {
        entity.attribute("count", AttributeType::Integer64).uuidForm();
    };
    EXPECT_THROW(EntityDeclaration(QStringLiteral("Counted"), nullptr, nullptr, sizeof(ManagedObject), describe),
                 FatalErrorThrown);
}

// The value itself, as the object's storage moves it: each form reads back as the very string, and a
// value moved from reads as the null string, whatever form either held before. The identifiers cover
// every pattern of the two bits that tell the forms apart in the value (the top bits of the 17th hex
// digit): only 10 is held as bits, the others as strings, and all of them read back alike.
TEST(UuidFormValueTest, EachFormReadsBackAndMovesWhole)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"),
        QStringLiteral("3F2504E0-4F89-41D3-BFFF-FFFFFFFFFFFF"),
        QStringLiteral("3F2504E0-4F89-41D3-5A0C-0305E82C3301"),
        QStringLiteral("3F2504E0-4F89-41D3-CA0C-0305E82C3301"),
        QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"),
        QStringLiteral("00000000-0000-0000-0000-000000000000"),
        QStringLiteral("00000000-0000-0000-8000-000000000000"),
        QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"),
        QStringLiteral("INT. HOUSE - DAY"),
    };
    for (const QString &text : texts) {
        for (const QString &previous : texts) {
            SCOPED_TRACE((text + QStringLiteral(" over ") + previous).toStdString());
            ObjectStoreInternal::UuidFormValue value = ObjectStoreInternal::uuidFormValue(text);
            EXPECT_EQ(ObjectStoreInternal::uuidFormText(value), text);
            EXPECT_EQ(ObjectStoreInternal::uuidFormText(value).isNull(), text.isNull());
            ObjectStoreInternal::UuidFormValue target = ObjectStoreInternal::uuidFormValue(previous);
            target = std::move(value);
            EXPECT_EQ(ObjectStoreInternal::uuidFormText(target), text);
            ObjectStoreInternal::UuidFormValue moved(std::move(target));
            EXPECT_EQ(ObjectStoreInternal::uuidFormText(moved), text);
            EXPECT_TRUE(ObjectStoreInternal::uuidFormText(target).isNull());
        }
    }
    EXPECT_TRUE(ObjectStoreInternal::uuidFormText(ObjectStoreInternal::UuidFormValue()).isNull());
}
