/*
 * Builds the same generated script twice, once directly in a test document's model and once as
 * Fountain text that is imported into a new package, and uses a textual description of the first
 * tree as the yardstick for the second. The imported tree is compared right after the import and
 * again after the package was saved under a path, closed and opened through a second manager. The
 * last part walks the reopened tree to see that cues and scenes kept the objects they were linked
 * to. The fixture's environment must be current before a manager is asked for.
 */
#include "StorvaneCore/Package/PackageFixture.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Import/Importer.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"

#include <QFile>

// A screenplay imported into a new document's package, as the application makes one for an import:
// a new package with the document model, its context without undo while the import builds the tree;
// then saved, closed and opened again.
namespace {

class ImportIntoPackage : public PackageFixture, public testing::WithParamInterface<const char *>
{
protected:
    // The environment is set through a static call, so it has to be in place before the test body
    // creates a manager.
    void SetUp() override
    {
        PackageFixture::SetUp();
        PackageEnvironment environment = PackageEnvironment::forDocuments();
        environment.fileOperations = files;
        environment.makeDocumentServices = [](PackageManager &) { return std::make_shared<TestDocumentServices>(); };
        PackageEnvironment::setCurrent(environment);
    }

    QString writeFile(const QString &name, const QString &text)
    {
        // The local QFile closes when the function returns, which flushes the text to disk before
        // the importer opens the path.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }
};

TEST_P(ImportIntoPackage, theImportedScriptIsSavedAndOpensAgain)
{
    const QString templateName = QString::fromUtf8(GetParam());
    // One set of options feeds both generateScript() and generateFountainScript(); with different
    // options the two descriptions could not be compared.
    const ScriptOptions options{4, 40, 12};
    TestDocument generated(templateName);
    generateScript(generated.context(), generated.revision(), generated.root(), options);
    const QString expected = describeScript(*generated.root());

    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(templateName).ok());
    ObjectContext &context = *manager->objectContext();
    context.setUndoManager(nullptr);
    const QString file = writeFile(QStringLiteral("Generated.fountain"), generateFountainScript(context, options));
    const ImportResult<ImportedDocument> imported = importScript(file, context, TestDocumentServices::letterPaper);
    ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
    // Asserted rather than expected: if the import already differs, the comparison after reopening
    // would say nothing about saving.
    ASSERT_EQ(describeScript(*imported.value().revision->root()), expected);

    const QString package = path(QStringLiteral("Imported.storvane"));
    const PackageStatus saved = manager->saveNewDocToNewPath(package);
    ASSERT_TRUE(saved.ok()) << saved.error();
    ASSERT_TRUE(manager->close().ok());

    auto reopened = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const PackageStatus opened = reopened->open(templateName);
    ASSERT_TRUE(opened.ok()) << opened.error();
    const ObjectContext &stored = *reopened->objectContext();
    const std::vector<Revision *> revisions = stored.fetch(Revision::fetchRequest());
    // An assertion, because front() on an empty vector is undefined.
    ASSERT_EQ(revisions.size(), 1u);
    Revision &revision = *revisions.front();
    EXPECT_EQ(revision.version(), 1);
    // The width was handed to importScript() as part of the paper size, so this shows it went
    // through the import and the save.
    EXPECT_EQ(revision.paperWidthPts(), TestDocumentServices::letterPaper.width());
    BaseItem &root = *revision.root();
    const ModelResult<void> valid = root.validate();
    EXPECT_TRUE(valid.ok()) << valid.error().message().toStdString();
    EXPECT_EQ(describeScript(root), expected);

    // The linking walk's work is saved too: every cue has its character, every scene its location.
    int cues = 0;
    int scenes = 0;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        // dynamic_cast gives null for the other kinds, so paragraphs that are neither cue nor
        // scene pass through uncounted.
        if (auto *persona = dynamic_cast<Persona *>(&item)) {
            ++cues;
            EXPECT_NE(persona->charakter(), nullptr) << persona->textString()->toStdString();
        } else if (auto *scene = dynamic_cast<Scene *>(&item)) {
            ++scenes;
            EXPECT_FALSE(scene->locations().empty()) << "a scene without its location";
        }
    });
    // Without a cue the check inside the walk would not have run at all and the test would pass
    // for nothing.
    EXPECT_GT(cues, 0);
    EXPECT_EQ(scenes, options.pages / 2);
}

INSTANTIATE_TEST_SUITE_P(Integration, ImportIntoPackage, testing::Values("Screenplay", "Screenplay with Acts"));

} // namespace
