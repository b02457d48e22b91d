/*
 * Writes screenplays to FDX and Fountain, reads the bytes back into a second document and compares
 * text dumps of the two trees. The parameterised tests do this with generated scripts, whose seed
 * and template come from the case. The fixture tests use one hand-built script full of texts that
 * look like markup or like another kind of paragraph. Where a format cannot carry something, the
 * loss is either left out of both dumps through the dump options or edited into the expected dump.
 * The last test looks at the Fountain text itself, line by line.
 */
#include "ExportTestSupport.h"

#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Note.h"
#include "Model/Root.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

using namespace ExportTestSupport;

namespace {

// Both dumps of a comparison must be made with the same options, so that what the format drops is
// missing on both sides and not reported as a difference.
const DumpOptions fdxKeeps{false, true, true}; // FDX carries no act lines
// Titles without a key come back from Fountain under the key "Title" of the block they were written in.
const DumpOptions fountainKeeps{true, true, true, false};

// One run of the generated tests. The template name builds both the original and the receiving
// document, so the two start from the same set of templates.
struct GeneratedCase
{
    const char *templateName;
    quint32 seed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GeneratedCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const GeneratedCase &c, std::ostream *out)
{
    *out << c.templateName << " seed " << c.seed;
}

// A generated screenplay with scene numbers on its headings and page breaks after some paragraphs.
void generate(TestDocument &document, quint32 seed)
{
    ScriptOptions options;
    options.seed = seed;
    options.pages = 40;
    generateScript(document.context(), document.revision(), document.root(), options);
    // Both counters live outside the lambda and are captured by reference, so they run on through
    // the whole tree and do not restart in each scene.
    int heading = 0;
    int general = 0;
    document.root()->forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::intExt) {
            ++heading;
            // The third heading gets a number with a letter, to show that scene numbers travel as
            // text: the headings read 1, 2, 12A, 4 and so on.
            static_cast<IntExt &>(item).setNumber(heading == 3 ? QStringLiteral("12A") : QString::number(heading));
        } else if (item.type() == ItemType::general && ++general % 7 == 0) {
            // The && raises the counter for general items alone, so the breaks fall on the 7th,
            // 14th, 21st general paragraph, wherever other kinds stand between them.
            Note::createPageBreak(document.context(), item);
        }
    });
}

class GeneratedRoundTrip : public testing::TestWithParam<GeneratedCase>
{
};

TEST_P(GeneratedRoundTrip, fdxKeepsKindsTextsTemplatesDualsNumbersTitlesAndPageBreaks)
{
    // The original is dumped only after the export, and its dump is the expected value. A
    // generator that makes other scripts therefore needs no new expectations here.
    TestDocument original(QString::fromUtf8(GetParam().templateName));
    generate(original, GetParam().seed);
    const QByteArray fdx = fdxDocument(TestExportSource(original.root()));

    TestDocument imported(QString::fromUtf8(GetParam().templateName));
    BaseItem *root = reimport(imported, fdx, ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    const QString expected = dumpParagraphs(*original.root(), fdxKeeps);
    // The comparison would also pass for a script without these features, so the test first makes
    // sure that the dump has a dual cue and a transition. The leading newline ties the first mark
    // to the start of a line.
    ASSERT_TRUE(expected.contains(QStringLiteral("\nP^ "))) << "the generated script has no dual dialogue";
    ASSERT_TRUE(expected.contains(QStringLiteral("G[Transition] "))) << "the generated script has no transition";
    EXPECT_EQ(dumpParagraphs(*root, fdxKeeps).toStdString(), expected.toStdString());
}

TEST_P(GeneratedRoundTrip, fountainKeepsKindsTextsTemplatesDualsNumbersTitlesActsAndPageBreaks)
{
    // Runs the same path as the FDX test but with the Fountain dump options, which keep the act
    // lines that FDX has to leave out.
    TestDocument original(QString::fromUtf8(GetParam().templateName));
    generate(original, GetParam().seed);
    const QByteArray fountain = fountainDocument(TestExportSource(original.root()));

    TestDocument imported(QString::fromUtf8(GetParam().templateName));
    BaseItem *root = reimport(imported, fountain, ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    const QString expected = dumpParagraphs(*original.root(), fountainKeeps);
    // The dump marks a page break with a bar. A script with fewer than seven general paragraphs
    // would have none, and the page break part of the comparison would prove nothing.
    ASSERT_TRUE(expected.contains(u'|')) << "the generated script has no page break";
    EXPECT_EQ(dumpParagraphs(*root, fountainKeeps).toStdString(), expected.toStdString());
}

// Two seeds for each of the two templates, and both tests run on each of the four cases, which
// makes eight runs.
INSTANTIATE_TEST_SUITE_P(Export, GeneratedRoundTrip, testing::Values(
    GeneratedCase{"Screenplay", 1}, GeneratedCase{"Screenplay", 7},
    GeneratedCase{"Screenplay with Acts", 3}, GeneratedCase{"Screenplay with Acts", 11}));

// A screenplay of texts that a careless writer would turn into markup or other kinds.
class AwkwardTexts : public testing::Test
{
protected:
    // Builds the tree that the three tests below share. Their expectations repeat many of these
    // texts literally, so a text changed here has to be changed there too.
    void SetUp() override
    {
        BaseItem *root = m_document.root();
        BaseItem *titlePage = m_document.item(ItemType::titlePage);
        TestDocument::append(root, titlePage);
        for (const char *title : {"THE *TITLE*", "Draft: 2", "by Ann_Smith"})
            TestDocument::append(titlePage, m_document.item(ItemType::title, QString::fromUtf8(title)));

        BaseItem *scene = m_document.item(ItemType::scene);
        TestDocument::append(root, scene);
        // The heading has no INT. or EXT. in front, so Fountain can keep it as a heading only when
        // it is forced with a leading dot.
        BaseItem *heading = exactItem(m_document, ItemType::intExt, QStringLiteral("<script>alert(1)</script>"));
        static_cast<IntExt *>(heading)->setNumber(QStringLiteral("12A"));
        TestDocument::append(scene, heading);
        // Each text is plain action but has the shape of something else: a heading, a cue, a note,
        // a comment, a page break, a section or a title key. The last one is empty, to check that
        // an empty paragraph survives.
        const QStringList actions{
            QStringLiteral("INT. FAKE"), QStringLiteral("BOB"), QStringLiteral("> no"), QStringLiteral("[[x]]"),
            QStringLiteral("/* y"), QStringLiteral("a & b < c"), QStringLiteral("beep \x01 beep"),
            QStringLiteral("==="), QStringLiteral("= not a synopsis"), QStringLiteral("# not a section"),
            QStringLiteral("~ not a lyric"), QStringLiteral("!bang"), QStringLiteral("@not a cue"),
            QStringLiteral(".not a heading"), QStringLiteral("CUT TO:"), QStringLiteral("snake_case *star* back\\slash [[["),
            QStringLiteral("a */ b */ c"), QStringLiteral("Title: not a key"), QString()};
        for (const QString &text : actions)
            TestDocument::append(scene, exactItem(m_document, ItemType::general, text));
        // The last child at this point is the empty paragraph that ends the list, so the break
        // follows a paragraph without text.
        Note::createPageBreak(m_document.context(), *scene->lastChild());

        // The two transitions differ in their ending. "DISSOLVE TO:" reads as a transition by
        // itself, while "FADE OUT." does not end in "TO:" and needs a leading ">" in Fountain.
        BaseItem *transition = exactItem(m_document, ItemType::general, QStringLiteral("FADE OUT."));
        transition->setTemplateItem(QStringLiteral("Transition"));
        TestDocument::append(scene, transition);
        BaseItem *plainTransition = exactItem(m_document, ItemType::general, QStringLiteral("DISSOLVE TO:"));
        plainTransition->setTemplateItem(QStringLiteral("Transition"));
        TestDocument::append(scene, plainTransition);
        BaseItem *shot = exactItem(m_document, ItemType::general, QStringLiteral("ANGLE ON BOB"));
        shot->setTemplateItem(QStringLiteral("Shot"));
        TestDocument::append(scene, shot);
        BaseItem *centred = exactItem(m_document, ItemType::general, QStringLiteral("THE END"));
        // Alignment 1 is what Fountain writes as centred text, "> THE END <".
        centred->setAlignment(1);
        TestDocument::append(scene, centred);

        // The small c in the cue means that it is not all capitals, so Fountain must force it with
        // "@". The parenthetical has to be asked for, because the page break below is put on the
        // second child of this speech.
        TestDocument::append(scene, speech({QStringLiteral("McCLANE"), QStringLiteral("Yippee \U0001F920 [[ki]] yay"),
                                            QStringLiteral("(not a parenthetical)"), QStringLiteral("~tilde"),
                                            QStringLiteral("=== and # and ="), QStringLiteral("==="), QString()},
                                           true));
        // A page break inside a speech, after its parenthetical.
        Note::createPageBreak(m_document.context(), *scene->lastChild()->firstChild()->next());
        BaseItem *dual = m_document.item(ItemType::dualStatement);
        dual->append(*speech({QStringLiteral("ANN"), QStringLiteral("Left.")}));
        dual->append(*speech({QStringLiteral("BEN (V.O.)"), QStringLiteral("Right.")}));
        TestDocument::append(scene, dual);
        // A cue with no dialogue after it. Fountain would read the bare name as action, hence
        // "@ALONE" in the last test.
        TestDocument::append(scene, speech({QStringLiteral("ALONE")}));
    }

    // A cue, then dialogue; with a parenthetical "(beat)" after the cue when asked.
    BaseItem *speech(const QStringList &texts, bool parenthetical = false)
    {
        // The list must not be empty, since its first entry becomes the cue. A list of one entry
        // gives a statement that holds the cue alone.
        BaseItem *statement = m_document.item(ItemType::statement);
        statement->append(*exactItem(m_document, ItemType::persona, texts.front()));
        if (parenthetical)
            statement->append(*exactItem(m_document, ItemType::parenthetical, QStringLiteral("(beat)")));
        for (const QString &text : texts.mid(1))
            statement->append(*exactItem(m_document, ItemType::dialog, text));
        // The statement has no parent yet; the caller appends it to a scene or to a dual
        // statement.
        return statement;
    }

    // GoogleTest makes a new fixture object for each test, so no test sees a tree that another one
    // has used.
    TestDocument m_document;
};

TEST_F(AwkwardTexts, fdxKeepsThemAllButTheCharactersXmlForbids)
{
    const QByteArray fdx = fdxDocument(TestExportSource(m_document.root()));
    TestDocument imported;
    BaseItem *root = reimport(imported, fdx, ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    QString expected = dumpParagraphs(*m_document.root(), fdxKeeps);
    // Makes sure the control character really is in the original before it is taken out of the
    // expectation: "beep \x01 beep" must come back as "beep  beep" with two spaces.
    ASSERT_TRUE(expected.contains(QChar(1)));
    expected.remove(QChar(1));
    EXPECT_EQ(dumpParagraphs(*root, fdxKeeps).toStdString(), expected.toStdString());
}

TEST_F(AwkwardTexts, fountainKeepsThemAllButTheShot)
{
    const QByteArray fountain = fountainDocument(TestExportSource(m_document.root()));
    TestDocument imported;
    BaseItem *root = reimport(imported, fountain, ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    QString expected = dumpParagraphs(*m_document.root(), fountainKeeps);
    // Fountain has no shot; one comes back as action.
    ASSERT_TRUE(expected.contains(QStringLiteral("G[Shot] ANGLE ON BOB")));
    // The shot keeps its text and its place and loses only its template, so one line of the
    // expected dump changes.
    expected.replace(QStringLiteral("G[Shot] ANGLE ON BOB"), QStringLiteral("G ANGLE ON BOB"));
    // The dialogue paragraphs of one speech come back as the lines of one.
    const QString lines = QStringLiteral("D Yippee \U0001F920 [[ki]] yay\nD (not a parenthetical)\nD ~tilde\nD === and # and =\nD ===\nD \n");
    ASSERT_TRUE(expected.contains(lines));
    // Six dialogue paragraphs become one whose lines are parted by five breaks, which the dump
    // shows as a backslash and an n. The sixth text is empty, so the joined line ends with such a
    // break.
    expected.replace(lines, QStringLiteral("D Yippee \U0001F920 [[ki]] yay\\n(not a parenthetical)\\n~tilde\\n=== and # and =\\n===\\n\n"));
    EXPECT_EQ(dumpParagraphs(*root, fountainKeeps).toStdString(), expected.toStdString()) << fountain.toStdString();
}

TEST_F(AwkwardTexts, fountainMarksOnlyWhatWouldReadAsSomethingElse)
{
    // Whole lines are compared, so a mark too many fails as surely as a missing one. "BOB" must
    // stand bare, because capitals followed by an empty line read as action. The bare "===" is a
    // page break, while "!===" is the action and "~===" the dialogue with the same text.
    const QString fountain = QString::fromUtf8(fountainDocument(TestExportSource(m_document.root())));
    const QStringList lines = fountain.split(u'\n');
    for (const char *line : {"Title:", "    THE \\*TITLE\\*", "    Draft: 2", "    by Ann\\_Smith", ".<script>alert(1)</script> #12A#",
                             "!INT. FAKE", "BOB", "!> no", "[\\[x]]", "/\\* y", "!===", "!~ not a lyric",
                             "!CUT TO:", ">FADE OUT.", "DISSOLVE TO:", "> THE END <", "@McCLANE", "~(not a parenthetical)",
                             "~~tilde", "~===", "~", "BEN (V.O.) ^", "@ALONE", "==="})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << fountain.toStdString();
}

} // namespace
