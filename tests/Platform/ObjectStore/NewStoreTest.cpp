#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/Internal/SqliteStore.h"
#include "support/ResultMessages.h"

#include <QFileInfo>
#include <QTemporaryDir>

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
        ObjectStoreInternal::NewStoreFiles::shared().clear();
    }

    void TearDown() override { ObjectStoreInternal::NewStoreFiles::shared().clear(); }

    // The file of a new store at `name` in the folder.
    QByteArray newStore(const QString &name, const std::shared_ptr<const ObjectModel> &model)
    {
        const QString path = folder.filePath(name);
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
    const QByteArray older = newStore(QStringLiteral("older"), TestModel::version1());
    EXPECT_NE(older, current);
    ObjectStoreInternal::NewStoreFiles::shared().clear();
    EXPECT_EQ(newStore(QStringLiteral("older-made"), TestModel::version1()), older);
}

TEST_F(NewStoreTest, ACopiedNewStoreTakesSavesAndOpensAgain)
{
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

    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), TestModel::snapshot(*context));
    EXPECT_EQ(failureMessage(reopened->validate()), QString());
}

TEST_F(NewStoreTest, ANewStoreThatCannotBeWrittenFailsAndLeavesNoFile)
{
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
