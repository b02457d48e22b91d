/*
 * Runs the package manager with the real document model in place of the text store. The fixture
 * installs an environment whose factory supplies test document services and records the manager it
 * was called for. The tests then follow picture names from the objects that hold them, through
 * documentAssetNames, to deleteUnusedImages, which has to respect the saved state as well as the
 * open one. The last test feeds in a store that the model cannot work on and expects a corruption
 * error.
 */
#include "PackageFixture.h"

#include "Model/Card.h"
#include "Model/DocumentModel.h"
#include "Model/CharakterMedia.h"
#include "Model/DocumentServices.h"
#include "Model/Image.h"
#include "Model/LocationMedia.h"
#include "Model/PropsLink.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/DocumentAssetNames.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QImage>

using namespace Qt::StringLiterals;

// The package with the document model: its services installed on the context, and the asset names that
// the document's objects hold.
namespace {

class PackageDocumentTest : public PackageFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates `files`, which is used just below, and sets the
        // text store environment that this one replaces.
        PackageFixture::SetUp();
        PackageEnvironment environment = PackageEnvironment::forDocuments();
        environment.fileOperations = files;
        // The lambda keeps a pointer to the fixture. That holds because the base TearDown closes
        // the managers and resets the environment while the fixture still exists.
        environment.makeDocumentServices = [this](PackageManager &manager) {
            madeFor = &manager;
            return std::make_shared<TestDocumentServices>();
        };
        PackageEnvironment::setCurrent(environment);
    }

    // Stays null until the factory runs, so comparing it with the manager proves both that the
    // factory was called and for whom.
    PackageManager *madeFor = nullptr;
};

TEST_F(PackageDocumentTest, OpeningInstallsTheDocumentServicesAndTheTemplate)
{
    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(u"Stage-Play Standard"_s).ok());
    ObjectContext &context = *manager->objectContext();
    EXPECT_EQ(madeFor, manager.get());
    EXPECT_NE(documentServices(context), nullptr);
    EXPECT_EQ(documentTemplate(context).name, u"Stage-Play Standard"_s);
    EXPECT_TRUE(supports(context, u"Dialogue"_s));
}

TEST_F(PackageDocumentTest, EveryAttributeThatNamesAnAssetCounts)
{
    ObjectContext context(documentModel());
    context.insert<CharakterMedia>()->setPath(u"face.png"_s);
    context.insert<LocationMedia>()->setPath(u"castle.jpg"_s);
    context.insert<Image>()->setUrl(u"figure.png"_s);
    context.insert<Card>()->setImagePath(u"card.png"_s);
    context.insert<Card>(); // no picture
    // This path leads out of the assets folder and the next object holds a web link, so neither
    // names an asset. Of the seven objects, four give a name.
    context.insert<Image>()->setUrl(u"../outside.png"_s);
    context.insert<PropsLink>()->setUrl(u"https://example.org/link"_s);
    EXPECT_EQ(documentAssetNames(context),
              QSet<QString>({u"face.png"_s, u"castle.jpg"_s, u"figure.png"_s, u"card.png"_s}));
}

TEST_F(PackageDocumentTest, APictureDeletedWithoutSavingStaysInThePackage)
{
    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(u"Screenplay"_s).ok());
    ObjectContext &context = *manager->objectContext();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The same image is added three times on purpose: the checks below need three different names,
    // one per role, although the content is equal.
    const QString face = manager->assets().addImage(image).value();
    const QString card = manager->assets().addImage(image).value();
    const QString dropped = manager->assets().addImage(image).value();
    context.insert<CharakterMedia>()->setPath(face);
    Card *cardObject = context.insert<Card>();
    cardObject->setImagePath(card);
    const QString package = path(u"Pictures.storvane"_s);
    ASSERT_TRUE(manager->saveNewDocToNewPath(package).ok());
    // Saving writes the picture that no object names as well; removing it is left to
    // deleteUnusedImages.
    EXPECT_TRUE(entriesOf(package + u"/assets"_s).contains(dropped));

    context.deleteObject(cardObject);
    manager->deleteUnusedImages();
    QStringList kept = {card, face};
    // entriesOf lists by name, and the order of the two names from addImage is not known here.
    kept.sort();
    EXPECT_EQ(entriesOf(package + u"/assets"_s), kept)
        << "the card is deleted but not saved: its picture stays; the never-named one goes";

    // After this save neither the open document nor the stored one names the card's picture any
    // more, so the next cleanup may take it and the face alone remains.
    ASSERT_TRUE(manager->save().ok());
    manager->deleteUnusedImages();
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList{face});
}

TEST_F(PackageDocumentTest, AStoreThatBreaksTheModelsRulesIsReportedAsCorrupted)
{
    // A store of the document model without any revision: nothing of the model can work on it.
    const QString package = path(u"Broken.storvane"_s);
    QDir().mkpath(package + u"/assets"_s);
    {
        // The inner block ends this direct opening of the store before the manager opens the same
        // package.
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(package), documentModel());
        auto &context = *opened.value();
        context.insert<Card>()->setImagePath(u"card.png"_s);
        ASSERT_TRUE(context.save().ok());
    }
    auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto opened = manager->open(u"Screenplay"_s);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase) << opened.error();
    // The store file itself could be read, but a document that fails the model's rules must not be
    // handed out.
    EXPECT_EQ(manager->objectContext(), nullptr);
}

} // namespace
