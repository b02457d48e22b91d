// The Organize pane as a person sees it, saved as pictures (screens/Organize*.png) in the light and the
// dark appearance: the pane on each tab in a document window, and the bound-item navigator of a book
// with bound places and with nothing bound. The checks compare geometry, not pixels.
#include "OrganizeTestSupport.h"

#include "Panes/Organize/BoundNavigator.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Kit/Controls/SVButton.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Root.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizerPane *pane = showOrganize(world, document);
        QVERIFY(pane && pane->mainViewController());
        OrganizerViewController &organizer = *pane->mainViewController();
        SVWindow &window = *document.mainWindow();
        const QStringList names{u"Sociogram"_s, u"Characters"_s, u"Locations"_s, u"Props"_s};
        for (int tab = 0; tab < OrganizerViewController::tabCount; ++tab) {
            clickOrganizeTab(organizer, tab);
            world.settle();
            // The pane spans the window below the band; the bar spans the pane, the page the rest.
            QCOMPARE(pane->rootView().width(), window.contentView().width());
            QCOMPARE(organizer.simpleToolbar().width(), organizer.width());
            QCOMPARE(organizer.simpleToolbar().geometry().bottom() + 1, organizer.mainView().y());
            QCOMPARE(organizer.currentPage()->geometry(), organizer.mainView().rect());
            // The tabs lie side by side inside the bar, none over another.
            const QList<SimpleToolbarItem *> &items = organizer.simpleToolbar().items();
            for (qsizetype index = 0; index < items.size(); ++index) {
                QVERIFY(organizer.simpleToolbar().rect().contains(items[index]->geometry()));
                if (index > 0)
                    QVERIFY(items[index - 1]->geometry().right() < items[index]->geometry().left());
            }
            // A tab whose page is built shows it; the others their titled stand-in.
            if (auto *standIn = qobject_cast<OrganizeStandInPage *>(organizer.currentPage())) {
                auto *title = standIn->findChild<QLabel *>(u"standInTitle"_s);
                QVERIFY(title && title->isVisible());
            } else if (OrganizerViewController::pageName(tab) == OrganizePages::sociogramSplit()) {
                QCOMPARE(organizer.currentPage()->objectName(), u"SociogramSplit"_s);
                auto *page = organizer.currentPage()->findChild<QWidget *>(u"SociogramPage"_s);
                QVERIFY(page && page->isVisible());
            } else if (OrganizerViewController::pageName(tab) == OrganizePages::locations()) {
                auto *tree = organizer.currentPage()->findChild<QWidget *>(u"locationOutline"_s);
                QVERIFY(tree && tree->isVisible());
            } else {
                QCOMPARE(organizer.currentPage()->objectName(), u"organizeProps"_s);
                QVERIFY(organizer.currentPage()->isVisible());
            }
            const QString name = u"Organize"_s + names[tab] + (dark ? u"Dark"_s : u"Light"_s);
            QVERIFY(!saveScreen(window, name).isEmpty());
        }
    }

    void theNavigator_data()
    {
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
                if (item.type() == ItemType::general && paragraphs++ % 2 == 0)
                    item.addToBookCharacters(character);
            });
        }
        QWidget box;
        box.setObjectName(u"navigatorBox"_s);
        auto *layout = new QVBoxLayout(&box);
        auto *navigator = new BoundNavigator(&box);
        auto *go = new SVButton(SVButton::Options{.label = u"Go to the Section"_s}, &box);
        layout->addWidget(navigator);
        layout->addWidget(go, 0, Qt::AlignRight);
        layout->addStretch(1);
        navigator->root = &controller.rootItem();
        navigator->setButton(go);
        navigator->reloadData(character);
        navigator->expandAll();
        box.resize(300, 220);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(navigator->height(), bound ? BoundNavigator::filledHeight : BoundNavigator::emptyHeight);
        QVERIFY(navigator->numberOfRows() >= 1);
        QCOMPARE(navigator->rectOfRow(0).height(), int(BoundNavigatorRows::rowHeight));
        if (bound)
            navigator->selectRowIndexes({1}, false);
        const QString name = u"OrganizeNavigator"_s + (bound ? u"Bound"_s : u"Empty"_s) + (dark ? u"Dark"_s : u"Light"_s);
        QVERIFY(!saveScreen(box, name).isEmpty());
    }
};

STORVANE_QTEST(OrganizeScreensTest)
#include "OrganizeScreensTest.moc"
