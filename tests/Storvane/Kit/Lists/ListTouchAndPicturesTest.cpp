/*
 * Checks how a list serves the touch strip and where its pictures come from. The first test moves
 * the keyboard focus into and out of a list in a real window and follows which provider the strip
 * shows. The other two need no list: one counts how often the picture cache has to make a picture,
 * the other builds rows directly from a delegate that names a picture file.
 */
#include "ListTestSupport.h"

#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"

#include "Foundation/UserDefaults.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

QImage filledIcon(const QColor &color)
{
    // A new QImage has undefined pixels, so the fill is needed; afterwards any pixel can stand for
    // the whole picture.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A list delegate whose rows name a picture when the element has no icon of its own.
class NamedIconDelegate final : public TestCharacterDelegate
{
public:
    // The inherited icon function stays empty, so icon() returns nothing and the row has to turn
    // to noIcon().
    NamedIconDelegate(ListDocument &document, QString name) : TestCharacterDelegate(document), m_name(std::move(name)) { }
    std::optional<QString> noIcon() override { return m_name; }

private:
    QString m_name;
};

} // namespace

class ListTouchAndPicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTouchStripShowsTheListsBarWhileItHasFocus()
    {
        ListDocument document;
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(QStringLiteral("d.ini")));
        QMainWindow window;
        // The widgets are plain pointers because the window takes them over as children. It is
        // declared after the document, so it and the list go first.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *elsewhere = new QLineEdit;
        column->addWidget(elsewhere);
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->actionsOf = [](Charakter *) {
            return std::vector<Action>{Action(QStringLiteral(":Rename"), true, false, [] {})};
        };
        auto *list = new ListView<Charakter>(false, false, QSizeF(260, 300), std::move(delegate));
        column->addWidget(list);
        window.setCentralWidget(content);
        TouchStrip strip(&window, defaults);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Selected before it takes the focus, so that the bar has an element whose action it can
        // offer.
        list->select(list->elementAt(0));
        list->tableView->setFocus();
        QCOMPARE(strip.provider(), list);
        QVERIFY(strip.barView() != nullptr);
        // Go up, go down and the element's one action.
        QCOMPARE(list->touchbarBuilder->touchbar().defaultItemIdentifiers.size(), 3);

        // Its go-down button moves the selection.
        auto *goDown = dynamic_cast<CustomTouchBarItem *>(
            list->touchbarBuilder->items().at(list->touchbarBuilder->identifiers().at(1)).get());
        QVERIFY(goDown != nullptr);
        goDown->button().press();
        QCOMPARE(list->selectedIndex(), 1);

        elsewhere->setFocus();
        QVERIFY(strip.provider() == nullptr);
    }

    void theCacheKeepsPicturesPerAppearance()
    {
        ImageCacheStore cache;
        // Counts the runs of the maker: the first request makes 1, the repeat is served from the
        // cache, another version makes 2, and the dark appearance makes 3.
        int made = 0;
        auto red = [&made] { ++made; return std::optional<QImage>(filledIcon(Qt::red)); };
        const ImageCache::Key key = QStringLiteral("ListTestKey");
        {
            ApplicationAppearance light(Appearance::Light);
            QCOMPARE(cache.cache(key, CacheVersion::normal, red)->pixelColor(0, 0), QColor(Qt::red));
            cache.cache(key, CacheVersion::normal, red);
            QCOMPARE(made, 1);
            cache.cache(key, CacheVersion::smallRoundedGrayBorder, red);
            QCOMPARE(made, 2);
        }
        {
            ApplicationAppearance dark(Appearance::Dark);
            cache.cache(key, CacheVersion::normal, red);
            QCOMPARE(made, 3);
        }
        QVERIFY(!cache.cache(QStringLiteral("nothing"), CacheVersion::normal, [] { return std::optional<QImage>(); }));
        // One entry per appearance for the same key, the two light versions sharing theirs. The
        // empty result adds none, since clearing this one key brings the count to 0.
        QCOMPARE(cache.keyCount(), 2);
        cache.clear(key);
        QCOMPARE(cache.keyCount(), 0);
    }

    void aNoIconNameShowsItsPictureOrNone()
    {
        QTemporaryDir pictures;
        QVERIFY(filledIcon(Qt::blue).save(QDir(pictures.path()).filePath(QStringLiteral("ListTestIcon.png"))));
        // Search paths apply to the whole process, so the old ones are kept and put back in the
        // last step for the tests that follow.
        const QStringList saved = QDir::searchPaths(QStringLiteral("images"));
        QDir::setSearchPaths(QStringLiteral("images"), {pictures.path()});
        ListDocument document;
        {
            ApplicationAppearance light(Appearance::Light);
            NamedIconDelegate shipped(document, QStringLiteral("ListTestIcon"));
            Charakter *element = document.characters().front();
            DefaultListViewRow<Charakter> row(shipped, element, false);
            QVERIFY(row.icon.has_value());
            QVERIFY(row.icon->templateImage); // drawn in the label's colour in the light appearance
            QCOMPARE(row.icon->image.pixelColor(0, 0), QColor(Qt::blue));

            NamedIconDelegate missing(document, QStringLiteral("NoSuchPicture"));
            DefaultListViewRow<Charakter> without(missing, element, false);
            QVERIFY(!without.icon.has_value());
            row.setSize(QSizeF(300, 28));
            without.setSize(QSizeF(300, 28));
            // Both rows have the same size, so the 24 between the two positions is the room the
            // picture takes.
            QCOMPARE(row.label.frame.x(), 40.0);
            QCOMPARE(without.label.frame.x(), 16.0);
        }
        QDir::setSearchPaths(QStringLiteral("images"), saved);
    }
};

// The include below is needed because a class with Q_OBJECT is declared in a source file; without
// moc's output its meta-object would be undefined when linking.
STORVANE_QTEST(ListTouchAndPicturesTest)

#include "ListTouchAndPicturesTest.moc"
