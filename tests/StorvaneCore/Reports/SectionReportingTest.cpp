/*
 * Checks what a Reporter writes about one element of a small fake script. gtest builds the
 * fixture, and with it the document, anew for each test. Expected pages are put together from
 * hand-written act and scene paragraphs, which a second Reporter without a document wraps through
 * genericSection, so the tests pin the paragraphs and their order rather than the frame around
 * them. The odd cases sit in the script itself: empty, missing and repeated headings, markup, and
 * a passage whose hundredth character carries a combining accent.
 */
#include "ReportFixture.h"

#include "Services/Localization.h"
#include "Reports/Reporter.h"

#include <gtest/gtest.h>

namespace {

using Kind = FakeDocument::Kind;

// Nothing links carol to an item, so she is the element that occurs nowhere.
enum Element { anna, ben, carol };

// root
//   "Prologue" [anna]                          (outside every act)
//   act "Act One" p1
//     scene p1: heading "INT. KITCHEN - DAY"; "Anna cooks." [anna] p2; "Ben waits." [ben] p2
//     scene p3: heading ""; "Anna sings." [anna] p3
//     scene p4: no heading; "Anna sleeps." [anna] p4
//   act "Act <Two>" p5
//     scene p5 [anna]: heading "EXT. GARDEN"; heading "<script>alert(1)</script>"; an item without text
//     [anna]; a long passage [anna] p6
//   act "Act Three" p9
//     "Ben again" [ben] p9                     (directly in the act)
class SectionReporting : public testing::Test
{
protected:
    SectionReporting()
    {
        auto *root = document.root();
        document.link(document.add(root, Kind::other, QStringLiteral("Prologue"), QStringLiteral("i")), anna);

        auto *act1 = document.addAct(root, QStringLiteral("Act One"), QStringLiteral("1"));
        auto *kitchen = document.add(act1, Kind::scene, std::nullopt, QStringLiteral("1"));
        document.add(kitchen, Kind::sceneHeading, QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("1"));
        document.link(document.add(kitchen, Kind::other, QStringLiteral("Anna cooks."), QStringLiteral("2")), anna);
        document.link(document.add(kitchen, Kind::other, QStringLiteral("Ben waits."), QStringLiteral("2")), ben);
        auto *unnamed = document.add(act1, Kind::scene, std::nullopt, QStringLiteral("3"));
        // An empty heading differs from none: this scene is reported under the localized name for
        // unnamed places, while the scene on page 4 gives no paragraph, and its passage stays out
        // even with maxDetails.
        document.add(unnamed, Kind::sceneHeading, QString(), QStringLiteral("3"));
        document.link(document.add(unnamed, Kind::other, QStringLiteral("Anna sings."), QStringLiteral("3")), anna);
        auto *headless = document.add(act1, Kind::scene, std::nullopt, QStringLiteral("4"));
        document.link(document.add(headless, Kind::other, QStringLiteral("Anna sleeps."), QStringLiteral("4")), anna);

        auto *act2 = document.addAct(root, QStringLiteral("Act <Two>"), QStringLiteral("5"));
        auto *garden = document.add(act2, Kind::scene, std::nullopt, QStringLiteral("5"));
        document.link(garden, anna);
        document.add(garden, Kind::sceneHeading, QStringLiteral("EXT. GARDEN"), QStringLiteral("5"));
        // The last heading that has text names the scene, so this one wins over EXT. GARDEN and
        // the textless one after it changes nothing.
        document.add(garden, Kind::sceneHeading, QStringLiteral("<script>alert(1)</script>"), QStringLiteral("5"));
        document.add(garden, Kind::sceneHeading, std::nullopt, QStringLiteral("5"));
        document.link(document.add(garden, Kind::other, std::nullopt, QStringLiteral("5")), anna);
        document.link(document.add(garden, Kind::other, longPassage(), QStringLiteral("6")), anna);

        auto *act3 = document.addAct(root, QStringLiteral("Act Three"), QStringLiteral("9"));
        document.link(document.add(act3, Kind::other, QStringLiteral("Ben again"), QStringLiteral("9")), ben);
    }

    // 99 letters, then an e with a combining accent (one character, two UTF-16 units), then more.
    static QString longPassage() { return QString(99, u'a') + QStringLiteral("e\u0301zzz"); }

    // Each call makes its own Reporter on the fixture's document, so several calls in one test do
    // not share a filter.
    QString report(Element element, FilterObject::Names options, int counter = 0)
    {
        Reporter reporter(nullptr, FilterObject(std::move(options)), nullptr, &document, false);
        return reporter.sectionReporting(counter, FakeDocument::element(element));
    }

    QString section(const QStringList &acts, int counter = 0)
    {
        Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
        return reporter.genericSection(loc(LocalizedString::ANALYZE_SECTIONS), counter, acts, 1);
    }

    FakeDocument document;
};

// The page is that of the act, not of the element's first passage. Only the less-than sign is
// escaped; a greater-than sign stays as it is.
const QString actOne = QStringLiteral("<p><span class=secact>Act One</span>... 1</p>");
const QString actTwo = QStringLiteral("<p><span class=secact>Act &lt;Two></span>... 5</p>");
const QString actThree = QStringLiteral("<p><span class=secact>Act Three</span>... 9</p>");

} // namespace

TEST_F(SectionReporting, AnElementThatOccursNowhereGivesNothing)
{
    // Even with the most detailed option the result is empty, without the frame and title of a
    // section.
    EXPECT_EQ(report(carol, {{FilterNames::maxDetails, true}}), QString());
    FakeDocument empty;
    Reporter reporter(nullptr, FilterObject(), nullptr, &empty, false);
    EXPECT_EQ(reporter.sectionReporting(0, FakeDocument::element(anna)), QString());
    Reporter withoutController(nullptr, FilterObject(), nullptr, nullptr, false);
    EXPECT_EQ(withoutController.sectionReporting(0, FakeDocument::element(anna)), QString());
}

TEST_F(SectionReporting, WithoutSectionOptionsOnlyTheActsShow)
{
    // anna's Prologue lies outside the acts and leaves no trace here.
    EXPECT_EQ(report(anna, {}).toStdString(), section({actOne, actTwo}).toStdString());
    EXPECT_EQ(report(ben, {}, 1).toStdString(), section({actOne, actThree}, 1).toStdString());
}

TEST_F(SectionReporting, AlsoSectionsAddsEveryScenesHeading)
{
    const QString expected = section({
        actOne + QStringLiteral("<p><span class=secsec>INT. KITCHEN - DAY</span>... 1</p>")
            + QStringLiteral("<p><span class=secsec>") + loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED)
            + QStringLiteral("</span>... 3</p>"),
        actTwo + QStringLiteral("<p><span class=secsec>&lt;script>alert(1)&lt;/script></span>... 5</p>"),
    });
    EXPECT_EQ(report(anna, {{FilterNames::alsoSections, true}}).toStdString(), expected.toStdString());
}

// The long passage is cut after 100 characters, not 100 UTF-16 units: 99 letters and the accented
// e are 100 characters but 101 units, so a cut by units would lose the accent. The dots before the
// page follow uncut text too, hence the four dots after "Anna cooks".
TEST_F(SectionReporting, MaxDetailsAddsTheStartOfEveryPassage)
{
    const QString expected = section({
        actOne + QStringLiteral("<p><span class=secsec>INT. KITCHEN - DAY</span>... 1</p><p>Anna cooks.... 2</p>")
            + QStringLiteral("<p><span class=secsec>") + loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED)
            + QStringLiteral("</span>... 3</p><p>Anna sings.... 3</p>"),
        actTwo + QStringLiteral("<p><span class=secsec>&lt;script>alert(1)&lt;/script></span>... 5</p><p>")
            + QString(99, u'a') + QStringLiteral("e\u0301... 6</p>"),
    });
    EXPECT_EQ(report(anna, {{FilterNames::maxDetails, true}}).toStdString(), expected.toStdString());
    // maxDetails already includes the scene headings, so adding alsoSections changes nothing.
    EXPECT_EQ(report(anna, {{FilterNames::maxDetails, true}, {FilterNames::alsoSections, true}}).toStdString(),
              expected.toStdString());
}

TEST_F(SectionReporting, AHeadingWithMarkupShowsAsText)
{
    const QString page = report(anna, {{FilterNames::alsoSections, true}});
    // Looks at the raw page, so it holds whatever the paragraphs around the heading look like.
    EXPECT_FALSE(page.contains(QStringLiteral("<script>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script>alert(1)&lt;/script>"))) << page.toStdString();
}

TEST_F(SectionReporting, ContainsAsksTheDocument)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, &document, false);
    const ReportItem *prologue = FakeDocument::item(document.root()->children.first());
    EXPECT_TRUE(reporter.contains(prologue, FakeDocument::element(anna)));
    EXPECT_FALSE(reporter.contains(prologue, FakeDocument::element(ben)));
    // Without a document the answer is false, even for an item that does hold the element.
    Reporter withoutController(nullptr, std::nullopt, nullptr, nullptr, false);
    EXPECT_FALSE(withoutController.contains(prologue, FakeDocument::element(anna)));
}
