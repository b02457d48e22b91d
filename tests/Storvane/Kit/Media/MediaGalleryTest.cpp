/*
 * Exercises a character's media gallery through clicks, drags, keys and menus, and checks the
 * order of the pictures, the selection, the notices and the cached images. A GalleryWorld ties a
 * document, the owner of the pictures, the gallery and scripted file panels together. Gestures go
 * to the grid's content widget in its own coordinates; the owner changes the document, and
 * settle() has to run before the result of a deferred change is read. The grid shows one item more
 * than there are pictures, since the placeholder for adding comes last, so with two pictures index
 * 2 is the placeholder.
 */
#include "MediaTestSupport.h"

#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Media/BorderedBoundTextField.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaViewItem.h"
#include "Kit/Media/GenericMediaView.h"
#include "Kit/Media/ImageViewController.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "../ScreenGrab.h"

#include "Services/Localization.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDialog>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Picked by index % 5, so a sixth picture is red again. Each pair differs by at least 12 in some
// channel, which galleryTestClose() needs to tell them apart.
const QColor galleryTestColors[] = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 90, 220),
                                    QColor(230, 180, 30), QColor(150, 60, 180)};

// A document, one character, its gallery in a window and a scripted pair of panels.
struct GalleryWorld
{
    // The cache is installed before the gallery exists, so that thumbnails land in the store the
    // tests count. The gallery must be made before the owner takes it on, and the owner gets the
    // address of the panels, so answers pushed later in a test are still seen.
    explicit GalleryWorld(int furtherRevisions = 0)
        : document(ScriptOptions{3, 3, 12}, furtherRevisions)
        , owner(document, document.addCharacter(QStringLiteral("ANNA")))
    {
        // Replaces the cache for this document's package; the world keeps a share of the store and
        // can clear or count it at any time.
        ImageCache::use(document.packageManager(), cacheStore);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        gallery = new GMediaViewController(&window);
        layout->addWidget(gallery);
        owner.own(*gallery, &panels);
        window.resize(720, 460);
    }

    // False when the window was not exposed in time, hence the QVERIFY around the calls. Item
    // rectangles and visibility are meaningful only after this.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Pictures A, B, C… of the test's colours, then the gallery reloaded.
    void addPictures(const QString &labels)
    {
        // Each character of the string becomes the label of one picture: "AB" adds a red one
        // labelled A and a green one labelled B, in that order.
        for (int index = 0; index < labels.size(); ++index)
            owner.addPicture(mediaTestPicture({300, 200}, galleryTestColors[index % 5]), labels.mid(index, 1));
        // The additions have to be through before the reload, which reads the pictures from the
        // document.
        document.settle();
        gallery->reloadData();
    }
    // A picture file outside the document, as a user's file.
    QString pictureFile(const QString &name, const QColor &color)
    {
        // Lies in the world's temporary directory and disappears with it.
        const QString path = files.filePath(name);
        mediaTestPicture({320, 240}, color).save(path);
        return path;
    }
    GMediaCollectionView &grid() const { return *gallery->mediaCV(); }
    GMediaViewItem &item(int index) const { return *grid().item(index); }
    // In the coordinates of the grid's content, so the point can be handed to mouse events for
    // content() as it is, but not to events for the grid or the window.
    QPoint centreOf(int index) const { return grid().itemRect(index).center(); }
    // A drop of the data on the grid's content at the point, as the window system delivers it.
    bool drop(QMimeData &data, QPoint contentPoint)
    {
        // The drag enters first: the application delivers a drop only to the widget that took the drag.
        QDragEnterEvent enter(contentPoint, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The answer to this event decides the rest: when the grid refuses the drag, no drop is
        // sent and the function returns false, just as a user could not let go there.
        QApplication::sendEvent(grid().content(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(contentPoint), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid().content(), &event);
        // Settling before returning lets the caller compare the order of the pictures at once.
        document.settle();
        return event.isAccepted();
    }

    // The document's picture cache, in place of its own so that the test can count its keys.
    std::shared_ptr<ImageCacheStore> cacheStore = std::make_shared<ImageCacheStore>();
    // A reference to the store above, so it has to be declared after it. Members are destroyed in
    // reverse order: the window with its gallery goes first, then the panels, the owner and the
    // document they use, and the store last.
    ImageCacheStore &cache = *cacheStore;
    ListDocument document;
    CharacterGalleryOwner owner;
    ScriptedMediaPanels panels;
    QWidget window;
    // Owned by the window as its child. A test that deletes the gallery itself has to clear this
    // pointer and the owner's.
    GMediaViewController *gallery = nullptr;
    QTemporaryDir files;
};

// Local files and remote addresses travel in the same URL list; telling them apart is left to the
// gallery.
std::unique_ptr<QMimeData> galleryTestUrls(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// One pixel stands for the whole picture. It lies away from the edges, where a border or rounded
// corners would change the colour.
QColor galleryTestMiddle(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Allows a difference of up to 11 in each channel, to absorb what scaling and drawing do to a
// colour. A red of 209 still passes for 220, while 208 does not.
bool galleryTestClose(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// Separators get an entry of their own, so a position in this list is also the index of the action
// in the menu: "set" is 0, "view" 1, "save" 3 and "delete" 5.
QStringList galleryTestMenuTitles(QMenu &menu)
{
    QStringList titles;
    for (QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// Moves the pointer over the content of the grid, as the window system reports it.
void galleryTestPointAt(QWidget *content, QPoint point)
{
    // The events that follow from the move are processed before the caller looks at which button
    // shows.
    QTest::mouseMove(content, point);
    QCoreApplication::processEvents();
}

} // namespace

// Each slot that needs a gallery builds a world of its own, so no pictures, selection or cache
// entries pass from one test to the next. Names ending in _data supply the rows of the slot of the
// same name.
class MediaGalleryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The placeholder is an ordinary grid item with a different face: it shows the drop hint,
    // hides the label field and, when clicked, asks the panels for a file.
    void anOwnerWithoutMediaShowsThePlaceholderWhoseClickOpensThePanel()
    {
        GalleryWorld world;
        QVERIFY(world.show());
        QCOMPARE(world.grid().numberOfItemsShown(), 1);
        GMediaViewItem &placeholder = world.item(0);
        QVERIFY(placeholder.weAreTheLast);
        QVERIFY(!placeholder.showWheel);
        QVERIFY(placeholder.dropHere()->isVisible());
        QVERIFY(!placeholder.textField()->isVisible());
        QTest::mouseClick(world.grid().content(), Qt::LeftButton, {}, world.centreOf(0));
        // No answer has been scripted yet, which the panels treat as a cancelled dialog: the
        // question is recorded and nothing is added.
        QCOMPARE(world.panels.asked, QStringList{QStringLiteral("open")});
        QCOMPARE(world.owner.mediaArray().size(), std::size_t(0)); // cancelled
        // A picture chosen in the panel goes last.
        world.addPictures(QStringLiteral("AB"));
        world.panels.answers.push_back(world.pictureFile(QStringLiteral("new.png"), Qt::cyan));
        // With A and B in place the placeholder has moved to index 2. The new picture comes
        // without a label, hence the empty last string.
        QTest::mouseClick(world.grid().content(), Qt::LeftButton, {}, world.centreOf(2));
        QCOMPARE(world.owner.mediaArray().size(), std::size_t(3));
        QCOMPARE(world.owner.labels(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}));
        QVERIFY(world.owner.ordersArePositions());
        QCOMPARE(world.grid().numberOfItemsShown(), 4);
        // A file that is no picture, or a damaged one, adds nothing and says so, naming the file.
        const QByteArray png = mediaTestEncoded(mediaTestPicture({300, 200}, Qt::red), "png");
        // Two ways to fail behind a .png name: plain text, and half of a real PNG, whose header is
        // intact so that only decoding the whole picture shows the damage.
        const std::pair<const char *, QByteArray> unusable[] = {{"notes.png", "not a picture"},
                                                                 {"cut.png", png.left(png.size() / 2)}};
        for (const auto &[name, bytes] : unusable) {
            const QString path = world.files.filePath(QString::fromLatin1(name));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            world.panels.answers.push_back(path);
            // Three pictures are in the gallery by now, so the placeholder is at index 3; it stays
            // there because neither file is added.
            QTest::mouseClick(world.grid().content(), Qt::LeftButton, {}, world.centreOf(3));
            QCOMPARE(world.owner.mediaArray().size(), std::size_t(3));
            const auto notices = world.window.findChildren<QMessageBox *>();
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices.front()->text(), QStringLiteral("The picture cannot be used."));
            QVERIFY2(notices.front()->informativeText().contains(QString::fromLatin1(name)),
                     qPrintable(notices.front()->informativeText()));
            // Removed so that the next round again finds exactly one notice, its own.
            delete notices.front();
        }
    }

    // A position counts the gaps between pictures: with A and B, 0 is before A, 1 between them and
    // 2 after B. In the "after" column letters are labels, 1 stands for an unlabelled cyan picture
    // and 2 for an unlabelled picture of another colour. "validates" is the answer while hovering,
    // "accepted" the one on letting go.
    void drops_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("validates");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        // Both files go in at the same position, one after the other, so the later one ends up in
        // front: A1B, then A21B.
        QTest::newRow("files from outside") << "files" << 1 << true << int(Qt::CopyAction) << true << "A21B";
        QTest::newRow("files after the last") << "files" << 2 << true << int(Qt::CopyAction) << true << "AB21";
        QTest::newRow("past the end") << "files" << 3 << false << 0 << false << "AB";
        QTest::newRow("while disabled") << "disabled" << 1 << false << 0 << false << "AB";
        // The hover is allowed, but the drop is all or nothing: the good file beside the bad one
        // is not added either.
        QTest::newRow("one file no picture") << "badfile" << 1 << true << int(Qt::CopyAction) << false << "AB";
        // One remote address spoils the whole list, although the other entry is a usable local
        // file.
        QTest::newRow("a remote address") << "remote" << 1 << false << 0 << false << "AB";
        // Picture data whose file exists only as a promise: received through the "Drops" folder.
        QTest::newRow("picture data without a file") << "imagedata" << 1 << true << int(Qt::CopyAction) << true << "A2B";
        // The same kind of address as above, but with the picture's bytes alongside; these are
        // what is taken, not the address.
        QTest::newRow("a picture from a browser") << "browser" << 2 << true << int(Qt::CopyAction) << true << "AB2";
        // The bytes are taken on the drop and turn out to be useless afterwards, so the drop
        // counts as accepted while the gallery stays as it was.
        QTest::newRow("picture bytes that are no picture") << "junkdata" << 1 << true << int(Qt::CopyAction) << true << "AB";
        // Moving A to the gap after B gives BA; the action is a move, because the picture changes
        // its place and is not duplicated.
        QTest::newRow("own item") << "own" << 2 << true << int(Qt::MoveAction) << true << "BA";
        // Hovering over its own place is allowed, but letting go there changes nothing and reports
        // so.
        QTest::newRow("own item on itself") << "own" << 0 << true << int(Qt::MoveAction) << false << "AB";
        QTest::newRow("another gallery's item") << "other" << 2 << false << 0 << false << "AB";
        QTest::newRow("another process's gallery item") << "otherprocess" << 2 << false << 0 << false << "AB";
    }
    // Builds the data for the row's kind, asks the gallery first whether it would take the drop
    // and then hands it over, and finally spells the resulting order as a string.
    void drops()
    {
        QFETCH(QString, kind);
        QFETCH(int, position);
        QFETCH(bool, validates);
        QFETCH(int, action);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        GalleryWorld world;
        world.addPictures(QStringLiteral("AB"));
        GMediaViewController second;
        // Names the widget a drag started from. It stays null for drags from outside the
        // application, which is how Qt reports them, and so for the "otherprocess" row too.
        const QObject *source = nullptr;
        std::unique_ptr<QMimeData> data;
        const QUrl one = QUrl::fromLocalFile(world.pictureFile(QStringLiteral("1.png"), Qt::cyan));
        const QUrl two = QUrl::fromLocalFile(world.pictureFile(QStringLiteral("2.png"), Qt::magenta));
        if (kind == QStringLiteral("files") || kind == QStringLiteral("disabled")) {
            data = galleryTestUrls({one, two});
        } else if (kind == QStringLiteral("badfile")) {
            const QString text = world.files.filePath(QStringLiteral("readme.png"));
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("plain words");
            file.close();
            data = galleryTestUrls({one, QUrl::fromLocalFile(text)});
        } else if (kind == QStringLiteral("remote")) {
            data = galleryTestUrls({one, QUrl(QStringLiteral("https://example.com/picture.png"))});
        } else if (kind == QStringLiteral("imagedata")) {
            data = std::make_unique<QMimeData>();
            data->setImageData(mediaTestPicture({20, 20}, Qt::red));
        } else if (kind == QStringLiteral("browser")) {
            data = galleryTestUrls({QUrl(QStringLiteral("https://example.com/picture.png"))});
            QByteArray png;
            QBuffer buffer(&png);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(mediaTestPicture({20, 20}, Qt::red).save(&buffer, "PNG"));
            data->setData(QStringLiteral("image/png"), png);
        } else if (kind == QStringLiteral("junkdata")) {
            data = std::make_unique<QMimeData>();
            data->setData(QStringLiteral("image/png"), QByteArray("plain words"));
        } else if (kind == QStringLiteral("own")) {
            // The gallery returns new data for its item at index 0, picture A; the pointer takes
            // ownership of it.
            data.reset(world.gallery->pasteboardWriter(0));
            source = world.gallery->mediaCV();
        } else if (kind == QStringLiteral("other") || kind == QStringLiteral("otherprocess")) {
            // The other gallery shows the same media: only its identity differs.
            second.controller = world.document.controller;
            second.packageManager = &world.document.packageManager();
            second.delegate = &world.owner;
            data.reset(second.pasteboardWriter(0));
            if (kind == QStringLiteral("other"))
                source = second.mediaCV();
        }
        QVERIFY(data);
        if (kind == QStringLiteral("disabled"))
            world.gallery->setGalleryEnabled(false);
        // acceptDrop() below is called even when this answers no, so both have to refuse a bad
        // drop independently of each other.
        const std::optional<Qt::DropAction> answered = world.gallery->validateDrop(*data, source, position);
        QCOMPARE(answered.has_value(), validates);
        if (validates)
            QCOMPARE(int(*answered), action);
        QCOMPARE(world.gallery->acceptDrop(*data, position), accepted);
        // Picture data without a file arrives through a temporary file. This waits for it, and has
        // to come before the settling and the look into the folder, or the picture might still be
        // on its way.
        world.gallery->finishPromisedPictures();
        world.document.settle();
        // A received picture's file is gone from the "Drops" folder once it is in the package.
        QCOMPARE(QDir(GMediaViewController::destinationFolder()).entryList(QDir::Files), QStringList());
        // Only a file that is no picture is refused with a notice, which names it.
        const auto notices = world.window.findChildren<QMessageBox *>();
        QCOMPARE(notices.size(), kind == QStringLiteral("badfile") ? 1 : 0);
        if (!notices.isEmpty())
            QVERIFY(notices.front()->informativeText().contains(QStringLiteral("readme.png")));
        QString labels;
        for (Media *media : world.owner.mediaArray()) {
            QColor middle;
            if (media->label().isEmpty()) {
                // Unlabelled pictures are told apart by colour, read from the picture the cache
                // gives for the medium.
                const auto picture = world.cache.cache(world.document.packageManager(), *media);
                QVERIFY(picture);
                middle = galleryTestMiddle(*picture);
            }
            // Only exact cyan reads as 1; magenta and the red pictures of the data rows both read
            // as 2. So "A2B" for picture data means that one red picture landed between A and B.
            labels += media->label().isEmpty() ? (middle == QColor(Qt::cyan) ? u'1' : u'2') : media->label().at(0);
        }
        QCOMPARE(labels, after);
        QVERIFY(world.owner.ordersArePositions());
    }

    // The centre of a picture means the gap before it, so a drop on B goes between A and B. The
    // last point lies near the bottom right corner of the 720 by 460 window, below and beyond the
    // items.
    void theDropPositionFollowsThePointer()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABC"));
        QVERIFY(world.show());
        for (int index = 0; index < 3; ++index)
            QCOMPARE(world.grid().dropPositionAt(world.centreOf(index)), index);
        // Over the placeholder, or the empty space after it: after the last picture.
        QCOMPARE(world.grid().dropPositionAt(world.centreOf(3)), 3);
        QCOMPARE(world.grid().dropPositionAt(QPoint(700, 440)), 3);
    }

    void oneMenuButtonShowsWhileHovering()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABC"));
        QVERIFY(world.show());
        // One character for each item, x where the menu button is visible. Three pictures give
        // four characters, the last for the placeholder, so ".x.." means that B alone shows its
        // button.
        auto buttons = [&world] {
            QString shown;
            for (int index = 0; index < world.grid().numberOfItemsShown(); ++index)
                shown += world.item(index).menuImage()->isVisible() ? u'x' : u'.';
            return shown;
        };
        galleryTestPointAt(world.grid().content(), world.centreOf(1));
        QCOMPARE(buttons(), QStringLiteral(".x.."));
        galleryTestPointAt(world.grid().content(), world.centreOf(0));
        QCOMPARE(buttons(), QStringLiteral("x..."));
        galleryTestPointAt(world.grid().content(), world.centreOf(2));
        QCOMPARE(buttons(), QStringLiteral("..x."));
        // The placeholder has no menu button and hides none.
        world.item(3).entered();
        QCOMPARE(buttons(), QStringLiteral("..x."));
        // Really moving onto the placeholder hides the button of C, because the pointer leaves
        // that item; merely telling the placeholder that it was entered, as above, did not.
        galleryTestPointAt(world.grid().content(), world.centreOf(3));
        QCOMPARE(buttons(), QStringLiteral("...."));
        galleryTestPointAt(world.grid().content(), world.centreOf(1));
        QCOMPARE(buttons(), QStringLiteral(".x.."));
        galleryTestPointAt(world.grid().content(), QPoint(705, 100)); // between the row's end and the edge
        QCOMPARE(buttons(), QStringLiteral("...."));
    }

    void theItemMenuDependsOnTheRevisionAndTheSheet()
    {
        // One further revision gives the document an older and a newer one, which the two pictures
        // are assigned to below.
        GalleryWorld world(1);
        world.addPictures(QStringLiteral("AB"));
        QVERIFY(world.show());
        const QString set = loc(LocalizedString::MEDIA_VIEWER_SET);
        const QString view = loc(LocalizedString::MEDIA_VIEWER_VIEW);
        const QString save = loc(LocalizedString::MEDIA_VIEWER_SAVE);
        const QString remove = loc(LocalizedString::WRITE_CONTEXTUAL_MENU_DELETE);
        Revision *last = &world.document.revision();
        // Walks to the end of the chain, since the document's current revision need not be the
        // newest.
        while (last->next())
            last = last->next();
        Revision *older = last->previous();
        QVERIFY(older);
        // A belongs to the newest revision and may be deleted; B belongs to the one before and
        // gets the menu without the last separator and the delete entry.
        world.item(0).media->setRevision(last);
        world.item(1).media->setRevision(older);
        std::unique_ptr<QMenu> menu = world.item(0).makeMenu();
        QVERIFY(menu);
        QCOMPARE(galleryTestMenuTitles(*menu), (QStringList{set, view, QStringLiteral("-"), save, QStringLiteral("-"), remove}));
        // A picture of an older revision cannot be deleted from it.
        menu = world.item(1).makeMenu();
        QCOMPARE(galleryTestMenuTitles(*menu), (QStringList{set, view, QStringLiteral("-"), save}));
        // The menu button opens it, unless the window shows a sheet.
        world.item(0).click();
        QVERIFY(world.item(0).shownMenu());
        world.item(0).shownMenu()->close();
        QDialog sheet(&world.window);
        // Window modality makes the dialog a sheet of this window. While it is up, makeMenu()
        // returns null and a click on the button leaves nothing open.
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        QVERIFY(!world.item(0).makeMenu());
        world.item(0).click();
        QVERIFY(!world.item(0).shownMenu());
    }

    void theMenuEntriesAct()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABCD"));
        QVERIFY(world.show());
        // The entry counts separators as well. A fresh menu is made for each call, because the
        // items may show other pictures after the previous action.
        auto trigger = [&world](int index, int entry) {
            std::unique_ptr<QMenu> menu = world.item(index).makeMenu();
            menu->actions().at(entry)->trigger();
            world.document.settle();
        };
        // Index 2 is C. Making it the main picture moves it to the front and keeps the others in
        // order: ABCD becomes CABD.
        trigger(2, 0); // set as main
        QCOMPARE(world.owner.labels().join(QString()), QStringLiteral("CABD"));
        QCOMPARE(world.item(0).media->label(), QStringLiteral("C")); // the change reloaded the gallery
        // The gallery now reads CABD, so index 1 is A. The owner receives the picture together
        // with the image view it should open beside.
        trigger(1, 1); // view
        QCOMPARE(world.owner.shown.size(), std::size_t(1));
        QCOMPARE(world.owner.shown.front().size(), QSize(300, 200)); // full size, not the thumbnail
        QCOMPARE(world.owner.anchors.front(), world.item(1).imageView());
        // Index 3 is D, which leaves CAB; with the placeholder the grid shows four items.
        trigger(3, 5); // delete
        QCOMPARE(world.owner.labels().join(QString()), QStringLiteral("CAB"));
        QVERIFY(world.owner.ordersArePositions());
        QCOMPARE(world.grid().numberOfItemsShown(), 4);
    }

    void deleteKeyDeletesTheSelectionOnlyWhileEnabled()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABCD"));
        QVERIFY(world.show());
        // Index 4 is the placeholder after the four pictures. The grid leaves it out of the
        // selection, so deleting can never reach it.
        world.grid().setSelectionIndexes({0, 2, 4});
        QCOMPARE(world.grid().selectionIndexes(), (std::set<int>{0, 2})); // never the placeholder
        world.gallery->setGalleryEnabled(false);
        // While disabled the key does nothing. The selection of A and C survives the disabling, as
        // the Backspace after enabling deletes just these two and leaves BD.
        QTest::keyClick(&world.grid(), Qt::Key_Delete);
        world.document.settle();
        QCOMPARE(world.owner.labels().join(QString()), QStringLiteral("ABCD"));
        world.gallery->setGalleryEnabled(true);
        QTest::keyClick(&world.grid(), Qt::Key_Backspace);
        world.document.settle();
        QCOMPARE(world.owner.labels().join(QString()), QStringLiteral("BD"));
        QVERIFY(world.owner.ordersArePositions());
        QCOMPARE(world.grid().numberOfItemsShown(), 3);
    }

    // The border width is the visible sign of the selection: 2 when selected, 0 when not.
    void clicksSelectAndDoubleClicksView()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABC"));
        QVERIFY(world.show());
        QWidget *content = world.grid().content();
        QTest::mouseClick(content, Qt::LeftButton, {}, world.centreOf(1));
        QCOMPARE(world.grid().selectionIndexes(), std::set<int>{1});
        QCOMPARE(world.item(1).imageView()->borderWidth(), 2.0);
        QCOMPARE(world.item(0).imageView()->borderWidth(), 0.0);
        // With Control a click toggles one item and keeps the rest: {1} becomes {1, 2}, and the
        // next click on item 1 takes it out again.
        QTest::mouseClick(content, Qt::LeftButton, Qt::ControlModifier, world.centreOf(2));
        QCOMPARE(world.grid().selectionIndexes(), (std::set<int>{1, 2}));
        QTest::mouseClick(content, Qt::LeftButton, Qt::ControlModifier, world.centreOf(1));
        QCOMPARE(world.grid().selectionIndexes(), std::set<int>{2});
        QCOMPARE(world.item(1).imageView()->borderWidth(), 0.0);
        QTest::mouseDClick(content, Qt::LeftButton, {}, world.centreOf(0));
        QCOMPARE(world.owner.shown.size(), std::size_t(1));
        QCOMPARE(world.owner.anchors.front(), world.item(0).imageView());
        QCOMPARE(world.item(3).imageView()->borderWidth(), 0.0);
        QCOMPARE(world.panels.asked, QStringList());
        // Disabled, the grid takes no clicks at all.
        world.gallery->setGalleryEnabled(false);
        QTest::mouseClick(content, Qt::LeftButton, {}, world.centreOf(3));
        QTest::mouseDClick(content, Qt::LeftButton, {}, world.centreOf(0));
        // A click on the enabled placeholder would have added an "open" here, and the double click
        // a second shown picture.
        QCOMPARE(world.panels.asked, QStringList());
        QCOMPARE(world.owner.shown.size(), std::size_t(1));
    }

    void anEmptyLabelShowsItsBorder()
    {
        GalleryWorld world;
        // Both pictures are alike, so the label alone can account for the difference between the
        // two fields.
        world.owner.addPicture(mediaTestPicture({40, 40}, Qt::red), QStringLiteral("Named"));
        world.owner.addPicture(mediaTestPicture({40, 40}, Qt::red), QString());
        world.document.settle();
        QVERIFY(world.show());
        BorderedBoundTextField *named = world.item(0).textField();
        BorderedBoundTextField *empty = world.item(1).textField();
        QVERIFY(!named->showsPlaceholderBorder());
        QVERIFY(empty->showsPlaceholderBorder());
        // Hovering changes the look of an item but must not take the border off an empty field.
        galleryTestPointAt(world.grid().content(), world.centreOf(1));
        QVERIFY(empty->showsPlaceholderBorder());
        const QRectF border = empty->placeholderBorderRect();
        // Half a pixel inside the viewport on each side, so that a line one pixel wide fills whole
        // pixels and is not cut off at the edge. The field has no frame of its own that would be
        // drawn as well.
        QCOMPARE(border, QRectF(empty->viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QCOMPARE(empty->frameShape(), QFrame::NoFrame);
    }

    void aLabelEditDoesNotReloadADragDoes()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("AB"));
        QVERIFY(world.show());
        int configured = 0;
        // Keeps the gallery's own function, which the counting one still calls; without it the
        // items would be left without pictures and labels. The count shows how many items a reload
        // has set up.
        const auto configure = world.grid().configureItem;
        world.grid().configureItem = [&configured, configure](GMediaViewItem &item, int index) {
            ++configured;
            configure(item, index);
        };
        BorderedBoundTextField *label = world.item(0).textField();
        world.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        // Selecting everything first makes the typed words replace the label A and not extend it;
        // Return ends the edit and stores it.
        label->setFocus();
        label->selectAll();
        QTest::keyClicks(label, QStringLiteral("Anna young"));
        QTest::keyClick(label, Qt::Key_Return);
        world.document.settle();
        QCOMPARE(world.owner.mediaArray().front()->label(), QStringLiteral("Anna young"));
        // No item was set up again: a reload after each rename would take the field away from
        // under the user.
        QCOMPARE(configured, 0);
        std::unique_ptr<QMimeData> data(world.gallery->pasteboardWriter(0));
        // The centre of index 2 is the placeholder, so the renamed first picture goes behind B.
        QVERIFY(world.drop(*data, world.centreOf(2)));
        QCOMPARE(world.owner.labels(), (QStringList{QStringLiteral("B"), QStringLiteral("Anna young")}));
        // One reload, which sets up the two pictures and the placeholder once each.
        QCOMPARE(configured, 3);
    }

    void theEditedLabelIsFocusedAgainAfterAReload()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("ABC"));
        QVERIFY(world.show());
        world.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        // Remembered as the medium, since an item is only a place in the grid and may show
        // something else after a reload.
        Media *edited = world.item(1).media;
        world.item(1).textField()->setFocus();
        QVERIFY(world.item(1).textField()->hasFocus());
        world.gallery->reloadData();
        QCOMPARE(world.gallery->keepSelected(), edited);
        // Takes the focus away so that its return can be observed.
        world.grid().setFocus();
        // Virtual time makes the delay exact without waiting: after 99 nothing has happened, and
        // one more, 100 in all, brings the focus back to the label.
        world.document.packages.advance(99);
        QVERIFY(!world.item(1).textField()->hasFocus());
        world.document.packages.advance(1);
        QVERIFY(world.item(1).textField()->hasFocus());
        // A reload with the focus elsewhere keeps nothing.
        world.grid().setFocus();
        world.gallery->reloadData();
        QCOMPARE(world.gallery->keepSelected(), nullptr);
    }

    // A grid without a gallery starts disabled and without a bar. Asking for one creates it and
    // keeps it in the grid, with an identifier but no items.
    void theTouchBarIsEmpty()
    {
        GMediaCollectionView grid;
        QVERIFY(!grid.enabled);
        QVERIFY(!grid.touchbar);
        TouchBar *bar = grid.makeTouchBar();
        QVERIFY(bar);
        QVERIFY(grid.touchbar);
        QCOMPARE(grid.touchbar->identifierText(), QStringLiteral("writerCards"));
        QVERIFY(grid.touchbar->items().empty());
    }

    void savingWritesAPngOrSaysWhyNot()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("A"));
        QVERIFY(world.show());
        const QString saved = world.files.filePath(QStringLiteral("saved.png"));
        world.panels.answers.push_back(saved);
        world.item(0).saveAction();
        QImage written(saved);
        // The saved file has the full 300 by 200 of the picture and not the size of the thumbnail
        // on screen.
        QCOMPARE(written.size(), QSize(300, 200));
        QVERIFY(galleryTestClose(galleryTestMiddle(written), galleryTestColors[0]));
        // A folder that does not exist: an alert instead of silence.
        world.panels.answers.push_back(world.files.filePath(QStringLiteral("no/such/folder/x.png")));
        // Fails because the folder is missing. The alert names the path, so the user can tell
        // which file was not written.
        world.item(0).saveAction();
        const auto alerts = world.window.findChildren<QMessageBox *>();
        QCOMPARE(alerts.size(), 1);
        QVERIFY(alerts.front()->informativeText().contains(QStringLiteral("no/such/folder")));
        alerts.front()->close();
    }

    // The items in the window show their pictures as soon as it is shown; the ones below it get theirs
    // from the background, each in its own item, and a gallery that goes meanwhile takes them with it.
    void picturesBelowTheWindowFollowFromTheBackground()
    {
        GalleryWorld world;
        world.window.resize(380, 230); // two columns (with or without a scroll bar), one row and a part
        for (int index = 0; index < 10; ++index)
            world.owner.addPicture(mediaTestPicture({300, 200}, galleryTestColors[index % 5]), QString::number(index));
        world.document.settle();
        QVERIFY(world.show());
        const std::vector<int> inView = world.grid().indexesInView(10);
        // Two columns and two rows, the second only partly visible, which still counts as in view.
        QCOMPARE(inView, (std::vector<int>{0, 1, 2, 3}));
        // Read straight after showing, without waiting for the background: the pictures in view
        // have to be there already.
        for (const int index : inView)
            QVERIFY(galleryTestClose(galleryTestMiddle(world.item(index).imageView()->image()),
                                     galleryTestColors[index % 5]));
        // Waits for the background work, after which none may be pending; the loop then checks
        // that each thumbnail arrived in its own item.
        world.gallery->finishThumbnails();
        QVERIFY(!world.gallery->loadsThumbnails());
        for (int index = 0; index < 10; ++index) {
            const QImage &shown = world.item(index).imageView()->image();
            // 300 by 200 scaled to a width of 200 gives a height of 133.3, cut to 133.
            QCOMPARE(shown.size(), QSize(200, 133));
            QVERIFY(galleryTestClose(galleryTestMiddle(shown), galleryTestColors[index % 5]));
        }
        // With every picture cached a reload decodes nothing.
        world.gallery->reloadData();
        QVERIFY(!world.gallery->loadsThumbnails());
        // An empty cache forces decoding again: the reload provides the four items in view at once
        // and leaves the other six to the background, so there is work to interrupt.
        world.cache.clearAll();
        world.gallery->reloadData();
        QVERIFY(world.gallery->loadsThumbnails());
        // The owner's pointer is cleared before the gallery is deleted, so that the owner cannot
        // reach for a gallery that no longer exists.
        world.owner.gallery = nullptr;
        delete world.gallery; // stops the decoding; nothing arrives for items that are gone
        world.gallery = nullptr;
        QCoreApplication::processEvents();
        // Only the four pictures in view made it into the cache; the results for the other six
        // went with the gallery.
        QCOMPARE(world.cache.keyCount(), 4);
    }

    // A picture too large is reduced in proportion, here to a quarter: 4000 by 3000 becomes 1000
    // by 750. A small one keeps its size and is not enlarged, and a view without a picture still
    // asks for 100 by 100.
    void theViewerFitsThePicture()
    {
        const QImage huge = mediaTestPicture({4000, 3000}, Qt::red);
        const QSize fitted = ImageViewController::preferredContentSize(huge, nullptr);
        QCOMPARE(fitted, QSize(1000, 750));
        QCOMPARE(ImageViewController::preferredContentSize(mediaTestPicture({300, 200}, Qt::red), nullptr),
                 QSize(300, 200));
        XImageView view;
        QCOMPARE(view.sizeHint(), QSize(100, 100));
    }

    // A double-clicked picture opens in a popup beside its item, at full size, and goes with a click
    // elsewhere.
    void theViewerOpensBesideTheAnchorAndClosesOnAClickElsewhere()
    {
        GalleryWorld world;
        world.addPictures(QStringLiteral("AB"));
        QVERIFY(world.show());
        QWidget *anchor = world.item(1).imageView();
        const QImage picture = mediaTestPicture({360, 240}, QColor(40, 90, 220), QColor(230, 180, 30));
        // The viewer deletes itself after closing. QPointer becomes null at that moment, so the
        // checks below never touch a deleted object.
        QPointer<ImageViewController> viewer = ImageViewController::present(picture, anchor);
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY(viewer->isWindow());
        QCOMPARE(viewer->windowType(), Qt::Popup);
        // The parent is the window the anchor stands in, not the anchor itself, which is just a
        // part of one grid item.
        QCOMPARE(viewer->parentWidget(), &world.window);
        QCOMPARE(viewer->imageView()->image(), picture);
        // Eight pixels of margin on each side add 16 to both dimensions, leaving the picture its
        // full 360 by 240.
        QCOMPARE(viewer->size(), QSize(360 + 16, 240 + 16));
        QCOMPARE(viewer->imageView()->imageRect().size(), QSizeF(360, 240));
        // Its top left corner at the anchor's top right corner (the offscreen platform shifts a new
        // window by its frame margin of two pixels).
        const QPoint besideAnchor = viewer->pos() - anchor->mapToGlobal(QPoint(anchor->width(), 0));
        QVERIFY2(std::abs(besideAnchor.x()) <= 2 && std::abs(besideAnchor.y()) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(besideAnchor.x()).arg(besideAnchor.y())));
        QCOMPARE(QApplication::activePopupWidget(), viewer.data());
        // A click outside the popup closes it; it deletes itself.
        const QPoint outside(10, world.window.height() - 10);
        // Makes sure that the chosen point is outside the popup; a click inside would not test the
        // closing.
        QVERIFY(!viewer->geometry().contains(world.window.mapToGlobal(outside)));
        // Through the window system, as a real click comes, so that the application sees the popup first.
        QTest::mouseClick(world.window.windowHandle(), Qt::LeftButton, {}, outside);
        QCoreApplication::processEvents();
        QVERIFY(!viewer || !viewer->isVisible());
        // Deferred deletions wait for control to return to an event loop, which does not happen
        // within a test function, so they are carried out explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
        // Without an anchor it stands alone, at the picture's size.
        viewer = ImageViewController::present(picture, nullptr);
        QVERIFY(viewer);
        QCOMPARE(viewer->parentWidget(), nullptr);
        QCOMPARE(viewer->size(), QSize(360 + 16, 240 + 16));
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
    }

    // The whole path a user takes, in a real document: three pictures through the open panel, a drag, a new
    // main picture, a rename and a save; the character's row in a list shows the main picture throughout.
    void endToEndTheListRowFollowsTheMainPicture()
    {
        GalleryWorld world;
        QVERIFY(world.show());
        Charakter *anna = world.owner.charakter;
        TestCharacterDelegate rows(world.document);
        // Goes through the cache that is in force for the document, so a stale entry for the
        // character would show up as the wrong colour in the row.
        rows.iconOf = [&world](Charakter *charakter) {
            return ImageCache::of(world.document.packageManager())
                .cache(world.document.packageManager(), *charakter, CacheVersion::smallRoundedGrayBorder)
                .value_or(QImage());
        };
        auto rowColour = [&rows, anna] {
            // Built anew for each call, because the row takes its icon when it is made. Without an
            // icon the colour is invalid, which is what the first check expects of a character
            // without pictures.
            DefaultListViewRow<Charakter> row(rows, anna, false);
            return row.icon ? galleryTestMiddle(row.icon->image) : QColor();
        };
        QVERIFY(!rowColour().isValid());
        const QColor red(220, 40, 40), green(40, 170, 60), blue(40, 90, 220);
        for (const auto &[name, colour] : {std::pair{QStringLiteral("red.png"), red}, std::pair{QStringLiteral("green.png"), green},
                                           std::pair{QStringLiteral("blue.png"), blue}}) {
            world.panels.answers.push_back(world.pictureFile(name, colour));
            // The placeholder is the last item and moves on with each picture added: index 0, then
            // 1, then 2.
            const int placeholder = world.grid().numberOfItemsShown() - 1;
            QTest::mouseClick(world.grid().content(), Qt::LeftButton, {}, world.centreOf(placeholder));
            world.document.settle();
        }
        QCOMPARE(world.grid().numberOfItemsShown(), 4);
        // Pictures are added at the end, so the first one, red, stays the main picture.
        QVERIFY(galleryTestClose(rowColour(), red));
        // Drag the blue picture to the front.
        std::unique_ptr<QMimeData> data(world.gallery->pasteboardWriter(2));
        // The order goes from red, green, blue to blue, red, green. The drop at the centre of item
        // 0 means the gap before it.
        QVERIFY(world.drop(*data, world.centreOf(0)));
        QVERIFY(galleryTestClose(galleryTestMiddle(world.item(0).imageView()->image()), blue));
        QVERIFY(galleryTestClose(rowColour(), blue));
        // Make the green one (now last) main.
        world.item(2).makeMenu()->actions().at(0)->trigger();
        world.document.settle();
        QVERIFY(galleryTestClose(galleryTestMiddle(world.item(0).imageView()->image()), green));
        // Green has moved from the end to the front: green, blue, red. The row has to follow
        // without being told.
        QVERIFY(galleryTestClose(rowColour(), green));
        QVERIFY(world.owner.ordersArePositions());
        // Rename it and save it.
        world.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        // Pictures from the panel have no label, so the typed word becomes the whole label without
        // selecting anything first.
        world.item(0).textField()->setFocus();
        QTest::keyClicks(world.item(0).textField(), QStringLiteral("Garden"));
        QTest::keyClick(world.item(0).textField(), Qt::Key_Return);
        world.document.settle();
        QCOMPARE(anna->mediaAsArray().front()->label(), QStringLiteral("Garden"));
        const QString saved = world.files.filePath(QStringLiteral("garden.png"));
        world.panels.answers.push_back(saved);
        world.item(0).saveAction();
        QVERIFY(galleryTestClose(galleryTestMiddle(QImage(saved)), green));
        QVERIFY(galleryTestClose(rowColour(), green));
    }

    void screens()
    {
        // Runs once for each appearance with a new world, first with the empty gallery and then
        // with five pictures. An empty answer from saveScreen() counts as a failure.
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance shown(appearance);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("Dark") : QStringLiteral("Light");
            GalleryWorld world;
            world.window.setPalette(ApplicationAppearance::paletteFor(appearance));
            world.window.setAutoFillBackground(true);
            QVERIFY(world.show());
            QCOMPARE(saveScreen(world.window, QStringLiteral("MediaGalleryPlaceholder") + suffix).isEmpty(), false);
            world.addPictures(QStringLiteral("ABCDE"));
            // B loses its label so that the picture of the screen includes the border of an empty
            // field, next to a selected and a hovered item.
            world.item(1).media->setLabel(QString());
            world.document.settle();
            world.gallery->reloadData();
            world.grid().setSelectionIndexes({2});
            galleryTestPointAt(world.grid().content(), world.centreOf(0));
            world.item(0).entered(); // the pointer may have been there already
            QCOMPARE(world.grid().numberOfItemsShown(), 6);
            // Geometry: the rows wrap at the window's width, the hovered item's button over its picture.
            const int columns = (720 - 8) / (GMediaViewItem::width + 8);
            // The item at index "columns" is the first of the second row. QRect::bottom() is the
            // last pixel inside the rectangle, so the next row begins one further on plus the gap
            // of 8.
            QCOMPARE(world.grid().itemRect(columns).top(), world.grid().itemRect(0).bottom() + 1 + 8);
            // The picture's rectangle is relative to its image view; moving it by the view's
            // position brings it into the item's coordinates, the same as those of the button's
            // geometry.
            const QRectF picture = world.item(0).imageView()->imageRect().translated(world.item(0).imageView()->pos());
            QVERIFY(picture.contains(QRectF(world.item(0).menuImage()->geometry())));
            QCOMPARE(saveScreen(world.window, QStringLiteral("MediaGallery") + suffix).isEmpty(), false);
        }
        ImageViewController viewer;
        viewer.imageView()->setImage(mediaTestPicture({480, 320}, QColor(40, 90, 220), QColor(230, 180, 30)));
        // The 16 pixels are the margins that present() would otherwise allow for. With them the
        // picture is drawn at its exact size, 480 by 320, and not scaled down.
        viewer.resize(ImageViewController::preferredContentSize(viewer.imageView()->image(), nullptr) + QSize(16, 16));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.imageView()->imageRect().size(), QSizeF(480, 320));
        QCOMPARE(saveScreen(viewer, QStringLiteral("MediaImageViewer")).isEmpty(), false);
    }
};

STORVANE_QTEST(MediaGalleryTest)

#include "MediaGalleryTest.moc"
