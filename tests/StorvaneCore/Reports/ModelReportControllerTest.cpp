/*
 * Checks the report controller that reads a document's model, partly through its own answers and
 * partly through the section listing that a Reporter builds from it. The fixture generates a
 * novel, overwrites a few headings and paragraphs, links elements to them and keeps page labels in
 * a hash. controller() wraps the revision and a lookup in that hash, and sectionReporting() hands
 * the result to a Reporter. Expected pages are framed by genericSection(), so the comparisons turn
 * on the listed lines. The last test builds its own documents, because it varies the template.
 */
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Reports/ModelReportController.h"
#include "Reports/Reporter.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using ItemKind = ReportController::ItemKind;

// Walks the direct children in sibling order and does not descend, so an index into the result is
// a position among siblings of the same type. Children of other types, such as a heading before
// the paragraphs, do not count.
QList<BaseItem *> childrenOfType(const BaseItem *parent, ItemType type)
{
    QList<BaseItem *> result;
    for (BaseItem *child = parent->firstChild(); child; child = child->next()) {
        if (child->type() == type)
            result.append(child);
    }
    return result;
}

// Replaces the whole text with a plain string. The item must have a text object, since the pointer
// is used unchecked.
void setText(BaseItem *item, const QString &text)
{
    item->text()->setAttributedString(AttributedString(text));
}

// A generated novel of two chapters of 15 sections each, with book links and page labels on the linked
// items:
//   anna:   paragraph 2 of section 2 of chapter 1 ("The Letter", page 3; the paragraph on page 4),
//           the whole of section 5 of chapter 1 (headed "<script>alert(1)</script>", page 9),
//           paragraph 1 of section 3 of chapter 2 ("By & by", page 33; a long paragraph on page 34)
//   attic (a location): the same paragraph of chapter 1 as anna
//   hat (a prop):       paragraph 3 of section 7 of chapter 2 ("Hat Shop", no page label; the paragraph on 35)
//   ben:    nothing
class ModelReportControllerTest : public testing::Test
{
protected:
    // The order matters: the tree is generated first, then the items are picked by position, given
    // known texts, and linked. The ASSERTs on the sizes guard the indexing that follows; if the
    // generator produced a different shape, the test would stop here and not read past the end of
    // a list.
    void SetUp() override
    {
        generateScript(document.context(), document.revision(), document.root(), {5, 60, 0});
        const QList<BaseItem *> chapters = childrenOfType(document.root(), ItemType::act);
        ASSERT_EQ(chapters.size(), 2);
        chapterOne = chapters[0];
        chapterTwo = chapters[1];
        const QList<BaseItem *> firstSections = childrenOfType(chapterOne, ItemType::scene);
        const QList<BaseItem *> secondSections = childrenOfType(chapterTwo, ItemType::scene);
        ASSERT_EQ(firstSections.size(), 15);
        ASSERT_EQ(secondSections.size(), 15);
        // Indexes count from zero, so firstSections[1] is section 2 of chapter 1 and
        // secondSections[6] is section 7 of chapter 2.
        letterSection = firstSections[1];
        markupSection = firstSections[4];
        bySection = secondSections[2];
        letterParagraph = paragraph(letterSection, 1);
        byParagraph = paragraph(bySection, 0);
        hatSection = secondSections[6];
        hatParagraph = paragraph(hatSection, 2);

        // The expected lines further down repeat these texts literally, so a change here has to be
        // made there as well.
        setText(heading(letterSection), QStringLiteral("The Letter"));
        setText(heading(markupSection), QStringLiteral("<script>alert(1)</script>"));
        setText(heading(bySection), QStringLiteral("By & by"));
        setText(heading(hatSection), QStringLiteral("Hat Shop"));
        setText(letterParagraph, QStringLiteral("Anna reads the letter."));
        setText(byParagraph, longParagraph());

        ObjectContext &context = document.context();
        anna = newCharakter(context, document.revision());
        anna->setName(QStringLiteral("Anna"));
        ben = newCharakter(context, document.revision());
        ben->setName(QStringLiteral("Ben"));
        attic = newLocation(context, document.revision(), QStringLiteral("Attic"), true, nullptr);
        hat = newProps(context, document.revision(), QStringLiteral("Hat"));
        // Linked against the document order: the listing follows the tree, not the linking.
        markupSection->addToBookCharacters(anna);
        byParagraph->addToBookCharacters(anna);
        letterParagraph->addToBookCharacters(anna);
        letterParagraph->addToBookLocations(attic);
        hatParagraph->addToBookProps(hat);

        // hatSection has no entry on purpose: looking it up gives an empty label, which the test
        // on locations and props expects to see as "... " with nothing after it.
        pages = {{chapterOne, QStringLiteral("1")},     {letterSection, QStringLiteral("3")},
                 {letterParagraph, QStringLiteral("4")}, {markupSection, QStringLiteral("9")},
                 {chapterTwo, QStringLiteral("30")},     {bySection, QStringLiteral("33")},
                 {byParagraph, QStringLiteral("34")},    {hatParagraph, QStringLiteral("35")}};
    }

    // value() returns a null pointer when the section has no such child, where operator[] would be
    // out of range; callers that use the result directly rely on the generated sections having
    // one.
    static BaseItem *heading(BaseItem *section) { return childrenOfType(section, ItemType::intExt).value(0); }
    static BaseItem *paragraph(BaseItem *section, int n) { return childrenOfType(section, ItemType::general).value(n); }
    // The lead-in has 36 characters, then come 70 x's and a tail of 10, 116 in all. A passage cut
    // at 100 characters therefore ends inside the x's, after 64 of them, and loses the tail.
    static QString longParagraph()
    {
        return QStringLiteral("It was late when the train came in, ") + QString(70, u'x') + QStringLiteral(" and more.");
    }

    // The lookup captures the fixture and reads the hash when it is called, so the controller must
    // not outlive the test. An item that is not in the hash gets a null string.
    ModelReportController controller()
    {
        return ModelReportController(document.revision(), [this](const BaseItem &item) { return pages.value(&item); });
    }

    // Both the controller and the Reporter live just for this call; the Reporter holds the
    // controller by address, so the controller is declared first and destroyed last.
    QString sectionReporting(const ReportElement *element, FilterObject::Names options, int counter = 0)
    {
        const ModelReportController reportController = controller();
        Reporter reporter(nullptr, FilterObject(std::move(options)), nullptr, &reportController, false);
        return reporter.sectionReporting(counter, element);
    }

    // Builds the expected page from finished chapter lines. This Reporter has no controller and no
    // filter, so nothing from the document can slip into the expectation. The counter has to match
    // the one given to sectionReporting().
    static QString section(const QStringList &chapters, int counter = 0)
    {
        Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
        return reporter.genericSection(loc(LocalizedString::ANALYZE_SECTIONS), counter, chapters, 1);
    }

    // The item and element pointers below refer to objects made in this document's context, and
    // the fixture deletes none of them.
    TestDocument document{QStringLiteral("Novel")};
    BaseItem *chapterOne = nullptr;
    BaseItem *chapterTwo = nullptr;
    BaseItem *letterSection = nullptr;
    BaseItem *markupSection = nullptr;
    BaseItem *bySection = nullptr;
    BaseItem *letterParagraph = nullptr;
    BaseItem *byParagraph = nullptr;
    BaseItem *hatSection = nullptr;
    BaseItem *hatParagraph = nullptr;
    Charakter *anna = nullptr;
    Charakter *ben = nullptr;
    Location *attic = nullptr;
    Props *hat = nullptr;
    // Keyed by item address, so a label belongs to one particular item and not to its text or
    // position.
    QHash<const BaseItem *, QString> pages;
};

const QString chapterOneLine = QStringLiteral("<p><span class=secact>Chapter 1</span>... 1</p>");
const QString chapterTwoLine = QStringLiteral("<p><span class=secact>Chapter 2</span>... 30</p>");
const QString letterLine = QStringLiteral("<p><span class=secsec>The Letter</span>... 3</p>");
// The escaping of headings covers "<" and "&" but leaves ">" as it is, which is why the closing
// brackets stay bare here.
const QString markupLine = QStringLiteral("<p><span class=secsec>&lt;script>alert(1)&lt;/script></span>... 9</p>");
const QString byLine = QStringLiteral("<p><span class=secsec>By &amp; by</span>... 33</p>");

TEST_F(ModelReportControllerTest, ListsTheChaptersSectionsAndPassagesOfACharacterInDocumentOrder)
{
    const QString letterPassage = QStringLiteral("<p>Anna reads the letter.... 4</p>");
    const QString byPassage = QStringLiteral("<p>") + longParagraph().left(100) + QStringLiteral("... 34</p>");
    // Each entry in chapters is one chapter's block: its own line, then its section lines, each
    // followed by that section's passages. Anna is linked in both chapters, so both lines show
    // even with no option set. maxDetails brings the section lines with it, without alsoSections
    // being set.
    const struct
    {
        const char *options;
        FilterObject::Names names;
        QStringList chapters;
    } cases[] = {
        {"none", {}, {chapterOneLine, chapterTwoLine}},
        {"alsoSections", {{FilterNames::alsoSections, true}},
         {chapterOneLine + letterLine + markupLine, chapterTwoLine + byLine}},
        // The linked section itself has no text of its own, so it adds no passage.
        {"maxDetails", {{FilterNames::maxDetails, true}},
         {chapterOneLine + letterLine + letterPassage + markupLine, chapterTwoLine + byLine + byPassage}},
    };
    // The counter 3 goes to both sides, so a page that ignored it would differ from the expected
    // one.
    for (const auto &[options, names, chapters] : cases) {
        EXPECT_EQ(sectionReporting(ModelReportController::element(anna), names, 3).toStdString(),
                  section(chapters, 3).toStdString())
            << options;
    }
}

TEST_F(ModelReportControllerTest, AHeadingWithMarkupShowsAsText)
{
    // Searching for the exact tag shows that it is absent from the whole page, while markupLine
    // shows that the heading is still there in escaped form.
    const QString page = sectionReporting(ModelReportController::element(anna), {{FilterNames::alsoSections, true}});
    EXPECT_FALSE(page.contains(QStringLiteral("<script>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(markupLine)) << page.toStdString();
}

TEST_F(ModelReportControllerTest, LocationsAndPropsAreListedByTheirOwnLinks)
{
    const FilterObject::Names sections{{FilterNames::alsoSections, true}};
    // Attic is linked to the letter paragraph alone, so chapter 2 is missing altogether; Hat is
    // linked in chapter 2 alone, so chapter 1 is missing.
    EXPECT_EQ(sectionReporting(ModelReportController::element(attic), sections).toStdString(),
              section({chapterOneLine + letterLine}).toStdString());
    EXPECT_EQ(sectionReporting(ModelReportController::element(hat), sections, 1).toStdString(),
              section({chapterTwoLine + QStringLiteral("<p><span class=secsec>Hat Shop</span>... </p>")}, 1)
                  .toStdString())
        << "a section without a page label shows an empty one";
    // Without a link there is no frame either, just an empty string. QString compares null and
    // empty as equal, so this accepts both.
    EXPECT_EQ(sectionReporting(ModelReportController::element(ben), sections), QString());
}

TEST_F(ModelReportControllerTest, ContainsLooksOnlyAtTheLinksOfTheElementsKind)
{
    const ModelReportController reportController = controller();
    // A link counts for the very item that carries it. The last two cases check both directions:
    // Anna's link on markupSection does not reach its first paragraph, and her link on
    // letterParagraph does not reach the section around it.
    const struct
    {
        const char *name;
        BaseItem *item;
        const ReportElement *element;
        bool linked;
    } cases[] = {
        {"character on its paragraph", letterParagraph, ModelReportController::element(anna), true},
        {"location on the same paragraph", letterParagraph, ModelReportController::element(attic), true},
        {"prop not on that paragraph", letterParagraph, ModelReportController::element(hat), false},
        {"another character", letterParagraph, ModelReportController::element(ben), false},
        {"prop on its paragraph", hatParagraph, ModelReportController::element(hat), true},
        {"character on a section", markupSection, ModelReportController::element(anna), true},
        {"not inherited by the section's paragraphs", paragraph(markupSection, 0), ModelReportController::element(anna),
         false},
        {"not passed up to the section", letterSection, ModelReportController::element(anna), false},
    };
    for (const auto &[name, item, element, linked] : cases)
        EXPECT_EQ(reportController.contains(ModelReportController::item(item), element), linked) << name;
}

TEST_F(ModelReportControllerTest, ShowsTheRevisionsTreeInSiblingOrder)
{
    const ModelReportController reportController = controller();
    const ReportItem *root = reportController.root();
    ASSERT_EQ(ModelReportController::baseItem(root), document.root());
    EXPECT_EQ(reportController.kind(root), ItemKind::root);
    EXPECT_EQ(reportController.parent(root), nullptr);

    QList<ItemKind> kinds;
    for (const ReportItem *child : reportController.children(root)) {
        kinds.append(reportController.kind(child));
        EXPECT_EQ(reportController.parent(child), root);
    }
    EXPECT_EQ(kinds, (QList<ItemKind>{ItemKind::other, ItemKind::act, ItemKind::act})) << "title page, two chapters";

    // Position 2 is the second paragraph, letterParagraph, because the heading takes position 0
    // and the first paragraph position 1. The size is asserted first, as the indexing below needs
    // three children.
    const QList<const ReportItem *> inSection = reportController.children(ModelReportController::item(letterSection));
    ASSERT_GE(inSection.size(), 3);
    EXPECT_EQ(reportController.kind(inSection[0]), ItemKind::sceneHeading);
    EXPECT_EQ(reportController.text(inSection[0]), QStringLiteral("The Letter"));
    EXPECT_EQ(reportController.text(inSection[2]), QStringLiteral("Anna reads the letter."));
    EXPECT_EQ(reportController.text(ModelReportController::item(letterSection)), std::nullopt)
        << "a section has no text of its own";
    // A chapter gets a numbered outline text, while a section gives an empty string here; text()
    // for the same section gives no value at all, so the two calls report absence differently.
    EXPECT_EQ(reportController.outlineText(ModelReportController::item(chapterTwo)), QStringLiteral("Chapter 2"));
    EXPECT_EQ(reportController.outlineText(ModelReportController::item(letterSection)), QString());
}

TEST_F(ModelReportControllerTest, WithoutALayoutOrARevisionThereIsLessToShow)
{
    // Without a lookup function the page labels are empty but the "... " before them stays. The
    // default filter lists the chapters without their sections.
    const ModelReportController withoutLayout(document.revision());
    Reporter reporter(nullptr, FilterObject(), nullptr, &withoutLayout, false);
    EXPECT_EQ(reporter.sectionReporting(0, ModelReportController::element(anna)).toStdString(),
              section({QStringLiteral("<p><span class=secact>Chapter 1</span>... </p>"),
                       QStringLiteral("<p><span class=secact>Chapter 2</span>... </p>")})
                  .toStdString());

    const ModelReportController withoutRevision(nullptr);
    EXPECT_EQ(withoutRevision.root(), nullptr);
    EXPECT_FALSE(withoutRevision.isBook());
    // The same Reporter is pointed at a controller without a revision. Its root is null, so there
    // is nothing to walk and the result is empty, although Anna is still linked in the document.
    reporter.setController(&withoutRevision);
    EXPECT_EQ(reporter.sectionReporting(0, ModelReportController::element(anna)), QString());
}

// The same word for a scene goes in for both templates, and the controller's isBook() decides what
// comes out: the section words for the novel, the scene words for the screenplay, in the singular
// for 1 and the plural for 2.
TEST(ModelReportController, TheDocumentsTemplateDecidesTheWordForScenes)
{
    const struct
    {
        QString templateName;
        bool book;
        LocalizedString one;
        LocalizedString many;
    } cases[] = {
        {QStringLiteral("Novel"), true, LocalizedString::ANALYZE_REPORTER_SECTION,
         LocalizedString::ANALYZE_REPORTER_SECTIONS},
        {QStringLiteral("Screenplay with Acts"), false, LocalizedString::ANALYZE_REPORTER_SCENE,
         LocalizedString::ANALYZE_REPORTER_SCENES},
    };
    for (const auto &[templateName, book, one, many] : cases) {
        TestDocument document(templateName);
        const ModelReportController controller(document.revision());
        EXPECT_EQ(controller.isBook(), book) << templateName.toStdString();
        const Reporter reporter(nullptr, std::nullopt, nullptr, &controller, false);
        const QString scene = loc(LocalizedString::ANALYZE_REPORTER_SCENE);
        EXPECT_EQ(reporter.pluralize(scene, 1), loc(one)) << templateName.toStdString();
        EXPECT_EQ(reporter.pluralize(scene, 2), loc(many)) << templateName.toStdString();
    }
}

} // namespace
