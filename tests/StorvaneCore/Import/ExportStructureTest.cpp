/*
 * Checks the exact output of the FDX, Fountain and plain text writers on small trees, most of them
 * built from tree notation. FDX is parsed again and flattened into a one-line outline, so those
 * tests compare elements, attributes and texts without depending on indentation or on how
 * characters are escaped. Fountain and plain text are compared as whole strings, because there the
 * empty lines carry meaning. The last test covers the number format that ExportText provides.
 */
#include "ExportTestSupport.h"

#include "Import/ExportText.h"
#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Import/TextWriters.h"
#include "Model/BaseItem.h"
#include "Model/Note.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using namespace ExportTestSupport;

namespace {

// The parsed XML as one line: each element with its attributes in brackets, its text after ":", its
// children in parentheses.
void outline(const pugi::xml_node &node, std::string &out)
{
    // Goes depth first and appends to the one string. For example, an action paragraph with the
    // text "a" gives "Paragraph[Type=Action](Text:a)".
    out += node.name();
    std::string attributes;
    // Attributes are printed in the order in which they stand in the file, so the tests fix that
    // order too.
    for (const pugi::xml_attribute &attribute : node.attributes())
        attributes += std::string(attributes.empty() ? "" : " ") + attribute.name() + '=' + attribute.value();
    if (!attributes.empty())
        out += '[' + attributes + ']';
    // pugixml returns an empty string, not null, where a node has no text. An empty Text element
    // is therefore printed as "Text" without a colon.
    if (*node.text().get())
        out += std::string(":") + node.text().get();
    bool first = true;
    for (const pugi::xml_node &child : node.children()) {
        // Text is a child node too in pugixml; it is already printed above and must not open a
        // parenthesis.
        if (child.type() != pugi::node_element)
            continue;
        out += first ? "(" : " ";
        first = false;
        outline(child, out);
    }
    // The flag is still set when no element child was found, so a leaf gets neither the opening
    // nor the closing parenthesis.
    if (!first)
        out += ')';
}

// A parse error is returned as the outline itself, so the comparison in the test fails and shows
// the reason.
std::string fdxOutline(const QByteArray &fdx)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(fdx.constData(), size_t(fdx.size()));
    if (!parsed)
        return std::string("not well-formed: ") + parsed.description();
    std::string out;
    outline(document.document_element(), out);
    return out;
}

// One tree and the outline expected for it. The expected part begins after the root element, which
// the test adds itself because it is the same in each case.
struct StructureCase
{
    const char *name;
    const char *templateName;
    const char *tree;
    const char *fdx; // the outline inside FinalDraft
};

// Gives GoogleTest the readable name of a case for its messages, in place of the bytes of four
// pointers.
void PrintTo(const StructureCase &c, std::ostream *out)
{
    *out << c.name;
}

class FdxStructure : public testing::TestWithParam<StructureCase>
{
};

TEST_P(FdxStructure, parsedOutline)
{
    TestDocument document(QString::fromUtf8(GetParam().templateName));
    TreeNotation::build(document, document.root(), QString::fromUtf8(GetParam().tree));
    const QByteArray fdx = fdxDocument(TestExportSource(document.root()));
    // The outline begins at the root element and cannot show the XML declaration, so the start of
    // the file is checked on the raw bytes.
    EXPECT_TRUE(fdx.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<FinalDraft "));
    EXPECT_EQ(fdxOutline(fdx), std::string("FinalDraft[DocumentType=Script Template=No Version=3]") + GetParam().fdx);
}

// In the notation an underscore stands for a space, and "H:KITCHEN" makes the heading "INT.
// KITCHEN". The cases also show what leaves no trace: the figure in "a scene", and the act lines
// and the empty scene in the last case. A script with only a title page still has its main Content
// element, which is empty.
INSTANTIATE_TEST_SUITE_P(Export, FdxStructure, testing::Values(
    StructureCase{"only a title page", "Screenplay", "TP(T:THE_TITLE T:by_Ann)",
                  "(Content TitlePage(Content(Paragraph[Alignment=Center SpaceBefore=12](Text:THE TITLE) "
                  "Paragraph[Alignment=Center SpaceBefore=12](Text:by Ann))))"},
    StructureCase{"a scene", "Screenplay", "S(H:KITCHEN G:Ann_waits. St(P:ANN Par:softly D:Hello.) F(Img))",
                  "(Content(Paragraph[Type=Scene Heading](Text:INT. KITCHEN) Paragraph[Type=Action](Text:Ann waits.) "
                  "Paragraph[Type=Character](Text:ANN) Paragraph[Type=Parenthetical](Text:softly) "
                  "Paragraph[Type=Dialogue](Text:Hello.)))"},
    StructureCase{"dual dialogue between paragraphs", "Screenplay", "S(G:a Dual(St(P:ANN D:Yes.) St(P:BEN D:No.)) G:b)",
                  "(Content(Paragraph[Type=Action](Text:a) DualDialogue(Paragraph[Type=Character](Text:ANN) "
                  "Paragraph[Type=Dialogue](Text:Yes.) Paragraph[Type=Character](Text:BEN) "
                  "Paragraph[Type=Dialogue](Text:No.)) Paragraph[Type=Action](Text:b)))"},
    StructureCase{"acts: act lines left out, every child of an act a container", "Screenplay with Acts",
                  "A(AI:ACT_ONE S(H:ROOF G:up) S) A(AI:ACT_TWO S(G:down))",
                  "(Content(Paragraph[Type=Scene Heading](Text:INT. ROOF) Paragraph[Type=Action](Text:up) "
                  "Paragraph[Type=Action](Text:down)))"}));

// Final Draft marks the paragraph after a break as one that starts a new page; a break after the last
// paragraph has none to mark.
TEST(FdxWriter, pageBreaksStartTheNextParagraphOnANewPage)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ROOM G:a St(P:ANN D:Hi.) G:b) S(H:HALL G:c)"));
    BaseItem *first = document.root()->firstChild();
    BaseItem *second = first->next();
    // The breaks follow "a", "Hi.", "b" and "c". The first three mark ANN, "b" and "INT. HALL", so
    // a mark can pass into a speech, out of one and on to the next scene. The fourth has no
    // paragraph after it and leaves nothing.
    for (BaseItem *broken : {first->firstChild()->next(), first->firstChild()->next()->next()->lastChild(),
                             first->lastChild(), second->lastChild()})
        Note::createPageBreak(document.context(), *broken);
    // Alignment 3 is written as "Full". Paragraph "b" then has both attributes, which fixes their
    // order: the alignment before the page mark.
    first->lastChild()->setAlignment(3);
    EXPECT_EQ(fdxOutline(fdxDocument(TestExportSource(document.root()))),
              "FinalDraft[DocumentType=Script Template=No Version=3](Content("
              "Paragraph[Type=Scene Heading](Text:INT. ROOM) Paragraph[Type=Action](Text:a) "
              "Paragraph[Type=Character StartsNewPage=Yes](Text:ANN) Paragraph[Type=Dialogue](Text:Hi.) "
              "Paragraph[Type=Action Alignment=Full StartsNewPage=Yes](Text:b) "
              "Paragraph[Type=Scene Heading StartsNewPage=Yes](Text:INT. HALL) Paragraph[Type=Action](Text:c)))");
}

TEST(FdxWriter, headingNumberTransitionShotAndMissingText)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ROOM G:CUT_TO: G:ANGLE_ON_IT G:gone)"));
    BaseItem *scene = document.root()->firstChild();
    static_cast<IntExt *>(scene->firstChild())->setNumber(QStringLiteral("12A"));
    // All three paragraphs are general items; the template name decides the type written, and
    // without one it is Action.
    scene->firstChild()->next()->setTemplateItem(QStringLiteral("Transition"));
    scene->firstChild()->next()->next()->setTemplateItem(QStringLiteral("Shot"));
    // A paragraph with no text object must not be dropped: it is still written, with an empty Text
    // element.
    scene->lastChild()->setText(nullptr);
    EXPECT_EQ(fdxOutline(fdxDocument(TestExportSource(document.root()))),
              "FinalDraft[DocumentType=Script Template=No Version=3](Content("
              "Paragraph[Type=Scene Heading Number=12A](Text:INT. ROOM) Paragraph[Type=Transition](Text:CUT TO:) "
              "Paragraph[Type=Shot](Text:ANGLE ON IT) Paragraph[Type=Action](Text)))");
}

TEST(FdxWriter, xmlCharactersAreEscapedAndForbiddenOnesLeftOut)
{
    TestDocument document;
    BaseItem *scene = document.item(ItemType::scene);
    TestDocument::append(document.root(), scene);
    TestDocument::append(scene, exactItem(document, ItemType::general,
                                          QStringLiteral("a & b < c > d \"e\" \x01\x0b\x1f\t") + QChar(0xFFFE) + QChar(0xD800) + u'!'));
    // The parser has decoded the entities again, so the characters stand here as they were typed.
    // XML 1.0 forbids \x01, \x0b, \x1f, U+FFFE and a lone surrogate such as U+D800, and those are
    // gone; the tab is allowed and stays.
    EXPECT_EQ(fdxOutline(fdxDocument(TestExportSource(document.root()))),
              "FinalDraft[DocumentType=Script Template=No Version=3](Content("
              "Paragraph[Type=Action](Text:a & b < c > d \"e\" \t!)))");
}

TEST(FountainWriter, speechBlocksAndTheEndOfTheFile)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ROOM St(P:ANN D:One. D:Two.) G:Then.) S(St(P:BEN D:Bye.))"));
    // The lines of a speech follow each other directly, and an empty line ends each block, also at
    // the end of the file. The second scene has no heading, so nothing marks where it begins.
    EXPECT_EQ(fountainDocument(TestExportSource(document.root())).toStdString(),
              "INT. ROOM\n\nANN\nOne.\nTwo.\n\nThen.\n\nBEN\nBye.\n\n");
}

TEST(FountainWriter, aFirstLineThatReadsAsATitleKeyIsForced)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(G:Notes:_this)"));
    // "Notes" is a title page key in Fountain, so without the "!" a reader would take this first
    // line for the start of a title page.
    EXPECT_EQ(fountainDocument(TestExportSource(document.root())).toStdString(), "!Notes: this\n\n");
}

// Only a key that title pages know opens one, so the script's usual first lines need no forcing.
TEST(FountainWriter, aFirstLineWithAnotherKeyStaysAsItIs)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(G:FADE_IN:) S(G:Note:_this)"));
    // "FADE IN:" has the shape of a key without a value and stands on the first line, yet it must
    // come out without "!".
    EXPECT_EQ(fountainDocument(TestExportSource(document.root())).toStdString(), "FADE IN:\n\nNote: this\n\n");
}

TEST(TextWriter, titleLinesFirstAndTwoEmptyLinesBeforeEveryLaterScene)
{
    TestDocument document;
    TreeNotation::build(document, document.root(),
                        QStringLiteral("TP(T:TITLE) S(H:ONE G:a St(P:ANN D:hi)) S(H:TWO) S(G:b)"));
    // The first scene follows the title with no gap. Later scenes get the two empty lines whether
    // or not they have a heading, as "b" shows.
    EXPECT_EQ(plainTextDocument(TestExportSource(document.root())).toStdString(),
              "TITLE\nINT. ONE\na\nANN\nhi\n\n\nINT. TWO\n\n\nb\n");
}

TEST(TextWriter, actLinesAndEmptyDocuments)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ACT_ONE S(H:ONE))"));
    // The second argument is given as true here, and the act line is part of the text.
    EXPECT_EQ(plainTextDocument(TestExportSource(document.root(), true)).toStdString(), "ACT ONE\nINT. ONE\n");
    // A source without a root gives an empty text.
    EXPECT_EQ(plainTextDocument(TestExportSource(nullptr)).toStdString(), "");
}

} // namespace

namespace {

// The result has the fewest digits that still read back as the same number, and at least one digit
// after the point. 0.1 + 0.2 needs 17 digits to differ from 0.3. A float must be handled as a
// float: 11.3f widened to double would need many more digits than "11.3".
TEST(ExportText, decimalsInTheirShortestForm)
{
    EXPECT_EQ(ExportText::decimal(595.0).toStdString(), "595.0");
    EXPECT_EQ(ExportText::decimal(612.5).toStdString(), "612.5");
    EXPECT_EQ(ExportText::decimal(0.1 + 0.2).toStdString(), "0.30000000000000004");
    EXPECT_EQ(ExportText::decimal(12.0f).toStdString(), "12.0");
    EXPECT_EQ(ExportText::decimal(11.3f).toStdString(), "11.3");
    EXPECT_EQ(ExportText::decimal(-3.0).toStdString(), "-3.0");
}

} // namespace
