/*
 * Tests what an editor controller reports about its document: text, item and page counts, the
 * attributed line with name, label and edited state, the search for Courier with its repair, and
 * the debugging dumps. Each test opens a document through its fixture and compares the
 * controller's answers with literals or with a second calculation made here from the item tree,
 * the canvases or the page chain. The page count test also edits, undoes and switches revisions,
 * letting the editor settle before it counts again. Redraw tests read a log that the delegates
 * write to, so they clear it just before the call they watch.
 */
#include "EditingTestSupport.h"
#include "FindTestSupport.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorFontRepair.h"
#include "Editor/EditorStatistics.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageMetadata.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"
#include "Services/FontManager.h"
#include "Services/Localization.h"

#include "Text/AttributedString.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace FindTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The five counts of a revision as one value, so that a single comparison checks them together and
// a failure shows them side by side.
struct Counts
{
    qsizetype words = 0;
    qsizetype characters = 0;
    qsizetype spaces = 0;
    qsizetype paragraphs = 0;
    qsizetype items = 0;

    friend bool operator==(const Counts &, const Counts &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counts; without it a failed comparison would print raw bytes.
void PrintTo(const Counts &c, std::ostream *os)
{
    *os << "words " << c.words << ", characters " << c.characters << ", spaces " << c.spaces << ", paragraphs "
        << c.paragraphs << ", items " << c.items;
}

// The braces fill Counts by position and all five members have the same type, so a changed order
// here or in the struct would still compile and mix up the counts.
Counts countsOf(const EditorController &controller)
{
    return {controller.statistics().numberOfWords(), controller.statistics().numberOfCharacters(), controller.statistics().numberOfSpaces(),
            controller.statistics().numberOfParagraphs(), controller.statistics().numberOfItems()};
}

// One row of the table: an outline, the template it is opened with, and the counts expected of it.
// The template comes last because most rows leave it at its default.
struct CountCase
{
    const char *name;
    QString outline;
    Counts expected;
    QString templateName = u"Screenplay"_s;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.name;
}

// Expected values run words, characters, spaces, paragraphs, items. Items include the root, hence
// the 1 of the empty revision. For "two  blanks" that gives 2 words, 3 + 2 + 6 = 11 characters, 2
// spaces, 1 paragraph, and root, scene and paragraph as 3 items. An empty text still counts as a
// paragraph: "  a b  " beside "" gives 2 paragraphs but only the 7 characters of the first.
// Characters are grapheme clusters, so "a", a blank with a combining mark and "b" make 3
// characters and no space, yet two words.
const CountCase countCases[] = {
    {"an empty revision", QString(), {0, 0, 0, 0, 1}},
    {"two blanks make no empty word", u"S\n  G \"two  blanks\"\n"_s, {2, 11, 2, 1, 3}},
    {"a heading counts its words once", u"S\n  H \"KITCHEN NIGHT\"\n  D \"one two three\"\n"_s, {5, 26, 3, 2, 4}},
    {"an act line counts its words once", u"A\n  AI \"act one\"\n"_s, {2, 7, 1, 1, 3}, u"Screenplay with Acts"_s},
    {"white space at the ends and an empty text", u"S\n  G \"  a b  \"\n  G \"\"\n"_s, {2, 7, 5, 2, 4}},
    {"tabs and no-break blanks separate words but are no blanks", u"S\n  G \"a\tb\u00a0c\"\n"_s, {3, 5, 0, 1, 3}},
    {"an emoji sequence and a combining mark are one character each",
     u"S\n  G \"e\u0301 \U0001F469\u200D\U0001F469\u200D\U0001F467 a\"\n"_s, {3, 5, 2, 1, 3}},
    {"a blank that carries a mark is no blank", u"S\n  G \"a \u0301b\"\n"_s, {2, 3, 0, 1, 3}},
};

class CountTable : public FindFixture, public testing::WithParamInterface<CountCase>
{
};

// The outline is opened with the row's own template, since the act row needs one other than the
// default.
TEST_P(CountTable, CountsTheRevision)
{
    openOutline(GetParam().outline, 0, GetParam().templateName);
    EXPECT_EQ(countsOf(*controller), GetParam().expected);
}

// Cases are named by their index because GoogleTest accepts no blanks in a test name, and the
// descriptions are full of them. The description still appears as the printed parameter.
INSTANTIATE_TEST_SUITE_P(Cases, CountTable, testing::ValuesIn(countCases),
                         [](const testing::TestParamInfo<CountCase> &info) { return std::to_string(info.index); });

class StatisticsTest : public FindFixture
{
};

// The counts of a generated script, against counts made here another way.
TEST_F(StatisticsTest, AGeneratedScriptCountsAsCountedIndependently)
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = ScriptOptions{7, 12, 10};
    controller = &open(spec);
    Counts expected;
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    // The walk starts at the root itself, which the controller counts as an item too.
    controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // Counted before the early return: an item without text is an item but no paragraph.
        ++expected.items;
        if (!item.text() || !item.text()->attributedString())
            return;
        ++expected.paragraphs;
        const QString text = item.text()->attributedString()->string();
        // Skipping empty parts keeps white space at the ends, or an empty text, from adding a
        // word: "  a b  " splits into "", "a", "b" and "", of which two remain.
        expected.words += text.split(whiteSpace, Qt::SkipEmptyParts).size();
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        // The finder starts at 0, so the first boundary asked for is the end of the first cluster;
        // -1 after the last one ends the loop.
        for (qsizetype end = graphemes.toNextBoundary(); end >= 0; end = graphemes.toNextBoundary()) {
            ++expected.characters;
            // The whole cluster is compared, not its first code unit, so a blank carrying a
            // combining mark is a character but no space.
            if (text.mid(start, end - start) == u" "_s)
                ++expected.spaces;
            start = end;
        }
    });
    EXPECT_EQ(countsOf(*controller), expected);
    // Guards the comparison above: two counts that agree on a nearly empty script would prove
    // little.
    EXPECT_GT(expected.words, 1000);

    // A page usually holds many canvases; the set reduces them to distinct pages, which is the
    // number the controller must report.
    QSet<const Page *> pagesWithCanvases;
    for (const CanvasPointer &canvas : controller->canvases().allElements())
        pagesWithCanvases.insert(canvas->page());
    EXPECT_EQ(controller->statistics().numberOfPages(), pagesWithCanvases.size());
    EXPECT_GE(controller->statistics().numberOfPages(), 10);
}

// The page count is kept between changes of the chain: it must follow every page that comes or goes, and
// the revision shown.
class PageCountTest : public EditingTestSupport::EditingFixture
{
protected:
    // Counts by following the chain from the first page of the revision shown, so the result owes
    // nothing to the count that the controller keeps.
    static qsizetype walked(EditorController &controller)
    {
        qsizetype pages = 0;
        for (const Page *page = controller.revision().firstPage(); page; page = page->next())
            ++pages;
        return pages;
    }
};

// Takes one document through a deletion, its undo and redo, and a switch of revision and back.
// After each step the kept count must equal the walked one.
TEST_F(PageCountTest, ThePageCountFollowsPagesThatComeOrGoAndTheRevisionShown)
{
    std::vector<EditingTestSupport::Paragraph> scene{{ItemType::intExt, u"INT. HALL - DAY"_s}};
    // The 150 long paragraphs give the deletion whole pages to remove; the check for at least 5
    // pages below makes sure of it.
    for (int i = 0; i < 150; ++i)
        scene.push_back({ItemType::general, u"Paragraph %1 runs on and on, long enough to fill a few lines of the "
                                             u"page with words that nobody will ever read again."_s.arg(i)});
    // Shown: the last revision (no revision has the version asked for).
    ArchiveMap metadata;
    metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(99)));
    EditorController &controller = openScript({{ItemType::scene, std::nullopt, scene}}, u"Screenplay"_s, metadata, 1);
    Revision *newest = &controller.revision();
    Revision *older = newest->previous();
    ASSERT_TRUE(older);
    const qsizetype full = controller.statistics().numberOfPages();
    ASSERT_GE(full, 5);
    EXPECT_EQ(full, walked(controller));

    // Settles first, because pages come and go with the layout and not with the edit itself. It
    // returns the walked count, so that callers can also compare it with the count of an earlier
    // step; agreement alone would not show that the number moved.
    const auto expectCounted = [&](const char *what) {
        settle();
        EXPECT_EQ(controller.statistics().numberOfPages(), walked(controller)) << what;
        return walked(controller);
    };
    // The range runs from the start of paragraph 3 to the start of paragraph 140, counted from
    // zero, so the text of 137 paragraphs goes and the page count must fall.
    selectRange(controller, nth(controller, ItemType::general, 3), 0, nth(controller, ItemType::general, 140), 0);
    controller.deleting().deleteBackward();
    EXPECT_LT(expectCounted("pages destroyed by the layout"), full);
    controller.undo();
    EXPECT_EQ(expectCounted("the deletion undone"), full);
    controller.redo();
    const qsizetype shortened = expectCounted("the deletion redone");
    EXPECT_LT(shortened, full);

    // The deletion touched the newest revision alone, so the older one still has its full number
    // of pages. A count kept over from the revision shown before would give the shortened number
    // here.
    controller.set(*older);
    EXPECT_EQ(expectCounted("the older revision, not shortened"), full);
    controller.set(*newest);
    EXPECT_EQ(expectCounted("the newest revision again"), shortened);
}

// The line is the name without its extension, a blank, and the label without its bracketed date
// mark. Taking "(MM/DD/YY)" out of "Blue (MM/DD/YY) draft" leaves the blanks on both sides of it,
// hence two between "Blue" and "draft".
TEST_F(StatisticsTest, TheWindowLineShowsNameLabelAndEditedState)
{
    openOutline(u"S\n  G \"a\"\n"_s);
    controller->revision().setLabel(u"Blue (MM/DD/YY) draft"_s);
    controller->setDisplayName(u"My Script.storvane"_s);
    const AttributedString clean = controller->documentNameAndStateAsAttributedString();
    EXPECT_EQ(clean.string(), u"My Script Blue  draft"_s);

    controller->setDocumentEdited(true);
    EXPECT_TRUE(controller->isDocumentEdited);
    const AttributedString edited = controller->documentNameAndStateAsAttributedString();
    EXPECT_EQ(edited.string(), u"My Script Blue  draft \u2014 "_s + loc(LocalizedString::MAINDOC_FILE_EDITED));

    const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    // The line has two fonts: the name begins in the display name font and the edited mark ends in
    // the system font at 13. Colour and paragraph style, checked run by run below, are the same
    // throughout.
    EXPECT_EQ(edited.attributesAt(0).font, Font::fromQFont(displayNameFont()));
    EXPECT_EQ(edited.attributesAt(edited.length() - 1).font, Font::systemFont(13));
    for (const AttributedString::Run &run : edited.runs()) {
        EXPECT_TRUE(sameColor(run.attributes.foregroundColor, gray));
        ASSERT_TRUE(run.attributes.paragraphStyle);
        EXPECT_EQ(run.attributes.paragraphStyle->alignment, TextAlignment::Left);
        EXPECT_EQ(run.attributes.paragraphStyle->lineBreakMode, LineBreakMode::TruncatingTail);
    }

    // Compares the attributed strings whole, so going back to unedited must restore the attributes
    // as well as the text.
    controller->setDocumentEdited(false);
    EXPECT_EQ(controller->documentNameAndStateAsAttributedString(), clean);
}

// "Draft.v2.storvane" loses ".storvane" but keeps ".v2", and a name whose only dot comes first is
// kept whole. The blank at the end is the one that separates the name from the label, which is
// empty here.
TEST_F(StatisticsTest, TheNameLosesOnlyItsLastExtension)
{
    openOutline(QString());
    const std::pair<QString, QString> names[] = {
        {u"Draft.v2.storvane"_s, u"Draft.v2 "_s}, {u"Plain"_s, u"Plain "_s}, {u".hidden"_s, u".hidden "_s}};
    for (const auto &[name, line] : names) {
        controller->setDisplayName(name);
        EXPECT_EQ(controller->documentNameAndStateAsAttributedString().string(), line);
    }
}

// Expects one redisplay per page and delegate, in the order of the delegates and, within each, of
// the pages: with 2 pages that is w1 0, w1 1, extra 0, extra 1.
TEST_F(StatisticsTest, ANewNameRedrawsEveryPageForEachDelegate)
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = ScriptOptions{2, 2, 4};
    controller = &open(spec);
    openWindow(); // a second window of the document: its delegate is not this controller's
    auto second = std::make_unique<ObserverTestSupport::WindowDelegate>(u"extra"_s, log);
    controller->delegates().add(*second, true);
    const qsizetype pages = controller->statistics().numberOfPages();
    ASSERT_GE(pages, 2);
    log->clear();
    controller->setDisplayName(u"Other.storvane"_s);
    EXPECT_EQ(controller->displayName, u"Other.storvane"_s);
    QStringList expected;
    for (const QString &name : {u"w1"_s, u"extra"_s})
        for (qsizetype page = 0; page < pages; ++page)
            expected << u"%1:redisplay %2"_s.arg(name).arg(page);
    EXPECT_EQ(*log, expected);
    // The delegate belongs to this test, so it is taken off the controller before it is destroyed
    // at the end of the scope.
    controller->delegates().remove(*second);
}

// The document gives its name again after every keystroke: that redrew every page of a long script.
TEST_F(StatisticsTest, TheSameNameAgainRedrawsNothing)
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = ScriptOptions{2, 2, 4};
    controller = &open(spec);
    controller->setDisplayName(u"Same.storvane"_s);
    // Drops the redraws caused by the first naming, so that whatever the log holds afterwards
    // comes from the second.
    log->clear();
    controller->setDisplayName(u"Same.storvane"_s);
    EXPECT_EQ(controller->displayName, u"Same.storvane"_s);
    EXPECT_EQ(*log, QStringList());
}

// --- The Courier check and repair

// Sets the whole text of the item in the font.
void setFont(BaseItem &item, const Font &font)
{
    // Works on a copy and sets it as a new text; the item's own string is not edited in place.
    MutableAttributedString text = *item.attributedString();
    text.setFont(font, text.wholeRange());
    item.text()->setAttributedString(AttributedString(text));
}

// The list of families is a replaceable function, so the test can play a machine with or without
// Courier whatever is installed. The answer is true only when the document uses the plain face and
// the family is absent.
TEST_F(StatisticsTest, TheCourierCheckLooksForPlainCourierOnAMachineWithoutIt)
{
    openOutline(u"S\n  G \"plain\"\n  G \"bold\"\n"_s);
    setFont(itemWithText(u"bold"_s), Font{u"Courier"_s, 12, true, false});
    controller->fontRepair().availableFontFamilies = [] { return QStringList({u"Courier New"_s, u"DejaVu Sans"_s}); };
    EXPECT_FALSE(controller->fontRepair().hasCourierInDocumentAndCourierIsMissing()) << "a bold face is not called Courier";

    setFont(itemWithText(u"plain"_s), Font{u"Courier"_s, 12, false, false});
    EXPECT_TRUE(controller->fontRepair().hasCourierInDocumentAndCourierIsMissing());

    controller->fontRepair().availableFontFamilies = [] { return QStringList({u"Courier"_s, u"Courier New"_s}); };
    EXPECT_FALSE(controller->fontRepair().hasCourierInDocumentAndCourierIsMissing()) << "the machine has Courier";
}

// One paragraph carries six differently styled words, so a single repair shows each case. The
// sizes differ from run to run to show that every run keeps its own.
TEST_F(StatisticsTest, CourierRunsBecomeTheMatchingFaceOfCourierNew)
{
    ASSERT_TRUE(FontManager::availableMembers(u"Courier New"_s))
        << "the tests need \"Courier New\" (Liberation Mono, fonts-liberation2)";
    openOutline(u"S\n  G \"plain bold oblique both other none\"\n"_s);
    BaseItem &paragraph = item(ItemType::general);
    MutableAttributedString text = *paragraph.attributedString();
    // Ranges are start and length, matched to the words: "plain" at 0, "bold" at 6, "oblique" at
    // 11, "both" at 19, "other" at 24 and "none" at 30.
    text.setFont(Font{u"Courier"_s, 11, false, false}, {0, 5});
    text.setFont(Font{u"Courier"_s, 14, true, false}, {6, 4});
    text.setFont(Font{u"Courier"_s, 9, false, true}, {11, 7});
    text.setFont(Font{u"Courier"_s, 13, true, true}, {19, 4});
    text.setFont(Font{u"DejaVu Sans"_s, 12, true, false}, {24, 5});
    text.removeAttribute(TextAttributes::fontName, {30, 4});
    paragraph.text()->setAttributedString(AttributedString(text));

    controller->fontRepair().replaceCourierWithNewCourier();

    const AttributedString repaired = *paragraph.attributedString();
    EXPECT_EQ(repaired.string(), text.string());
    const auto fontAt = [&](qsizetype at) { return repaired.attributesAt(at).font; };
    EXPECT_EQ(fontAt(0), (Font{u"Courier New"_s, 11, false, false}));
    EXPECT_EQ(fontAt(6), (Font{u"Courier New"_s, 14, true, false}));
    // "Courier New" has no face called "Oblique": its regular face stands in.
    EXPECT_EQ(fontAt(11), (Font{u"Courier New"_s, 9, false, false}));
    EXPECT_EQ(fontAt(19), (Font{u"Courier New"_s, 13, true, true}));
    // Another family is left alone, and the run without a font does not gain one.
    EXPECT_EQ(fontAt(24), (Font{u"DejaVu Sans"_s, 12, true, false}));
    EXPECT_EQ(fontAt(30), std::nullopt);
}

// --- The debugging texts

TEST_F(StatisticsTest, DumpsShowTheTreesAndPages)
{
    // In the item dump each level is indented by three blanks: the root at 0, the scene at 3, and
    // the heading and paragraph at 6, these two written as the revision's version and their text.
    openOutline(u"S\n  H \"HALL\"\n  G \"a\"\n"_s);
    const QString version = QString::number(controller->revision().version());
    EXPECT_EQ(controller->statistics().dumpItems(0, controller->rootItem()),
              u"--- ITEM TREE ---\n"_s + controller->rootItem().miniDescription().value_or(QString()) + u"\n   "_s
                  + item(ItemType::scene).miniDescription().value_or(QString()) + u"\n      "_s + version
                  + u" HALL\n      "_s + version + u" a\n"_s);

    const QString proxies = controller->statistics().dumpCanvases2(0, *controller->proxies().root());
    EXPECT_TRUE(proxies.startsWith(u"--- PROXY TREE WITH CANVASES ---\n"_s));
    EXPECT_TRUE(proxies.contains(u"      "_s + version + u" HALL\n         Canvas: "_s)) << proxies.toStdString();

    // The page dump has one line break per page, so counting breaks counts pages.
    EXPECT_EQ(controller->statistics().dumpPages().count(u'\n'), controller->statistics().numberOfPages());

    // The full dump is printed as well as returned; capturing standard output lets the test
    // compare the two and keeps the dump out of the test log.
    testing::internal::CaptureStdout();
    const QString all = controller->statistics().dumpCanvases();
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()), all);
    EXPECT_TRUE(all.startsWith(u"REVISION #"_s + version + u"\nITEMS\n--- ITEM TREE ---\n"_s));
    EXPECT_TRUE(all.contains(u"PROXIES\n--- PROXY TREE WITH CANVASES ---\n"_s));
    EXPECT_TRUE(all.endsWith(u"PAGES\n"_s + controller->statistics().dumpPages()));
}

} // namespace
