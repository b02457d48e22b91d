/*
 * Builds one small story with a richly equipped character and a bare one, renders it through
 * CharacterReporter and checks the HTML that comes back. The fixture makes the document anew for
 * each test, so a test may change names, cards or files without disturbing the next. Most tests go
 * through the fixture's report(), which joins a controller, filter options and an optional picture
 * source to a fresh reporter; pageRows() then cuts the page into rows with parity, title and
 * markup. Two tests drive the reporter directly, because they need the missing page itself or the
 * slice-by-slice calls.
 */
#include "ElementReportFixture.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace ElementReportTesting;

namespace {

using Options = FilterObject::Names;

// Anna has a bit of everything: two description lines, two arc beats (one without scene), three
// pictures, one sociogram, one attribute, three cards, a facts table without values and one scene.
// Ben has nothing but his name.
class CharacterReporterTest : public testing::Test
{
protected:
    // The default argument gives the fixture the parameterless constructor that TEST_F needs,
    // while a derived fixture can pass another template and reuse the same cast.
    explicit CharacterReporterTest(const QString &templateName = QStringLiteral("Screenplay"))
        : document(templateName)
    {
        ObjectContext &context = document.context();
        Revision *revision = document.revision();
        // Anna is created inside the call that names her in the scene and is stored in anna at the
        // same time; the lines that follow rely on that pointer.
        kitchen = static_cast<Scene *>(document.scene(QStringLiteral("INT. KITCHEN - DAY"), {QStringLiteral("Tea.")}));
        kitchen->addToBookCharacters(anna = newCharakter(context, revision));
        anna->setName(QStringLiteral("Anna"));
        anna->setActor(QStringLiteral("Greta"));
        // Splits into "a", an empty line and a "b" with white space around it. After trimming and
        // dropping blank lines two remain, so the description section is expected to have two
        // rows.
        anna->setDetails(QStringLiteral("a\n\n  b \t\n"));
        ben = newCharakter(context, revision);
        ben->setName(QStringLiteral("Ben"));

        ArcBeat *first = newArcBeat(context, revision);
        first->setCharakter(anna);
        first->setScene(kitchen);
        first->setContent(QStringLiteral("She decides."));
        // This beat gets neither scene nor content, so its cell has nothing to show but must still
        // take up a row.
        ArcBeat *loose = newArcBeat(context, revision);
        loose->setCharakter(anna);

        // Three pictures at two per row fill one row and leave a single cell in a second, so both
        // a full and a partly filled row are covered.
        for (int i = 0; i < 3; ++i)
            newCharakterMedia(context, revision, anna, QStringLiteral("m%1.png").arg(i), QString(), i);

        Sociogram *sociogram = newSociogram(context, revision, QStringLiteral("Family"));
        // The node is what links Anna to the sociogram. A later test takes the front() of
        // Sociogram::containing(*anna) and relies on this entry being there.
        newSociogramNode(context, revision, 10, 20, std::nullopt, anna, sociogram, 0, 1);

        GenericKey *eyes = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("Eyes"), true);
        // The value goes under Anna's attributes and nothing goes under her facts, so the facts
        // option has no row to show for her.
        newGenericValue(context, revision, QStringLiteral("green"), eyes, anna->attributes());

        // The titles must differ, because CountingPictures counts drawn cards by title; with equal
        // titles the three counts would run together.
        for (const char *title : {"one", "two", "three"}) {
            NewCard card;
            card.title = QString::fromLatin1(title);
            card.charakter = anna;
            newCard(context, revision, card);
        }
    }

    // Renders the given characters in the light appearance. The text "(no page)" replaces a
    // missing result, so a failed check shows something readable instead of dereferencing an empty
    // optional. Leaving pictures null is a case of its own: cards then show a "?" mark.
    QString report(std::vector<Charakter *> characters, Options options, ReportPictureSource *pictures = nullptr)
    {
        // The reporter is handed this object's address, so the controller is declared first and is
        // destroyed after the reporter.
        const ModelReportController controller(document.revision());
        CharacterReporter reporter(nullptr, std::move(characters), FilterObject(std::move(options)), &assets,
                                   &controller, false, pictures);
        return reporter.report().value_or(QStringLiteral("(no page)"));
    }

    // The html member stays empty: an expected row describes parity and title, and tests that care
    // about the markup look into html themselves.
    static PageRow rowOf(const char *parity, const QString &title) { return {QString::fromLatin1(parity), title, {}}; }
    // The "*" in place of a title marks a character's own header row, as opposed to a section row.
    static PageRow element(const char *parity) { return rowOf(parity, QStringLiteral("*")); }
    // A continuation row: it belongs to the section above it, shares that section's parity and has
    // no title.
    static PageRow more(const char *parity) { return rowOf(parity, QString()); }

    TestDocument document;
    FolderAssets assets;
    Scene *kitchen = nullptr;
    Charakter *anna = nullptr;
    Charakter *ben = nullptr;
};

// Runs the same cast in a novel, where the report counts chapters, titles its scene list as
// sections and shows no actor.
class CharacterReporterBookTest : public CharacterReporterTest
{
protected:
    CharacterReporterBookTest() : CharacterReporterTest(QStringLiteral("Novel")) {}
};

// The counter starts at odd and moves on once after a character's header and once after a section
// that shows something, however many rows the section has. The scene list is the exception: it
// uses the current parity without moving on. With descriptions on, Anna is odd, her two lines are
// even and Ben is odd; with scenes on, Anna is odd, the scenes are even and Ben is even too.
TEST_F(CharacterReporterTest, RowParityRunsThroughSectionsAndIntoTheNextCharacter)
{
    // Expected titles are looked up rather than written out, so the test does not depend on the
    // language of the texts.
    const QString description = loc(LocalizedString::ANALYZE_DESCRIPTION);
    const QString arcBeats = loc(LocalizedString::ANALYZE_ARC_BEATS);
    const QString media = loc(LocalizedString::ANALYZE_MEDIA);
    const QString sociograms = loc(LocalizedString::ANALYZE_SOCIOGRAMS);
    const QString attributes = loc(LocalizedString::ANALYZE_ATTRIBUTES);
    const QString cards = loc(LocalizedString::ANALYZE_CARDS);
    const QString scenes = loc(LocalizedString::ANALYZE_SCENES);
    struct Case
    {
        const char *name;
        Options options;
        std::vector<PageRow> rows;
    };
    // In the last case the parity runs odd for Anna, even for the description, odd for arc beats,
    // even for media, odd for sociograms, even for attributes and odd for cards. The facts show
    // nothing and miss their turn, so the scenes are even, and as they take no step Ben is even as
    // well.
    const Case cases[] = {
        {"every option off", {}, {element("odd"), element("even")}},
        {"description: two lines, one counter step",
         {{FilterNames::chDescription, true}},
         {element("odd"), rowOf("even", description), more("even"), element("odd")}},
        {"arc beats, the one without scene an empty cell",
         {{FilterNames::arcBeats, true}},
         {element("odd"), rowOf("even", arcBeats), more("even"), element("odd")}},
        {"media: three pictures in rows of two",
         {{FilterNames::showMedia, true}},
         {element("odd"), rowOf("even", media), more("even"), element("odd")}},
        {"sociograms", {{FilterNames::sociograms, true}}, {element("odd"), rowOf("even", sociograms), element("odd")}},
        {"attributes: one value", {{FilterNames::showAttributes, true}}, {element("odd"), rowOf("even", attributes), element("odd")}},
        {"cards: three in rows of two",
         {{FilterNames::showCards, true}},
         {element("odd"), rowOf("even", cards), more("even"), element("odd")}},
        {"facts: a table without values shows nothing and takes no step", {{FilterNames::facts, true}}, {element("odd"), element("even")}},
        {"scenes take no step", {{FilterNames::showScenes, true}}, {element("odd"), rowOf("even", scenes), element("even")}},
        {"everything",
         {{FilterNames::chDescription, true},
          {FilterNames::arcBeats, true},
          {FilterNames::showMedia, true},
          {FilterNames::sociograms, true},
          {FilterNames::showAttributes, true},
          {FilterNames::showCards, true},
          {FilterNames::facts, true},
          {FilterNames::showScenes, true}},
         {element("odd"), rowOf("even", description), more("even"), rowOf("odd", arcBeats), more("odd"),
          rowOf("even", media), more("even"), rowOf("odd", sociograms), rowOf("even", attributes), rowOf("odd", cards),
          more("odd"), rowOf("even", scenes), element("even")}},
    };
    for (const Case &c : cases) {
        // Ben comes after Anna in each case because the parity of his header is what reveals
        // whether her last section moved the counter on.
        const std::vector<PageRow> rows = pageRows(report({anna, ben}, c.options));
        EXPECT_EQ(rows, c.rows) << c.name << ": " << describe(rows);
    }
}

// The rows expected are the header at 0, description at 1 and 2, arc beats at 3 and 4, media at 5
// and 6, the attribute at 7 and the scene at 8. The options name media before arc beats, yet the
// arc beats come first on the page: the order in which options are written has no effect on the
// sections.
TEST_F(CharacterReporterTest, SectionsHoldTheirCells)
{
    CountingPictures pictures(assets);
    const std::vector<PageRow> rows = pageRows(report(
        {anna}, {{FilterNames::chDescription, true}, {FilterNames::showMedia, true}, {FilterNames::arcBeats, true},
                 {FilterNames::showScenes, true}, {FilterNames::showAttributes, true}},
        &pictures));
    // A wrong count has to stop the test here, since the checks below index up to rows[8].
    ASSERT_EQ(rows.size(), 9u) << describe(rows);
    // Description: "a", then "b" trimmed; the empty line dropped.
    EXPECT_TRUE(rows[1].html.contains(QStringLiteral("width:100.0%;'>a</div>"))) << rows[1].html.toStdString();
    EXPECT_TRUE(rows[2].html.contains(QStringLiteral("width:100.0%;'>b</div>"))) << rows[2].html.toStdString();
    // Arc beats: heading and content, then an empty cell for the beat without scene.
    EXPECT_TRUE(rows[3].html.contains(QStringLiteral("<h3>") + *kitchen->heading() + QStringLiteral("</h3><div>She decides.</div>")));
    // The closing tag right after the opening one shows that the cell is empty, while it keeps the
    // full width of a row with one cell.
    EXPECT_TRUE(rows[4].html.contains(QStringLiteral("width:100.0%;'></div>")));
    // Media: two cells, then one.
    EXPECT_EQ(cellCount(rows[5].html), 2);
    EXPECT_EQ(cellCount(rows[6].html), 1);
    EXPECT_TRUE(rows[5].html.contains(QStringLiteral("class=media2")));
    // Attribute: its key's name (no translation) and value.
    EXPECT_TRUE(rows[7].html.contains(QStringLiteral("<h3>Eyes</h3>green")));
    // Scene: heading in a paragraph.
    EXPECT_TRUE(rows[8].html.contains(QStringLiteral("<p>") + *kitchen->heading() + QStringLiteral("</p>")));
}

// Ben is used because he starts without details, and each turn replaces them. The cases cover
// Windows line ends, text made of white space alone, a null string and a line without a final
// break.
TEST_F(CharacterReporterTest, DescriptionLinesAreSplitAndTrimmed)
{
    const struct
    {
        QString details;
        int lines;
    } cases[] = {
        {QStringLiteral("a\n\n  b \t\n"), 2},
        {QStringLiteral("one\r\ntwo\r\n"), 2},
        {QStringLiteral(" \n\t\n\n"), 0},
        {QString(), 0},
        {QStringLiteral("single"), 1},
    };
    for (const auto &c : cases) {
        ben->setDetails(c.details);
        const std::vector<PageRow> rows = pageRows(report({ben}, {{FilterNames::chDescription, true}}));
        // The header row is counted too: the first case gives 1 + 2 = 3 rows, the null string 1 +
        // 0 = 1. The cast makes both sides of the comparison signed.
        EXPECT_EQ(qsizetype(rows.size()), 1 + c.lines) << c.details.toStdString();
        // A carriage return left at the end of a line would not change the number of rows, so it
        // is looked for separately.
        for (const PageRow &row : rows)
            EXPECT_FALSE(row.html.contains(u'\r')) << c.details.toStdString();
    }
}

// A list of n characters needs n - 1 breaks: 0 for one, 1 for two and 2 for three. With the option
// off there are none.
TEST_F(CharacterReporterTest, PageBreaksStandOnlyBetweenCharacters)
{
    const Options breaks{{FilterNames::newPageAfterEachElement, true}};
    const QString pageBreak = QStringLiteral("<div style='page-break-after:always'></div>");
    EXPECT_EQ(report({anna}, breaks).count(pageBreak), 0);
    const QString two = report({anna, ben}, breaks);
    EXPECT_EQ(two.count(pageBreak), 1);
    EXPECT_LT(two.indexOf(QStringLiteral(">\nAnna\n")), two.indexOf(pageBreak));
    // The line breaks around the name tie the match to the name's own line in the header. A
    // missing text has index -1, so this check also fails when Ben is not on the page.
    EXPECT_GT(two.indexOf(QStringLiteral(">\nBen\n")), two.indexOf(pageBreak));
    // Left without a name, since just the number of breaks is checked with this third character.
    Charakter *cleo = newCharakter(document.context(), document.revision());
    EXPECT_EQ(report({anna, ben, cleo}, breaks).count(pageBreak), 2);
    EXPECT_EQ(report({anna, ben}, {}).count(pageBreak), 0);
}

// Goes round the fixture's report(), whose "(no page)" text would hide the std::nullopt that is
// checked here.
TEST_F(CharacterReporterTest, AnEmptyListGivesNoPage)
{
    const ModelReportController controller(document.revision());
    CharacterReporter reporter(nullptr, {}, FilterObject(), &assets, &controller, false, nullptr);
    EXPECT_EQ(reporter.report(), std::nullopt);
}

// Without a picture the header consists of the text column, with the name pushed down by a margin
// of 100px. With showCharacterPictures on, the row of Anna, who has pictures, opens with the
// picture column instead.
TEST_F(CharacterReporterTest, TheHeaderWithAndWithoutPicture)
{
    const QString plain = report({ben}, {});
    // Compared as one unbroken piece, so anything slipped in between shows up. The h2 element is
    // empty because Ben has no actor, and the attribs block is empty because the summary option is
    // off.
    const QString expectedPlain =
        QStringLiteral("<div class=odd_row><div class=\"column2 div_actor\">\n<div class=char_name style=\"margin-top:100px;\">\nBen"
                       "\n</div>\n<div  style=\"margin-bottom:10px;\">\n<h2>")
        + QStringLiteral("</h2>\n</div>\n\n</div>\n<div class=\"attribs\">\n</div></div>");
    EXPECT_TRUE(plain.contains(expectedPlain)) << plain.toStdString();

    const QString pictured = report({anna}, {{FilterNames::showCharacterPictures, true}});
    EXPECT_TRUE(pictured.contains(
        QStringLiteral("<div class=odd_row><div class=column1 style=\"display:flex;justify-content: center; align-items: center;\" >\n    ")))
        << pictured.toStdString();
    EXPECT_TRUE(pictured.contains(QStringLiteral("\n    </div>\n    <div  style=\"margin-bottom:10px;\">\n        <h2>Greta</h2>\n    </div>\n    ")));
}

// A null name is shown as "-". An actor made of white space alone counts as missing, while a real
// one is shown as stored: "  Max  " keeps its blanks.
TEST_F(CharacterReporterTest, PlaceholdersForMissingNamesAndBlankActors)
{
    // A character without an actor gets an empty actor line, never the text of some other key.
    const QString noActor;
    const struct
    {
        QString name;
        QString actor;
        QString shownName;
        QString shownActor;
    } cases[] = {
        {QString(), QString(), QStringLiteral("-"), noActor},
        {QStringLiteral("Cleo"), QStringLiteral(" \t "), QStringLiteral("Cleo"), noActor},
        {QStringLiteral("Cleo"), QStringLiteral("  Max  "), QStringLiteral("Cleo"), QStringLiteral("  Max  ")},
    };
    for (const auto &c : cases) {
        ben->setName(c.name);
        ben->setActor(c.actor);
        const QString page = report({ben}, {});
        // The text in front of the name ties the match to the header's name line; a bare "-" could
        // be found elsewhere in the page.
        EXPECT_TRUE(page.contains(QStringLiteral("margin-top:100px;\">\n") + c.shownName + QStringLiteral("\n</div>")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<h2>") + c.shownActor + QStringLiteral("</h2>"))) << page.toStdString();
    }
}

// Anna is in one scene, has no dialogue and stands in one sociogram, so the counts are 1, 0 and 1.
// A zero is printed rather than left out.
TEST_F(CharacterReporterTest, TheCountsBlockNamesScenesDialoguesAndSociograms)
{
    const QString page = report({anna}, {{FilterNames::showSummary, true}});
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>1 ") + loc(LocalizedString::ANALYZE_REPORTER_SCENE) + QStringLiteral("</h4>")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>0 ") + loc(LocalizedString::ANALYZE_REPORTER_DIALOGS) + QStringLiteral("</h4>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h4>1 ") + loc(LocalizedString::ANALYZE_REPORTER_SOCIOGRAM)));
    // The horizontal rule serves as the sign of the counts block, so it must be absent when the
    // option is off.
    EXPECT_FALSE(report({anna}, {}).contains(QStringLiteral("<hr>")));
}

// Ben carries the arc beat and the actor, Anna the section list, so each half of the test looks at
// one character's data.
TEST_F(CharacterReporterBookTest, ABookCountsChaptersListsSectionsAndNamesHeadlessSections)
{
    // A beat on a section without heading.
    auto *headless = static_cast<Scene *>(document.item(ItemType::scene));
    TestDocument::append(document.root(), headless);
    ArcBeat *beat = newArcBeat(document.context(), document.revision());
    beat->setCharakter(ben);
    beat->setScene(headless);
    // An actor is set so that the empty h2 element below shows that a book leaves the actor out,
    // not merely that Ben has none.
    ben->setActor(QStringLiteral("Someone"));
    // Anna is named in a section of a chapter.
    BaseItem *chapter = document.item(ItemType::act, QStringLiteral("One"));
    TestDocument::append(document.root(), chapter);
    BaseItem *section = document.item(ItemType::scene);
    TestDocument::append(chapter, section);
    section->addToBookCharacters(anna);

    const QString summary = report({ben}, {{FilterNames::showSummary, true}, {FilterNames::arcBeats, true}});
    // Ben was not added to a section's book characters, and the section of his beat hangs on the
    // root rather than in a chapter, so the count is 0.
    EXPECT_TRUE(summary.contains(QStringLiteral("<h4>0 ") + loc(LocalizedString::ANALYZE_REPORTER_CHAPTERS) + QStringLiteral("</h4>")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("<h2></h2>"))) << "a book shows no actor";
    EXPECT_TRUE(summary.contains(QStringLiteral("<h3>") + loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION) + QStringLiteral("</h3>")));

    const std::vector<PageRow> rows = pageRows(report({anna, ben}, {{FilterNames::showScenes, true}}));
    // As in a screenplay, the list takes no counter step: Ben's header has the same even parity as
    // the list.
    const std::vector<PageRow> expected{element("odd"), rowOf("even", loc(LocalizedString::ANALYZE_SECTIONS)),
                                        element("even")};
    EXPECT_EQ(rows, expected) << describe(rows);
}

// A drawn picture is kept as a file, and its name relative to the assets folder goes into
// hugeThumbnail. It is drawn again when that file is gone, so the counter reads 1, 1 and 2 after
// the three reports.
TEST_F(CharacterReporterTest, SociogramPicturesAreDrawnWhenMissingAndReusedWhileTheyExist)
{
    CountingPictures pictures(assets);
    const Options options{{FilterNames::sociograms, true}};
    Sociogram *sociogram = Sociogram::containing(*anna).front();

    const QString first = report({anna}, options, &pictures);
    EXPECT_EQ(pictures.sociogramsDrawn, 1);
    // Must hold before the name is dereferenced in the lines below.
    ASSERT_TRUE(sociogram->hugeThumbnail.has_value());
    const QString url = QUrl::fromLocalFile(assets.folder.filePath(*sociogram->hugeThumbnail)).toString();
    // The check ends at "0." because the digits after it are left open; the " 2x" that follows
    // them is looked for separately.
    EXPECT_TRUE(first.contains(QStringLiteral("<img class=sociogram_image srcset='") + url + QStringLiteral("?nocache=0.")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral(" 2x'>")));

    report({anna}, options, &pictures);
    EXPECT_EQ(pictures.sociogramsDrawn, 1) << "the picture exists: not drawn again";

    // Removes the file but leaves hugeThumbnail set, so a reporter that went by the stored name
    // alone would link to a missing picture.
    ASSERT_TRUE(QFile::remove(assets.folder.filePath(*sociogram->hugeThumbnail)));
    report({anna}, options, &pictures);
    EXPECT_EQ(pictures.sociogramsDrawn, 2) << "the file was deleted: drawn again";
}

// A failed drawing must not change the layout. The section keeps its title, its cell and its
// counter step, so Ben is odd just as he is when the picture can be drawn.
TEST_F(CharacterReporterTest, ASociogramWithoutPictureLeavesAnEmptyCellAndTheCounterStep)
{
    CountingPictures pictures(assets);
    pictures.failSociograms = true;
    const std::vector<PageRow> rows =
        pageRows(report({anna, ben}, {{FilterNames::sociograms, true}}, &pictures));
    const std::vector<PageRow> expected{element("odd"), rowOf("even", loc(LocalizedString::ANALYZE_SOCIOGRAMS)),
                                        element("odd")};
    ASSERT_EQ(rows, expected) << describe(rows);
    EXPECT_TRUE(rows[1].html.contains(QStringLiteral("width:100.0%;'></div>"))) << rows[1].html.toStdString();
    EXPECT_FALSE(rows[1].html.contains(QStringLiteral("<img")));
}

// With a source, each card is requested once and gives one image. Without one, each card becomes a
// "?" in a cell of half the width, as cards stand two to a row.
TEST_F(CharacterReporterTest, CardsArePicturesFromTheSourceOrAMark)
{
    CountingPictures pictures(assets);
    const Options cards{{FilterNames::showCards, true}};
    const QString page = report({anna}, cards, &pictures);
    EXPECT_EQ(pictures.cardsDrawn, (std::map<QString, int>{{QStringLiteral("one"), 1}, {QStringLiteral("two"), 1},
                                                           {QStringLiteral("three"), 1}}));
    EXPECT_EQ(page.count(QStringLiteral("<img class=sociogram_image srcset='")), 3);
    const QString marks = report({anna}, cards, nullptr);
    EXPECT_EQ(marks.count(QStringLiteral("width:50.0%;'>?</div>")), 3) << marks.toStdString();
}

// Each case puts the same text into one field and turns on the option that shows it, if one is
// needed. The text holds a tag, both kinds of quotes, a bare ampersand and a finished entity; the
// entity's own ampersand must be escaped once more, so that the reader sees it as it was typed.
TEST_F(CharacterReporterTest, EveryTextIsEscapedInFull)
{
    const QString hostile = QStringLiteral("<b>\"Tom\" & 'Jerry'</b> &amp;");
    const QString shown = QStringLiteral("&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt; &amp;amp;");
    ObjectContext &context = document.context();
    Revision *revision = document.revision();
    struct Case
    {
        const char *field;
        // Called after the loop has made its own Ben. The lambdas capture by reference, so ben is
        // read at the moment of the call, not when the table is built.
        std::function<void()> set;
        Options options;
    };
    const Case cases[] = {
        {"name", [&] { ben->setName(hostile); }, {}},
        {"actor", [&] { ben->setActor(hostile); }, {}},
        {"description", [&] { ben->setDetails(hostile); }, {{FilterNames::chDescription, true}}},
        {"arc beat content", [&] {
             ArcBeat *beat = newArcBeat(context, revision);
             beat->setCharakter(ben);
             beat->setScene(kitchen);
             beat->setContent(hostile);
         }, {{FilterNames::arcBeats, true}}},
        {"scene heading of an arc beat", [&] {
             auto *scene = static_cast<Scene *>(document.scene(hostile, {}));
             ArcBeat *beat = newArcBeat(context, revision);
             beat->setCharakter(ben);
             beat->setScene(scene);
         }, {{FilterNames::arcBeats, true}}},
        {"attribute key", [&] {
             GenericKey *key = newGenericKey(context, revision, GenericCategory::attributes, hostile, true);
             newGenericValue(context, revision, QStringLiteral("v"), key, ben->attributes());
         }, {{FilterNames::showAttributes, true}}},
        {"attribute value", [&] {
             GenericKey *key = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("k"), true);
             newGenericValue(context, revision, hostile, key, ben->attributes());
         }, {{FilterNames::showAttributes, true}}},
        {"fact key", [&] {
             GenericKey *key = newGenericKey(context, revision, GenericCategory::facts, hostile, true);
             newGenericValue(context, revision, QStringLiteral("v"), key, ben->facts());
         }, {{FilterNames::facts, true}}},
        {"fact value", [&] {
             GenericKey *key = newGenericKey(context, revision, GenericCategory::facts, QStringLiteral("k"), true);
             newGenericValue(context, revision, hostile, key, ben->facts());
         }, {{FilterNames::facts, true}}},
        {"scene heading", [&] { document.scene(hostile, {})->addToBookCharacters(ben); }, {{FilterNames::showScenes, true}}},
    };
    for (const Case &c : cases) {
        // Each case needs a new character: otherwise the text from an earlier field, such as the
        // name, would still be on the page and satisfy the check for a later one.
        ben = newCharakter(context, revision);
        ben->setName(QStringLiteral("Ben"));
        c.set();
        const QString page = report({ben}, c.options);
        // Case is ignored so that a text shown in capitals is still recognised; the two checks
        // below ignore it too, so that a tag in capitals is caught as well.
        EXPECT_TRUE(page.contains(shown, Qt::CaseInsensitive)) << c.field << ": " << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<b>"), Qt::CaseInsensitive)) << c.field;
        EXPECT_FALSE(page.contains(QStringLiteral("\"Tom\""), Qt::CaseInsensitive)) << c.field;
    }
}

} // namespace

// Slice by slice (a deadline already passed takes one character a slice) the page is the one report()
// makes, in either appearance, from the same body; nothing is answered before the last slice.
TEST_F(CharacterReporterTest, SlicesMakeTheSamePageAsOneGoInBothAppearances)
{
    const Options options{{FilterNames::chDescription, true}, {FilterNames::showCards, true},
                          {FilterNames::sociograms, true},    {FilterNames::showScenes, true},
                          {FilterNames::showSummary, true},   {FilterNames::newPageAfterEachElement, true}};
    const ModelReportController controller(document.revision());
    // Anna stands in the list twice. A repeated character is rendered again rather than merged and
    // takes a slice of its own.
    std::vector<Charakter *> characters{anna, ben, anna};
    CharacterReporter sliced(nullptr, characters, FilterObject(options), &assets, &controller, false, nullptr);
    ASSERT_TRUE(sliced.begin());
    // Starts at 1 because the step that finishes the page ends the loop without running its body:
    // two unfinished steps and the last one make 3.
    int slices = 1;
    while (!sliced.step(QDeadlineTimer(0))) {
        EXPECT_FALSE(sliced.page(false).has_value()) << "a page before its last slice";
        ++slices;
    }
    EXPECT_EQ(slices, 3);
    EXPECT_TRUE(sliced.step(QDeadlineTimer(0))) << "a finished page stays finished";
    for (const bool dark : {false, true}) {
        // The sliced reporter was made light, yet it must give the dark page too, equal to that of
        // a reporter made dark from the start.
        CharacterReporter whole(nullptr, characters, FilterObject(options), &assets, &controller, dark, nullptr);
        EXPECT_EQ(sliced.page(dark), whole.report()) << (dark ? "dark" : "light");
    }
    // The loop above would also pass if neither way took notice of the appearance; this check
    // rules that out.
    EXPECT_NE(sliced.page(false), sliced.page(true));

    CharacterReporter empty(nullptr, {}, FilterObject(options), &assets, &controller, false, nullptr);
    EXPECT_FALSE(empty.begin());
}

