/*
 * Builds real document stores with a small item tree, damages some of them and opens them through
 * the package manager. packageWith writes the tree with StoredScript, applies the damage before
 * the save and returns the package path. filesOf takes a digest of the whole package, so the tests
 * can show that a refused document is left byte for byte as it was, both after the failed open and
 * after the close.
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

#include <QCryptographicHash>
#include <QDirIterator>

#include <functional>

using namespace Qt::StringLiterals;

// Opening checks the document's item trees: a store whose tree would hang a walk, or whose items lack a
// revision, is refused as damaged before anything works on it.
namespace {

// The items of a small script as the store holds them: revision 1, its root, and a scene with a heading
// and two paragraphs.
struct StoredScript
{
    // Members are initialised in the order of their declaration, and each insert only creates an
    // object. The links between them are set in the body, once all of them exist.
    explicit StoredScript(ObjectContext &context)
        : revision(context.insert<Revision>())
        , root(context.insert<Root>())
        , scene(context.insert<Scene>())
        , heading(context.insert<IntExt>())
        , first(context.insert<General>())
        , second(context.insert<General>())
    {
        revision->setVersion(1);
        // Each item needs its revision, since a missing one is itself a damage that opening
        // refuses. The list type is spelled out because the pointers have different types and no
        // common one would be deduced.
        for (BaseItem *item : std::initializer_list<BaseItem *>{root, scene, heading, first, second})
            item->setRevision(revision);
        root->append(*scene);
        // The order of these calls makes the sibling chain: heading, first, second. The damage
        // cases rely on it.
        scene->append(*heading);
        scene->append(*first);
        scene->append(*second);
    }

    // Plain pointers to objects created in the context; they are used only while packageWith keeps
    // that context alive.
    Revision *revision;
    Root *root;
    Scene *scene;
    IntExt *heading;
    General *first;
    General *second;
};

class PackageIntegrityTest : public PackageFixture
{
protected:
    void SetUp() override
    {
        // The base creates `files` first; the environment set here then replaces its text store
        // with the document model.
        PackageFixture::SetUp();
        PackageEnvironment environment = PackageEnvironment::forDocuments();
        environment.fileOperations = files;
        environment.makeDocumentServices = [](PackageManager &) { return std::make_shared<TestDocumentServices>(); };
        PackageEnvironment::setCurrent(environment);
    }

    // A package whose store holds the script, changed by `damage`.
    QString packageWith(const QString &name, const std::function<void(StoredScript &)> &damage)
    {
        const QString package = path(name + u".storvane"_s);
        QDir().mkpath(PackageLocations::packageAssetsUrl(package));
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(package), documentModel());
        auto &context = *opened.value();
        StoredScript script(context);
        // The damage comes before the save so that it reaches the disk. The context ends when the
        // function returns, before a manager opens the package.
        damage(script);
        EXPECT_EQ(failureMessage(context.save()), QString());
        return package;
    }

    // Every file of the package by its path inside it, with a digest of its content.
    static QStringList filesOf(const QString &package)
    {
        // An added, removed, renamed or altered file changes this list. It is sorted because the
        // directory iterator promises no order, and two lists of the same files would otherwise
        // differ.
        QStringList found;
        QDirIterator each(package, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QString file = each.next();
            found << QDir(package).relativeFilePath(file) + u' '
                    + QString::fromLatin1(QCryptographicHash::hash(bytesOf(file), QCryptographicHash::Sha256).toHex());
        }
        found.sort();
        return found;
    }
};

} // namespace

TEST_F(PackageIntegrityTest, ASoundScriptOpens)
{
    auto manager = openPackage(packageWith(u"Sound"_s, [](StoredScript &) {}));
    ASSERT_NE(manager->objectContext(), nullptr);
    // The tree is validated from the root of the first revision, so the sound case also shows that
    // the script used for the damaged ones has no other fault.
    EXPECT_EQ(failureMessage(Revision::first(*manager->objectContext())->root()->validate()), QString());
}

TEST_F(PackageIntegrityTest, ATreeThatWouldHangAWalkOrAnItemWithoutRevisionIsRefusedAsDamaged)
{
    // In the first case the chain heading, first, second gets a link from second back to heading,
    // so a walk along the siblings would not end. The second case leaves the chain whole and takes
    // the revision from one paragraph.
    const struct
    {
        const char *name;
        std::function<void(StoredScript &)> damage;
    } cases[] = {
        {"a sibling chain that runs in a circle", [](StoredScript &s) { s.second->setNext(s.heading); }},
        {"a paragraph without revision", [](StoredScript &s) { s.first->setRevision(nullptr); }},
    };
    for (const auto &[name, damage] : cases) {
        SCOPED_TRACE(name);
        const QString package = packageWith(QString::fromLatin1(name), damage);
        const QStringList before = filesOf(package);
        // Two empty lists would be equal, so without this check the comparisons below could pass
        // without having looked at a file.
        ASSERT_FALSE(before.isEmpty());

        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase) << opened.error();
        // The cause keeps the technical finding, while the message compared next is the sentence
        // for the user with the file name filled in.
        EXPECT_TRUE(opened.error().cause().contains(u"The document is damaged"_s)) << opened.error();
        EXPECT_EQ(opened.error().message(), u"The document “%1” is damaged and cannot be opened. If you have a "
                                            u"backup copy of it, open that instead."_s.arg(QFileInfo(package).fileName()))
            << opened.error();
        EXPECT_EQ(manager->objectContext(), nullptr);
        EXPECT_EQ(filesOf(package), before) << "nothing of the package changed";
        // Closing runs its own cleanup, so the package is compared a second time after it.
        ASSERT_TRUE(manager->close().ok());
        EXPECT_EQ(filesOf(package), before);
    }
}
