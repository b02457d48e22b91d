/*
 * Makes new documents through `DocumentWorld` and checks what they contain from two sides: the
 * item tree under the main editor controller's root, and the entity counts in the object context.
 * Tests that need a document construct the world first, because its constructor installs the
 * environments that `Document::makeNew` works with and its destructor closes what is still open.
 * The date formatting is checked without a document.
 */
#include "DocumentTestSupport.h"

#include "../../Kit/ScreenGrab.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/LoadTimeRepairs.h"
#include "Shell/Document/NewDocumentFactory.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescription.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/PageFooter.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/PackageRegistry.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/Preferences.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"
#include "Templates/Traits.h"

#include "Foundation/UserDefaults.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts at the root's children, so the expected strings have no wrapper for the root itself: a
// document with a single top-level item reads "S(H)".
QString treeOf(Document &document)
{
    return TreeNotation::describeChildren(document.mainEditorController()->rootItem());
}

// The request has no predicate, so it counts every object of the entity in the context, including
// ones that do not hang in the item tree.
std::size_t countOf(ObjectContext &context, const QString &entity)
{
    return context.count(FetchRequest(entity));
}

} // namespace

class DocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The date in `titles` has to match the one the test puts into its request: March 5, 2026 in
    // the US locale gives "Mar 05, 2026", and the notation writes spaces as underscores. "Plain"
    // exists only while a `DocumentWorld` is installed, since its constructor adds that template.
    void newDocumentsGetTheFactoryTreeForTheirTemplate_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("tree");
        const QString titles = u"TP(T:Title_of_the_Screenplay T:Written_by T:Ada_Lovelace T:Mar_05,_2026)"_s;
        QTest::newRow("titles") << u"Screenplay"_s << titles + u" S(H)"_s;
        QTest::newRow("no titles") << u"Plain"_s << u"S(H)"_s;
        QTest::newRow("acts") << u"Screenplay with Acts"_s << titles + u" A(AI S(H))"_s;
    }
    void newDocumentsGetTheFactoryTreeForTheirTemplate()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, tree);
        DocumentWorld world;
        Document::NewRequest request;
        request.templateName = templateName;
        // Author, date and locale are fixed here; otherwise the expected tree would depend on the
        // account, the day and the machine's language.
        request.titleFacts.author = u"Ada Lovelace"_s;
        request.titleFacts.date = QDate(2026, 3, 5);
        request.titleFacts.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        auto made = Document::makeNew(request);
        // The message is guarded by `ok()` so that `error()` is read only from a failed result.
        QVERIFY2(made.ok(), made.ok() ? "" : qPrintable(made.error().message()));
        Document &document = *made.value();
        document.showWindow();
        world.settle();

        QCOMPARE(treeOf(document), tree);
        Root &root = document.mainEditorController()->rootItem();
        QVERIFY(DocumentWorld::context(document).validate().ok());
        QCOMPARE(document.templateName(), std::optional<QString>(templateName));

        ObjectContext &context = DocumentWorld::context(document);
        // A new document brings its keys but no values for them.
        QCOMPARE(countOf(context, u"GenericKey"_s), std::size_t(16));
        QCOMPARE(countOf(context, u"GenericValue"_s), std::size_t(0));
        QCOMPARE(countOf(context, u"PageFooter"_s), std::size_t(1));
        const auto footers = context.fetch(FetchRequest(u"PageFooter"_s));
        // `front()` relies on the count of one checked above: a failed `QCOMPARE` leaves the test
        // before this line is reached.
        QVERIFY(footers.front()->value(u"text"_s).toString().endsWith(u"{Page}"_s));
        QCOMPARE(footers.front()->value(u"enabled"_s).toBool(), true);
        QCOMPARE(document.mainEditorController()->revision().version(), qint64(1));

        // "Plain" has no title page, so its first child is not a TP. In the other rows the page's
        // first text is "Title of the Screenplay" (bold), the next "Written by" (not bold) and the
        // last the date line.
        if (templateName != u"Plain") {
            BaseItem *page = root.firstChild();
            BaseItem *first = page->firstChild();
            const auto firstFont = first->text()->attributedString()->attributesAt(0).font;
            QVERIFY(firstFont && firstFont->bold);
            const auto secondFont = first->next()->text()->attributedString()->attributesAt(0).font;
            QVERIFY(secondFont && !secondFont->bold);
            QCOMPARE(page->lastChild()->alignment(), qint64(2));
            QCOMPARE(first->alignment(), qint64(1));
        }

        // A second repair of the new tree changes nothing.
        QCOMPARE(root.repair(), false);
        // Compares the tree too, which catches a change that the return value of `repair()` did
        // not report.
        QCOMPARE(treeOf(document), tree);
    }

    // The attributes and facts a new document brings are what the Add Field menus, the rows and the
    // character report show: each has its text in the shipped string table, never a "¿key?" or the key.
    void everyKeyANewDocumentBringsHasItsText()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        const Revision &revision = document.mainEditorController()->revision();
        std::size_t walked = 0;
        // Only these two categories are walked. The comparison with the store's count after the
        // loop makes the test fail if a new document brings a key of some other category, instead
        // of passing over it.
        for (const GenericCategory category : {GenericCategory::attributes, GenericCategory::facts}) {
            for (const GenericKey *key : GenericKey::keysFor(revision, rawValue(category))) {
                ++walked;
                const QString shown = key->localizedKey();
                QVERIFY2(!shown.contains(u'¿') && !shown.trimmed().isEmpty(), qPrintable(key->name()));
                // A result equal to the name counts as a missing text, so this fails for a key
                // whose text is the same as its name.
                QVERIFY2(locDirectlyWithFail(key->name()) != key->name(), qPrintable(key->name()));
                QCOMPARE(locDirectlyWithFail(key->name()), shown);
            }
        }
        QCOMPARE(walked, countOf(DocumentWorld::context(document), u"GenericKey"_s));
        // Without this, a document with no keys at all would pass: the loop would check nothing
        // and the comparison above would be 0 with 0.
        QVERIFY(walked > 0);
    }

    // The language decides both order and punctuation: French puts the day first without a comma,
    // while English and German put the month first with one. The day keeps two digits, so 5
    // becomes "05".
    void theDateLineFollowsTheLanguage()
    {
        const QDate date(2026, 3, 5);
        QCOMPARE(DocumentFactory::dateText(date, QLocale(QLocale::French, QLocale::France)), u"05 mars 2026"_s);
        QCOMPARE(DocumentFactory::dateText(date, QLocale(QLocale::English, QLocale::UnitedStates)), u"Mar 05, 2026"_s);
        QCOMPARE(DocumentFactory::dateText(date, QLocale(QLocale::German, QLocale::Germany)), u"März 05, 2026"_s);
    }

    // `newDocument()` sets only the template name in its request, so the author has to come from
    // elsewhere: from the "author" default while it is set, else from the account's full name.
    void theAuthorComesFromThePreferenceOrTheAccount()
    {
        DocumentWorld world;
        UserDefaults::standard().setString(u"author"_s, u"Mary Shelley"_s);
        Document *document = world.newDocument();
        QVERIFY(treeOf(*document).contains(u"T:Mary_Shelley"_s));
        // Has to happen before the second document is made, which would otherwise get the
        // preference again. The world's destructor does not remove this key.
        UserDefaults::standard().remove(u"author"_s);
        Document *second = world.newDocument();
        QVERIFY(!treeOf(*second).contains(u"Mary_Shelley"_s));
        // The account name gets the same underscores as the notation, so a name of several words
        // can match.
        QVERIFY(treeOf(*second).contains(u"T:"_s + fullUserName().replace(u' ', u'_')));
    }
};

STORVANE_QTEST(DocumentTest)

#include "DocumentTest.moc"
