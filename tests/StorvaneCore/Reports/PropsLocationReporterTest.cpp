/*
 * Checks the report pages for props and for locations: row order and striping, summaries, links,
 * pictures, page breaks and escaping. A test creates elements in the fixture's document, calls
 * propsReport() or locationReport() to get the page as a string, and either searches that string
 * or splits it with pageRows() to compare parity and title row by row. The controller is made anew
 * for each report from the same revision, so items must be linked before the call. The derived
 * fixture repeats the setup with the novel template, where chapters and sections take the place of
 * scenes.
 */
#include "ElementReportFixture.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Reports/LocationReporter.h"
#include "Reports/ModelReportController.h"
#include "Reports/PropsReporter.h"
#include "Services/Localization.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ElementReportTesting;

namespace {

using Options = FilterObject::Names;

// Builds an expected row from parity and title, leaving the third member empty, so expectations
// say nothing about a row's HTML. Tests that care about the HTML look at it separately.
PageRow propsRow(const char *parity, const QString &title)
{
    return {QString::fromLatin1(parity), title, {}};
}

class PropsAndLocationReports : public testing::Test
{
protected:
    // The template is fixed when the document is built, so a different one has to come in through
    // the constructor; the default is the screenplay, and the book fixture passes its own.
    explicit PropsAndLocationReports(const QString &templateName = QStringLiteral("Screenplay"))
        : document(templateName)
    {
    }

    Props *prop(const QString &name)
    {
        return newProps(document.context(), document.revision(), name);
    }
    Location *location(const QString &name, Location *parent = nullptr)
    {
        return newLocation(document.context(), document.revision(), name, true, parent);
    }
    // The cast is unchecked, so document.scene() must hand back an actual Scene.
    Scene *scene(const QString &heading)
    {
        return static_cast<Scene *>(document.scene(heading, {}));
    }

    // A missing page becomes the text "(no page)", which makes a failing comparison readable.
    // Tests that need to tell "no page" from an empty one call report() themselves.
    QString propsReport(std::vector<Props *> props, Options options, ReportPictureSource *pictures = nullptr)
    {
        const ModelReportController controller(document.revision());
        PropsReporter reporter(nullptr, std::move(props), FilterObject(std::move(options)), &assets, false, &controller,
                               pictures);
        return reporter.report().value_or(QStringLiteral("(no page)"));
    }
    QString locationReport(std::vector<Location *> locations, Options options, ReportPictureSource *pictures = nullptr)
    {
        const ModelReportController controller(document.revision());
        // The controller and the false flag stand in the opposite order to the PropsReporter call
        // above, so the argument lists cannot be copied from one to the other.
        LocationReporter reporter(nullptr, std::move(locations), FilterObject(std::move(options)), &assets,
                                  &controller, false, pictures);
        return reporter.report().value_or(QStringLiteral("(no page)"));
    }

    TestDocument document;
    FolderAssets assets;
};

class PropsAndLocationBookReports : public PropsAndLocationReports
{
protected:
    PropsAndLocationBookReports() : PropsAndLocationReports(QStringLiteral("Novel")) {}
};

// The title expected for the row that opens an element, whatever the element is called, so the row
// tests do not depend on names.
const QString propsElementRow = QStringLiteral("*");

// With no elements there is no value at all, not a page with an empty body.
TEST_F(PropsAndLocationReports, EmptyListsGiveNoPage)
{
    const ModelReportController controller(document.revision());
    EXPECT_EQ(PropsReporter(nullptr, {}, FilterObject(), &assets, false, &controller, nullptr).report(), std::nullopt);
    EXPECT_EQ(LocationReporter(nullptr, {}, FilterObject(), &assets, &controller, false, nullptr).report(), std::nullopt);
}

// Parity flips with each new section and each new element, while further rows of the same section
// keep the parity of its first row. It carries on from one element to the next, so the colour of a
// later element depends on what the earlier ones showed.
TEST_F(PropsAndLocationReports, PropsRowParityAcrossSections)
{
    Props *hat = prop(QStringLiteral("Hat"));
    // The empty line between the two texts gives no row of its own: the description takes two
    // rows, not three.
    hat->setDetails(QStringLiteral("first\n\nsecond"));
    for (int i = 0; i < 3; ++i)
        newPropsMedia(document.context(), document.revision(), QStringLiteral("p%1.png").arg(i), hat, i);
    newPropsScene(document.context(), document.revision(), scene(QStringLiteral("INT. SHOP - DAY")), hat);
    newPropsLink(document.context(), document.revision(), QStringLiteral("https://example.com"), hat);
    Props *blank = prop(QStringLiteral("Cane"));
    // Nothing but white space, so this description counts as missing and must not flip the parity.
    blank->setDetails(QStringLiteral("  \n\t\n"));
    Props *third = prop(QStringLiteral("Key"));

    const QString description = loc(LocalizedString::ANALYZE_DESCRIPTION);
    const QString media = loc(LocalizedString::ANALYZE_MEDIA);
    struct Case
    {
        const char *name;
        Options options;
        std::vector<PageRow> rows;
    };
    // In the second case Hat is odd, its description takes two even rows, its three pictures take
    // two odd rows, Cane is even and Key is odd. A step for Cane's blank description would turn
    // Key even.
    const Case cases[] = {
        {"every filter off",
         {},
         {propsRow("odd", propsElementRow), propsRow("even", propsElementRow), propsRow("odd", propsElementRow)}},
        {"two lines and three pictures; a blank description takes no step",
         {{FilterNames::chDescription, true}, {FilterNames::showMedia, true}},
         {propsRow("odd", propsElementRow), propsRow("even", description), propsRow("even", QString()),
          propsRow("odd", media), propsRow("odd", QString()), propsRow("even", propsElementRow),
          propsRow("odd", propsElementRow)}},
        {"scenes and web links",
         {{FilterNames::showScenes, true}, {FilterNames::showWebLinks, true}},
         {propsRow("odd", propsElementRow), propsRow("even", loc(LocalizedString::ANALYZE_SCENES)),
          propsRow("odd", loc(LocalizedString::ANALYZE_WEB_LINKS)), propsRow("even", propsElementRow),
          propsRow("odd", propsElementRow)}},
    };
    for (const Case &c : cases) {
        const std::vector<PageRow> rows = pageRows(propsReport({hat, blank, third}, c.options));
        EXPECT_EQ(rows, c.rows) << c.name << ": " << describe(rows);
    }
    // Pictures are laid out two to a row, so three of them fill one row with two cells and leave a
    // second row with one.
    const std::vector<PageRow> withMedia = pageRows(propsReport({hat}, {{FilterNames::showMedia, true}}));
    ASSERT_EQ(withMedia.size(), 3u);
    EXPECT_EQ(cellCount(withMedia[1].html), 2);
    EXPECT_EQ(cellCount(withMedia[2].html), 1);
}

TEST_F(PropsAndLocationReports, PropsPlaceholdersSummaryAndPageBreaks)
{
    // An element without a name shows "-" in the summary. It also has no character, so it brings
    // the placeholder for that as well.
    Props *nameless = prop(QString());
    Props *owned = prop(QStringLiteral("Umbrella"));
    Charakter *mary = newCharakter(document.context(), document.revision());
    mary->setName(QStringLiteral("Mary"));
    owned->setCharakter(mary);
    owned->setProvided(true);
    Props *third = prop(QStringLiteral("Key"));

    // Three elements get two page breaks, one after each element but the last. The final check
    // makes sure that no break stands right before the end of the body, where it would add a blank
    // page.
    const QString page = propsReport({nameless, owned, third},
                                     {{FilterNames::showSummary, true}, {FilterNames::newPageAfterEachElement, true}});
    EXPECT_TRUE(page.contains(QStringLiteral("margin-top:100px;\">\n-\n</div>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>") + loc(LocalizedString::NO_CHARACTER_YET_ASSIGNED) + QStringLiteral("</h2>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>Mary</h2>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + loc(LocalizedString::ANALYZE_ACQUIRED) + QStringLiteral("</h4>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + loc(LocalizedString::ANALYZE_NOT_YET_ACQUIRED) + QStringLiteral("</h4>")));
    // The state shown is compared with what the prop itself reports, so this check does not repeat
    // the wording.
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + owned->stateText() + QStringLiteral("</h4>")));
    EXPECT_EQ(page.count(QStringLiteral("<div style='page-break-after:always'></div>")), 2);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</div></body></html>")));
    EXPECT_FALSE(page.contains(QStringLiteral("page-break-after:always'></div></body>")));
}

TEST_F(PropsAndLocationReports, WebLinksAreHyperlinksOnlyForWebAndMail)
{
    // An https, http or mailto address becomes a link, with "&" escaped in both the attribute and
    // the visible text. Other schemes, plain markup and an https address containing a double quote
    // are shown as escaped text without a link. A null address still gives a row, with an empty
    // cell.
    const struct
    {
        QString url;
        QString cell;
    } cases[] = {
        {QStringLiteral("https://example.com/a?b=1&c=2"),
         QStringLiteral("<a href=\"https://example.com/a?b=1&amp;c=2\">https://example.com/a?b=1&amp;c=2</a>")},
        {QStringLiteral("http://example.com"), QStringLiteral("<a href=\"http://example.com\">http://example.com</a>")},
        {QStringLiteral("mailto:mara@example.com"),
         QStringLiteral("<a href=\"mailto:mara@example.com\">mailto:mara@example.com</a>")},
        {QStringLiteral("javascript:alert('x')"), QStringLiteral("javascript:alert(&#39;x&#39;)")},
        {QStringLiteral("JavaScript:alert(1)"), QStringLiteral("JavaScript:alert(1)")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd")},
        {QStringLiteral("data:text/html,<b>x</b>"), QStringLiteral("data:text/html,&lt;b&gt;x&lt;/b&gt;")},
        {QStringLiteral("<b>bold</b>"), QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")},
        {QStringLiteral("https://example.com/\"onmouseover=\"x"),
         QStringLiteral("https://example.com/&quot;onmouseover=&quot;x")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        // A new prop for each address keeps the page at two rows, the element and its one link;
        // reusing the prop would pile up the links of earlier rounds.
        Props *props = prop(QStringLiteral("Box"));
        newPropsLink(document.context(), document.revision(), c.url, props);
        const std::vector<PageRow> rows = pageRows(propsReport({props}, {{FilterNames::showWebLinks, true}}));
        ASSERT_EQ(rows.size(), 2u) << c.url.toStdString();
        // The opening style and the closing div on both sides make this a match on the whole cell,
        // so extra text or a link around the expected text would fail.
        EXPECT_TRUE(rows[1].html.contains(QStringLiteral("width:100.0%;'>") + c.cell + QStringLiteral("</div>")))
            << c.url.toStdString() << ": " << rows[1].html.toStdString();
    }
}

// In a book the section row is even and the next element is even again, so the listing does not
// advance the parity. With the scene listing of a screenplay, the row after it would be odd.
TEST_F(PropsAndLocationBookReports, PropsInABookListSectionsWithoutAStep)
{
    Props *hat = prop(QStringLiteral("Hat"));
    BaseItem *chapter = document.item(ItemType::act, QStringLiteral("One"));
    TestDocument::append(document.root(), chapter);
    BaseItem *section = document.item(ItemType::scene);
    TestDocument::append(chapter, section);
    // The binding sits on the section itself, whereas the screenplay test above ties a prop to a
    // scene with newPropsScene().
    section->addToBookProps(hat);
    Props *other = prop(QStringLiteral("Cane"));
    const std::vector<PageRow> rows = pageRows(propsReport({hat, other}, {{FilterNames::showScenes, true}}));
    const std::vector<PageRow> expected{propsRow("odd", propsElementRow),
                                        propsRow("even", loc(LocalizedString::ANALYZE_SECTIONS)),
                                        propsRow("even", propsElementRow)};
    EXPECT_EQ(rows, expected) << describe(rows);
}

// A location's arcs take one row for each scene of its own and of its sub-locations. The title
// stands on the first row alone and all of them share one parity. House therefore has three rows,
// from one scene of its own and two in Kitchen, and Kitchen has two.
TEST_F(PropsAndLocationReports, LocationArcsCoverOwnAndSubLocationScenes)
{
    Location *house = location(QStringLiteral("House"));
    Location *kitchen = location(QStringLiteral("Kitchen"), house);
    Scene *hall = scene(QStringLiteral("INT. HOUSE - DAY"));
    hall->setLocationArc(QStringLiteral("Dusty"));
    hall->setLocation(house);
    Scene *cooking = scene(QStringLiteral("INT. HOUSE - KITCHEN - DAY"));
    cooking->setLocation(kitchen);
    Scene *later = scene(QStringLiteral("INT. HOUSE - KITCHEN - NIGHT"));
    later->setLocation(kitchen);
    const Options arcs{{FilterNames::locationArcs, true}};

    const std::vector<PageRow> rows = pageRows(locationReport({house, kitchen}, arcs));
    const QString title = loc(LocalizedString::ANALYZE_LOCATION_ARCS);
    const std::vector<PageRow> expected{propsRow("odd", propsElementRow), propsRow("even", title),
                                        propsRow("even", QString()), propsRow("even", QString()),
                                        propsRow("odd", propsElementRow), propsRow("even", title),
                                        propsRow("even", QString())};
    // ASSERT, because the checks below index into the rows.
    ASSERT_EQ(rows, expected) << describe(rows);
    // An arc text follows the heading after a rule. A scene without one, like the next, is listed
    // all the same, with two spaces after its heading and no rule.
    EXPECT_TRUE(rows[1].html.contains(QStringLiteral("'>") + *hall->heading() + QStringLiteral(" <hr> Dusty</div>")))
        << rows[1].html.toStdString();
    EXPECT_TRUE(rows[2].html.contains(QStringLiteral("'>") + *cooking->heading() + QStringLiteral("  </div>")))
        << rows[2].html.toStdString();

    Location *garden = location(QStringLiteral("Garden"));
    Location *pond = location(QStringLiteral("Pond"), garden);
    Scene *atThePond = scene(QStringLiteral("EXT. GARDEN - POND - DAY"));
    atThePond->setLocation(pond);
    // A parent whose scenes all hang on a sub-location ("747 / FLYING") still reports them.
    const std::vector<PageRow> parentRows = pageRows(locationReport({garden}, arcs));
    ASSERT_EQ(parentRows.size(), 2u) << describe(parentRows);
    EXPECT_TRUE(parentRows[1].html.contains(*atThePond->heading())) << parentRows[1].html.toStdString();
    // The lone row is the element itself: without scenes, not even the title of the arcs appears.
    Location *empty = location(QStringLiteral("Shed"));
    EXPECT_EQ(pageRows(locationReport({empty}, arcs)).size(), 1u) << "no scenes anywhere below: no arcs";
}

// The scenes listing of a parent location gathers the scenes bound to it, to any of its sub-locations,
// or whose heading names one of them; a sibling's scenes stay out.
TEST_F(PropsAndLocationReports, AParentLocationListsItsSubLocationsScenes)
{
    Location *plane = location(QStringLiteral("747"));
    Location *flying = location(QStringLiteral("Flying"), plane);
    Location *cockpit = location(QStringLiteral("Cockpit"), flying);
    Location *airport = location(QStringLiteral("Airport"));
    Scene *inFlight = scene(QStringLiteral("INT. 747 - FLYING - NIGHT"));
    inFlight->setLocation(flying);
    Scene *upFront = scene(QStringLiteral("INT. 747 - FLYING - COCKPIT - NIGHT"));
    upFront->setLocation(cockpit);
    Scene *gate = scene(QStringLiteral("INT. AIRPORT - DAY"));
    gate->setLocation(airport);
    const ModelReportController controller(document.revision());
    // Containment runs downwards through several levels: the cockpit scene counts for the cockpit,
    // for Flying above it and for 747 at the top. It does not run upwards, so the Flying scene is
    // not in Cockpit.
    const struct
    {
        Location *element;
        std::vector<Scene *> in;
        std::vector<Scene *> out;
    } cases[] = {
        {plane, {inFlight, upFront}, {gate}},
        {flying, {inFlight, upFront}, {gate}},
        {cockpit, {upFront}, {inFlight, gate}},
        {airport, {gate}, {inFlight, upFront}},
    };
    for (const auto &c : cases) {
        const ReportElement *element = ModelReportController::element(c.element);
        for (Scene *each : c.in)
            EXPECT_TRUE(controller.contains(ModelReportController::item(each), element))
                << c.element->name().toStdString() << " / " << each->heading()->toStdString();
        for (Scene *each : c.out)
            EXPECT_FALSE(controller.contains(ModelReportController::item(each), element))
                << c.element->name().toStdString() << " / " << each->heading()->toStdString();
    }
    // A passage bound to the cockpit in its own right counts for the plane too.
    Scene *bound = scene(QStringLiteral("INT. HANGAR - DAY"));
    // The heading names neither 747 nor any of its sub-locations, and the scene has no location
    // set, so the book link alone accounts for the match.
    bound->addToBookLocations(cockpit);
    EXPECT_TRUE(controller.contains(ModelReportController::item(bound), ModelReportController::element(plane)));
    EXPECT_FALSE(controller.contains(ModelReportController::item(bound), ModelReportController::element(airport)));
}

// Pier is a film location and Field is not, so one page shows both texts. Pier's name holds "&",
// "<" and ">", all of which must come out escaped in the summary.
TEST_F(PropsAndLocationReports, LocationSummaryDetailsAndListing)
{
    Location *pier = location(QStringLiteral("Pier & <Dock>"));
    pier->setShootingLocation(true);
    pier->setDetails(QStringLiteral("wet\nwindy"));
    Location *other = location(QStringLiteral("Field"));
    const QString page = locationReport({pier, other}, {{FilterNames::showSummary, true}, {FilterNames::details, true}});
    EXPECT_TRUE(page.contains(QStringLiteral("margin-top:100px;\">\nPier &amp; &lt;Dock&gt;\n</div>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + loc(LocalizedString::ANALYZE_KIND) + QStringLiteral(": ")
                              + pier->kindText() + QStringLiteral("</h4>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + loc(LocalizedString::ANALYZE_IS_FILM_LOCATION) + QStringLiteral("</h4>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>") + loc(LocalizedString::ANALYZE_NOT_A_FILM_LOCATION) + QStringLiteral("</h4>")));
    const std::vector<PageRow> rows = pageRows(page);
    // The two lines of Pier's details take two rows under one title and with one parity. Field has
    // no details and adds just its element row.
    const std::vector<PageRow> expected{propsRow("odd", propsElementRow),
                                        propsRow("even", loc(LocalizedString::ANALYZE_DETAILS)),
                                        propsRow("even", QString()), propsRow("odd", propsElementRow)};
    EXPECT_EQ(rows, expected) << describe(rows);

    // In a screenplay (with or without acts) the scenes played here or at a sub-location follow the
    // block, by their headings in script order; a location without scenes lists none.
    Location *end = location(QStringLiteral("End"), pier);
    Scene *first = scene(QStringLiteral("EXT. PIER - DAY"));
    first->setLocation(pier);
    Scene *second = scene(QStringLiteral("EXT. PIER - END - NIGHT"));
    second->setLocation(end);
    // The listing takes one row for each scene, with the title on the first. Parity moves on once
    // for the whole block, so Field is odd, as it was after the details.
    const std::vector<PageRow> listed = pageRows(locationReport({pier, other}, {{FilterNames::showScenes, true}}));
    const std::vector<PageRow> expectedListing{propsRow("odd", propsElementRow),
                                               propsRow("even", loc(LocalizedString::ANALYZE_SCENES)),
                                               propsRow("even", QString()), propsRow("odd", propsElementRow)};
    ASSERT_EQ(listed, expectedListing) << describe(listed);
    EXPECT_TRUE(listed[1].html.contains(*first->heading())) << listed[1].html.toStdString();
    EXPECT_TRUE(listed[2].html.contains(*second->heading())) << listed[2].html.toStdString();
}

// A book lists the acts (chapters) in which a location or one of its sub-locations is bound.
TEST_F(PropsAndLocationBookReports, ABookListsTheActsOfALocationAndItsSubLocations)
{
    Location *tower = location(QStringLiteral("Tower"));
    // The section is bound to Stairs while the report is asked for Tower alone, so the one listed
    // row has to come from the sub-location.
    Location *stairs = location(QStringLiteral("Stairs"), tower);
    BaseItem *act = document.item(ItemType::act, QStringLiteral("Act One"));
    TestDocument::append(document.root(), act);
    BaseItem *inAct = document.item(ItemType::scene);
    TestDocument::append(act, inAct);
    inAct->addToBookLocations(stairs);
    const std::vector<PageRow> listed = pageRows(locationReport({tower}, {{FilterNames::showScenes, true}}));
    const std::vector<PageRow> expectedListing{propsRow("odd", propsElementRow),
                                               propsRow("even", loc(LocalizedString::ANALYZE_SECTIONS))};
    EXPECT_EQ(listed, expectedListing) << describe(listed);
}

TEST_F(PropsAndLocationBookReports, ABookHasNoFilmTextAndHeadlessSectionArcs)
{
    Location *tower = location(QStringLiteral("Tower"));
    // A section directly under the root, made without a heading, so the report has to supply a
    // text in its place.
    auto *headless = static_cast<Scene *>(document.item(ItemType::scene));
    TestDocument::append(document.root(), headless);
    headless->setLocation(tower);
    const QString page = locationReport({tower}, {{FilterNames::showSummary, true}, {FilterNames::locationArcs, true}});
    // In a book the cell for the film location stays in the page but is empty, which leaves two
    // line breaks in a row between its tags.
    EXPECT_TRUE(page.contains(QStringLiteral("width:50%;\">\n\n</div>"))) << page.toStdString();
    EXPECT_FALSE(page.contains(loc(LocalizedString::ANALYZE_NOT_A_FILM_LOCATION)));
    // The placeholder takes the place of the heading, and the two spaces after it are the same
    // ones that follow a scene without an arc in a screenplay.
    EXPECT_TRUE(page.contains(loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION) + QStringLiteral("  </div>")))
        << page.toStdString();
}

TEST_F(PropsAndLocationReports, CardsOfPropsAndLocationsComeFromTheSource)
{
    // This source counts the drawings by card title, so the test can tell that the card was drawn
    // exactly once as well as that one image reached the page.
    CountingPictures pictures(assets);
    Props *hat = prop(QStringLiteral("Hat"));
    NewCard settings;
    settings.title = QStringLiteral("hat card");
    // The card belongs to the prop through this link; the report is given the prop and finds the
    // card from there.
    newCard(document.context(), document.revision(), settings)->setProps(hat);
    const QString page = propsReport({hat}, {{FilterNames::showCards, true}}, &pictures);
    EXPECT_EQ(pictures.cardsDrawn[QStringLiteral("hat card")], 1);
    EXPECT_EQ(page.count(QStringLiteral("<img class=sociogram_image srcset='")), 1) << page.toStdString();
}

TEST_F(PropsAndLocationReports, EveryTextIsEscapedInFull)
{
    // The text ends in "&amp;", which has to come out as "&amp;amp;". Code that took it for an
    // entity and left it alone would show the reader a bare "&" instead of what was typed.
    const QString hostile = QStringLiteral("<b>\"Tom\" & 'Jerry'</b> &amp;");
    const QString shown = QStringLiteral("&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt; &amp;amp;");
    struct Case
    {
        const char *field;
        std::function<QString()> page;
    };
    // Each entry puts the same text into one field and turns on just the filter that shows it. The
    // lambdas run in the loop below, not here, and capture by reference, so they depend on the
    // fixture and on hostile still being in scope. They add to one shared document, but each
    // report is asked for its own element alone.
    const Case cases[] = {
        {"prop name", [&] { return propsReport({prop(hostile)}, {}); }},
        {"owner", [&] {
             Props *p = prop(QStringLiteral("P"));
             Charakter *owner = newCharakter(document.context(), document.revision());
             owner->setName(hostile);
             p->setCharakter(owner);
             return propsReport({p}, {});
         }},
        {"prop description", [&] {
             Props *p = prop(QStringLiteral("P"));
             p->setDetails(hostile);
             return propsReport({p}, {{FilterNames::chDescription, true}});
         }},
        {"prop scene heading", [&] {
             Props *p = prop(QStringLiteral("P"));
             newPropsScene(document.context(), document.revision(), scene(hostile), p);
             return propsReport({p}, {{FilterNames::showScenes, true}});
         }},
        {"web link", [&] {
             Props *p = prop(QStringLiteral("P"));
             newPropsLink(document.context(), document.revision(), hostile, p);
             return propsReport({p}, {{FilterNames::showWebLinks, true}});
         }},
        {"location name", [&] { return locationReport({location(hostile)}, {}); }},
        {"location details", [&] {
             Location *l = location(QStringLiteral("L"));
             l->setDetails(hostile);
             return locationReport({l}, {{FilterNames::details, true}});
         }},
        {"location arc and heading", [&] {
             Location *l = location(QStringLiteral("L"));
             Scene *s = scene(hostile);
             s->setLocation(l);
             s->setLocationArc(hostile);
             return locationReport({l}, {{FilterNames::locationArcs, true}});
         }},
    };
    for (const Case &c : cases) {
        const QString page = c.page();
        // Case is ignored, so a field that is shown in capitals passes too.
        EXPECT_TRUE(page.contains(shown, Qt::CaseInsensitive)) << c.field << ": " << page.toStdString();
        // Finding the escaped text is not enough, since a field may appear twice on the page, for
        // example in the summary and in a row; these two checks rule out a raw copy elsewhere.
        EXPECT_FALSE(page.contains(QStringLiteral("<b>"), Qt::CaseInsensitive)) << c.field;
        EXPECT_FALSE(page.contains(QStringLiteral("\"Tom\""), Qt::CaseInsensitive)) << c.field;
    }
}

} // namespace
