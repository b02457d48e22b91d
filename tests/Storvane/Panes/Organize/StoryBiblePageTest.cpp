/*
 * Two Qt test classes drive the story-bible pages of the Organize pane inside whole documents made
 * by DocumentWorld. The first swaps the characters page for a small test page and checks the
 * behaviour it inherits from StoryBiblePage: blocking on older revisions, delegate registration,
 * media, pictures and the jump to the writer. The second opens the real characters, locations and
 * props pages and runs the same steps on each, through a table of small adapter functions.
 * Documents are prepared before the pane is opened, and settle() follows an action before its
 * outcome is checked, because pages react to model and revision changes later than the call that
 * causes them.
 */
#include "OrganizeTestSupport.h"

#include "Components/Locations/LocationOutlineViewController.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/Locations/OrganizeLocationsViewController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"
#include "Panes/Organize/StoryBiblePage.h"

#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Media/ImageViewController.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Services/ImageAdapter.h"

#include "support/QtTestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A story-bible page with one part of every kind the revision state touches; it shows one character.
class BiblePageUnderTest final : public StoryBiblePage
{
public:
    // The members assigned here but not declared in this class (blocked, navigator, navigatorGo,
    // mediaVC) belong to the base class. Filling them in is what lets the inherited revision
    // handling reach these controls. The widgets have the page as parent, so they are deleted with
    // it.
    explicit BiblePageUnderTest(const OrganizePageContext &context) : StoryBiblePage(context)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(name = new QLineEdit(this));
        layout->addWidget(details = new QTextEdit(this));
        layout->addWidget(portrait = new MovableImageView(this));
        layout->addWidget(addButton = new QPushButton(u"Add"_s, this));
        layout->addWidget(blocked = new QLabel(u"Older revision"_s, this));
        layout->addWidget(navigator = new BoundNavigator(this));
        layout->addWidget(navigatorGo = new SVButton(SVButton::Options{.label = u"Go"_s}, this));
        layout->addWidget(mediaVC = new GMediaViewController(this));
        navigator->setButton(navigatorGo);
        // Chapters appended to the document after the page was built still hang under this root,
        // so a later reloadData() can list them.
        navigator->root = &controller().rootItem();
        // Capturing the page is sound because the navigator that holds the callback is the page's
        // own child.
        navigator->jumpToWriter = [this](BaseItem &item) { jumpToWriter(item); };
        blocked->hide();
    }

    // Null stands for a page that shows nothing: mediaArray() is then empty and newMedia() makes
    // nothing. A test sets it by hand when it needs a shown character.
    Charakter *character = nullptr;
    QLineEdit *name;
    QTextEdit *details;
    MovableImageView *portrait;
    QPushButton *addButton;
    // Tests compare this with an earlier reading rather than with zero, since opening the page may
    // already have raised it.
    int selectionChanges = 0;

    // The pointers are copied one by one because a vector of CharakterMedia pointers does not
    // convert to a vector of Media pointers.
    std::vector<Media *> mediaArray() override
    {
        std::vector<Media *> media;
        if (character) {
            for (CharakterMedia *each : character->mediaAsArray())
                media.push_back(each);
        }
        return media;
    }
    void selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &, bool) override
    {
        ++selectionChanges;
    }

protected:
    // Reached through the inherited createMedia(), which supplies the order. Context and revision
    // are taken from the character, so the new media lands in the same revision as its owner.
    Media *newMedia(const QString &path, qint64 order) override
    {
        if (!character)
            return nullptr;
        return newCharakterMedia(*character->context(), character->revision(), character, path, QString(),
                                 order);
    }
};

// The characters tab shows the page under test.
struct BiblePageWorld
{
    // The order of these members matters: the document is made by the world and the spy is built
    // on the document, so each needs the one before it to be initialised already.
    DocumentWorld world;
    Document *document = nullptr;
    OrganizePageSpy pages;
    OrganizerViewController *organizer = nullptr;

    // The steps keep a strict order: the replacement page is registered and the second revision
    // made before the Organize pane is opened, so the page is created from the replacement and
    // starts on the last revision.
    explicit BiblePageWorld(const QString &templateName = u"Screenplay"_s, bool twoRevisions = false)
        : document(world.newDocument(templateName))
        , pages(*document)
    {
        pages.replacements[u"Characters"_s] = [](const OrganizePageContext &context) -> QWidget * {
            return new BiblePageUnderTest(context);
        };
        if (twoRevisions) {
            // qFatal ends the whole run. A QVERIFY would merely return from the constructor, and
            // the test would go on with a half-built world.
            if (!document->mainEditorController()->revisions().newRevision().ok())
                qFatal("no second revision");
            world.settle();
        }
        organizer = showOrganize(world, *document)->mainViewController();
        // Tab 1 is the characters tab, the one whose page was replaced above.
        clickOrganizeTab(*organizer, 1);
        world.settle();
    }
    // Valid while the characters tab is the current one; for a page of another type the cast gives
    // null and there is nothing to refer to. A test that switches tabs has to keep its own pointer
    // from before.
    BiblePageUnderTest &page() const { return *dynamic_cast<BiblePageUnderTest *>(organizer->currentPage()); }
    EditorController &controller() const { return *document->mainEditorController(); }
};

} // namespace

// Each test builds its own BiblePageWorld, so no document, page or selection is carried from one
// test to the next.
class StoryBiblePageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOlderRevisionLeavesNothingEditable()
    {
        BiblePageWorld bible(u"Screenplay"_s, true);
        BiblePageUnderTest &page = bible.page();
        QVERIFY(page.delegatesRegistered());
        // Applied by hand once to fix the starting state. The later changes of revision are made
        // without this call, so they show whether the page reacts unasked.
        page.applyRevisionState();
        QVERIFY(page.name->isEnabled() && page.details->isEnabled() && page.portrait->isEnabled());
        QVERIFY(page.addButton->isEnabled());
        QVERIFY(page.mediaVC->galleryEnabled());
        // isHidden() tells whether the label itself was hidden, whatever its parents do;
        // isVisible() would also be false inside a window that is not shown.
        QVERIFY(page.blocked->isHidden());
        // No row is selected in the navigator, so its button is off even on the last revision.
        QVERIFY(!page.navigatorGo->isEnabled());

        // The page hears the change of revision itself.
        QVERIFY(bible.controller().revisions().previousRevision().ok());
        bible.world.settle();
        QVERIFY(!page.name->isEnabled());
        QVERIFY(!page.details->isEnabled());
        QVERIFY(!page.portrait->isEnabled());
        QVERIFY(!page.addButton->isEnabled());
        QVERIFY(!page.mediaVC->galleryEnabled());
        QVERIFY(!page.blocked->isHidden());
        QVERIFY(!page.navigatorGo->isEnabled());

        // Going forward again shows that the block is lifted and not just set once.
        QVERIFY(bible.controller().revisions().nextRevision().ok());
        bible.world.settle();
        QVERIFY(page.name->isEnabled() && page.addButton->isEnabled() && page.mediaVC->galleryEnabled());
        QVERIFY(page.blocked->isHidden());
        // The navigator's button is left to the navigator, which enables it for a selected row.
        QVERIFY(!page.navigatorGo->isEnabled());
    }

    void thePageIsADelegateOnlyWhileShown()
    {
        BiblePageWorld bible;
        // A QPointer turns null when its object is destroyed, which the end of the test uses to
        // see that the page is really gone.
        QPointer<BiblePageUnderTest> page = &bible.page();
        SelectionObjects &selection = bible.document->descriptions()[1]->selectionObjects();
        // Read while the page is registered, so this number includes it. If it is 3 here, it has
        // to be 2 once the page has been left.
        const int delegates = selection.delegateCount();
        QVERIFY(page->delegatesRegistered());
        const int before = page->selectionChanges;
        selection.activate();
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                         std::optional<SelectedObject>(newCharakter(DocumentWorld::context(*bible.document),
                                                                    &bible.controller().revision())),
                         true);
        // Exactly one more call: a page registered twice would be told twice and fail here.
        QCOMPARE(page->selectionChanges, before + 1);

        // The page switched to registers nothing of its own, so the count tells the page under test's part.
        bible.pages.replacements[OrganizePages::locations()] = [](const OrganizePageContext &) -> QWidget * {
            return new QWidget;
        };
        clickOrganizeTab(*bible.organizer, 2);
        QVERIFY(page); // deleted later, no longer registered now
        QVERIFY(!page->delegatesRegistered());
        QCOMPARE(selection.delegateCount(), delegates - 1);
        // A deferred deletion waits for control to return to the event loop, which does not happen
        // inside a test function. Sending the DeferredDelete events by hand, with null for every
        // receiver, carries it out now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page);
    }

    void newMediaGoToTheShownEntityBehindTheOthers()
    {
        BiblePageWorld bible;
        BiblePageUnderTest &page = bible.page();
        // No character is set yet, so newMedia() returns null and createMedia() has to hand that
        // on instead of failing.
        QCOMPARE(page.createMedia(u"portrait.png"_s), nullptr);
        page.character = newCharakter(DocumentWorld::context(*bible.document), &bible.controller().revision());
        Media *media = page.createMedia(u"portrait.png"_s);
        QVERIFY(media);
        // Adding media has to be recorded in the undo manager as a structural step.
        QVERIFY(DocumentWorld::chunkUndo(*bible.document).lastKind() == NotchKind::structural);
        QCOMPARE(media->order(), StoryBiblePage::newMediaOrder);
        QCOMPARE(media->path(), u"portrait.png"_s);
        QCOMPARE(media->label(), QString());
        // mediaArray() reads the list from the character, so this also proves that the new media
        // was attached to it.
        QCOMPARE(page.mediaArray(), std::vector<Media *>({media}));
    }

    void theEntityPictureComesFromTheFirstMedia()
    {
        BiblePageWorld bible;
        PackageManager &package = bible.document->packageManager();
        ObjectContext &context = DocumentWorld::context(*bible.document);
        Charakter *character = newCharakter(context, &bible.controller().revision());
        // QImage::save() does not create folders, so the assets folder has to exist first.
        QVERIFY(QDir().mkpath(package.assetsUrl()));
        // The sides are chosen for easy numbers: 600 by 400 has to come back as 300 by 200, half
        // the size in the same 3 to 2 shape.
        QImage wide(600, 400, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(QDir(package.assetsUrl()).filePath(u"wide.png"_s)));
        // The application's pictures, with one the fallback names.
        QTemporaryDir pictures;
        QImage square(40, 40, QImage::Format_ARGB32);
        square.fill(Qt::green);
        QVERIFY(square.save(pictures.filePath(u"OrganizeTestFallback.png"_s)));
        // Search paths are shared by the whole process, so they are saved before the change and
        // put back by the guard, even when a failed check leaves the function early. The guard is
        // declared after the temporary folder and therefore runs before that folder is deleted.
        const QStringList searchPathsBefore = QDir::searchPaths(u"images"_s);
        const auto restoreSearchPaths
            = qScopeGuard([&searchPathsBefore] { QDir::setSearchPaths(u"images"_s, searchPathsBefore); });
        QDir::addSearchPath(u"images"_s, pictures.path());
        const QString fallback = u"OrganizeTestFallback"_s;
        const QImage named = ImageAdapter::shippedImage(fallback).value_or(QImage());
        // This makes sure that the fallback was really found. Were it a null image, the
        // comparisons below would also pass for a picture() that returns nothing.
        QCOMPARE(named.size(), QSize(40, 40));

        auto *first = newCharakterMedia(context, &bible.controller().revision(), character, u"wide.png"_s, {}, 0);
        const QImage shown = StoryBiblePage::picture(package, {first}, fallback);
        QCOMPARE(shown.size(), QSize(300, 200));
        // The point is the middle of the 300 by 200 picture. Red can come from the character's own
        // file alone, as the fallback is green.
        QCOMPARE(shown.pixelColor(150, 100), QColor(Qt::red));

        // Three paths that give no usable picture: a name without a file, a path leading out of
        // the assets folder, and an empty one. The same media object is reused, so picture() has
        // to read the path anew on each call.
        for (const QString &path : {u"missing.png"_s, u"../wide.png"_s, QString()}) {
            first->setPath(path);
            const QImage instead = StoryBiblePage::picture(package, {first}, fallback);
            QCOMPARE(instead.size(), named.size());
            // The path is printed on failure, because the loop would not otherwise tell which of
            // the three went wrong.
            QVERIFY2(instead == named, qPrintable(path));
        }
        QVERIFY(StoryBiblePage::picture(package, {}, fallback) == named);
        // With neither media nor a known fallback the result is a null image, which callers have
        // to expect.
        QVERIFY(StoryBiblePage::picture(package, {}, u"NoSuchPicture"_s).isNull());
    }

    void theLargePictureFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("small") << QSize(200, 100);
        QTest::newRow("larger than the screen") << QSize(6000, 3000);
    }

    void theLargePictureFitsTheScreen()
    {
        QFETCH(QSize, picture);
        BiblePageWorld bible;
        BiblePageUnderTest &page = bible.page();
        QImage image(picture, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        // The handler is called directly, with the portrait as the view that was double-clicked,
        // so no mouse events are needed.
        page.doubleClicked(image, page.portrait);
        QVERIFY(page.largePicture());
        QVERIFY(page.largePicture()->isVisible());
        const QSize content = page.largePicture()->contentSize();
        const QSize screen = page.screen()->availableGeometry().size();
        // The branch is chosen by the real screen and not by the row's name, so the test also
        // holds on a screen large enough for the big picture.
        if (picture.width() <= screen.width() && picture.height() <= screen.height()) {
            QCOMPARE(content, picture);
        } else {
            QVERIFY(content.width() <= screen.width() && content.height() <= screen.height());
            // One side has to touch the screen's limit, or the picture was shrunk more than
            // needed. On a 1920 by 1080 area, 6000 by 3000 becomes 1920 by 960: the width touches,
            // the height stays below.
            QVERIFY(content.width() == screen.width() || content.height() == screen.height());
            // Compares the proportions by cross-multiplying, without division. For 1920 by 960
            // both products are 5760000. A height of 961 shifts one of them by 6000, the picture's
            // width, so rounding by one pixel in height is still accepted.
            QVERIFY(qAbs(content.width() * picture.height() - content.height() * picture.width()) <= picture.width());
        }
        auto *viewer = qobject_cast<ImageViewController *>(page.largePicture()->content());
        QVERIFY(viewer);
        // Fitting to the screen changes the window's content size; the viewer keeps the picture
        // with all its pixels.
        QCOMPARE(viewer->imageView()->image().size(), picture);
    }

    void theJumpGoesToThePagesOwnDocument()
    {
        BiblePageWorld bible(u"Novel"_s);
        BiblePageUnderTest &page = bible.page();
        // Another document's window opens after, and is the current one.
        Document &other = *bible.world.newDocument();
        // Leaves the other document on pane 1, so a jump that went to the wrong document would
        // show as a change of that number.
        showPaneOf(bible.world, other, 1);
        page.character = newCharakter(DocumentWorld::context(*bible.document), &bible.controller().revision());
        BaseItem *act = appendOrganizeChapter(*bible.document, u"One"_s, {{u"KITCHEN"_s, u"Anna bakes."_s}});
        BaseItem *paragraph = act->lastChild()->lastChild();
        // The link between paragraph and character has to exist before reloadData(), which is
        // asked for the rows of this character.
        paragraph->addToBookCharacters(page.character);
        page.navigator->reloadData(page.character);
        page.navigator->expandAll();
        // After expandAll() the last row is the last item of the opened tree; with three rows that
        // is index 2.
        page.navigator->selectRowIndexes({page.navigator->numberOfRows() - 1}, false);
        QVERIFY(page.navigatorGo->isEnabled());
        page.navigatorGo->click();
        // The world's queue is moved on by hand, so the jump can finish without waiting in real
        // time.
        bible.world.queue.advance(500);
        // Pane 0 is the writer. The page's own document has to have moved there, while the other
        // one stays on pane 1.
        QCOMPARE(bible.document->lastOpenedPane(), std::optional<int>(0));
        QCOMPARE(other.lastOpenedPane(), std::optional<int>(1));
    }
};

STORVANE_QTEST(StoryBiblePageTest)

// The add and remove buttons under the lists of the story-bible pages (characters, locations, props):
// "−" is enabled exactly when the list has something to remove and the last revision is shown, "+"
// exactly on the last revision, and an enabled button looks enabled, from an empty list onwards.
namespace {

// Borrowed pointers: the buttons belong to the page and must not be used after it is gone.
struct ListButtons
{
    QAbstractButton *create = nullptr;
    QAbstractButton *destroy = nullptr;
};

// What differs between the three pages, so that one test body can serve them all. The functions
// are called after the page is open, because its buttons do not exist earlier.
struct PageCase
{
    int tab = 0; // of the Organize pane
    std::function<ListButtons(QWidget &page)> buttons;
    // Counts the elements in the model's current revision and not the rows of the list, so a list
    // that failed to update cannot hide a wrong count.
    std::function<std::size_t(EditorController &)> count;
};

// A name other than "characters" or "locations" yields the props case. The casts to references
// throw std::bad_cast if the page is not of the expected type, so a wrong tab number stops the
// test at once.
PageCase pageCase(const QString &name)
{
    if (name == u"characters"_s)
        return {1,
                [](QWidget &page) {
                    auto &characters = dynamic_cast<OrganizeCharactersViewController &>(page);
                    ListViewBase *list = characters.characterList->listView;
                    return ListButtons{list->createButton, list->destroyButton};
                },
                [](EditorController &controller) { return controller.storyBible().allCharacters().size(); }};
    if (name == u"locations"_s)
        return {2,
                [](QWidget &page) {
                    // Locations are shown in a tree, which hands out its buttons through
                    // functions, whereas the other two pages have a list with the buttons as
                    // members.
                    auto &locations = dynamic_cast<OrganizeLocationsViewController &>(page);
                    auto *tree = dynamic_cast<LocationOutlineViewController *>(locations.tree());
                    return ListButtons{tree->createButton(), tree->deleteButton()};
                },
                [](EditorController &controller) { return Location::find(controller.revision()).size(); }};
    return {3,
            [](QWidget &page) {
                auto &props = dynamic_cast<OrganizePropsViewController &>(page);
                ListViewBase *list = props.list->listView;
                return ListButtons{list->createButton, list->destroyButton};
            },
            [](EditorController &controller) { return controller.storyBible().allProps().size(); }};
}

// How dark the darkest opaque pixel of the button's picture is drawn while it is enabled (0 black, 255
// white); a button without a picture draws its text in the enabled colour, which is not asked here.
std::optional<int> darkestOfPicture(const QAbstractButton &button)
{
    // Two buttons without a picture both give nullopt and so compare as equal.
    if (button.icon().isNull())
        return std::nullopt;
    // Asks for the Normal picture whatever the button's present state, so the result describes the
    // icon and not whether the button is enabled.
    const QImage image = button.icon().pixmap(button.iconSize(), QIcon::Normal).toImage();
    // Starts at white and can only go down: an opaque pixel of grey 40 brings it to 40, while one
    // with alpha 100 is passed over as a soft edge. A picture without opaque pixels leaves it at
    // 255.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The button of the empty page that makes the first one: the empty list's, or the locations page's own.
QPushButton *emptyStateAction(QWidget &page)
{
    // isVisible() also needs every parent to be shown, so a placeholder in a hidden part of the
    // page is skipped.
    for (NothingToSeeHereView *placeholder : page.findChildren<NothingToSeeHereView *>())
        if (placeholder->isVisible() && placeholder->actionButton() && placeholder->actionButton()->isVisible())
            return placeholder->actionButton();
    // Reached when no placeholder offers a visible button. The result is null if this button is
    // absent or hidden too, so the caller has to check it.
    auto *firstLocation = page.findChild<QPushButton *>(u"createFirstLocation"_s);
    return firstLocation && firstLocation->isVisible() ? firstLocation : nullptr;
}

// The element the page shows: its character, location or prop.
Revisionable *shownElement(const QString &name, QWidget &page)
{
    // The result may be null when the page shows nothing. As in pageCase(), other names mean
    // props, and a page of the wrong type makes the cast throw.
    if (name == u"characters"_s)
        return dynamic_cast<OrganizeCharactersViewController &>(page).charakter();
    if (name == u"locations"_s)
        return dynamic_cast<OrganizeLocationsViewController &>(page).location();
    return dynamic_cast<OrganizePropsViewController &>(page).props();
}

QString nameOfElement(Revisionable *element)
{
    // The casts are tried in turn and also accept null, so a null element ends up as an empty
    // name.
    if (auto *character = dynamic_cast<Charakter *>(element))
        return character->name();
    if (auto *location = dynamic_cast<Location *>(element))
        return location->name();
    auto *prop = dynamic_cast<Props *>(element);
    return prop ? prop->name() : QString();
}

} // namespace

// Both tests run once for each kind of page, with the row's page name choosing the adapter
// functions.
class StoryBibleListButtonsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRemoveButtonFollowsTheRowsAndTheRevision_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("characters") << u"characters"_s;
        QTest::newRow("locations") << u"locations"_s;
        QTest::newRow("props") << u"props"_s;
    }
    void theRemoveButtonFollowsTheRowsAndTheRevision()
    {
        QFETCH(QString, page);
        const PageCase shown = pageCase(page);
        DocumentWorld world;
        Document &document = *world.newDocument();
        EditorController &controller = *document.mainEditorController();
        // Locations are cleared first so that the test can begin with an empty list; the count of
        // zero is checked below for whichever page is shown.
        for (Location *location : Location::find(controller.revision()))
            DocumentWorld::context(document).deleteObject(location);
        world.settle();
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        clickOrganizeTab(organizer, shown.tab);
        world.settle();
        QWidget &shownPage = *organizer.currentPage();
        // The typing further down goes to the window's focus widget, so the window is made the
        // active one first.
        QApplication::setActiveWindow(shownPage.window());
        // Fetched once and used to the end, which works because the test never leaves this page.
        const ListButtons buttons = shown.buttons(shownPage);
        QVERIFY(buttons.create && buttons.destroy);
        QCOMPARE(shown.count(controller), std::size_t(0));
        QVERIFY(buttons.create->isEnabled());
        QVERIFY2(!buttons.destroy->isEnabled(), "nothing to remove");

        // The first one is made by the empty list's own button and named at once.
        QPushButton *action = emptyStateAction(shownPage);
        QVERIFY(action);
        QTest::mouseClick(action, Qt::LeftButton);
        world.settle();
        // The new row has to be open for naming, with its editor focused, or these keys would go
        // elsewhere. The focus widget is asked for again before Return, in case typing has moved
        // the focus.
        QTest::keyClicks(shownPage.window()->focusWidget(), u"lamp"_s);
        QTest::keyClick(shownPage.window()->focusWidget(), Qt::Key_Return);
        world.settle();
        QCOMPARE(shown.count(controller), std::size_t(1));
        QVERIFY(buttons.create->isEnabled());
        QVERIFY2(buttons.destroy->isEnabled(), "the new row can be removed");
        // Both buttons are enabled here, so their pictures have to be equally dark; a paler "−"
        // would look disabled although it works.
        QCOMPARE(darkestOfPicture(*buttons.destroy), darkestOfPicture(*buttons.create));

        // The test selects nothing beforehand, so the row just made has to be the one that the
        // button removes.
        QTest::mouseClick(buttons.destroy, Qt::LeftButton);
        world.settle();
        QCOMPARE(shown.count(controller), std::size_t(0));
        QVERIFY(buttons.create->isEnabled());
        QVERIFY2(!buttons.destroy->isEnabled(), "the list is empty again");

        // Older revisions are only read.
        QTest::mouseClick(buttons.create, Qt::LeftButton);
        world.settle();
        QCOMPARE(shown.count(controller), std::size_t(1));
        // The element exists in both revisions. When "−" goes off on the older one, the cause is
        // therefore the revision and not an empty list.
        QVERIFY(controller.revisions().newRevision().ok());
        world.settle();
        QVERIFY(controller.revisions().previousRevision().ok());
        world.settle();
        QVERIFY(!buttons.create->isEnabled());
        QVERIFY2(!buttons.destroy->isEnabled(), "an older revision is only read");
        QVERIFY(controller.revisions().nextRevision().ok());
        world.settle();
        QVERIFY(buttons.create->isEnabled());
        QVERIFY(buttons.destroy->isEnabled());
    }

    void aPageShowsTheRevisionChosen_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("away");
        // Gives six rows, three pages times two ways of choosing the revision, such as "props,
        // chosen in Write".
        for (const QString &page : {u"characters"_s, u"locations"_s, u"props"_s}) {
            QTest::newRow(qPrintable(page + u", shown"_s)) << page << false;
            QTest::newRow(qPrintable(page + u", chosen in Write"_s)) << page << true;
        }
    }

    // An older revision chosen while the page shows, or in Write while the page waits: the page then
    // shows that revision's namesake of its element, blocked, never the element of the revision it
    // showed before.
    void aPageShowsTheRevisionChosen()
    {
        QFETCH(QString, page);
        QFETCH(bool, away);
        const PageCase shown = pageCase(page);
        DocumentWorld world;
        Document &document = *world.newDocument();
        EditorController &controller = *document.mainEditorController();
        ObjectContext &context = DocumentWorld::context(document);
        for (Location *location : Location::find(controller.revision()))
            context.deleteObject(location);
        // One element of each kind is made before the new revision, so both revisions hold one
        // under the same name. With the document's other locations deleted, HARBOUR is the single
        // location left to show.
        newCharakter(context, &controller.revision())->setName(u"ANNA"_s);
        newLocation(context, &controller.revision(), u"HARBOUR"_s, true, nullptr);
        newProps(context, &controller.revision(), u"LAMP"_s);
        world.settle();
        QVERIFY(controller.revisions().newRevision().ok());
        world.settle();
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        clickOrganizeTab(organizer, shown.tab);
        world.settle();
        Revisionable *latest = shownElement(page, *organizer.currentPage());
        QVERIFY(latest);
        // Revisions are compared by address, so an equal copy of the revision would not pass.
        QCOMPARE(latest->revision(), &controller.revision());

        if (away)
            showPaneOf(world, document, 0);
        // In the "away" rows this happens while the writer is on screen, so the Organize page
        // cannot update in view and has to be right when it returns.
        QVERIFY(controller.revisions().previousRevision().ok());
        world.settle();
        if (away)
            showPaneOf(world, document, 1);
        world.settle();
        // Pane, organizer and page are looked up again, since coming back to Organize may have
        // built new ones.
        auto *organizerAgain = dynamic_cast<OrganizerPane *>(document.shownPane())->mainViewController();
        QWidget &pageAgain = *organizerAgain->currentPage();
        Revisionable *older = shownElement(page, pageAgain);
        QVERIFY(older);
        QCOMPARE(older->revision(), &controller.revision());
        // The two come from different revisions, so the objects differ and the name is what links
        // them: ANNA has to be followed by ANNA.
        QCOMPARE(nameOfElement(older), nameOfElement(latest));
        auto *bible = dynamic_cast<StoryBiblePage *>(&pageAgain);
        // The pointer is tested first because a page may leave the label unset; the test demands
        // that it exists and has not been hidden.
        QVERIFY(bible && bible->blocked && !bible->blocked->isHidden());
    }
};

// Both classes carry Q_OBJECT inside a .cpp file, so the moc output has to be included here at the
// end, after their definitions.
STORVANE_QTEST(StoryBibleListButtonsTest)
#include "StoryBiblePageTest.moc"
