/*
 * Builds packages of two revisions directly through an ObjectContext, opens them with a package
 * manager, and checks what happens when a test goes back from the last revision to the one before
 * it. Opening leaves the objects of the older revision as faults, so a bad value there comes to
 * light only when it is read, and is then reported on the context. The cases cover a sound older
 * revision, a damaged one, and an edit carried through undo, redo, save and reopening.
 */
#include "PackageFixture.h"

#include "Model/DocumentModel.h"
#include "Model/General.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageLocations.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/ResultMessages.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// An open package reads its shown (last) revision; an older one is read when a step reaches it.
namespace {

class PackageRevisionLoadingTest : public PackageFixture
{
protected:
    // The environment is completed before setCurrent, so a manager opened by a test finds both the
    // file operations of the fixture and the test services.
    void SetUp() override
    {
        PackageFixture::SetUp();
        PackageEnvironment environment = PackageEnvironment::forDocuments();
        environment.fileOperations = files;
        environment.makeDocumentServices = [](PackageManager &) { return std::make_shared<TestDocumentServices>(); };
        PackageEnvironment::setCurrent(environment);
    }

    // A package of two revisions of a scene with a heading and two paragraphs.
    QString twoRevisions(const QString &name)
    {
        // mkpath also makes the missing parents, so the package folder exists before the database
        // is opened inside it.
        const QString package = path(name + u".storvane"_s);
        QDir().mkpath(PackageLocations::packageAssetsUrl(package));
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(package), documentModel());
        auto &context = *opened.value();
        Revision *previous = nullptr;
        for (qint64 version : {1, 2}) {
            auto *revision = context.insert<Revision>();
            revision->setVersion(version);
            // Version 1 gets null here and version 2 gets version 1, which makes the chain that
            // previous() walks back.
            revision->setPrevious(previous);
            previous = revision;
            auto *root = context.insert<Root>();
            auto *scene = context.insert<Scene>();
            // Five items for each revision. The tests rely on that number: 5 as built, 4 once a
            // paragraph is deleted.
            std::vector<BaseItem *> items{root, scene, context.insert<IntExt>(), context.insert<General>(),
                                          context.insert<General>()};
            for (BaseItem *item : items)
                item->setRevision(revision);
            // Index 2 skips the root and the scene, so the heading and the paragraphs become
            // children of the scene, which is hung under the root afterwards.
            for (std::size_t i = 2; i < items.size(); ++i)
                scene->append(*items[i]);
            root->append(*scene);
        }
        EXPECT_EQ(failureMessage(context.save()), QString());
        return package;
    }

    // Counts by the revision reference and not by walking the tree, so the root and the scene are
    // included.
    static std::size_t itemsOf(ObjectContext &context, Revision *revision)
    {
        TypedFetchRequest<BaseItem> request = BaseItem::fetchRequest();
        request.setPredicate(Predicate(u"revision == %@"_s, {revision}));
        return context.fetch(request).size();
    }

    // Returns void because the ASSERT macros need it. A failing one leaves only this helper, and
    // the calling test goes on.
    static void runSql(const QString &file, const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        // Closed before the result is checked, since a failing ASSERT_EQ returns at once and would
        // leave the handle open.
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK);
    }
};

} // namespace

TEST_F(PackageRevisionLoadingTest, AStepIntoARevisionNeverReadFindsItWhole)
{
    auto manager = openPackage(twoRevisions(u"Two"_s));
    ObjectContext *context = manager->objectContext();
    ASSERT_NE(context, nullptr);
    Revision *shown = Revision::last(*context);
    ASSERT_EQ(shown->version(), 2);
    Revision *older = shown->previous();
    ASSERT_NE(older, nullptr);
    TypedFetchRequest<BaseItem> request = BaseItem::fetchRequest();
    request.setPredicate(Predicate(u"revision == %@"_s, {older}));
    const std::vector<BaseItem *> items = context->fetch(request);
    ASSERT_EQ(items.size(), 5u);
    // The count of 5 would also hold if the open had loaded both revisions; only the fault state
    // shows that it did not.
    for (const BaseItem *item : items)
        EXPECT_TRUE(item->isFault()) << "open read nothing of the older revision";

    EXPECT_EQ(itemsOf(*context, older), 5u);
    EXPECT_EQ(failureMessage(older->root()->validate()), QString());
    EXPECT_EQ(older->root()->revision(), older);
    EXPECT_EQ(itemsOf(*context, shown), 5u);
    EXPECT_EQ(failureMessage(context->validate()), QString());
    EXPECT_FALSE(context->loadFailure());
    ASSERT_TRUE(manager->close().ok());
}

TEST_F(PackageRevisionLoadingTest, ADamagedOlderRevisionOpensAndIsReportedWhenReached)
{
    const QString package = twoRevisions(u"Damaged"_s);
    // Writes the text 'wide' into the left column of both paragraphs of version 1. The subselect
    // spares the rows of version 2, so the open meets no damage. The column name is quoted because
    // LEFT is an SQL keyword.
    runSql(PackageLocations::databaseUrl(package),
           u"UPDATE General SET \"left\" = 'wide' WHERE revision = (SELECT _id FROM Revision WHERE version = 1)"_s);
    auto manager = openPackage(package);
    ObjectContext *context = manager->objectContext();
    ASSERT_NE(context, nullptr) << "the shown revision is sound";
    EXPECT_FALSE(context->loadFailure());

    Revision *older = Revision::last(*context)->previous();
    TypedFetchRequest<General> request = General::fetchRequest();
    request.setPredicate(Predicate(u"revision == %@"_s, {older}));
    // The value is dropped because the getter returns no error; the failure is looked up on the
    // context afterwards.
    for (General *paragraph : context->fetch(request))
        (void)paragraph->left();
    // ASSERT and not EXPECT, as the next lines dereference the failure.
    ASSERT_TRUE(context->loadFailure());
    EXPECT_EQ(context->loadFailure()->kind(), StoreError::Kind::Damaged);
    EXPECT_TRUE(context->loadFailure()->message().contains(u"General.left"_s))
        << context->loadFailure()->message().toStdString();
    ASSERT_TRUE(manager->close().ok());
}

TEST_F(PackageRevisionLoadingTest, AnEditOfARevisionNeverReadIsUndoneRedoneSavedAndReopened)
{
    const QString package = twoRevisions(u"Edited"_s);
    {
        auto manager = openPackage(package);
        ObjectContext *context = manager->objectContext();
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->undoManager(), nullptr);
        UndoManager &undo = *context->undoManager();
        Revision *older = Revision::last(*context)->previous();
        TypedFetchRequest<General> request = General::fetchRequest();
        request.setPredicate(Predicate(u"revision == %@"_s, {older}));
        const std::vector<General *> paragraphs = context->fetch(request);
        ASSERT_EQ(paragraphs.size(), 2u);
        General *gone = paragraphs.front();
        // The edit has to start from an unread object; if something had loaded it earlier, the
        // test could pass without covering that case.
        ASSERT_TRUE(gone->isFault());
        // Unlink and delete share one group, so a single undo() takes back both and a single
        // redo() repeats both: 5 items become 4, then 5, then 4 again.
        undo.beginUndoGrouping();
        gone->unlink();
        context->deleteObject(gone);
        undo.endUndoGrouping();
        EXPECT_EQ(itemsOf(*context, older), 4u);
        EXPECT_EQ(failureMessage(older->root()->validate()), QString());

        undo.undo();
        EXPECT_FALSE(gone->removedFromContext());
        EXPECT_EQ(itemsOf(*context, older), 5u);
        EXPECT_EQ(failureMessage(older->root()->validate()), QString());
        undo.redo();
        EXPECT_EQ(itemsOf(*context, older), 4u);
        EXPECT_EQ(failureMessage(context->validate()), QString());
        ASSERT_TRUE(manager->save().ok());
        ASSERT_TRUE(manager->close().ok());
    }
    // The first manager is closed by now, so these counts come from the saved file: 4 items in the
    // older revision and still 5 in the shown one.
    auto reopened = openPackage(package);
    ObjectContext *context = reopened->objectContext();
    ASSERT_NE(context, nullptr);
    Revision *shown = Revision::last(*context);
    EXPECT_EQ(itemsOf(*context, shown->previous()), 4u);
    EXPECT_EQ(failureMessage(shown->previous()->root()->validate()), QString());
    EXPECT_EQ(itemsOf(*context, shown), 5u);
    EXPECT_EQ(failureMessage(context->validate()), QString());
    EXPECT_FALSE(context->loadFailure());
    ASSERT_TRUE(reopened->close().ok());
}
