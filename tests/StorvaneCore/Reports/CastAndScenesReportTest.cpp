/*
 * Compares the HTML of the cast report and the scenes report, for screenplays and for books, with
 * pages put together here. A test builds a small document, mostly from tree notation, links
 * characters to it, and lets castReportOf or scenesReportOf run the reporter and strip the page's
 * frame. The expected body comes from castHead and castLine, or from scenesHead and sceneEntry.
 * Titles are looked up through loc on both sides, while counts and page labels are written out by
 * hand, so a test fails on wrong numbers or markup and not on a changed translation.
 */
#include "StorvaneCore/Model/KindsTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Model/Charakter.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Reports/CastReporter.h"
#include "Reports/ModelReportController.h"
#include "Reports/ScenesReporter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <gtest/gtest.h>

namespace {

// The page between the body tags; the whole page's frame checked on the way.
QString castScenesBody(const std::optional<QString> &page)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; value_or then
    // lets a missing page fail the checks below instead of throwing.
    EXPECT_TRUE(page.has_value());
    const QString text = page.value_or(QString());
    const QLatin1String open("</style></head><body>");
    const qsizetype start = text.indexOf(open);
    EXPECT_TRUE(text.startsWith(QLatin1String("<html><head><style>"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("</body></html>")));
    // Without this, the -1 of a failed search would be taken as a position and text from the wrong
    // place returned.
    if (start < 0)
        return {};
    return text.mid(start + open.size()).chopped(int(QLatin1String("</body></html>").size()));
}

// Labels "p1", "p2", ... for the scenes in tree order, so that every scene's page is told apart.
ModelReportController::PageLabels castScenesPages(TestDocument &document)
{
    // The function holds the document by reference, so the document must outlive the controller it
    // is given to. Each call walks the whole tree again and counts scenes until the walk ends: the
    // third scene gets "p3", and an item that is not a scene of this tree gets "-".
    return [&document](const BaseItem &item) {
        int index = 0;
        int found = 0;
        document.root()->forSelfAndEachDescendant([&](BaseItem &each) {
            if (each.type() == ItemType::scene) {
                ++index;
                if (&each == &item)
                    found = index;
            }
        });
        return found ? QStringLiteral("p%1").arg(found) : QStringLiteral("-");
    };
}

// The empty first cell stands above the names. A book has two titled columns after it and a
// screenplay three, so the numbers given to castLine must match: two for a book, three for a
// screenplay.
QString castHead(bool book)
{
    QString head = QStringLiteral("<h1>Cast Report</h1><div class='flex4'><div></div>");
    const auto title = [](LocalizedString key) { return QStringLiteral("<div class=bold>%1</div>").arg(loc(key)); };
    if (book)
        head += title(LocalizedString::ANALYZE_CHAPTERS_NOT_UPPERCASED)
                + title(LocalizedString::ANALYZE_SECTIONS_NOT_UPPERCASED);
    else
        head += title(LocalizedString::ANALYZE_DIALOGS) + title(LocalizedString::ANALYZE_SCENES_NOT_UPPERCASED)
                + title(LocalizedString::ANALYZE_NON_SPEAKING_SCENES);
    return head + QStringLiteral("</div><hr>");
}

// The name goes in as it is, so callers pass it already in upper case and escaped.
QString castLine(const QString &name, const QList<int> &numbers)
{
    QString line = QStringLiteral("<div class=flex4><div class=bold>") + name + QStringLiteral("</div>");
    for (int number : numbers)
        line += QStringLiteral("<div>%1</div>").arg(number);
    return line + QStringLiteral("</div>");
}

QString castReportOf(TestDocument &document)
{
    // The controller is declared before the reporter that points to it and so outlives it. It gets
    // no page labels here, as the expected cast lines hold none.
    ModelReportController controller(document.revision());
    CastReporter reporter(nullptr, FilterObject(), nullptr, &controller, false, document.revision());
    return castScenesBody(reporter.report());
}

QString scenesReportOf(TestDocument &document)
{
    ModelReportController controller(document.revision(), castScenesPages(document));
    ScenesReporter reporter(nullptr, FilterObject(), nullptr, &controller, false, document.revision());
    return castScenesBody(reporter.report());
}

QString scenesHead(bool book)
{
    return QStringLiteral("<h1>%1</h1><div class=flex><div class='flex78 bold'>%2</div>"
                          "<div class='flex18 bold'>%3</div></div><hr>")
        .arg(loc(book ? LocalizedString::ANALYZE_SECTIONS_REPORT : LocalizedString::ANALYZE_SCENES_REPORT),
             loc(book ? LocalizedString::ANALYZE_SECTION : LocalizedString::ANALYZE_SCENE),
             loc(LocalizedString::ANALYZE_PAGE));
}

// The three texts are filled in by one arg call, so a percent sign in a heading or name is not
// taken for a placeholder. A cast that is not empty starts with a space, which the caller
// supplies; an empty one still leaves its indented div.
QString sceneEntry(const QString &heading, const QString &cast, const QString &page)
{
    return QStringLiteral("<div class=flex><div class=flex78><b>%1</b><div style='margin-left:2em'>%2</div></div>"
                          "<div class=flex18>%3</div></div><br>")
        .arg(heading, cast, page);
}

// Counts from zero among the direct children of the root. The cast is unchecked, so the child must
// be a scene; in a book the sections lie below the acts and are reached by hand instead.
Scene *castScenesSceneAt(TestDocument &document, int index)
{
    return static_cast<Scene *>(childAt(document.root(), index));
}

} // namespace

// ANN speaks twice in the first scene and once in the second: three dialogues in two scenes. BOB
// has one of each. Carl has no cue and is only named as silent in the second scene, hence 0, 0, 1.
TEST(CastReporter, screenplayCountsDialoguesScenesAndSilentScenes)
{
    TestDocument document;
    TreeNotation::build(document, document.root(),
                        QStringLiteral("S(H:ONE St(P:ANN D:a1) St(P:BOB D:b1) St(P:ANN D:a2)) "
                                       "S(H:TWO St(P:ANN D:a3))"));
    linkCues(document);
    Charakter *carl = named(document, QStringLiteral("Carl"));
    castScenesSceneAt(document, 1)->addToNonSpeaking(carl);

    EXPECT_EQ(castReportOf(document).toStdString(),
              (castHead(false) + castLine(QStringLiteral("ANN"), {3, 2, 0}) + castLine(QStringLiteral("BOB"), {1, 1, 0})
               + castLine(QStringLiteral("CARL"), {0, 0, 1}))
                  .toStdString());
}

TEST(CastReporter, bookCountsChaptersAndSections)
{
    TestDocument document(QStringLiteral("Novel"));
    TreeNotation::build(document, document.root(),
                        QStringLiteral("A(AI:ONE S(H:s1 G:p1) S(H:s2 G:p2)) A(AI:TWO S(H:s3 G:p3))"));
    Charakter *ann = named(document, QStringLiteral("Ann"));
    BaseItem *firstAct = document.root()->firstChild();
    // The act's first child is its own AI item, so next() is needed to reach the first section.
    firstAct->firstChild()->next()->addToBookCharacters(ann);
    firstAct->firstChild()->next()->next()->addToBookCharacters(ann);
    firstAct->next()->firstChild()->next()->addToBookCharacters(ann);
    named(document, QStringLiteral("Bob"));

    // Ann is in both sections of the first act and the one of the second. A chapter counts once
    // however many of its sections name her, which gives 2 chapters and 3 sections. Bob is linked
    // to nothing and still gets a line.
    EXPECT_EQ(castReportOf(document).toStdString(),
              (castHead(true) + castLine(QStringLiteral("ANN"), {2, 3}) + castLine(QStringLiteral("BOB"), {0, 0}))
                  .toStdString());
}

TEST(CastReporter, namesAreOneEscapedLine)
{
    TestDocument document;
    named(document, QStringLiteral("Tom\n<b>Smith</b> & Co"));

    const QString body = castReportOf(document);
    // The line break has become a space, "<" and "&" are escaped and ">" stays. The entities are
    // in lower case although the name is not, so upper case has to be applied before escaping.
    EXPECT_EQ(body.toStdString(),
              (castHead(false) + castLine(QStringLiteral("TOM&lt;B>SMITH&lt;/B> &amp; CO"), {0, 0, 0})).toStdString());
    EXPECT_FALSE(body.contains(u'\n'));
}

TEST(CastReporter, emptyDocumentShowsTheTitlesAndRuleOnly)
{
    TestDocument document;
    EXPECT_EQ(castReportOf(document).toStdString(), castHead(false).toStdString());

    // Without a revision there is nothing to count, and still a whole page.
    CastReporter reporter(nullptr, std::nullopt, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(castScenesBody(reporter.report()).toStdString(), castHead(false).toStdString());
}

TEST(CastReporter, pageTakesTheFiltersTextSize)
{
    TestDocument document;
    ModelReportController controller(document.revision());
    for (int size : {0, 1, 2}) {
        CastReporter reporter(nullptr, FilterObject(FilterObject::Names{{FilterNames::fontSize, size}}), nullptr,
                              &controller, false, document.revision());
        const QString page = reporter.report().value_or(QString());
        EXPECT_TRUE(page.contains(reporter.style(size, false))) << size;
        // The style of the next size, going round from 2 to 0, must be absent; otherwise a page
        // that carried several styles would pass.
        EXPECT_EQ(page.contains(reporter.style((size + 1) % 3, false)), false) << size;
    }
}

TEST(ScenesReporter, screenplayListsEachSceneWithItsCastAndPage)
{
    TestDocument document;
    TreeNotation::build(document, document.root(),
                        QStringLiteral("S(H:ONE St(P:ANN D:a1) St(P:BOB D:b1) St(P:ANN D:a2 D:a3)) "
                                       "S(H:TWO G:quiet) S(G:nothing St(P:BOB D:b2))"));
    linkCues(document);
    Charakter *carl = named(document, QStringLiteral("Carl"));
    castScenesSceneAt(document, 0)->addToNonSpeaking(carl);

    // Headings are read back from the model, so the test does not depend on how the notation's
    // "ONE" is stored.
    const QString one = castScenesSceneAt(document, 0)->heading().value_or(QString());
    const QString two = castScenesSceneAt(document, 1)->heading().value_or(QString());
    // An empty heading could match on both sides and prove nothing. The next check makes sure that
    // the third scene really takes the headless path.
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(castScenesSceneAt(document, 2)->heading().has_value());

    // The number behind a name counts dialogues and not cues: ANN has two cues in the first scene,
    // but the second is followed by two dialogues, which makes 3. Carl is silent there and is
    // listed with 0.
    EXPECT_EQ(scenesReportOf(document).toStdString(),
              (scenesHead(false) + sceneEntry(one, QStringLiteral(" ANN (3), BOB (1), CARL (0)"), QStringLiteral("p1"))
               + sceneEntry(two, QString(), QStringLiteral("p2"))
               + sceneEntry(loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE), QStringLiteral(" BOB (1)"),
                            QStringLiteral("p3")))
                  .toStdString());
}

TEST(ScenesReporter, markupInHeadingsAndNamesIsEscaped)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:x St(P:X D:hi))"));
    Scene *scene = castScenesSceneAt(document, 0);
    scene->firstChild()->text()->replace(QStringLiteral("INT. <i>BAR</i> & GRILL"), std::nullopt, std::nullopt,
                                         std::nullopt);
    // The scene's second child holds the cue as its first child. The cue's text is replaced before
    // linkCues runs, so that the character is linked under the name with markup and not under "X".
    scene->firstChild()->next()->firstChild()->text()->replace(QStringLiteral("<B>ANN"), std::nullopt, std::nullopt,
                                                               std::nullopt);
    linkCues(document);

    const QString body = scenesReportOf(document);
    // Either case is accepted for the heading's letters; what matters is that its brackets and
    // ampersand are escaped.
    EXPECT_TRUE(body.contains(QLatin1String("<b>INT. &lt;I>BAR&lt;/I> &amp; GRILL</b>"))
                || body.contains(QLatin1String("<b>INT. &lt;i>BAR&lt;/i> &amp; GRILL</b>")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String(" &lt;B>ANN (1)"))) << body.toStdString();
    // The report's own bold tags are in lower case, so "<B>" could only come from the name, and
    // "<i>" only from the heading.
    EXPECT_FALSE(body.contains(QLatin1String("<i>")));
    EXPECT_FALSE(body.contains(QLatin1String("<B>")));
}

TEST(ScenesReporter, bookNamesSectionsAndTheirHeadlessText)
{
    TestDocument document(QStringLiteral("Novel"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(G:p1) S(H:Harbour G:p2))"));
    BaseItem *act = document.root()->firstChild();
    // The act's AI item comes first again, then the section that has text but no heading.
    auto *headless = static_cast<Scene *>(act->firstChild()->next());
    auto *harbour = static_cast<Scene *>(headless->next());
    const QString harbourHeading = harbour->heading().value_or(QString());
    ASSERT_FALSE(harbourHeading.isEmpty());

    // Page labels show that sections count as scenes in tree order. No characters are linked, so
    // both casts are empty.
    EXPECT_EQ(scenesReportOf(document).toStdString(),
              (scenesHead(true)
               + sceneEntry(loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION), QString(), QStringLiteral("p1"))
               + sceneEntry(harbourHeading, QString(), QStringLiteral("p2")))
                  .toStdString());
}

TEST(ScenesReporter, emptyDocumentShowsTheHeadingAndRuleOnly)
{
    TestDocument document;
    EXPECT_EQ(scenesReportOf(document).toStdString(), scenesHead(false).toStdString());
    // With neither revision nor controller the reporter must still give a whole page, the same as
    // for an empty document.
    ScenesReporter reporter(nullptr, std::nullopt, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(castScenesBody(reporter.report()).toStdString(), scenesHead(false).toStdString());
}
