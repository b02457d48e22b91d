/*
 * Opens the example packages that the build made and checks that a reader gets finished documents
 * from them: texts filled in, the expected tree of items, characters, places and paper size. The
 * helpers at the top turn a store or an item tree into plain strings and lists, so that one
 * comparison covers a whole document. Data rows carry the expected values into the tests, which
 * open a document either straight through Document::openExample or by a click on a tile of the
 * start window. The locale or environment a test needs must be in place before the controller or
 * document that uses it is made.
 */
#include "BuiltExamples.h"
#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"
#include "../../Kit/ScreenGrab.h"
#include "../../Panes/Write/WriterTestSupport.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/StartWindow.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/Writer.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/BaseItemNavigation.h"
#include "Model/Charakter.h"
#include "Model/ItemType.h"
#include "Model/Location.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The example documents as the build makes them (tools/ExampleGenerator), opened from the start window.

namespace {

// Every text in the store that a reader would see unfilled: a placeholder left, or a missing translation.
QStringList unfilledTexts(ObjectContext &context)
{
    // An object can come back from the fetch of more than one entity, since its own entity need
    // not be the one asked for. The set keeps such an object from being reported twice.
    QSet<const ManagedObject *> seen;
    QStringList found;
    const auto check = [&found](const QString &where, const QString &value) {
        if (value.contains(u"#{"_s) || value.contains(u'¿'))
            found << where + u": "_s + value;
    };
    for (const EntityDescription *entity : context.model().entities()) {
        for (ManagedObject *object : context.fetch(FetchRequest(entity->name()))) {
            if (seen.contains(object))
                continue;
            seen.insert(object);
            // The name comes from the object's own entity, not from the entity fetched, so the
            // attributes read below and the label in the message belong to the object itself.
            const QString name = object->entity().name();
            for (const AttributeDescription *attribute : object->entity().attributes())
                if (attribute->type() == AttributeType::String)
                    check(name + u'.' + attribute->name(), object->value(attribute->name()).toString());
            // A Text's string is read through its accessor, apart from the String attributes
            // above. The static_cast relies on the entity's name having matched; a Text without a
            // string counts as empty and reports nothing.
            if (name == u"Text"_s)
                check(name, static_cast<Text *>(object)->string().value_or(QString()));
        }
    }
    return found;
}

// The tree below the item: each item's kind, the first word of its text, and its children in parentheses.
QString outline(const BaseItem &parent)
{
    QStringList parts;
    for (const BaseItem *child = parent.firstChild(); child; child = child->next()) {
        // A heading "EXT. HARBOUR WALL - DAWN" becomes "intExt:EXT.", as the section stops at the
        // first space. An item without a text gives its kind alone, while one with an empty text
        // still gives the colon.
        QString part = caseName(child->type());
        if (child->text())
            part += u':' + child->text()->string().value_or(QString()).section(u' ', 0, 0);
        if (child->firstChild())
            part += u'(' + outline(*child) + u')';
        parts << part;
    }
    return parts.join(u' ');
}

// The texts of the direct children, one entry per child. A child without a text gives an empty
// string, so that positions in the list still match positions in the tree.
QStringList childTexts(const BaseItem &parent)
{
    QStringList texts;
    for (const BaseItem *child = parent.firstChild(); child; child = child->next())
        texts << (child->text() ? child->text()->string().value_or(QString()) : QString());
    return texts;
}

// Sorting makes the comparison independent of the order in which the store finds the objects.
// Duplicates stay in the list, so a character or place made twice fails the test.
QStringList sortedNames(const std::vector<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

// Switches the default locale, which the whole process shares, for the length of a scope. The
// destructor puts the old one back even when a failed check returns early from the test, so later
// tests don't inherit it.
class LocaleForExamples
{
public:
    // The old default is saved in the initializer, before the body replaces it.
    explicit LocaleForExamples(const QString &name) : m_saved(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleForExamples() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// What outline() must give for the screenplay. %1 stands for the first word of the title page's
// date, the one part of the tree that differs between the language variants. The parenthesis after
// "parenthetical:" is the first character of that text, not the start of a list of children.
const QString screenplayTree =
    u"titlePage(title:LOW title:by title:A title:%1) "
    u"scene(intExt:EXT. general:Fog general:TOMAS statement(persona:Tomas dialog:Forty) "
    u"statement(persona:Mira parenthetical:(without dialog:They're) statement(persona:Tomas dialog:Sending) "
    u"general:Mira statement(persona:Mira dialog:Wherever) general:Tomas statement(persona:Tomas dialog:This) "
    u"statement(persona:Mira dialog:They) general:She general:CUT) "
    u"scene(intExt:INT. general:Steam statement(persona:Tomas dialog:Tomorrow) general:Mira)"_s;
// The book uses the same kinds of item as the screenplay: a chapter is an act with an actInfo, and
// its sections are scenes whose intExt holds ordinary prose.
const QString bookTree = u"titlePage(title:The title:by title:A title:%1) "
                         u"act(actInfo:Chapter scene(intExt:The general:The general:The general:“You’re general:“My "
                         u"general:Aksel) scene(intExt:The general:Hallin general:Else))"_s;

// Sizes in points, 72 to the inch: Letter is 8.5 by 11 inches, so 612 by 792. A4 is rounded to
// whole points.
const QSizeF letter(612, 792);
const QSizeF a4(595, 842);

} // namespace

class BuiltExamplesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyExampleOpensUntitledWithEveryTextFilled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("titlePage");
        QTest::addColumn<QStringList>("characters");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QSizeF>("paper");
        const QStringList small{u"MIRA"_s, u"TOMAS"_s};
        // The times of day in the headings are places below the places, as typing the headings makes them.
        const QStringList smallPlaces{u"DAWN"_s, u"HARBOUR CAFÉ"_s, u"HARBOUR WALL"_s, u"MORNING"_s};
        const QStringList book{u"AKSEL"_s, u"ELSE"_s};
        const QStringList bookPlaces{u"HALLIN ISLAND"_s};
        // The four lines of the title page in their order; just the title and the date vary from
        // row to row.
        const auto titles = [](const QString &title, const QString &date) {
            return QStringList{title, u"by"_s, u"A Storvane Example"_s, date};
        };
        QTest::newRow("Small Example") << u"Small Example"_s << screenplayTree.arg(u"Dec"_s)
                                       << titles(u"LOW TIDE"_s, u"Dec 01, 2026"_s) << small << smallPlaces << letter;
        // The French date starts with the day, so the first word in the tree is "01" where the
        // English row has "Dec". The translated variants expect A4, the originals Letter.
        QTest::newRow("Small ExampleFR") << u"Small ExampleFR"_s << screenplayTree.arg(u"01"_s)
                                         << titles(u"LOW TIDE"_s, u"01 décembre 2026"_s) << small << smallPlaces << a4;
        QTest::newRow("Small ExampleDE") << u"Small ExampleDE"_s << screenplayTree.arg(u"Dez."_s)
                                         << titles(u"LOW TIDE"_s, u"Dez. 01, 2026"_s) << small << smallPlaces << a4;
        QTest::newRow("Book Example") << u"Book Example"_s << bookTree.arg(u"Dec"_s)
                                      << titles(u"The Salt Road"_s, u"Dec 01, 2026"_s) << book << bookPlaces << letter;
        QTest::newRow("Book ExampleFR") << u"Book ExampleFR"_s << bookTree.arg(u"01"_s)
                                        << titles(u"The Salt Road"_s, u"01 décembre 2026"_s) << book << bookPlaces << a4;
        QTest::newRow("Book ExampleDE") << u"Book ExampleDE"_s << bookTree.arg(u"Dez."_s)
                                        << titles(u"The Salt Road"_s, u"Dez. 01, 2026"_s) << book << bookPlaces << a4;
    }
    void everyExampleOpensUntitledWithEveryTextFilled()
    {
        QFETCH(QString, name);
        QFETCH(QString, tree);
        QFETCH(QStringList, titlePage);
        QFETCH(QStringList, characters);
        QFETCH(QStringList, locations);
        QFETCH(QSizeF, paper);
        const QString path = builtExamplePackage(name);
        // A package is a folder. Checking it first tells an example that was never built from one
        // that fails to open.
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path + u" was not built"_s));

        DocumentWorld world;
        // For "Small ExampleFR" the base is the package of "Small Example", so the two paths
        // differ and variant is true. For an original both paths are the same.
        const QString base = builtExampleBase(name);
        const bool variant = base != path;
        auto opened = Document::openExample(path, base);
        // The message asks for the error only when there is one, because the argument may be
        // evaluated even when the check passes.
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().message()));
        Document &document = *opened.value();
        document.showWindow();
        // The checks come after the window has been shown and has settled, so whatever showing it
        // does to the document is covered too, including the change count of zero below.
        world.settle();

        ObjectContext &context = DocumentWorld::context(document);
        QCOMPARE(unfilledTexts(context), QStringList());
        QVERIFY(context.validate().ok());
        const Root &root = document.mainEditorController()->rootItem();
        QCOMPARE(outline(root), tree);
        // The tree compared just before starts with a title page, and a failed comparison returns
        // from the test, so the first child exists here.
        QCOMPARE(childTexts(*root.firstChild()), titlePage);
        Revision &revision = document.mainEditorController()->revision();
        std::vector<QString> names;
        for (Charakter *charakter : Charakter::find(&revision))
            names.push_back(charakter->name());
        QCOMPARE(sortedNames(names), characters);
        names.clear();
        for (Location *location : Location::find(revision))
            names.push_back(location->name());
        QCOMPARE(sortedNames(names), locations);
        // Each scene of a screenplay is linked to the place its heading names; a book's sections to none.
        QStringList linked;
        // This list is not sorted: the expected links also fix the order in which the walk reaches
        // the scenes, the exterior one before the interior one. Scenes without a location are
        // passed over, which leaves the book's list empty.
        document.mainEditorController()->rootItem().forSelfAndEachDescendant([&linked](BaseItem &item) {
            if (auto *scene = dynamic_cast<Scene *>(&item); scene && scene->location())
                linked << scene->heading().value_or(QString()) + u" → "_s + scene->location()->fullName();
        });
        const QStringList screenplayLinks{u"EXT. HARBOUR WALL - DAWN → HARBOUR WALL - DAWN"_s,
                                          u"INT. HARBOUR CAFÉ - MORNING → HARBOUR CAFÉ - MORNING"_s};
        QCOMPARE(linked, name.startsWith(u"Book"_s) ? QStringList() : screenplayLinks);
        QCOMPARE(QSizeF(revision.paperWidthPts(), revision.paperHeightPts()), paper);

        // An untitled copy: nothing to save, nothing to undo, and the example's picture came along.
        QVERIFY(document.isExample());
        QVERIFY(!document.fileUrl());
        QCOMPARE(document.changeCount(), 0);
        QVERIFY(QFileInfo::exists(document.packageManager().assetsUrl() + u"/portrait.pdf"_s));
        if (!variant) // for a person to look at
            QVERIFY(!saveScreen(*document.mainWindow(), u"ExampleWindow-"_s + QString(name).remove(u' ')).isEmpty());
    }

    // Three rows are enough to meet both stories, both paper sizes and the date in each of the
    // three languages.
    void theTilePictureIsTheFirstPageFilledIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("Small Example") << u"Small Example"_s << letter << QStringList{u"LOW TIDE"_s, u"Dec 01, 2026"_s};
        QTest::newRow("Small ExampleFR") << u"Small ExampleFR"_s << a4 << QStringList{u"LOW TIDE"_s, u"décembre"_s};
        QTest::newRow("Book ExampleDE") << u"Book ExampleDE"_s << a4 << QStringList{u"The Salt Road"_s, u"Dez."_s};
    }
    void theTilePictureIsTheFirstPageFilledIn()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, paper);
        QFETCH(QStringList, words);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(builtExamplePackage(name) + u"/assets/portrait.pdf"_s), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // Both sizes are rounded to whole points, so a page whose A4 size carries fractions still
        // matches.
        QCOMPARE(pdf.pagePointSize(0).toSize(), paper.toSize());
        const QString text = pdf.getAllText(0).text();
        for (const QString &word : std::as_const(words))
            QVERIFY2(text.contains(word), qPrintable(word + u" is not in: "_s + text));
        // A placeholder left in the picture would show up in the text of the PDF as its opening
        // characters.
        QVERIFY2(!text.contains(u"#{"_s), qPrintable(text));
    }

    // The language alone picks the variant: fr_CA gets the FR packages and de_AT the DE ones.
    // Italian has no variant here and falls back to the originals, with an empty suffix.
    void theStartWindowShowsTheBuiltExamplesOfTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("en_US") << u"en_US"_s << QString();
        QTest::newRow("fr_FR") << u"fr_FR"_s << u"FR"_s;
        QTest::newRow("fr_CA") << u"fr_CA"_s << u"FR"_s;
        QTest::newRow("de_AT") << u"de_AT"_s << u"DE"_s;
        QTest::newRow("it_IT") << u"it_IT"_s << QString();
    }
    void theStartWindowShowsTheBuiltExamplesOfTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, suffix);
        // Declared before the worlds, so the locale is set when the controller is made and is
        // restored only after both worlds are gone.
        LocaleForExamples scope(locale);
        DocumentWorld documents;
        ControllerWorld world;
        world.services->exampleFolder = STORVANE_EXAMPLES_DIR;
        world.controller->showChooser(true);
        ChooserMainView &window = *world.controller->chooserWindow();
        const auto &tiles = window.recentDocumentsPageChooser()->lastStore();
        // The size is checked before the tiles are indexed; the small example must come first and
        // the book second.
        QCOMPARE(tiles.size(), std::size_t(2));
        const QString small = builtExamplePackage(u"Small Example"_s + suffix);
        const QString book = builtExamplePackage(u"Book Example"_s + suffix);
        QCOMPARE(tiles[0].url, std::optional<QString>(small));
        QCOMPARE(tiles[1].url, std::optional<QString>(book));
        QCOMPARE(tiles[0].label, loc(LocalizedString::EXAMPLE_DOCUMENT_NAME));
        QCOMPARE(tiles[1].label, loc(LocalizedString::EXAMPLE_BOOK_DOCUMENT_NAME));
        // The paper goes with the package, not with the locale: it_IT shows the originals and so
        // expects Letter.
        const QSizeF paper = suffix.isEmpty() ? letter : a4;
        for (const auto &tile : tiles) {
            QVERIFY(tile.isExample);
            QCOMPARE(tile.pageImage.size().toSize(), paper.toSize());
        }
        QCOMPARE(window.recentDocumentsPageChooser()->pages().size(), std::size_t(2));
        if (locale == u"en_US"_s) {
            // The first frame shows the tiles' empty pages; their pictures follow in the next pass.
            window.grab();
            documents.queue.runPending();
            QVERIFY(!saveScreen(window, u"StartWindow-examples"_s).isEmpty());
        }

        // A click on the book's tile: an untitled copy whose pictures come from the base example.
        tiles[1].action();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        Document &document = *Document::documents().front();
        QVERIFY(document.isExample());
        QVERIFY(!document.fileUrl());
        QVERIFY(world.controller->example());
        // With fr_FR the document opened is "Book ExampleFR", yet the source for images must be
        // "Book Example", without the suffix.
        QCOMPARE(world.controller->temporarySourceForImages(), std::optional<QString>(builtExamplePackage(u"Book Example"_s)));
        QVERIFY(!world.controller->isChooserVisible());
        QVERIFY(!world.controller->docClickMutex());
        documents.settle();
        QCOMPARE(childTexts(*document.mainEditorController()->rootItem().firstChild()).first(), u"The Salt Road"_s);
    }

    // The window a writer sees on opening the screenplay example, as the README's picture shows it: the real
    // toolbar band, the Write pane with its outline, the page of the first scene and the inspector.
    void theSmallExampleOpensOnItsFirstSceneInTheWritePane()
    {
        DocumentWorld world;
        // The band the program shows, in place of the world's recording toolbar; no save is asked for.
        Document::Environment band;
        // Returning no path answers a request for a save location as a cancelled dialog would, so
        // nothing can stop and wait for a person.
        band.chooseSaveLocation = [](QWidget &, const QString &) { return std::optional<QString>(); };
        // Must follow the making of the world, whose own environment it replaces, and come before
        // openExample, so that the window is built with it.
        Document::setEnvironment(std::move(band));
        auto opened = Document::openExample(builtExamplePackage(u"Small Example"_s), builtExamplePackage(u"Small Example"_s));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().message()));
        Document &document = *opened.value();
        document.showWindow();
        SVWindow &window = *document.mainWindow();
        window.resize(1280, 860);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Work done in one pass can queue more for the next, so settling and event handling take
        // turns for a fixed number of passes instead of waiting for an end.
        for (int pass = 0; pass < 3; ++pass) {
            world.settle();
            QApplication::processEvents();
        }

        Writer *writer = WriteWorld::writerOf(document);
        QVERIFY(writer);
        EditorView &editor = *writer->editorViews().front();
        // The title page, then the page of both scenes.
        const std::vector<Page *> pages = editor.orderedPages();
        // Guards the index below: pages[1] is the page that holds the scenes.
        QCOMPARE(pages.size(), std::size_t(2));
        const std::optional<QRect> scenePage = editor.frameFor(*pages[1]);
        QVERIFY(scenePage);
        // The scene's page from a little above its top edge, as far down as the window shows it.
        editor.scrollArea()->verticalScrollBar()->setValue(scenePage->top() - 24);
        world.settle();
        QApplication::processEvents();
        const QRect visible = editor.visibleRect();
        // Tests the middle of the page's top edge, which shows that the scroll reached the page.
        // The next check asks that the view be taller than half the page, so the picture shows a
        // good part of it.
        QVERIFY2(visible.contains(QPoint(scenePage->center().x(), scenePage->top())),
                 qPrintable(u"the scene's page is not in view"_s));
        QVERIFY(visible.height() > scenePage->height() / 2);
        QVERIFY(editor.viewFor(*pages[1]));
        QVERIFY(!saveScreen(window, u"WritePane-SmallExample"_s).isEmpty());
    }
};

STORVANE_QTEST(BuiltExamplesTest)

#include "BuiltExamplesTest.moc"
