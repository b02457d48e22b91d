/*
 * Builds two revisions of a document from short paragraph lists, lets DiffReporter compare them
 * and checks the page. diffTableRows() boils the page down to "left | right" lines and
 * plainMarks() strips the change marks to bare tags, so that a table of cases can name the
 * expected rows in plain text. Other tests look at the parts behind the page: diffItems() gives a
 * revision's paragraphs, alignDiffRows() pairs them and BaseItemDiffDecorator turns one into HTML.
 * The rest cover page headings, a reporter used repeatedly, damaged revisions and a missing differ
 * module.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Reports/DiffReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"
#include "Templates/Traits.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A paragraph of a revision: its shared identity ("" for none), its text and its kind.
struct DiffParagraph
{
    // Pairs this paragraph with the one of the same id in the other revision, even when its text
    // or its place differs.
    QString id;
    QString text;
    ItemType type = ItemType::general;
};

// Two revisions of one document, their paragraphs appended to the roots in order.
class DiffRevisions
{
public:
    // The document's own revision serves as the first one, and the second is made from the same
    // context, so items of both can be compared within one document.
    DiffRevisions(const QList<DiffParagraph> &first, const QList<DiffParagraph> &second,
                  const QString &templateName = QStringLiteral("Screenplay"))
        : document(templateName)
    {
        fill(document.revision(), first);
        ModelResult<Revision *> made
            = requiredDocumentServices(document.context()).newRevision(document.context(), TestDocumentServices::letterPaper);
        secondRevision = made.value();
        // The number turns up in messages about a revision, as in "Revision 2 of this document is
        // damaged".
        secondRevision->setVersion(2);
        // fill() appends to revision->root(), so the new revision needs its root before it can be
        // filled.
        createItem(document.context(), secondRevision, ItemType::root, {});
        fill(secondRevision, second);
    }

    Revision *firstRevision() const { return document.revision(); }

    TestDocument document;
    Revision *secondRevision = nullptr;

private:
    // Each item is created for the given revision and gets its shared id before it is appended.
    // The same id in both lists is what makes two paragraphs count as one and the same.
    void fill(Revision *revision, const QList<DiffParagraph> &paragraphs)
    {
        for (const DiffParagraph &paragraph : paragraphs) {
            BaseItem *item = document.item(paragraph.type, paragraph.text, revision);
            item->setSharedId(paragraph.id);
            TestDocument::append(revision->root(), item);
        }
    }
};

// The rows of a report as "left | right" lines, tags of the cells kept, so that a failure shows the page.
QStringList diffTableRows(const QString &html)
{
    QStringList rows;
    // The match is as short as possible, so it ends at the first closing tag and does not swallow
    // several rows. A dot does not match a line break here, so a row is found only if it stands on
    // a single line.
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"));
    // A cell is either text in a diff block, captured as group 1, or a page heading, captured as
    // group 2.
    static const QRegularExpression cellPattern(QStringLiteral("<td><div class=diff>(.*?)</div></td>|<td><h4[^>]*>(.*?)</h4></td>"));
    for (auto rowMatch = rowPattern.globalMatch(html); rowMatch.hasNext();) {
        const QString row = rowMatch.next().captured(1);
        QStringList cells;
        for (auto cellMatch = cellPattern.globalMatch(row); cellMatch.hasNext();) {
            const QRegularExpressionMatch cell = cellMatch.next();
            // A blank cell gives an empty but not null group 1, while a heading leaves that group
            // unset and therefore null. Testing for an empty string instead would take the blank
            // side of an insertion for a heading. Headings get "## " in front so that they cannot
            // be confused with paragraph text.
            cells.append(cell.captured(1).isNull() ? QStringLiteral("## ") + cell.captured(2) : cell.captured(1));
        }
        // An inserted paragraph has a blank left cell, so its line begins with " | ". A row with a
        // single cell, such as a heading, has no bar.
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// Cuts out what stands between the body tags; 6 is the length of the opening one. If either tag is
// missing the result is a null string, so a comparison with the expected text fails instead of
// reading a wrong range.
QString diffBody(const QString &html)
{
    const qsizetype start = html.indexOf(QStringLiteral("<body>"));
    const qsizetype end = html.indexOf(QStringLiteral("</body>"));
    return start < 0 || end < 0 ? QString() : html.mid(start + 6, end - start - 6);
}

struct DiffReportCase
{
    // Becomes part of the test's name, so it has to be unique in the table and consist of letters,
    // digits or underscores.
    const char *name;
    QList<DiffParagraph> first;
    QList<DiffParagraph> second;
    // Handed to the reporter as its filter; an empty set shows both columns with unchanged rows
    // included.
    FilterObject::Names filters;
    // Every row of the table; empty when the body must be the "identical" text.
    QStringList rows;
};

// GoogleTest finds this function through the namespace of its argument type and uses it to print a
// parameter, so it has to stay in the same namespace as the struct.
void PrintTo(const DiffReportCase &diffCase, std::ostream *os)
{
    *os << diffCase.name;
}

// Leaves out rows in which nothing changed; a paragraph that merely moved still counts as changed.
const FilterObject::Names onlyDifferences{{FilterNames::showOnlyDifferences, true}};
// Gives a single column: the text of the newer revision, with deleted paragraphs marked in their
// place.
const FilterObject::Names onlyLast{{FilterNames::onlyLastRevision, true}};

// Most cases start from this list. An edited copy has to keep the ids a, b and c for its
// paragraphs to be paired with these.
const QList<DiffParagraph> threeParagraphs{
    {"a", "One fish."}, {"b", "Two fish."}, {"c", "Red fish."}};

// Rows as the differ marks them: an insertion or deletion of a whole cell, and unchanged rows.
QString inserted(const QString &text)
{
    return QStringLiteral("<ins>%1</ins>").arg(text);
}
QString deleted(const QString &text)
{
    return QStringLiteral("<del>%1</del>").arg(text);
}

// The differ wraps every changed run in a tag with attributes; the cases compare the text the marks hold.
QString plainMarks(QString html)
{
    // Matches an opening mark with whatever attributes it has, and group 1 puts the bare tag name
    // back. Closing tags do not match, since a slash follows their bracket. The string is taken by
    // value because replace() changes it in place.
    static const QRegularExpression attributes(QStringLiteral("<(ins|del)[^>]*>"));
    return html.replace(attributes, QStringLiteral("<\\1>"));
}

class DiffReportCases : public testing::TestWithParam<DiffReportCase>
{
};

// Each case runs the whole way from two paragraph lists to the finished page. No controller is
// passed, so no page labels are available and no headings are expected.
TEST_P(DiffReportCases, GivesTheRowsOfBothRevisions)
{
    const DiffReportCase &diffCase = GetParam();
    DiffRevisions revisions(diffCase.first, diffCase.second);
    DiffReporter reporter(nullptr, {revisions.firstRevision(), revisions.secondRevision}, FilterObject(diffCase.filters),
                          nullptr, nullptr, false);
    const std::optional<QString> html = reporter.report();
    // Stops the test when there is no page, since the lines below dereference it.
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->startsWith(QStringLiteral("<html><head><style>")));
    EXPECT_TRUE(html->endsWith(QStringLiteral("</body></html>")));
    // An empty list of rows stands for identical revisions: the body must then be that one text,
    // without a table around or after it.
    if (diffCase.rows.isEmpty()) {
        EXPECT_EQ(diffBody(*html), loc(LocalizedString::ANALYZE_DIFF_IDENTICAL));
        return;
    }
    // Both sides are joined into one string, so a failure prints the tables in full and a missing
    // or extra row counts as a difference too.
    EXPECT_EQ(plainMarks(diffTableRows(*html).join(QLatin1Char('\n'))), diffCase.rows.join(QLatin1Char('\n')));
}

// In "moved", "Red fish." goes to the top and is shown there once, unmarked, as its text is the
// same; with onlyDifferences it is the one row left, because the move alone makes it a difference.
// "changedWord" marks just "Two" and "Blue" and leaves " fish." outside the marks.
// "markupCharacters" expects the special characters escaped in both columns, with marks around z
// and w alone. In "onlyLastRevision" the deleted paragraph still appears, marked, after the two
// that remain.
INSTANTIATE_TEST_SUITE_P(
    Table, DiffReportCases,
    testing::Values(
        DiffReportCase{"identical", threeParagraphs, threeParagraphs, {}, {}},
        DiffReportCase{"identicalOnlyDifferences", threeParagraphs, threeParagraphs, onlyDifferences, {}},
        DiffReportCase{"deletedParagraph", threeParagraphs, {{"a", "One fish."}, {"c", "Red fish."}}, {},
                       {"One fish. | One fish.", "Two fish. | " + deleted("Two fish."), "Red fish. | Red fish."}},
        DiffReportCase{"insertedAtStart", threeParagraphs, {{"n", "New."}, {"a", "One fish."}, {"b", "Two fish."}, {"c", "Red fish."}}, {},
                       {" | " + inserted("New."), "One fish. | One fish.", "Two fish. | Two fish.", "Red fish. | Red fish."}},
        DiffReportCase{"insertedInMiddle", threeParagraphs, {{"a", "One fish."}, {"n", "New."}, {"b", "Two fish."}, {"c", "Red fish."}}, {},
                       {"One fish. | One fish.", " | " + inserted("New."), "Two fish. | Two fish.", "Red fish. | Red fish."}},
        DiffReportCase{"insertedAtEnd", threeParagraphs, {{"a", "One fish."}, {"b", "Two fish."}, {"c", "Red fish."}, {"n", "New."}}, {},
                       {"One fish. | One fish.", "Two fish. | Two fish.", "Red fish. | Red fish.", " | " + inserted("New.")}},
        DiffReportCase{"moved", threeParagraphs, {{"c", "Red fish."}, {"a", "One fish."}, {"b", "Two fish."}}, {},
                       {"Red fish. | Red fish.", "One fish. | One fish.", "Two fish. | Two fish."}},
        DiffReportCase{"movedOnlyDifferences", threeParagraphs, {{"c", "Red fish."}, {"a", "One fish."}, {"b", "Two fish."}}, onlyDifferences,
                       {"Red fish. | Red fish."}},
        DiffReportCase{"changedWord", threeParagraphs, {{"a", "One fish."}, {"b", "Blue fish."}, {"c", "Red fish."}}, {},
                       {"One fish. | One fish.", "Two fish. | " + deleted("Two") + inserted("Blue") + " fish.", "Red fish. | Red fish."}},
        DiffReportCase{"markupCharacters", {{"a", "x < y & z"}}, {{"a", "x < y & w"}}, {},
                       {"x &lt; y &amp; z | x &lt; y &amp; " + deleted("z") + inserted("w")}},
        DiffReportCase{"onlyLastRevision", threeParagraphs, {{"a", "One fish."}, {"b", "Two fish."}}, onlyLast,
                       {"One fish.", "Two fish.", deleted("Red fish.")}},
        DiffReportCase{"onlyDifferencesWithoutPageLabels", threeParagraphs, {{"a", "One fish."}, {"b", "Blue fish."}, {"c", "Red fish."}},
                       onlyDifferences, {"Two fish. | " + deleted("Two") + inserted("Blue") + " fish."}}),
    [](const testing::TestParamInfo<DiffReportCase> &info) { return std::string(info.param.name); });


// A comparison has two sides, so lists of none, one and three revisions give no page at all rather
// than a partial one.
TEST(DiffReporter, GivesNoPageUnlessExactlyTwoRevisions)
{
    DiffRevisions revisions(threeParagraphs, threeParagraphs);
    Revision *first = revisions.firstRevision();
    Revision *second = revisions.secondRevision;
    for (const QList<Revision *> &selected : {QList<Revision *>{}, QList<Revision *>{first}, QList<Revision *>{first, second, first}}) {
        DiffReporter reporter(nullptr, selected, FilterObject(), nullptr, nullptr, false);
        EXPECT_FALSE(reporter.report().has_value()) << selected.size();
    }
}

// The paragraphs differ in type alone, so the change can reach the page only through formatting:
// the decorator puts the bold into the HTML that is compared.
TEST(DiffReporter, ABoldOnlyChangeCounts)
{
    // Same text and identity; in a novel a section heading is bold and body text is not.
    DiffRevisions revisions({{"a", "Hello."}}, {{"a", "Hello.", ItemType::intExt}}, QStringLiteral("Novel"));
    const QList<const BaseItem *> before = diffItems(*revisions.firstRevision());
    const QList<const BaseItem *> after = diffItems(*revisions.secondRevision);
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 1);
    // These two checks guard the premise: bold has to differ and capitals must not, or the row
    // could be marked for another reason or for none.
    ASSERT_NE(preferredTraits(*before[0]).bold, preferredTraits(*after[0]).bold);
    ASSERT_EQ(preferredTraits(*before[0]).uppercased, preferredTraits(*after[0]).uppercased);
    EXPECT_EQ(BaseItemDiffDecorator(before[0]).htmlRepresentation(), QStringLiteral("Hello."));
    EXPECT_EQ(BaseItemDiffDecorator(after[0]).htmlRepresentation(), QStringLiteral("<b>Hello.</b>"));

    DiffReporter reporter(nullptr, {revisions.firstRevision(), revisions.secondRevision}, FilterObject(), nullptr, nullptr, false);
    const QString html = reporter.report().value_or(QString());
    const QStringList rows = diffTableRows(html);
    // If formatting were ignored, the revisions would count as identical and the page would have
    // no row at all.
    ASSERT_EQ(rows.size(), 1) << html.toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("<b>"))) << rows[0].toStdString();
}

// A null item is the blank side of a row, as alignDiffRows() gives it for an insertion or a
// deletion, so the decorator has to accept it. A scene item without text yields the same empty
// result.
TEST(DiffReporter, APlaceholderAndAnItemWithoutTextGiveTheEmptyFragment)
{
    TestDocument document;
    BaseItem *scene = document.item(ItemType::scene);
    EXPECT_EQ(BaseItemDiffDecorator(nullptr).htmlRepresentation(), QString());
    EXPECT_EQ(BaseItemDiffDecorator(scene).htmlRepresentation(), QString());
}

// The tree is walked depth first. The scene and statement items give no entry of their own, while
// the paragraphs inside them come out in reading order, so "ANN" and "Hi." stand between "First."
// and "Last.".
TEST(DiffReporter, ItemsAreTheTextParagraphsInReadingOrder)
{
    TestDocument document;
    BaseItem *firstScene = document.item(ItemType::scene);
    TestDocument::append(document.root(), firstScene);
    TestDocument::append(firstScene, document.item(ItemType::general, QStringLiteral("First.")));
    BaseItem *statement = document.item(ItemType::statement);
    TestDocument::append(firstScene, statement);
    TestDocument::append(statement, document.item(ItemType::persona, QStringLiteral("ANN")));
    TestDocument::append(statement, document.item(ItemType::dialog, QStringLiteral("Hi.")));
    BaseItem *secondScene = document.item(ItemType::scene);
    TestDocument::append(document.root(), secondScene);
    TestDocument::append(secondScene, document.item(ItemType::general, QStringLiteral("Last.")));
    QStringList texts;
    // Formatting tags are taken off because they depend on the kind of paragraph, while this test
    // is about selection and order.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (const BaseItem *item : diffItems(*document.revision()))
        texts.append(BaseItemDiffDecorator(item).htmlRepresentation().remove(tags));
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), "First.|ANN|Hi.|Last.");
}

// "Two." and "Two!" form a pair although their texts differ, since position decides among equal
// identities. "Three." has no third paragraph to go with on the left, so its row has a null item
// there.
TEST(DiffReporter, ParagraphsWithoutIdentityPairInOrder)
{
    // Every paragraph without a shared identity has the same identity string; they pair one by one.
    DiffRevisions revisions({{"", "One."}, {"", "Two."}}, {{"", "One."}, {"", "Two!"}, {"", "Three."}});
    const QList<const BaseItem *> before = diffItems(*revisions.firstRevision());
    const QList<const BaseItem *> after = diffItems(*revisions.secondRevision);
    const QList<DiffRow> rows = alignDiffRows(before, after);
    const QList<DiffRow> expected{{before[0], after[0]}, {before[1], after[1]}, {nullptr, after[2]}};
    EXPECT_TRUE(rows == expected);
}

// Five old and four new paragraphs make six rows: three pairs (e, a and c), one insertion (x) and
// two deletions (b and d).
TEST(DiffReporter, EveryParagraphAppearsOnceWhenMovesAndDeletionsMix)
{
    DiffRevisions revisions({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}},
                            {{"e", "E"}, {"x", "X"}, {"a", "A"}, {"c", "C"}});
    const QList<const BaseItem *> before = diffItems(*revisions.firstRevision());
    const QList<const BaseItem *> after = diffItems(*revisions.secondRevision);
    const QList<DiffRow> rows = alignDiffRows(before, after);
    // b follows a, its predecessor; d follows c.
    // e moved to the top; a and c keep their order.
    const QList<DiffRow> expected{{before[4], after[0], true}, {nullptr, after[1]}, {before[0], after[2]},
                                  {before[1], nullptr}, {before[2], after[3]}, {before[3], nullptr}};
    // In the expected rows, true marks a move. Only e has it: moving e alone explains the new
    // order, whereas a still comes before c as it did.
    EXPECT_TRUE(rows == expected);
}

// Two changed paragraphs on page 3 share one heading, and another heading comes when the page
// label changes. The unchanged c drops out, so five rows remain: heading 3, a, b, heading 4 and
// the new paragraph.
TEST(DiffReporter, OnlyDifferencesHeadsChangedRowsWithTheirPage)
{
    DiffRevisions revisions(threeParagraphs, {{"a", "One fish!"}, {"b", "Two fish!"}, {"c", "Red fish."}, {"n", "New."}});
    // Fetched before the controller is made, because its label function recognises the new
    // paragraph by comparing addresses with this list.
    const QList<const BaseItem *> after = diffItems(*revisions.secondRevision);
    ASSERT_EQ(after.size(), 4);
    // a and b stand on page 3, the new paragraph on page 4.
    const ModelReportController controller(revisions.secondRevision, [&](const BaseItem &item) {
        return &item == after[3] ? QStringLiteral("4") : QStringLiteral("3");
    });
    DiffReporter reporter(nullptr, {revisions.firstRevision(), revisions.secondRevision},
                          FilterObject(onlyDifferences), nullptr, &controller, false);
    const QString html = reporter.report().value_or(QString());
    const QString page = loc(LocalizedString::ANALYZE_PAGE);
    const QStringList rows = diffTableRows(plainMarks(html));
    ASSERT_EQ(rows.size(), 5) << html.toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("## ") + page + QStringLiteral(" 3"));
    // The left cell holds the old text without marks. Just this side is checked, which leaves open
    // how finely the differ marks the change from "." to "!".
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("One fish. | "))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("Two fish. | "))) << rows[2].toStdString();
    EXPECT_EQ(rows[3], QStringLiteral("## ") + page + QStringLiteral(" 4"));
    EXPECT_EQ(rows[4], QStringLiteral(" | <ins>New.</ins>"));
    // The two columns take the page's width between them, however short the differences are.
    EXPECT_TRUE(html.contains(QStringLiteral("table { width: 100%; table-layout: fixed; }"))) << html.toStdString();
}

// A change on the title page, whose page label is "-", is shown without a "Page -" heading; the next
// numbered page still gets its heading.
TEST(DiffReporter, OnlyDifferencesGivesNoHeadingForAnUnnumberedPage)
{
    // Changes a and c but not b. With a on the unnumbered page and c on page 1, three rows are
    // expected: a with nothing above it, the heading for page 1, and c.
    DiffRevisions revisions(threeParagraphs, {{"a", "One fish!"}, {"b", "Two fish."}, {"c", "Red fish!"}});
    const QList<const BaseItem *> after = diffItems(*revisions.secondRevision);
    ASSERT_EQ(after.size(), 3);
    const ModelReportController controller(revisions.secondRevision, [&](const BaseItem &item) {
        return &item == after[0] ? QStringLiteral("-") : QStringLiteral("1");
    });
    DiffReporter reporter(nullptr, {revisions.firstRevision(), revisions.secondRevision},
                          FilterObject(onlyDifferences), nullptr, &controller, false);
    const QString html = reporter.report().value_or(QString());
    const QString page = loc(LocalizedString::ANALYZE_PAGE);
    const QStringList rows = diffTableRows(plainMarks(html));
    ASSERT_EQ(rows.size(), 3) << html.toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("One fish. | "))) << rows[0].toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("## ") + page + QStringLiteral(" 1"));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("Red fish. | "))) << rows[2].toStdString();
    // Searches the whole page, not only the rows cut from it, so a heading outside the table would
    // be found as well.
    EXPECT_FALSE(html.contains(page + QStringLiteral(" -"))) << html.toStdString();
}

// A reporter kept over several reports (as the change-log panel keeps one) reuses the marks of pairs
// it compared before; each of its pages must still be the page a new reporter gives for the same state.
TEST(DiffReporter, AKeptReporterGivesWhatANewOneGives)
{
    // Starts with one changed pair and two equal ones; the later steps alter one pair of either
    // kind.
    DiffRevisions revisions({{"a", "The cat sat."}, {"b", "It rained."}, {"c", "Night fell."}},
                            {{"a", "The dog sat."}, {"b", "It rained."}, {"c", "Night fell."}});
    const QList<Revision *> both{revisions.firstRevision(), revisions.secondRevision};
    DiffReporter kept(nullptr, both, FilterObject(), nullptr, nullptr, false);
    // Makes a reporter that has compared nothing before, uses it once and drops it: the yardstick
    // for the kept one.
    const auto freshPage = [&] { return DiffReporter(nullptr, both, FilterObject(), nullptr, nullptr, false).report(); };
    // Looks the paragraph up again in the second revision at each call. diffItems() hands out
    // const pointers, and the const is cast away because the test has to edit the text.
    const auto paragraph = [&](int index) {
        return const_cast<BaseItem *>(diffItems(*revisions.secondRevision)[index]);
    };

    const std::optional<QString> firstPage = kept.report();
    ASSERT_TRUE(firstPage.has_value());
    EXPECT_TRUE(firstPage->contains(QStringLiteral(">dog</ins>"))) << firstPage->toStdString();
    // With nothing changed in between, a second report must equal the first in full.
    EXPECT_EQ(kept.report(), firstPage);

    // Another word in the changed paragraph, and a change in one that was equal.
    paragraph(0)->text()->setAttributedString(AttributedString(QStringLiteral("The bird sat.")));
    // This pair was equal in the first report and now differs, so what was found for it before no
    // longer applies.
    paragraph(2)->text()->setAttributedString(AttributedString(QStringLiteral("Day broke.")));
    const std::optional<QString> secondPage = kept.report();
    ASSERT_TRUE(secondPage.has_value());
    EXPECT_EQ(secondPage, freshPage());
    EXPECT_TRUE(secondPage->contains(QStringLiteral(">bird</ins>"))) << secondPage->toStdString();
    // The word would still be there if earlier marks were reused by paragraph, without regard to
    // its present text.
    EXPECT_FALSE(secondPage->contains(QStringLiteral("dog"))) << secondPage->toStdString();
    EXPECT_TRUE(secondPage->contains(QStringLiteral(">Day broke.</ins>"))) << secondPage->toStdString();

    // Back to the first state: the same page as at first, in light and in dark.
    paragraph(0)->text()->setAttributedString(AttributedString(QStringLiteral("The dog sat.")));
    paragraph(2)->text()->setAttributedString(AttributedString(QStringLiteral("Night fell.")));
    // The texts are back at values that were compared before, so marks kept from the first report
    // fit again and must lead to exactly the first page.
    EXPECT_EQ(kept.report(), firstPage);
    // The appearance is switched on a reporter already in use; its page must equal that of a
    // reporter made dark from the start.
    kept.setDark(true);
    DiffReporter freshDark(nullptr, both, FilterObject(), nullptr, nullptr, true);
    EXPECT_EQ(kept.report(), freshDark.report());
}

// A revision the open did not read may be damaged: the report says so rather than walking its tree (a
// revision without script, or a sibling chain in a circle, would end the program or never end the walk).
TEST(DiffReporter, ADamagedRevisionIsNamedAndNotCompared)
{
    struct Case
    {
        const char *name;
        // Breaks one revision in place, through the setters of the model.
        std::function<void(DiffRevisions &)> damage;
        // The number the message has to name: 1 for the older revision, 2 for the newer one.
        const char *version;
    };
    const Case cases[] = {
        {"the older revision has no script",
         [](DiffRevisions &d) { d.firstRevision()->root()->setRevision(nullptr); }, "1"},
        {"the newer revision's paragraphs run in a circle",
         [](DiffRevisions &d) {
             BaseItem *root = d.secondRevision->root();
             // After this the last paragraph, c, is followed by a again, so walking along the
             // siblings would go a, b, c, a and on without end.
             root->lastChild()->setNext(root->firstChild());
         },
         "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, as the damage is not undone.
        DiffRevisions revisions(threeParagraphs, threeParagraphs);
        const QList<Revision *> both{revisions.firstRevision(), revisions.secondRevision};
        DiffReporter reporter(nullptr, both, FilterObject(), nullptr, nullptr, false);
        // Taken before the damage, this shows that the pair can be compared, so the message below
        // is due to the damage. It also means the reporter has an earlier result, which it must
        // not fall back on.
        ASSERT_TRUE(reporter.report().has_value());
        c.damage(revisions);
        const QString html = reporter.report().value_or(QString());
        EXPECT_TRUE(html.contains(QStringLiteral("Revision %1 of this document is damaged and cannot be compared.")
                                      .arg(QLatin1String(c.version))))
            << html.toStdString();
        // The message takes the place of the comparison: not even the undamaged revision's
        // paragraphs may appear as rows.
        EXPECT_TRUE(diffTableRows(html).isEmpty()) << html.toStdString();
    }
}

} // namespace

// Without the differ's engine the report still shows both revisions, the changed paragraph unmarked, and
// says above the table why no words are marked.
TEST(DiffReporter, WithoutTheDifferModuleShowsTheChangesUnmarkedAndWhy)
{
    // A folder that exists but holds nothing; given as the one folder to search, it leaves the
    // differ module impossible to find.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    DiffRevisions revisions(threeParagraphs, {{"a", "One fish."}, {"b", "Blue fish."}, {"c", "Red fish."}});
    DiffReporter reporter(nullptr, {revisions.firstRevision(), revisions.secondRevision}, FilterObject(), nullptr,
                          nullptr, false);
    // Set before the first report, so that no comparison has yet been made with the module's help.
    reporter.setDifferModuleFolders({empty.path()});
    const std::optional<QString> html = reporter.report();
    ASSERT_TRUE(html.has_value());
    // Pairing the paragraphs does not need the module, only marking the words does: "Two fish."
    // and "Blue fish." still share a row, but without marks.
    EXPECT_EQ(diffTableRows(*html),
              (QStringList{"One fish. | One fish.", "Two fish. | Blue fish.", "Red fish. | Red fish."}));
    const QString body = diffBody(*html);
    EXPECT_TRUE(body.startsWith(QStringLiteral("<p class=problem>"))) << body.toStdString();
    // The message names the library that could not be loaded, so the reader can tell what is
    // missing.
    EXPECT_TRUE(body.contains(QStringLiteral("libStorvaneCoreDiffEngine.so"))) << body.toStdString();
    // Kept for the next report, the reporter says so again rather than showing unmarked rows silently.
    EXPECT_EQ(reporter.report(), html);

    // Identical revisions need no marks: no problem to report.
    DiffRevisions same(threeParagraphs, threeParagraphs);
    DiffReporter identical(nullptr, {same.firstRevision(), same.secondRevision}, FilterObject(), nullptr, nullptr, false);
    identical.setDifferModuleFolders({empty.path()});
    EXPECT_EQ(diffBody(identical.report().value_or(QString())), loc(LocalizedString::ANALYZE_DIFF_IDENTICAL));
}
