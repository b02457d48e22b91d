#include "DocumentTestSupport.h"

#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaDelegate.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/Media/GMediaViewItem.h"

#include "support/QtTestRegistry.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDelegate.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

#include "ObjectStore/ObjectContext.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The media gallery and the image cache in documents as the application makes them: the document's own
// chunked undo behind the gallery's edits, and the document's close behind the cache's clean-up.

namespace {

// A character's pictures in a real document, shown in a gallery as the Organize pages show them: the
// gallery hears the store's changes through the document's main controller.
class DocumentMediaOwner final : public GMediaDelegate, public EditorDelegate
{
public:
    DocumentMediaOwner(Document &document, const QString &name) : m_document(&document)
    {
        EditorController &controller = *document.mainEditorController();
        charakter = newCharakter(DocumentWorld::context(document), &controller.revision());
        charakter->setName(name);
        controller.delegates().add(*this, false);
    }
    ~DocumentMediaOwner() override
    {
        // The document may have closed before: its controller went with it.
        if (m_document && m_document->mainEditorController())
            m_document->mainEditorController()->delegates().remove(*this);
    }

    Media *createMedia(const QString &path) override
    {
        return newCharakterMedia(DocumentWorld::context(*m_document), &m_document->mainEditorController()->revision(),
                                 charakter, path, QString(), 1000);
    }
    std::vector<Media *> mediaArray() override
    {
        const std::vector<CharakterMedia *> media = charakter->mediaAsArray();
        return {media.begin(), media.end()};
    }
    void doubleClicked(const QImage &, QWidget *) override {}

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        if (gallery)
            gallery->handle(info);
    }

    void own(GMediaViewController &shown)
    {
        gallery = &shown;
        shown.controller = m_document->mainEditorController();
        shown.packageManager = &m_document->packageManager();
        shown.delegate = this;
    }
    // A picture of one colour in the package and a media of the character naming it, last.
    void addPicture(const QColor &colour, const QString &label)
    {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        const auto stored = m_document->packageManager().assets().addImage(picture);
        QVERIFY(stored.ok());
        newCharakterMedia(DocumentWorld::context(*m_document), &m_document->mainEditorController()->revision(),
                          charakter, stored.value(), label, qint64(charakter->mediaAsArray().size()));
    }
    // The labels with their orders, in the order shown: "A0 B1 C2".
    QString state()
    {
        QStringList shown;
        for (Media *media : mediaArray())
            shown << media->label() + QString::number(media->order());
        return shown.join(u' ');
    }

    Charakter *charakter = nullptr;
    GMediaViewController *gallery = nullptr;

private:
    QPointer<Document> m_document;
};

// Closes the document without saving, answering its question if it asks one.
void documentMediaClose(DocumentWorld &world, Document &document)
{
    document.close();
    if (QMessageBox *question = document.closeQuestion())
        question->button(QMessageBox::Discard)->click();
    world.settle();
}

} // namespace

class DocumentMediaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A delete of a selection in the gallery is one undo step of the document: one Undo brings every
    // deleted picture back in its place, one Redo deletes them all again; the gallery follows each step.
    void aDeleteInTheGalleryIsOneUndoStep()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(document);
        DocumentMediaOwner owner(document, QStringLiteral("ANNA"));
        undo.addNotch(NotchKind::structural);
        owner.addPicture(Qt::red, QStringLiteral("A"));
        owner.addPicture(Qt::green, QStringLiteral("B"));
        owner.addPicture(Qt::blue, QStringLiteral("C"));
        owner.addPicture(Qt::yellow, QStringLiteral("D"));
        world.settle();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *gallery = new GMediaViewController(&window);
        layout->addWidget(gallery);
        owner.own(*gallery);
        window.resize(720, 460);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString before = QStringLiteral("A0 B1 C2 D3");
        QCOMPARE(owner.state(), before);
        QCOMPARE(gallery->mediaCV()->numberOfItemsShown(), 5);

        gallery->mediaCV()->setSelectionIndexes({0, 2});
        QTest::keyClick(gallery->mediaCV(), Qt::Key_Delete);
        world.settle();
        const QString after = QStringLiteral("B0 D1");
        QCOMPARE(owner.state(), after);
        QCOMPARE(gallery->mediaCV()->numberOfItemsShown(), 3);
        QVERIFY(undo.canUndo());

        world.undo(document);
        QCOMPARE(owner.state(), before);
        QCOMPARE(gallery->mediaCV()->numberOfItemsShown(), 5);
        QCOMPARE(gallery->mediaCV()->item(2)->media->label(), QStringLiteral("C"));
        // The pictures added before are a step of their own: still there.
        QVERIFY(undo.canRedo());

        world.redo(document);
        QCOMPARE(owner.state(), after);
        QCOMPARE(gallery->mediaCV()->numberOfItemsShown(), 3);

        // A second Undo after the first takes back the step before the delete: the pictures go.
        world.undo(document);
        QCOMPARE(owner.state(), before);
        world.undo(document);
        QCOMPARE(owner.state(), QString());
        QCOMPARE(gallery->mediaCV()->numberOfItemsShown(), 1);
        owner.gallery = nullptr;
    }

    // Each document keeps its pictures in a cache of its own: a picture of one document is never in
    // another's, and a closing document's pictures leave its cache while the other's pictures and icons
    // stay. A document opened later at the same context address never finds the old pictures.
    void eachDocumentKeepsItsOwnPictures()
    {
        DocumentWorld world;
        Document &closing = *world.newDocument();
        Document &staying = *world.newDocument();
        ImageCache &closingOwn = ImageCache::of(closing.packageManager());
        QCOMPARE(&ImageCache::of(closing.packageManager()), &closingOwn);
        QVERIFY(&ImageCache::of(staying.packageManager()) != &closingOwn);
        QVERIFY(dynamic_cast<ImageCacheStore *>(&closingOwn));

        auto closingCache = std::make_shared<ImageCacheStore>();
        auto stayingCache = std::make_shared<ImageCacheStore>();
        ImageCache::use(closing.packageManager(), closingCache);
        ImageCache::use(staying.packageManager(), stayingCache);
        DocumentMediaOwner gone(closing, QStringLiteral("ANNA"));
        DocumentMediaOwner kept(staying, QStringLiteral("BERT"));
        gone.addPicture(Qt::red, QStringLiteral("A"));
        kept.addPicture(Qt::blue, QStringLiteral("B"));
        world.settle();
        QVERIFY(ImageCache::of(closing.packageManager())
                    .cache(closing.packageManager(), *gone.charakter, CacheVersion::smallRounded));
        QVERIFY(ImageCache::of(staying.packageManager())
                    .cache(staying.packageManager(), *kept.charakter, CacheVersion::smallRounded));
        QVERIFY(ImageCache::of(staying.packageManager()).cache(QStringLiteral("icon"), CacheVersion::normal, [] {
            QImage icon(16, 16, QImage::Format_RGB32);
            icon.fill(Qt::gray);
            return std::optional<QImage>(icon);
        }));
        const ImageCache::Key goneKey = ImageCache::keyOf(*gone.charakter);
        const ImageCache::Key keptKey = ImageCache::keyOf(*kept.charakter);
        // A look that stores nothing: whether the cache holds the key.
        const auto holds = [](ImageCache &cache, const ImageCache::Key &key) {
            bool missing = false;
            cache.cache(key, CacheVersion::smallRounded, [&missing] {
                missing = true;
                return std::optional<QImage>();
            });
            return !missing;
        };
        QVERIFY(holds(*closingCache, goneKey));
        QVERIFY(!holds(*closingCache, keptKey));
        QVERIFY(holds(*stayingCache, keptKey));
        QVERIFY(!holds(*stayingCache, goneKey));
        const int stayingKeys = stayingCache->keyCount();

        documentMediaClose(world, closing);
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(!holds(*closingCache, goneKey));
        QCOMPARE(stayingCache->keyCount(), stayingKeys);
        int loads = 0;
        const auto counted = [&loads] {
            ++loads;
            QImage stand(10, 10, QImage::Format_RGB32);
            stand.fill(Qt::black);
            return std::optional<QImage>(stand);
        };
        stayingCache->cache(keptKey, CacheVersion::smallRounded, counted);
        stayingCache->cache(QStringLiteral("icon"), CacheVersion::normal, counted);
        QCOMPARE(loads, 0);
        closingCache->cache(goneKey, CacheVersion::smallRounded, counted);
        QCOMPARE(loads, 1);
    }
};

STORVANE_QTEST(DocumentMediaTest)

#include "DocumentMediaTest.moc"
