/*
 * Damages a sound store file in many ways and checks that opening it is refused with a fitting
 * error and without a change to the file. SetUp fills a store, saves and closes it, and keeps its
 * bytes; a test writes those bytes back before each new kind of damage, applies it as raw bytes or
 * as SQL, and calls expectRefused(). Some altered stores are meant to open: tables whose columns
 * still fit the model, and files whose flipped bits happen to do no harm that opening notices.
 */
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "support/LoopCount.h"
#include "support/ResultMessages.h"

#include <QFileInfo>

#include <random>

using namespace StoreTestSupport;

namespace {

// A sound store to damage: a few hundred objects of every entity, linked, so that it spans many pages.
class DamagedStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("store"));
        auto context = openStore(path);
        ASSERT_TRUE(context);
        Shelf *previous = nullptr;
        // This makes 40 shelves, 40 tags and 40 * 8 = 320 items, 400 objects in all. Each shelf is
        // linked to the one before it.
        for (int i = 0; i < 40; ++i) {
            Shelf *shelf = context->insert<Shelf>();
            shelf->setName(QStringLiteral("shelf %1").arg(i));
            shelf->setPrevious(previous);
            previous = shelf;
            Tag *tag = context->insert<Tag>();
            for (int j = 0; j < 8; ++j) {
                // Odd j gives a task and even j a note, 160 of each. The cast gives both branches
                // the common type Item *.
                Item *item = j % 2 ? static_cast<Item *>(context->insert<Task>()) : context->insert<Note>();
                item->setLabel(QStringLiteral("item %1 of shelf %2").arg(j).arg(i));
                item->setPosition(QPointF(i, j));
                item->setBlob(QByteArray(64, char(j)));
                item->setShelf(shelf);
                item->addToTags(tag);
            }
        }
        ASSERT_EQ(failureMessage(context->save()), QString());
        // The context is closed before the file is read, so the bytes kept are those of a store
        // that nobody has open.
        context.reset();
        sound = bytesOf(path);
    }

    // Opening must fail with a clear message and leave the file as it was, journal included.
    void expectRefused(const char *what, std::optional<StoreError::Kind> kind = std::nullopt)
    {
        // Taken after the damage was done, so the comparison below shows only what opening itself
        // did to the file.
        const QByteArray before = bytesOf(path);
        const auto error = openError(path);
        ASSERT_TRUE(error) << what << ": opened";
        EXPECT_FALSE(error->message().isEmpty()) << what;
        // Without a kind, a refusal of any kind will do, which suits damage that may come to light
        // in different ways.
        if (kind) {
            EXPECT_EQ(int(error->kind()), int(*kind)) << what << ": " << error->message().toStdString();
        }
        EXPECT_EQ(bytesOf(path), before) << what << ": the file was changed";
        // SQLite keeps its rollback journal beside the database under this name, so one left
        // behind would be the trace of a write.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal"))) << what;
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    QString path;
    QByteArray sound;
};

} // namespace

TEST_F(DamagedStoreTest, FilesThatAreNotOurStoresAreRefused)
{
    writeBytes(path, QByteArray("This is a plain text file, not a database at all.\n").repeated(100));
    expectRefused("not SQLite", StoreError::Kind::NotAStore);

    // SQLite itself accepts a file of 0 bytes as an empty database, so the refusal cannot be left
    // to SQLite.
    writeBytes(path, QByteArray());
    expectRefused("0 bytes", StoreError::Kind::NotAStore);

    QFile::remove(path);
    runSql(path, QStringLiteral("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');"));
    expectRefused("another program's database", StoreError::Kind::NotAStore);

    // The sound bytes go back before each change, so that an error is due to this damage and not
    // to the one before.
    writeBytes(path, sound);
    runSql(path, QStringLiteral("UPDATE _metadata SET value = 'AnotherModel' WHERE key = 'modelName'"));
    expectRefused("a store of another model", StoreError::Kind::OtherModel);

    writeBytes(path, sound);
    // Tag keeps its name but now has the single column x, so finding a table of that name is not
    // enough.
    runSql(path, QStringLiteral("CREATE TABLE Tag2 (x); DROP TABLE Tag; ALTER TABLE Tag2 RENAME TO Tag;"));
    expectRefused("a table of another shape", StoreError::Kind::OtherModel);

    writeBytes(path, sound);
    runSql(path, QStringLiteral("DROP TABLE _metadata"));
    expectRefused("a store without its description", StoreError::Kind::Damaged);
}

// A table is judged by the columns SQLite reads from its statement, not by the statement's text: the
// same columns written otherwise open, a column of another type or a missing identity does not.
TEST_F(DamagedStoreTest, TablesAreJudgedByTheirColumnsWhateverTheirStatementsText)
{
    struct Case
    {
        const char *what;
        const char *table;
        const char *create; // of "Replacement", which takes the table's place and rows
        const char *copy;   // what fills its columns, from the table's rows
        bool opens;
    };
    // A column the model does not know does no harm, as "one column more" shows. A column the
    // model needs has to be there under its name and with its type, and _id has to be the primary
    // key.
    const Case cases[] = {
        {"the same columns, written otherwise", "Tag",
         "create table Replacement ( _id integer primary key , name text )", "_id, name", true},
        {"one column more", "Tag", "CREATE TABLE Replacement (\"_id\" INTEGER PRIMARY KEY, \"name\" TEXT, colour TEXT)",
         "_id, name, NULL", true},
        {"a column of another type", "Tag", "CREATE TABLE Replacement (\"_id\" INTEGER PRIMARY KEY, \"name\" BLOB)",
         "_id, name", false},
        {"an identity that is not the key", "Tag", "CREATE TABLE Replacement (\"_id\" INTEGER, \"name\" TEXT)",
         "_id, name", false},
        {"a link table written otherwise", "_join_Item_tags",
         "create table Replacement (owner integer not null, member integer not null, "
         "primary key (owner, member)) without rowid",
         "owner, member", true},
        {"a link table without its members", "_join_Item_tags",
         "CREATE TABLE Replacement (owner INTEGER NOT NULL, other INTEGER NOT NULL)", "owner, member", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, sound);
        // The replacement is filled with the old table's rows before it takes over the name, so a
        // refusal comes from the shape of the table and not from lost rows.
        runSql(path, QStringLiteral("%1; INSERT INTO Replacement SELECT %2 FROM \"%3\"; DROP TABLE \"%3\"; "
                                    "ALTER TABLE Replacement RENAME TO \"%3\";")
                         .arg(QLatin1String(c.create), QLatin1String(c.copy), QLatin1String(c.table)));
        if (!c.opens) {
            expectRefused(c.what, StoreError::Kind::OtherModel);
            continue;
        }
        const auto context = openStore(path);
        ASSERT_TRUE(context);
        // SetUp made one tag for each of the 40 shelves, and all of them must be read from the
        // rewritten table.
        EXPECT_EQ(context->fetch(Tag::fetchRequest()).size(), 40u);
        EXPECT_EQ(failureMessage(context->validate()), QString());
    }
}

TEST_F(DamagedStoreTest, AStoreOfANewerVersionIsRefusedUnchanged)
{
    // Both version numbers are raised together, so that they still agree with each other.
    runSql(path, QStringLiteral("PRAGMA user_version = 3; UPDATE _metadata SET value = 3 WHERE key = 'modelVersion'"));
    expectRefused("newer version", StoreError::Kind::NewerVersion);
}

TEST_F(DamagedStoreTest, TruncatedFilesAreRefused)
{
    writeBytes(path, sound.left(100));
    expectRefused("truncated at 100 bytes");
    writeBytes(path, sound.left(sound.size() / 2));
    expectRefused("truncated at half");
    // A SQLite database consists of whole pages, so a single missing byte leaves the last page
    // incomplete.
    writeBytes(path, sound.left(sound.size() - 1));
    expectRefused("one byte short");
}

TEST_F(DamagedStoreTest, RandomBitFlipsNeverCrashAndNeverChangeTheFile)
{
    int refused = 0;
    for (unsigned seed = 1; seed <= unsigned(loopCount(60, 20)); ++seed) {
        // The seed fixes the whole sequence, so a seed named in a failure message brings back the
        // same damage.
        std::mt19937 random(seed);
        QByteArray damaged = sound;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) {
            const auto at = qsizetype(random() % unsigned(damaged.size()));
            // Flips one bit: a shift by 3 gives 8, which toggles bit 3 of the byte. Two flips that
            // hit the same bit cancel each other out.
            damaged[at] = char(damaged[at] ^ char(1 << (random() % 8)));
        }
        writeBytes(path, damaged);
        const auto opened = ObjectContext::open(path, TestModel::current());
        // Opening may succeed, for instance when a flip turns one valid value into another. Such a
        // round shows only that opening returned without a crash.
        if (!opened) {
            ++refused;
            EXPECT_FALSE(opened.error().message().isEmpty());
            EXPECT_EQ(bytesOf(path), damaged) << "seed " << seed;
        }
    }
    // If no file were refused, the checks inside the loop would never have run.
    EXPECT_GT(refused, 0);
}

TEST_F(DamagedStoreTest, ValuesThatCannotBeRightAreRefused)
{
    struct Case
    {
        const char *what;
        const char *sql;
    };
    // SQLite stores a value its column type cannot convert as it is, so 'many' stays text in an
    // integer column and the reader has to check each value. Identities are unique across tables,
    // which is why a tag with a shelf's _id is damage. "two shelves claiming one partner" points
    // all 40 shelves at the last one, although a shelf can be the next of only one other.
    const std::vector<Case> cases = {
        {"text in an integer", "UPDATE Task SET count = 'many' WHERE _id = (SELECT min(_id) FROM Task)"},
        {"a Boolean that is neither 0 nor 1", "UPDATE Task SET flag = 7 WHERE _id = (SELECT min(_id) FROM Task)"},
        {"a real in a Boolean", "UPDATE Task SET done = 0.5 WHERE _id = (SELECT min(_id) FROM Task)"},
        {"bytes in a string", "UPDATE Note SET label = x'00ff' WHERE _id = (SELECT min(_id) FROM Note)"},
        {"broken UTF-8", "UPDATE Note SET label = CAST(x'41c328' AS TEXT) WHERE _id = (SELECT min(_id) FROM Note)"},
        {"text in a date", "UPDATE Note SET created = 'yesterday' WHERE _id = (SELECT min(_id) FROM Note)"},
        {"garbage in a transformable", "UPDATE Note SET position = x'0102' WHERE _id = (SELECT min(_id) FROM Note)"},
        {"text in a blob", "UPDATE Note SET blob = 'text' WHERE _id = (SELECT min(_id) FROM Note)"},
        {"a link to nothing", "UPDATE Note SET shelf = 999999 WHERE _id = (SELECT min(_id) FROM Note)"},
        {"a link to the wrong entity", "UPDATE Note SET shelf = (SELECT min(_id) FROM Tag)"},
        {"text in a link", "UPDATE Note SET shelf = 'left' WHERE _id = (SELECT min(_id) FROM Note)"},
        {"two shelves claiming one partner", "UPDATE Shelf SET next = (SELECT max(_id) FROM Shelf)"},
        {"one identity twice", "INSERT INTO Tag (_id, name) VALUES ((SELECT min(_id) FROM Shelf), 'twin')"},
        {"a link row to nothing", "INSERT INTO _join_Item_tags (owner, member) VALUES (999998, 999999)"},
        {"an identity below 1", "INSERT INTO Tag (_id, name) VALUES (-4, 'negative')"},
    };
    for (const Case &test : cases) {
        writeBytes(path, sound);
        runSql(path, QString::fromLatin1(test.sql));
        // The SQL leaves a well-formed database with the expected tables, so the error has to come
        // from checking the rows themselves.
        expectRefused(test.what, StoreError::Kind::Damaged);
    }
}
