/*
 * Runs the Analyze pane with its real web renderer and checks the text of the PDF that comes out.
 * Each data row gives a toolbar tab, an appearance and a name for the saved picture. The test
 * makes two elements of the tab's kind, opens the pane, selects both and turns on the section with
 * their description. It then runs the event loop until that text appears in the report. The
 * appearance belongs to the whole application, so a guard object changes it for one row and puts
 * it back.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "../../Kit/Panes/PaneTestSupport.h"
#include "../../Kit/ScreenGrab.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "support/QtTestRegistry.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// The dark setting with a dark palette while it lives, as the application installs them together.
class ElementGroupsAppearance
{
public:
    // Saves the current palette before touching anything. With dark false nothing is changed, and
    // the destructor then has nothing to undo.
    explicit ElementGroupsAppearance(bool dark) : m_palette(QApplication::palette()), m_dark(dark)
    {
        if (!dark)
            return;
        QPalette palette = m_palette;
        palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2c));
        palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
        palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        // The palette is in place before the setting changes, so code that reacts to the setting
        // already finds the dark colours.
        QApplication::setPalette(palette);
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
    }
    // Undoes the two changes in reverse order: the setting goes to System and the palette to the
    // one saved by the constructor.
    ~ElementGroupsAppearance()
    {
        if (!m_dark)
            return;
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QApplication::setPalette(m_palette);
    }
    // A copy would restore the palette and the setting a second time, possibly while the first
    // guard is still in use.
    ElementGroupsAppearance(const ElementGroupsAppearance &) = delete;
    ElementGroupsAppearance &operator=(const ElementGroupsAppearance &) = delete;

private:
    QPalette m_palette;
    bool m_dark;
};

// Joins the text of the pages and lets simplified() turn line breaks and runs of spaces into
// single spaces. A sentence wrapped in the PDF as "keeps the", new line, "harbour ledger" can then
// be found as one string. The view must already have a document.
QString elementGroupsShownText(const SVPDFView &view)
{
    QString text;
    for (int page = 0; page < view.pdfDocument()->pageCount(); ++page)
        text += view.pdfDocument()->getAllText(page).text() + u'\n';
    return text.simplified();
}

} // namespace

class ElementGroupsScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Analyze pane with the real report engine: a group's tab is chosen, two of its elements are
    // selected and a section is turned on; the report's pages show both, the section's text with them.
    void twoElementsWithASectionAreShownOnTheReportsPages_data()
    {
        // The tab number serves twice: as the index into the toolbar's items and as the choice of
        // element kind, with 0 for characters, 1 for locations and 2 for props.
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("screen");
        QTest::newRow("characters light") << 0 << false << QStringLiteral("AnalyzeCharactersRealLight");
        QTest::newRow("characters dark") << 0 << true << QStringLiteral("AnalyzeCharactersRealDark");
        QTest::newRow("locations light") << 1 << false << QStringLiteral("AnalyzeLocationsRealLight");
        QTest::newRow("locations dark") << 1 << true << QStringLiteral("AnalyzeLocationsRealDark");
        QTest::newRow("props light") << 2 << false << QStringLiteral("AnalyzePropsRealLight");
        QTest::newRow("props dark") << 2 << true << QStringLiteral("AnalyzePropsRealDark");
    }
    void twoElementsWithASectionAreShownOnTheReportsPages()
    {
        QFETCH(int, tab);
        QFETCH(bool, dark);
        QFETCH(QString, screen);
        // Declared before the world and the pane, so both are built under this appearance and it
        // is put back only after they are gone.
        const ElementGroupsAppearance appearance(dark);
        auto world = std::make_unique<AnalyzeWorld>(QStringLiteral("Screenplay"), 3);
        ObjectContext &context = *world->package().objectContext();
        Revision *revision = &world->controller().revision();
        // Two elements of each kind, with a description that the section turned on shows.
        std::vector<ManagedObject *> picked;
        // Starts as the character kind; the location and props branches below replace it. It has
        // to match the picked elements when they are selected.
        SelectionObjectsKind kind = SelectionObjectsKind::character;
        const QStringList names{QStringLiteral("Odalys Brenner"), QStringLiteral("Teodor Vask")};
        for (const QString &name : names) {
            // The sentence starts with the element's own name, so finding it in the report ties
            // each description to its element.
            const QString details = name + QStringLiteral(" keeps the harbour ledger.");
            if (tab == 0) {
                Charakter *charakter = newCharakter(context, revision);
                charakter->setName(name);
                charakter->setDetails(details);
                picked.push_back(charakter);
            } else if (tab == 1) {
                Location *location = newLocation(context, revision, name, true, nullptr);
                location->setDetails(details);
                picked.push_back(location);
                kind = SelectionObjectsKind::location;
            } else {
                Props *props = newProps(context, revision, name);
                props->setDetails(details);
                picked.push_back(props);
                kind = SelectionObjectsKind::organizeProps;
            }
        }
        // The new elements are processed before the pane is built, so its lists open on a document
        // that already has them.
        context.processPendingChanges();

        auto pane = std::make_unique<AnalyzePane>(); // the web renderer
        QStringList log;
        RecordingToolbar toolbar(log);
        pane->willAppear(world->description(), toolbar, world->session().dispatcher(), false);
        pane->rootView().setParent(&world->window());
        pane->rootView().setGeometry(0, 0, 1200, 760);
        world->window().resize(1200, 760);
        world->window().show();
        AnalyzeViewController &root = *pane->mainViewController();
        // Goes through the toolbar's click, as a user would, so the current group must be read
        // only after this line.
        root.simpleToolbar()->clicked(root.simpleToolbar()->items()[tab]);
        auto *group = qobject_cast<AnalyzeGenericViewController *>(root.currentGroup());
        QVERIFY(group);
        AnalyzeGenericReporterViewController *report = group->reporterVC();
        QSignalSpy ended(report, &AnalyzeGenericReporterViewController::buildEnded);

        SelectedObjects selected;
        for (ManagedObject *element : picked)
            selected.push_back(element);
        group->selectionObjects()->select(SelectionObjectsCategory::select, kind, selected, true, SelectionMode::set,
                                          false);
        // The description section: "Description" for characters and props, "Details" for locations.
        const QString section = tab == 1 ? QStringLiteral("Details") : QStringLiteral("Description");
        QCheckBox *box = nullptr;
        // The box is found by its visible text, which is compared with plain English words, so the
        // test needs the English interface. If two boxes had the same text, the last one would be
        // used.
        for (QCheckBox *candidate : group->filterViewController()->findChildren<QCheckBox *>())
            if (candidate->text() == section)
                box = candidate;
        QVERIFY(box);
        // A click on a box that is already on would turn the section off, hence the check.
        if (!box->isChecked())
            box->click();
        // Waits for the section's text and not merely for a finished report, because the selection
        // alone can already produce a report without that section. The view and its document are
        // checked before the text is read, as they may not exist yet. After runUntil's default
        // limit of 60 seconds the answer is false and the test fails.
        QVERIFY(runUntil(world->queue, [&] {
            SVPDFView *view = report->pdfView();
            return !report->progressShown() && view && view->pdfDocument()
                   && elementGroupsShownText(*view).contains(QStringLiteral("keeps the harbour ledger"));
        }));
        SVPDFView *view = report->pdfView();
        QVERIFY(view->pages().size() >= 1);
        const QString text = elementGroupsShownText(*view);
        for (const QString &name : names) {
            // The name is accepted in any case, the sentence below only as it was written. The
            // report's text is cut short to keep a failure message readable.
            QVERIFY2(text.contains(name, Qt::CaseInsensitive), qPrintable(name + QStringLiteral(" / ") + text.left(400)));
            QVERIFY2(text.contains(name + QStringLiteral(" keeps the harbour ledger.")), qPrintable(text.left(600)));
        }
        // Handles pending events, paint events among them, before the window is captured.
        QApplication::processEvents();
        QVERIFY(!saveScreen(world->window(), screen).isEmpty());

        // The pane goes before the document: a list's rows still name the document's selection.
        pane.reset();
        world->close();
        // The condition is never true, so this runs the loop for about 200 milliseconds of real
        // time and then stops. The answer is ignored; the aim is to let work still queued after
        // closing run while the world exists.
        runUntil(world->queue, [] { return false; }, 200);
    }
};

STORVANE_QTEST(ElementGroupsScreensTest)
#include "ElementGroupsScreensTest.moc"
