/*
 * Checks the two ways a new document's file comes into being: by running the schema's statements,
 * or by copying a file those statements made earlier in the process. The fixture empties the
 * shared collection of such files around every test, so the first open of a model in a test must
 * run the statements and the next open of that model is meant to copy. The tests compare both
 * results as bytes, save through a copy, make creation fail either way, and read the stored table
 * definitions with SQLite itself.
 */
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/Internal/SqliteStore.h"
#include "support/ResultMessages.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace StoreTestSupport;

namespace {

// A new store is made by its statements once per model and process; later new stores of the model are
// copies of that file.
class NewStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        ASSERT_TRUE(folder.isValid());
        // Without this, a file kept from an earlier test in the same process would turn the first
        // creation here into a copy.
        ObjectStoreInternal::NewStoreFiles::shared().clear();
    }

    void TearDown() override { ObjectStoreInternal::NewStoreFiles::shared().clear(); }

    // The file of a new store at `name` in the folder.
    QByteArray newStore(const QString &name, const std::shared_ptr<const ObjectModel> &model)
    {
        const QString path = folder.filePath(name);
        // The returned context is a temporary, gone at the end of this statement, so the bytes are
        // read after the open is over. A fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(openStore(path, model));
        return contentOf(path);
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
};

} // namespace

TEST_F(NewStoreTest, ACopiedNewStoreIsByteForByteTheFileItsStatementsMake)
{
    for (const auto &model : {TestModel::current(), TestModel::version1()}) {
        SCOPED_TRACE(model->version());
        ObjectStoreInternal::NewStoreFiles::shared().clear();
        const QByteArray made = newStore(QStringLiteral("made-%1").arg(model->version()), model);
        // Two empty files would compare equal and prove nothing.
        ASSERT_GT(made.size(), 0);
        const QByteArray copied = newStore(QStringLiteral("copied-%1").arg(model->version()), model);
        EXPECT_EQ(copied, made);
        // Made by the statements again, in a process that had made none.
        ObjectStoreInternal::NewStoreFiles::shared().clear();
        EXPECT_EQ(newStore(QStringLiteral("made-again-%1").arg(model->version()), model), made);
    }
}

TEST_F(NewStoreTest, AModelNeverGetsTheFileOfAnother)
{
    const QByteArray current = newStore(QStringLiteral("current"), TestModel::current());
    // The current model's file is already kept at this point, so a lookup that ignored the model
    // would return its bytes here. The store made after the clear below gives the reference.
    const QByteArray older = newStore(QStringLiteral("older"), TestModel::version1());
    EXPECT_NE(older, current);
    ObjectStoreInternal::NewStoreFiles::shared().clear();
    EXPECT_EQ(newStore(QStringLiteral("older-made"), TestModel::version1()), older);
}

TEST_F(NewStoreTest, ACopiedNewStoreTakesSavesAndOpensAgain)
{
    // Only there so that the open of "second" finds a file to copy.
    newStore(QStringLiteral("first"), TestModel::current());
    const QString path = folder.filePath(QStringLiteral("second"));
    auto context = openStore(path);
    ASSERT_TRUE(context);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    Shelf *shelf = context->insert<Shelf>();
    shelf->setName(QStringLiteral("kept"));
    Note *note = context->insert<Note>();
    note->setText(QStringLiteral("in the copy"));
    shelf->addToItems(note);
    ASSERT_EQ(failureMessage(context->save()), QString());

    // The first context is still open, so the snapshots set what was read from the file against
    // what is in memory.
    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), TestModel::snapshot(*context));
    EXPECT_EQ(failureMessage(reopened->validate()), QString());
}

TEST_F(NewStoreTest, ANewStoreThatCannotBeWrittenFailsAndLeavesNoFile)
{
    // The folder is never created, so neither way can write a file at this path.
    const QString path = folder.filePath(QStringLiteral("missing-folder/store"));
    // The first by its statements, the second as a copy of a file made before.
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied);
        if (copied)
            newStore(QStringLiteral("made"), TestModel::current());
        const std::optional<StoreError> error = openError(path);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), StoreError::Kind::FileError);
        EXPECT_TRUE(error->message().startsWith(QStringLiteral("The document could not be created (")))
            << error->message().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// An open reads no table's columns when the table's statement is the one that makes it now.
TEST_F(NewStoreTest, EveryTableKeepsTheTextOfTheStatementThatMadeIt)
{
    const std::shared_ptr<const ObjectModel> model = TestModel::current();
    newStore(QStringLiteral("made"), model);
    newStore(QStringLiteral("copied"), model);
    const ObjectStoreInternal::StoreSchema schema(*model);
    for (const QString &name : {QStringLiteral("made"), QStringLiteral("copied")}) {
        SCOPED_TRACE(name.toStdString());
        sqlite3 *db = nullptr;
        const QByteArray file = folder.filePath(name).toUtf8();
        ASSERT_EQ(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &statement, nullptr),
                  SQLITE_OK);
        // One prepared statement serves every name: it must be reset before it takes a new
        // binding. SQLITE_TRANSIENT has SQLite copy the bytes, which die with this call, and the
        // marker for a missing row makes an absent table show up as a plain mismatch.
        const auto storedSql = [statement](const QString &table) {
            sqlite3_reset(statement);
            const QByteArray encoded = table.toUtf8();
            sqlite3_bind_text(statement, 1, encoded.constData(), int(encoded.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) != SQLITE_ROW)
                return QStringLiteral("<missing>");
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        };
        // With either list empty, its loop below would pass without comparing anything.
        ASSERT_FALSE(schema.tables().empty());
        ASSERT_FALSE(schema.joinTables().empty());
        for (const ObjectStoreInternal::TableSchema &table : schema.tables())
            EXPECT_EQ(storedSql(table.name), ObjectStoreInternal::StoreSchema::createTableSql(table));
        for (const ObjectStoreInternal::JoinTableSchema &join : schema.joinTables())
            EXPECT_EQ(storedSql(join.name), ObjectStoreInternal::StoreSchema::createJoinTableSql(join));
        // The statement has to go first: sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}
