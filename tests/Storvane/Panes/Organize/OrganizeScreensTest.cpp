// The Organize pane as a person sees it, saved as pictures (screens/Organize*.png) in the light and the
// dark appearance: the pane on each tab in a document window, and the bound-item navigator of a book
// with bound places and with nothing bound. The checks compare geometry, not pixels.
#include "OrganizeTestSupport.h"

#include "Panes/Organize/BoundNavigator.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/Locations/OrganizeLocationsViewController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"
#include "Panes/Organize/StoryBiblePage.h"

#include "Components/Sociogram/Editor/SociogramEditorViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaViewController.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Kit/Controls/SVButton.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"
#include "Model/Root.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Each test builds a DocumentWorld of its own, so no document or selection carries over to the
// next. A slot ending in _data supplies the rows for the slot of the same name, which Qt Test runs
// once per row. The picture's name holds what tells the runs apart, so no run overwrites the
// picture of another.
class OrganizeScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePaneOnEachTab_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePaneOnEachTab()
    {
        QFETCH(bool, dark);
        // Declared before the world, so it is destroyed after it: the windows are built, drawn and
        // taken down under the one appearance.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizerPane *pane = showOrganize(world, document);
        QVERIFY(pane && pane->mainViewController());
        OrganizerViewController &organizer = *pane->mainViewController();
        SVWindow &window = *document.mainWindow();
        // Indexed by tab number, so the order has to be that of the bar's tabs, and a fifth tab
        // would need a fifth name here. The names serve only the picture's file name.
        const QStringList names{u"Sociogram"_s, u"Characters"_s, u"Locations"_s, u"Props"_s};
        for (int tab = 0; tab < OrganizerViewController::tabCount; ++tab) {
            clickOrganizeTab(organizer, tab);
            // Geometry is compared next, so the swap and its layout have to be finished first.
            world.settle();
            // The pane spans the window below the band; the bar spans the pane, the page the rest.
            QCOMPARE(pane->rootView().width(), window.contentView().width());
            QCOMPARE(organizer.simpleToolbar().width(), organizer.width());
            // QRect::bottom() is the last row inside the rectangle, not the first below it. A bar
            // at y 0 and 30 high has its bottom at 29, so the main view has to begin at 30, with
            // neither gap nor overlap.
            QCOMPARE(organizer.simpleToolbar().geometry().bottom() + 1, organizer.mainView().y());
            QCOMPARE(organizer.currentPage()->geometry(), organizer.mainView().rect());
            // The tabs lie side by side inside the bar, none over another.
            const QList<SimpleToolbarItem *> &items = organizer.simpleToolbar().items();
            for (qsizetype index = 0; index < items.size(); ++index) {
                QVERIFY(organizer.simpleToolbar().rect().contains(items[index]->geometry()));
                // Comparing neighbours is enough, as each tab must begin after the one before it
                // has ended. right() is the last column inside: a tab at x 0 and 80 wide ends at
                // 79, and a next one beginning at 80 passes.
                if (index > 0)
                    QVERIFY(items[index - 1]->geometry().right() < items[index]->geometry().left());
            }
            // A tab whose page is built shows it; the others their titled stand-in.
            if (auto *standIn = qobject_cast<OrganizeStandInPage *>(organizer.currentPage())) {
                auto *title = standIn->findChild<QLabel *>(u"standInTitle"_s);
                QVERIFY(title && title->isVisible());
            } else if (OrganizerViewController::pageName(tab) == OrganizePages::sociogramSplit()) {
                QCOMPARE(organizer.currentPage()->objectName(), u"SociogramSplit"_s);
                // findChild searches the whole tree below the page, so the inner page is found
                // however deep the split nests it. isVisible() is true only if its ancestors are
                // shown too.
                auto *page = organizer.currentPage()->findChild<QWidget *>(u"SociogramPage"_s);
                QVERIFY(page && page->isVisible());
            } else if (OrganizerViewController::pageName(tab) == OrganizePages::locations()) {
                auto *tree = organizer.currentPage()->findChild<QWidget *>(u"locationOutline"_s);
                QVERIFY(tree && tree->isVisible());
            } else if (OrganizerViewController::pageName(tab) == OrganizePages::characters()) {
                QCOMPARE(organizer.currentPage()->objectName(), u"organizeCharacters"_s);
                QVERIFY(organizer.currentPage()->isVisible());
            } else {
                // Whatever is left is taken for the props page, so a new tab without a branch of
                // its own fails at this name.
                QCOMPARE(organizer.currentPage()->objectName(), u"organizeProps"_s);
                QVERIFY(organizer.currentPage()->isVisible());
            }
            // Tab 2 in the dark row gives OrganizeLocationsDark.
            const QString name = u"Organize"_s + names[tab] + (dark ? u"Dark"_s : u"Light"_s);
            QVERIFY(!saveScreen(window, name).isEmpty());
        }
    }

    // A story bible with pictures in a window of 1920 × 1080, as a writer meets it: every Organize tab
    // saved as a picture (screens/OrganizeStoryBible*.png). Each gallery shows its rows whole, and the
    // sociogram inspector's scene row is as high as the scene's name of several lines.
    void aStoryBibleWithPicturesAtFullHd()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        EditorController &controller = *document.mainEditorController();
        ObjectContext &context = DocumentWorld::context(document);
        Revision *revision = &controller.revision();
        // Paints a picture and stores it in the document's package; the media objects below are
        // given what addImage answers. The colours run from corner to corner, so pictures of
        // different pairs can be told apart on the saved screens.
        const auto picture = [&document](QColor from, QColor to) {
            QImage image(640, 480, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 640, 480);
            gradient.setColorAt(0, from);
            gradient.setColorAt(1, to);
            painter.fillRect(image.rect(), gradient);
            // Ends the painting before the image is handed on. Left to its destructor, the painter
            // would still be active on the image while addImage reads it.
            painter.end();
            return document.packageManager().assets().addImage(image).value();
        };
        std::vector<Scene *> scenes;
        // The first scene gets the lamp below. The second becomes the sociogram's start scene, and
        // its long heading is there to make the inspector's scene row run over several lines.
        for (const QString &heading : {u"HARBOUR CAFÉ - MORNING"_s, u"THE LONG HARBOUR WALL BY THE OLD LIGHTHOUSE - "
                                                                     u"DAWN"_s}) {
            ItemCreation creation;
            creation.text = heading;
            BaseItem *scene = createItem(context, revision, ItemType::scene, {});
            // The heading is the text of an intExt item inside the scene; the scene item itself is
            // created without text.
            scene->append(*createItem(context, revision, ItemType::intExt, creation));
            controller.rootItem().append(*scene);
            scenes.push_back(dynamic_cast<Scene *>(scene));
        }
        std::vector<Charakter *> cast;
        const QColor colours[] = {QColor(200, 90, 60), QColor(60, 120, 200), QColor(90, 170, 90),
                                  QColor(220, 180, 60)};
        for (const QString &name : {u"MIRA"_s, u"TOMAS"_s, u"ELSE"_s}) {
            Charakter *charakter = newCharakter(context, revision);
            charakter->setName(name);
            // The cast grows only after this loop, so its size is the character's number here.
            // MIRA gets colours 0, 1 and 2, TOMAS 1, 2 and 3, ELSE 2, 3 and 0, so each gallery
            // starts with a different colour.
            for (int index = 0; index < 3; ++index)
                newCharakterMedia(context, revision, charakter,
                                  picture(colours[(cast.size() + index) % 4], Qt::white), QString(), index);
            cast.push_back(charakter);
        }
        Location *cafe = newLocation(context, revision, u"HARBOUR CAFÉ"_s, true, nullptr);
        Location *kitchen = newLocation(context, revision, u"KITCHEN"_s, true, cafe);
        cafe->addToLocations(kitchen);
        // Nine pictures, against three for a character and one for the lamp, so the galleries are
        // checked at three sizes. The colours go round: 0, 1, 2, 3, then 0 again.
        for (int index = 0; index < 9; ++index)
            newLocationMedia(context, revision, cafe, picture(colours[index % 4], Qt::black), QString(), index);
        Props *lamp = newProps(context, revision, u"STORM LAMP"_s);
        lamp->setCharakter(cast[0]);
        newPropsMedia(context, revision, picture(colours[3], Qt::white), lamp, 0);
        newPropsScene(context, revision, scenes[0], lamp);
        Sociogram *family = newSociogram(context, revision, u"Harbour Folk"_s);
        family->setStartScene(scenes[1]);
        std::vector<SociogramNode *> nodes;
        // Places the nodes at (-6, 0), (0, 4) and (6, 0), so that the two relations run at a slant
        // and do not lie on one line.
        for (std::size_t index = 0; index < cast.size(); ++index)
            nodes.push_back(newSociogramNode(context, revision, -6 + 6 * double(index), double(index % 2) * 4,
                                             std::nullopt, cast[index], family, 8, 1));
        newSociogramRelation(context, revision, family, nodes[0], nodes[1], QString(), 1, 1, 3); // loving
        newSociogramRelation(context, revision, family, nodes[1], nodes[2], QString(), 1, 1, 5); // annoyed
        world.settle();

        SVWindow &window = *document.mainWindow();
        // Sized before the pane is shown, so the pages are laid out for this size from the start.
        window.setGeometry(QGuiApplication::primaryScreen()->geometry().topLeft().x(), 0, 1920, 1080);
        OrganizerPane *pane = showOrganize(world, document);
        QVERIFY(pane && pane->mainViewController());
        OrganizerViewController &organizer = *pane->mainViewController();
        const QStringList names{u"Sociogram"_s, u"Characters"_s, u"Locations"_s, u"Props"_s};
        // The passes in between handle events that the first settle may have posted, such as
        // layout requests; work that those events put into the world's queue in turn is left to
        // the second.
        const auto settle = [&world] {
            world.settle();
            for (int pass = 0; pass < 3; ++pass)
                QApplication::processEvents();
            world.settle();
        };
        for (int tab = 0; tab < OrganizerViewController::tabCount; ++tab) {
            clickOrganizeTab(organizer, tab);
            settle();
            QWidget *page = organizer.currentPage();
            QVERIFY(page);
            // The story bible pages share one gallery check. A page that is none of them has to be
            // the sociogram split, which the else branch verifies.
            if (auto *bible = dynamic_cast<StoryBiblePage *>(page)) {
                const SelectionObjectsKind kind = tab == 1   ? SelectionObjectsKind::character
                                                  : tab == 2 ? SelectionObjectsKind::location
                                                             : SelectionObjectsKind::organizeProps;
                // The conditional finds no common type for pointers to three different classes by
                // itself, and a selected object is held as a ManagedObject pointer, so each branch
                // is cast to that base.
                ManagedObject *shown = tab == 1 ? static_cast<ManagedObject *>(cast[0])
                                       : tab == 2 ? static_cast<ManagedObject *>(cafe)
                                                  : static_cast<ManagedObject *>(lamp);
                // The selection is made through the page's selection objects and not by a click in
                // a list, so the test need not know where the object's row lies.
                bible->selectionObjects().select(SelectionObjectsCategory::select, kind,
                                                 std::optional<SelectedObject>(shown), true);
                settle();
                QVERIFY(!saveScreen(window, u"OrganizeStoryBible"_s + names[tab]).isEmpty());
                GMediaCollectionView &grid = *bible->mediaVC->mediaCV();
                const int count = grid.numberOfItemsShown();
                // The lamp was given a single picture, so on the props tab the grid has to show at
                // least one item besides it.
                QVERIFY(count >= 2);
                // Takes the last item for the lowest one. If it begins at y 200 and is 120 high,
                // its bottom is 319 and the viewport needs at least 320; with less, the last row
                // would be cut. The message names the tab that failed.
                QVERIFY2(grid.viewport()->height() >= grid.itemRect(count - 1).bottom() + 1,
                         qPrintable(names[tab]));
            } else {
                auto *split = dynamic_cast<SociogramSplitViewController *>(page);
                QVERIFY(split && split->inspector());
                split->selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(family)),
                                                 true);
                settle();
                QVERIFY(!saveScreen(window, u"OrganizeStoryBible"_s + names[tab]).isEmpty());
                ScenePopover *first = split->inspector()->firstScene;
                QVERIFY(first && first->isVisible() && first->sceneNameLabel && first->button);
                // LIGHTHOUSE stands only in the second scene's heading, so this proves that the
                // row shows the start scene and not the café.
                QVERIFY(first->sceneNameLabel->text().contains(u"LIGHTHOUSE"_s));
                // The row is as high as the name's lines: the name from the row's top, the button within
                // the row's height.
                QCOMPARE(first->height(), std::max(23, first->heightForWidth(first->width())));
                QVERIFY(first->sceneNameLabel->y() >= 0);
                // bottom() is inclusive, hence the strict comparison: in a row 40 high the button
                // may reach down to 39. On failure the message gives the button's position and the
                // row's height.
                QVERIFY2(first->button->y() >= 0 && first->button->geometry().bottom() < first->height(),
                         qPrintable(u"%1,%2 in a row %3 high"_s.arg(first->button->x()).arg(first->button->y())
                                        .arg(first->height())));
            }
        }
    }

    void theNavigator_data()
    {
        // The values come as dark, then bound, while the row titles read the other way round:
        // "nothing bound, dark" is true, false. Column names and types have to match the QFETCH
        // calls in theNavigator.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("bound");
        QTest::newRow("bound, light") << false << true;
        QTest::newRow("bound, dark") << true << true;
        QTest::newRow("nothing bound, light") << false << false;
        QTest::newRow("nothing bound, dark") << true << false;
    }

    void theNavigator()
    {
        QFETCH(bool, dark);
        QFETCH(bool, bound);
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        // The appearance fixture sets the window colours; a list also takes its field colours.
        QPalette colours = QGuiApplication::palette();
        // The light rows keep the palette as the fixture left it. The dark colours go on the
        // application before the test makes a window, so the widgets start out with them.
        if (dark) {
            colours.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
            colours.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
            colours.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
            colours.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
            QGuiApplication::setPalette(colours);
        }
        DocumentWorld world;
        Document &document = *world.newDocument(u"Novel"_s);
        EditorController &controller = *document.mainEditorController();
        Charakter *character = newCharakter(DocumentWorld::context(document), &controller.revision());
        appendOrganizeChapter(document, u"The Bakery"_s,
                              {{u"THE KITCHEN AT DAWN"_s, u"Anna kneads the dough."_s, u"The oven warms the room."_s},
                               {u"THE SHOP"_s, u"Customers wait outside."_s, u"Anna opens the door."_s}});
        appendOrganizeChapter(document, u"The Market"_s,
                              {{u"THE SQUARE"_s, u"Stalls are set up."_s, u"Anna sells her bread."_s}});
        if (bound) {
            int paragraphs = 0;
            controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
                // The type is tested first, so the counter moves only at general items. Of six
                // such items, those counted 0, 2 and 4 are bound and the others left free.
                if (item.type() == ItemType::general && paragraphs++ % 2 == 0)
                    item.addToBookCharacters(character);
            });
        }
        // Declared after the world and so destroyed before it, together with the navigator and the
        // button, which it owns as their parent. The navigator points into the document's script
        // and must not outlive it.
        QWidget box;
        box.setObjectName(u"navigatorBox"_s);
        auto *layout = new QVBoxLayout(&box);
        auto *navigator = new BoundNavigator(&box);
        auto *go = new SVButton(SVButton::Options{.label = u"Go to the Section"_s}, &box);
        layout->addWidget(navigator);
        layout->addWidget(go, 0, Qt::AlignRight);
        // Takes up the box's spare height, so that the navigator is not stretched beyond the
        // height checked below.
        layout->addStretch(1);
        // reloadData is handed only the character, so the script and the button have to be in
        // place before it.
        navigator->root = &controller.rootItem();
        navigator->setButton(go);
        navigator->reloadData(character);
        navigator->expandAll();
        box.resize(300, 220);
        box.show();
        // The sizes below count only once the window has been shown and laid out. A window that
        // does not appear in time ends the test here.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(navigator->height(), bound ? BoundNavigator::filledHeight : BoundNavigator::emptyHeight);
        // One row is expected even with nothing bound, which also lets the next check ask for row
        // 0.
        QVERIFY(navigator->numberOfRows() >= 1);
        QCOMPARE(navigator->rectOfRow(0).height(), int(BoundNavigatorRows::rowHeight));
        // Rows count from 0, so this marks the second one. With nothing bound there need not be a
        // second row, so none is selected then.
        if (bound)
            navigator->selectRowIndexes({1}, false);
        const QString name = u"OrganizeNavigator"_s + (bound ? u"Bound"_s : u"Empty"_s) + (dark ? u"Dark"_s : u"Light"_s);
        QVERIFY(!saveScreen(box, name).isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included below the
// class; without it the meta-object's definitions would be missing when linking.
STORVANE_QTEST(OrganizeScreensTest)
#include "OrganizeScreensTest.moc"
