/*
 * Checks that imports keep the words, lines, emphasis and layout of a script, and that the writers
 * carry them back out. Most tests read a Fountain or FDX text, dump the paragraphs as strings and
 * compare them with an expected dump. expectRoundTrips then writes the tree as Fountain and as FDX
 * and imports each result into a fresh document. Further tests cover title pages, cast lists, the
 * placing of emphasis markers, HTML, RTF and EPUB output, and the locations that the import links
 * to scenes.
 */
#include "ExportTestSupport.h"
#include "ImportLinkingSupport.h"
#include "StorvaneTestPaths.h"

#include "Import/EpubBook.h"
#include "Import/FdxWriter.h"
#include "Import/FountainReader.h"
#include "Import/FountainSyntax.h"
#include "Import/FountainWriter.h"
#include "Import/HtmlWriter.h"
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Import/TextEmphasis.h"
#include "Import/TextWriters.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ExportTestSupport;

// Imports that keep every word, every line and every emphasis of the file.
namespace {

// One line per paragraph: code, template item and title key in brackets, then the tagged text.
std::string fidelityDump(const ImportedScript &script)
{
    // Works on the reader's result before a tree is built, so a failure here lies in the reading
    // and not in the building. Page breaks, scene numbers and alignment are not part of this dump.
    // A general paragraph shows its template item only when the reader set one, as in
    // "G[Transition] CUT TO:".
    QStringList lines;
    for (const ImportedParagraph &paragraph : script.paragraphs) {
        QString line = kindCode(paragraph.kind);
        if (!paragraph.templateItem.isEmpty())
            line += u'[' + paragraph.templateItem + u']';
        if (!paragraph.titleKey.isEmpty())
            line += u'[' + paragraph.titleKey + u']';
        lines << line + u' ' + tagged(paragraph.text, paragraph.emphasis);
    }
    return lines.join(u'\n').toStdString();
}

ImportedScript fountain(const char *text)
{
    // The empty vocabulary leaves the reader without any words from a template, so these cases
    // depend on the Fountain text alone.
    return readFountain(QString::fromUtf8(text), ImportVocabulary{});
}

// The file imported, written as Fountain and as FDX and each imported again: texts, kinds, emphasis,
// line breaks, alignment and page breaks come back, and through Fountain the title keys as well (the FDX
// writer has no place for them; a title without a key goes to Fountain under "Title").
// Written twice, the Fountain text is the same.
void expectRoundTrips(const QByteArray &bytes, ImportFormat format)
{
    // Each import gets its own document, and that document has to live as long as the root taken
    // from it is used. All three stay in scope to the end, because the first tree is written twice
    // and compared again after the other two were built.
    TestDocument first(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(first, bytes, format);
    // A fatal assertion leaves only this helper, not the test that called it. It is enough here
    // because the callers do nothing with the tree afterwards.
    ASSERT_NE(root, nullptr);
    DumpOptions withoutKeys;
    withoutKeys.titleKeys = false;
    const DumpOptions fdxKeeps = withoutKeys;
    const std::string dumped = dumpParagraphs(*root).toStdString();
    const std::string dumpedWithoutKeys = dumpParagraphs(*root, withoutKeys).toStdString();

    const QByteArray fountainText = fountainDocument(TestExportSource(root));
    TestDocument second(QStringLiteral("Screenplay"));
    BaseItem *throughFountain = reimport(second, fountainText, ImportFormat::fountain);
    ASSERT_NE(throughFountain, nullptr);
    // Keys can be compared only when the source was Fountain. A title that came from FDX has no
    // key, is written under "Title" and comes back with that key, so the full dumps would differ
    // although no text was lost.
    if (format == ImportFormat::fountain)
        EXPECT_EQ(dumpParagraphs(*throughFountain).toStdString(), dumped) << fountainText.toStdString();
    else
        EXPECT_EQ(dumpParagraphs(*throughFountain, withoutKeys).toStdString(), dumpedWithoutKeys) << fountainText.toStdString();
    // The first writing may change the form of the source, such as the way a title page is laid
    // out. From then on the text must be stable, so it is compared byte for byte with what the
    // reimported tree writes.
    EXPECT_EQ(fountainDocument(TestExportSource(throughFountain)).toStdString(), fountainText.toStdString());

    const QByteArray fdx = fdxDocument(TestExportSource(root));
    TestDocument third(QStringLiteral("Screenplay"));
    BaseItem *throughFdx = reimport(third, fdx, ImportFormat::fdx);
    ASSERT_NE(throughFdx, nullptr);
    // A tree read from FDX has no keys to lose, so its full dump must match. One read from
    // Fountain may have them, and both sides are then dumped without keys.
    if (format == ImportFormat::fdx)
        EXPECT_EQ(dumpParagraphs(*throughFdx).toStdString(), dumped) << fdx.toStdString();
    else
        EXPECT_EQ(dumpParagraphs(*throughFdx, fdxKeeps).toStdString(), dumpParagraphs(*root, fdxKeeps).toStdString())
            << fdx.toStdString();
}

// One Fountain text with the dump it must give. In the expected text a real line break separates
// paragraphs, while a backslash followed by "n" is a line break inside one paragraph, as tagged
// writes it.
struct ReadCase
{
    const char *name;
    const char *input;
    const char *expected;
};

// GoogleTest finds this overload by the type of its argument and names the case with it in
// reports, instead of printing the bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

// Both parameterised tests below take their cases from the one table, so each text is checked once
// as read and once through the two writers.
class FountainReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(FountainReading, keepsLinesKeysAndEmphasis)
{
    const ImportedScript script = fountain(GetParam().input);
    EXPECT_EQ(fidelityDump(script), GetParam().expected);
    // None of the texts in the table may cause a warning, not even those whose markers stay
    // literal because they have no partner.
    EXPECT_TRUE(script.warnings.isEmpty()) << script.warnings.join(u'\n').toStdString();
}

TEST_P(FountainReading, comesBackThroughFountainAndFdx)
{
    expectRoundTrips(QByteArray(GetParam().input), ImportFormat::fountain);
}

// In "crossing", "*a _b* c_", the star pair closes while the underscore is open, so the stars
// become italics and both underscores stay text. In "dialogue" a line of two blanks keeps the
// speech going and becomes an empty line in it, while the truly empty line ends it; the
// parenthetical splits the speech in two. In "notAcrossParagraphs" the two stars stand in
// different paragraphs and both stay characters. A case added here must also survive both writers.
INSTANTIATE_TEST_SUITE_P(Import, FountainReading, testing::Values(
    // First lines with a colon: only a title-page key opens a title page.
    ReadCase{"fadeIn", "FADE IN:\n\nINT. HOUSE - DAY", "G FADE IN:\nH INT. HOUSE - DAY"},
    ReadCase{"cutTo", "CUT TO:\n\nA room.", "G[Transition] CUT TO:\nG A room."},
    ReadCase{"coldOpen", "COLD OPEN:\n\nA room.", "G COLD OPEN:\nG A room."},
    ReadCase{"unknownKeyWithValue", "Series: One\n\nA room.", "G Series: One\nG A room."},
    ReadCase{"title", "Title: X\nauthor: Y\nDRAFT DATE: 1/2/2020\n\nA room.",
             "T[Title] X\nT[author] Y\nT[DRAFT DATE] 1/2/2020\nG A room."},
    ReadCase{"indentedValues", "Title:\n    BIG\n    FILM\nCredit: by\n\nA room.",
             "T[Title] BIG\nT[Title] FILM\nT[Credit] by\nG A room."},
    ReadCase{"emptyLinesAbove", "\n  \nTitle: X\n\nA room.", "T[Title] X\nG A room."},
    ReadCase{"unknownKeyIndented", "Series:\n\tOne\n\nA room.", "T[Series] One\nG A room."},
    ReadCase{"titleEmphasis", "Title: **BIG** _film_\n\nA.", "T[Title] <b>BIG</b> <u>film</u>\nG A."},
    // Emphasis.
    ReadCase{"everyForm", "A *quiet* **loud** ***both*** _under_ word.",
             "G A <i>quiet</i> <b>loud</b> <b><i>both</i></b> <u>under</u> word."},
    ReadCase{"nested", "**bold *and italic* bold**", "G <b>bold </b><b><i>and italic</i></b><b> bold</b>"},
    ReadCase{"underlineOutside", "_**under bold**_ and *_it under_*",
             "G <u><b>under bold</b></u> and <u><i>it under</i></u>"},
    ReadCase{"apart", "**a**, *b*.", "G <b>a</b>, <i>b</i>."},
    ReadCase{"unpaired", "a * b, *c and **d", "G a * b, *c and **d"},
    ReadCase{"blankInside", "* not * and ** either **", "G * not * and ** either **"},
    ReadCase{"insideWords", "snake_case_name, f**k and s**t", "G snake_case_name, f**k and s**t"},
    ReadCase{"crossing", "*a _b* c_", "G <i>a _b</i> c_"},
    ReadCase{"escaped", "\\*not\\* \\_this\\_ \\\\ *but \\* this*", "G *not* _this_ \\ <i>but * this</i>"},
    ReadCase{"fourStars", "****x****", "G ****x****"},
    // A pair encloses the line breaks of one paragraph, never more than the paragraph.
    ReadCase{"acrossActionLines", "**One\ntwo** and _three\nfour_, *five\n\\*six\\*\nseven*.",
             "G <b>One\\ntwo</b> and <u>three\\nfour</u>, <i>five\\n*six*\\nseven</i>."},
    ReadCase{"songInDialogue", "ANN\n*La la la,\nthe \\*star\\* sings,\n  \nla la la.*\n\nBEN\nNo.",
             "P ANN\nD <i>La la la,\\nthe *star* sings,\\n\\nla la la.</i>\nP BEN\nD No."},
    ReadCase{"notAcrossParagraphs", "*one\n\ntwo*", "G *one\nG two*"},
    ReadCase{"notAcrossAParenthetical", "ANN\n*La\n(beat)\nla*", "P ANN\nD *La\nPar (beat)\nD la*"},
    ReadCase{"notAcrossSpeeches", "ANN\n*La\n\nBEN\nla*", "P ANN\nD *La\nP BEN\nD la*"},
    ReadCase{"escapedOverLines", "\\*one\ntwo\\*", "G *one\\ntwo*"},
    // Lines of one paragraph.
    ReadCase{"action", "INT. A - DAY\n\nLine one.\nLine *two*.\n!FORCED line.\n\nNext.",
             "H INT. A - DAY\nG Line one.\\nLine <i>two</i>.\\nFORCED line.\nG Next."},
    ReadCase{"dialogue", "ANN\nFirst line.\nSecond line.\n(beat)\nThird.\n  \nFourth.\n\nBEN\n~La la\n~la.",
             "P ANN\nD First line.\\nSecond line.\nPar (beat)\nD Third.\\n\\nFourth.\nP BEN\nD La la\\nla."},
    ReadCase{"actionEmptyLine", "One.\n  \nTwo.\n\nThree.\n  \n\nFour.", "G One.\\n\\nTwo.\nG Three.\nG Four."},
    ReadCase{"synopsisEndsAction", "One.\n= a synopsis\nTwo.", "G One.\nG Two."}));

struct WarningCase
{
    const char *name;
    // Bytes instead of a string, because several cases hold input that is not valid UTF-8 and the
    // decoding is part of what is tested.
    QByteArray bytes;
    const char *expected; // the dump
    // An empty string means that the import must give no warning at all.
    const char *warning;  // a part of the one warning
};

void PrintTo(const WarningCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImportWarnings : public testing::TestWithParam<WarningCase>
{
};

TEST_P(ImportWarnings, nameTheLinesLeftOutOrGuessed)
{
    // Reads through readScript and not readFountain, since the cases start from undecoded bytes.
    const ImportResult<ImportedScript> script = readScript(GetParam().bytes, ImportFormat::fountain, ImportVocabulary{});
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    EXPECT_EQ(fidelityDump(script.value()), GetParam().expected);
    // The first character of an empty C string is its terminating zero, so this branch takes the
    // cases without a warning and returns before the check for exactly one.
    if (!*GetParam().warning) {
        EXPECT_TRUE(script.value().warnings.isEmpty()) << script.value().warnings.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(script.value().warnings.size(), 1) << script.value().warnings.join(u'\n').toStdString();
    EXPECT_TRUE(script.value().warnings.front().contains(QString::fromUtf8(GetParam().warning)))
        << script.value().warnings.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Import, ImportWarnings, testing::Values(
    WarningCase{"strayByte", "INT. CAF\xc3\x89 - DAY\n\nAnn \xff sits.\nBy the \xfe door.\n",
                "H INT. CAF\xc3\x89 - DAY\nG Ann \xef\xbf\xbd sits.\\nBy the \xef\xbf\xbd door.", "Lines 3 and 4:"},
    WarningCase{"strayByteAfterCarriageReturns", "A \xc3\xa9.\r\rB \xff.", "G A \xc3\xa9.\nG B \xef\xbf\xbd.", "Line 3:"},
    WarningCase{"latin1", "INT. CAF\xc9 - DAY\n\nAnn sits.", "H INT. CAF\xc3\x89 - DAY\nG Ann sits.", ""},
    // A file saved on Windows: its quotes, dashes, ellipsis and euro are Windows-1252's, not control
    // characters; a byte that code page leaves undefined stays the Latin-1 character.
    WarningCase{"windows1252", "Ann says \x93hi\x94 \x96 don\x92t\x85 \x80" "5 \x97 \x81.",
                "G Ann says \xe2\x80\x9chi\xe2\x80\x9d \xe2\x80\x93 don\xe2\x80\x99t\xe2\x80\xa6 \xe2\x82\xac" "5 \xe2\x80\x94 \xc2\x81.", ""},
    WarningCase{"boneyard", "A.\n\n/* gone\nstill gone */\n\nB.", "G A.\nG B.", "Lines 3 to 4:"},
    WarningCase{"emptyBoneyard", "A./* */\n\nB.", "G A.\nG B.", ""},
    WarningCase{"keyWithoutValue", "Title: X\nContact:\n\nA.", "T[Title] X\nG A.", "Line 2: the title-page key \xe2\x80\x9c" "Contact"},
    WarningCase{"noteAlone", "[[only a note]]", "G ", ""},
    WarningCase{"pageBreakFirst", "===\nA.", "G A.", "Line 1: a page break"}));

// Every word of a Fountain sample that is not markup, in the imported paragraphs, notes, keys and numbers.
TEST(FountainSamplesKeepWords, everyWordOfEverySample)
{
    const QDir folder(STORVANE_FOUNTAIN_SAMPLES);
    const QStringList files = folder.entryList({QStringLiteral("*.fountain")}, QDir::Files, QDir::Name);
    // Without this check an empty or wrong folder would let the loop run zero times and the test
    // pass.
    ASSERT_FALSE(files.isEmpty()) << "no Fountain samples in " << folder.path().toStdString();
    // The match is the shortest one, so it ends at the first closing mark and does not swallow the
    // text between two comments; the dot also matches line breaks, for comments over several
    // lines.
    static const QRegularExpression boneyard(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    // The mark for a continued speech, with a straight or a curly apostrophe and in any case, is
    // taken out of the source, so the import is not asked to keep it.
    static const QRegularExpression continued(QStringLiteral("\\(cont['\\x{2019}]d\\)"), QRegularExpression::CaseInsensitiveOption);
    // Applied to one word at a time, so the anchors mean the ends of the word. Stars, underscores,
    // backslashes, carets and note brackets go wherever they stand, the line markers only at the
    // front, "#" and "<" also at the end: "@McCoy" becomes "McCoy" and "**loud**" becomes "loud".
    static const QRegularExpression markup(QStringLiteral("[*_\\\\^]|\\[\\[|\\]\\]|^[!@.>~=#]+|[#<]$"));
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, ImportVocabulary{});
        ASSERT_TRUE(script.ok()) << name.toStdString();
        QStringList imported;
        // Collects each place a word of the file may end up in, so a scene number or a note that
        // left the text does not count as lost.
        for (const ImportedParagraph &paragraph : script.value().paragraphs)
            imported << paragraph.titleKey << paragraph.text << paragraph.number << paragraph.notes;
        const QStringList words = imported.join(u' ').split(QRegularExpression(QStringLiteral("\\s+")));
        const QSet<QString> importedWords(words.cbegin(), words.cend());
        // The source is decoded by the importer's own function, so both sides see the same
        // characters. The value is taken unchecked, as readScript has already accepted these
        // bytes.
        QString source = decodeFountain(bytes).value().text;
        source.remove(boneyard);
        source.remove(continued);
        for (QString word : source.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            word.remove(markup);
            // The import stores a key without its colon, so "Author:" is looked up as "Author". If
            // that is not found either, the word goes on to the checks below with its colon.
            if (word.endsWith(u':') && word.size() > 1 && importedWords.contains(word.chopped(1)))
                continue; // a title key
            // What is left after the markup is removed may be empty or mere punctuation, such as
            // "--"; only words with a letter or a digit have to be found.
            if (word.isEmpty() || !std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                continue;
            // The set answers the usual case. Only when it has no such word is the whole text
            // joined and searched, which also accepts a word that now stands inside a longer one.
            EXPECT_TRUE(importedWords.contains(word) || imported.join(u' ').contains(word))
                << name.toStdString() << ": \"" << word.toStdString() << "\" was lost";
        }
    }
}

// FDX paragraphs with styled Text runs, as imported items: the dump's tags are the items' attributes.
struct FdxCase
{
    const char *name;
    const char *content;   // the paragraphs of the script's Content
    const char *titlePage; // the paragraphs of its TitlePage
    const char *expected;  // the dump
};

void PrintTo(const FdxCase &c, std::ostream *out)
{
    *out << c.name;
}

// The strings of a case go into the file as they are, so they must be well-formed XML with their
// own escapes. An empty titlePage still gives a title page element, only without paragraphs.
QByteArray fdxFileOf(const FdxCase &c)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"3\">")
           + "<Content>" + c.content + "</Content><TitlePage><Content>" + c.titlePage + "</Content></TitlePage></FinalDraft>";
}

// As with the Fountain table, each case is read once and sent through both writers once.
class FdxReading : public testing::TestWithParam<FdxCase>
{
};

TEST_P(FdxReading, keepsStylesAsEmphasis)
{
    TestDocument document(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(document, fdxFileOf(GetParam()), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    // Compares the built tree and not the reader's result, so the styles have to arrive as
    // attributes of the items, where both the dump and the writers look for them.
    EXPECT_EQ(dumpParagraphs(*root).toStdString(), GetParam().expected);
}

TEST_P(FdxReading, comesBackThroughFdxAndFountain)
{
    expectRoundTrips(fdxFileOf(GetParam()), ImportFormat::fdx);
}

// In "endsTrimmed" the bold "  x" and the plain " y  " give "<b>x</b> y": blanks go at the ends of
// the paragraph but not between runs. In "pageBreaks" the attribute on B sets the mark on A, and
// the one on C sets it on the speech "Hi."; the attribute on A has no paragraph before it and
// leaves no mark. Paragraphs without text stay in place, in a speech and at both ends of a scene.
INSTANTIATE_TEST_SUITE_P(Import, FdxReading, testing::Values(
    FdxCase{"everyStyleWord",
            "<Paragraph Type=\"Action\"><Text Style=\"Bold+Italic+Underline\">all</Text><Text> </Text>"
            "<Text Style=\"Underline+Bold\">ub</Text><Text> </Text><Text Style=\"italic\">low</Text></Paragraph>",
            "", "G <u><b><i>all</i></b></u> <u><b>ub</b></u> <i>low</i>"},
    FdxCase{"otherStyles",
            "<Paragraph Type=\"Action\"><Text Style=\"AllCaps\">caps </Text><Text Style=\"Strikeout+Italic\">struck</Text>"
            "<Text Style=\"\"> plain</Text></Paragraph>",
            "", "G caps <i>struck</i> plain"},
    FdxCase{"runsOfOneStyleJoin",
            "<Paragraph Type=\"Action\"><Text Style=\"Bold\">one</Text><Text Style=\"Bold\"> two</Text></Paragraph>", "",
            "G <b>one two</b>"},
    FdxCase{"endsTrimmed", "<Paragraph Type=\"Action\"><Text Style=\"Bold\">  x</Text><Text> y  </Text></Paragraph>", "",
            "G <b>x</b> y"},
    FdxCase{"lineBreaks",
            "<Paragraph Type=\"Action\"><Text>one\n</Text><Text Style=\"Italic\">two</Text><Text>\n\nfour</Text></Paragraph>",
            "", "G one\\n<i>two</i>\\n\\nfour"},
    FdxCase{"speech",
            "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
            "<Paragraph Type=\"Parenthetical\"><Text>(</Text><Text Style=\"Bold\">softly</Text><Text>)</Text></Paragraph>"
            "<Paragraph Type=\"Dialogue\"><Text>Line one\nline </Text><Text Style=\"Underline\">two</Text></Paragraph>",
            "", "P ANN\nPar (<b>softly</b>)\nD Line one\\nline <u>two</u>"},
    FdxCase{"transition", "<Paragraph Type=\"Transition\"><Text Style=\"Bold\">CUT TO:</Text></Paragraph>", "",
            "G[Transition] <b>CUT TO:</b>"},
    FdxCase{"titlePage", "<Paragraph Type=\"Action\"><Text>A.</Text></Paragraph>",
            "<Paragraph Alignment=\"Center\"><Text Style=\"Bold+Underline\">BIG</Text><Text> film</Text></Paragraph>"
            "<Paragraph><Text>by </Text><Text Style=\"Italic\">Ann</Text></Paragraph>",
            "T <u><b>BIG</b></u> film\nT by <i>Ann</i>\nG A."},
    FdxCase{"emptyParagraphsStay",
            "<Paragraph Type=\"Action\"><Text>A.</Text></Paragraph><Paragraph Type=\"General\"><Text></Text></Paragraph>"
            "<Paragraph Type=\"General\"><Text> </Text></Paragraph><Paragraph Type=\"Action\"><Text>B.</Text></Paragraph>"
            "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text/></Paragraph>",
            "", "G A.\nG \nG \nG B.\nP ANN\nD "},
    FdxCase{"emptyParagraphsAtTheEdgesOfScenes",
            "<Paragraph Type=\"General\"><Text></Text></Paragraph>"
            "<Paragraph Type=\"Scene Heading\"><Text>INT. A - DAY</Text></Paragraph>"
            "<Paragraph Type=\"General\"/><Paragraph Type=\"Action\"><Text>A.</Text></Paragraph>"
            "<Paragraph Type=\"Action\"><Text></Text></Paragraph>"
            "<Paragraph Type=\"Scene Heading\"><Text>INT. B - DAY</Text></Paragraph>"
            "<Paragraph Type=\"Action\"><Text>B.</Text></Paragraph><Paragraph Type=\"General\"><Text></Text></Paragraph>",
            "", "G \nH INT. A - DAY\nG \nG A.\nG \nH INT. B - DAY\nG B.\nG "},
    FdxCase{"generalAndCastListKeepTheirWords",
            "<Paragraph Type=\"Scene Heading\"><Text>INT. HOUSE - DAY</Text></Paragraph>"
            "<Paragraph Type=\"Cast List\"><Text>ANN, BEN</Text></Paragraph>"
            "<Paragraph Type=\"General\"><Text>A general line.</Text></Paragraph>",
            "", "H INT. HOUSE - DAY\nG ANN, BEN\nG A general line."},
    // A paragraph that starts a new page ends the page of the one before it, in a speech too.
    FdxCase{"pageBreaks",
            "<Paragraph Type=\"Action\" StartsNewPage=\"Yes\"><Text>A.</Text></Paragraph>"
            "<Paragraph Type=\"Action\" StartsNewPage=\"Yes\"><Text>B.</Text></Paragraph>"
            "<Paragraph Type=\"Character\" StartsNewPage=\"No\"><Text>ANN</Text></Paragraph>"
            "<Paragraph Type=\"Dialogue\"><Text>Hi.</Text></Paragraph>"
            "<Paragraph Type=\"Action\" StartsNewPage=\"Yes\"><Text>C.</Text></Paragraph>",
            "", "G| A.\nG B.\nP ANN\nD| Hi.\nG C."}));

// Every sample comes back through both writers.
TEST(FountainSamplesKeepWords, everySampleComesBackThroughFountainAndFdx)
{
    const QDir folder(STORVANE_FOUNTAIN_SAMPLES);
    const QStringList files = folder.entryList({QStringLiteral("*.fountain")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no Fountain samples in " << folder.path().toStdString();
    for (const QString &name : files) {
        // The assertions that may fail sit in the shared helper, so the trace is what ties a
        // failure to its sample.
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectRoundTrips(file.readAll(), ImportFormat::fountain);
    }
}

// The emphasis in the attributes of the built items, and both writers carrying it back.
const char *fountainScript =
    "Title: **BIG** Film\n"
    "Draft date: 1/2/2020\n"
    "Notes:\n"
    "    first line\n"
    "    second line\n"
    "\n"
    "INT. HOUSE - DAY\n"
    "\n"
    "Ann *waits*, **bold** and _under_.\n"
    "A second line with ***both***.\n"
    "\n"
    "A literal \\* star, a snake_case name and an \\_escaped\\_ one.\n"
    "\n"
    "ANN\n"
    "*Quietly* now.\n"
    "Still talking.\n"
    "(beat)\n"
    "Then _this_.\n"
    "  \n"
    "After an empty line.\n"
    "\n"
    "CUT TO:\n";

// The dump of the script above after its heading prefix was taken off. The two indented values of
// "Notes" are two title paragraphs with the same key, and the line of two blanks in the speech
// shows as two line breaks in a row. Both escaped characters and the underscores within a word
// appear as plain text.
const char *fountainDump =
    "T[Title] <b>BIG</b> Film\n"
    "T[Draft date] 1/2/2020\n"
    "T[Notes] first line\n"
    "T[Notes] second line\n"
    "H HOUSE - DAY\n"
    "G Ann <i>waits</i>, <b>bold</b> and <u>under</u>.\\nA second line with <b><i>both</i></b>.\n"
    "G A literal * star, a snake_case name and an _escaped_ one.\n"
    "P ANN\n"
    "D <i>Quietly</i> now.\\nStill talking.\n"
    "Par (beat)\n"
    "D Then <u>this</u>.\\n\\nAfter an empty line.\n"
    "G[Transition] CUT TO:";

// The heading's prefix is shown apart by the dump; the rest is the file's.
std::string withoutHeadingPrefix(QString dumped)
{
    // Matches interior headings only; an "EXT." heading would keep its prefix, so expected texts
    // used with this helper must allow for that.
    dumped.replace(QStringLiteral("H INT. "), QStringLiteral("H "));
    return dumped.toStdString();
}

TEST(ImportRoundTrip, fountainKeepsTextsKindsEmphasisLineBreaksAndTitleKeys)
{
    TestDocument first(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(first, QByteArray(fountainScript), ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    // The first import is checked against the literal dump, so an error that reading and writing
    // share cannot hide in the comparison of two imports.
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*root)), fountainDump);

    const QByteArray written = fountainDocument(TestExportSource(root));
    TestDocument second(QStringLiteral("Screenplay"));
    BaseItem *again = reimport(second, written, ImportFormat::fountain);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*again)), fountainDump) << written.toStdString();
    EXPECT_EQ(fountainDocument(TestExportSource(again)).toStdString(), written.toStdString());
    // A key with one value stands on one line with it, a key with several values has them indented
    // on the lines below. The original is laid out in the same way, which is why the start can be
    // compared literally.
    EXPECT_TRUE(written.startsWith("Title: **BIG** Film\nDraft date: 1/2/2020\nNotes:\n    first line\n    second line\n\n"))
        << written.toStdString();
}

TEST(ImportRoundTrip, fountainThroughFdxKeepsEmphasis)
{
    TestDocument first(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(first, QByteArray(fountainScript), ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    const QByteArray fdx = fdxDocument(TestExportSource(root));
    // Three stars in Fountain have to become one run with both styles, not two nested or
    // neighbouring ones.
    EXPECT_TRUE(fdx.contains("<Text Style=\"Bold+Italic\">both</Text>")) << fdx.toStdString();
    TestDocument second(QStringLiteral("Screenplay"));
    BaseItem *again = reimport(second, fdx, ImportFormat::fdx);
    ASSERT_NE(again, nullptr);
    // FDX has no title keys; everything else comes back.
    QString expected = QString::fromUtf8(fountainDump);
    // Only the three keys of this script are removed, so "G[Transition]" keeps its brackets and
    // must still come back from FDX.
    expected.remove(QRegularExpression(QStringLiteral("\\[(Title|Draft date|Notes)\\]")));
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*again)), expected.toStdString());

    // Titles without keys go to Fountain as one "Title:" block, never under invented keys.
    const QByteArray written = fountainDocument(TestExportSource(again));
    EXPECT_TRUE(written.startsWith("Title:\n    **BIG** Film\n    1/2/2020\n    first line\n    second line\n\n"))
        << written.toStdString();
}

// Holds the awkward runs together: a style that is no emphasis, a line break at the start of a
// styled run, and blanks at both ends of a speech whose first run is underlined.
const char *fdxScript =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FinalDraft DocumentType=\"Script\" Version=\"3\"><Content>"
    "<Paragraph Type=\"Scene Heading\"><Text>INT. HOUSE - DAY</Text></Paragraph>"
    "<Paragraph Type=\"Action\"><Text>Plain, </Text><Text Style=\"Bold\">bold</Text><Text>, </Text>"
    "<Text Style=\"Italic+Underline\">both</Text><Text Style=\"AllCaps\"> and caps</Text>"
    "<Text Style=\"Bold+Italic+Underline\">\nall</Text></Paragraph>"
    "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
    "<Paragraph Type=\"Dialogue\"><Text Style=\"Underline\">  Hello</Text><Text> there.  </Text></Paragraph>"
    "</Content><TitlePage><Content><Paragraph><Text Style=\"Bold\">THE TITLE</Text></Paragraph></Content></TitlePage>"
    "</FinalDraft>";

TEST(ImportRoundTrip, fdxKeepsStyleRuns)
{
    // "AllCaps" leaves no tag and the blanks around the speech are gone. The line break stays
    // inside the tags of "all", because it was part of that styled run in the file.
    const char *expected = "T <b>THE TITLE</b>\n"
                           "H HOUSE - DAY\n"
                           "G Plain, <b>bold</b>, <u><i>both</i></u> and caps<u><b><i>\\nall</i></b></u>\n"
                           "P ANN\n"
                           "D <u>Hello</u> there.";
    TestDocument first(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(first, QByteArray(fdxScript), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*root)), expected);

    const QByteArray fdx = fdxDocument(TestExportSource(root));
    // The runs must be written with the same borders as in the source: the plain comma keeps a run
    // of its own, and the two styles of "both" are joined with a plus sign.
    EXPECT_TRUE(fdx.contains("<Text>Plain, </Text><Text Style=\"Bold\">bold</Text><Text>, </Text>"
                             "<Text Style=\"Italic+Underline\">both</Text>"))
        << fdx.toStdString();
    TestDocument second(QStringLiteral("Screenplay"));
    BaseItem *again = reimport(second, fdx, ImportFormat::fdx);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*again)), expected);

    // And through Fountain, where the line break inside the emphasis is a line of the paragraph.
    const QByteArray fountainText = fountainDocument(TestExportSource(root));
    TestDocument third(QStringLiteral("Screenplay"));
    // Starts again from the first tree, not from the one read back from FDX, so a fault in one
    // format does not show up as a fault in the other.
    BaseItem *throughFountain = reimport(third, fountainText, ImportFormat::fountain);
    ASSERT_NE(throughFountain, nullptr);
    // A line break keeps no emphasis of its own in Fountain.
    std::string throughFountainExpected = std::string(expected).replace(0, 1, "T[Title]");
    const std::string brokenLine = "caps<u><b><i>\\nall";
    // Moves the line break in front of the opening tags: "caps<u><b><i>\\nall" becomes
    // "caps\\n<u><b><i>all". The search text must occur in the expected dump; if that is edited
    // and the text no longer found, replace throws for a position past the end.
    throughFountainExpected.replace(throughFountainExpected.find(brokenLine), brokenLine.size(), "caps\\n<u><b><i>all");
    EXPECT_EQ(withoutHeadingPrefix(dumpParagraphs(*throughFountain)), throughFountainExpected) << fountainText.toStdString();
}

// The title page as Final Draft lays it out: one line per paragraph, the empty ones spacing it, each
// with its alignment and space before, and so again after the document is written back to FDX.
TEST(ImportRoundTrip, fdxTitlePageKeepsItsLinesAlignmentAndSpacing)
{
    // Each paragraph tests one rule: empty ones in both spellings, space before with and without a
    // value, each alignment, a value that is no number, and a last paragraph that states nothing.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"3\">"
                            "<Content><Paragraph Type=\"Action\"><Text>A.</Text></Paragraph></Content><TitlePage><Content>"
                            "<Paragraph Alignment=\"Center\"><Text Style=\"Bold\">THE BIG FILM</Text></Paragraph>"
                            "<Paragraph Alignment=\"Center\"><Text></Text></Paragraph>"
                            "<Paragraph Alignment=\"Center\"><Text/></Paragraph>"
                            "<Paragraph Alignment=\"Center\" SpaceBefore=\"24\"><Text>written by</Text></Paragraph>"
                            "<Paragraph Alignment=\"Left\" SpaceBefore=\"240\"><Text>Ann Smith\n1 Road</Text></Paragraph>"
                            "<Paragraph Alignment=\"Full\"><Text>A note that fills its line.</Text></Paragraph>"
                            "<Paragraph Alignment=\"Right\" SpaceBefore=\"nonsense\"><Text>Draft 2</Text></Paragraph>"
                            "<Paragraph><Text>as the template aligns it</Text></Paragraph>"
                            "</Content></TitlePage></FinalDraft>";
    TestDocument first(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(first, file, ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    // The template's title line, for the line that leaves its alignment to the template.
    TestDocument plain(QStringLiteral("Screenplay"));
    BaseItem *plainTitle = ExportTestSupport::exactItem(plain, ItemType::title, QStringLiteral("x"));
    TestDocument::append(plain.root(), plain.item(ItemType::titlePage));
    // The title has to hang in the tree before the default margins are assigned, since that call
    // starts at the root and works down to the items it finds.
    TestDocument::append(plain.root()->firstChild(), plainTitle);
    plain.root()->assignDefaultMarginsRec();
    // The expected space before is 0. If the template's own were 0 as well, a line that wrongly
    // took the template's value would pass unnoticed.
    ASSERT_NE(plainTitle->spaceBefore(), 0) << "the template's own space before would not be told apart";
    const auto titleLines = [](BaseItem &tree) {
        QStringList lines;
        // Gives alignment, space before and tagged text for each title. The text is filled in
        // last, so a percent sign in it cannot be taken for one of the other places.
        tree.forSelfAndEachDescendant([&lines](BaseItem &item) {
            if (item.type() == ItemType::title)
                lines << QStringLiteral("%1 %2 %3").arg(item.alignment()).arg(item.spaceBefore())
                             .arg(tagged(item.textString().value_or(QString()), TextEmphasis::emphasisOf(item)));
        });
        return lines.join(u'\n').toStdString();
    };
    // Without a space before of its own a line has none, as in Final Draft.
    const std::string expected = QStringLiteral("1 0 <b>THE BIG FILM</b>\n1 0 \n1 0 \n1 24 written by\n"
                                                "0 240 Ann Smith\\n1 Road\n3 0 A note that fills its line.\n"
                                                "2 0 Draft 2\n%1 0 as the template aligns it")
                                     .arg(plainTitle->alignment())
                                     .toStdString();
    // Center reads as 1, Left as 0, Full as 3 and Right as 2; the last line takes the alignment
    // found on the plain title. "nonsense" counts as no space at all, so "Draft 2" gives "2 0
    // Draft 2", while the line with 240 gives "0 240" and keeps its two lines in one paragraph.
    EXPECT_EQ(titleLines(*root), expected);

    const QByteArray fdx = fdxDocument(TestExportSource(root));
    // Alignment and space are written even when the alignment is the 0 of Left, and the line break
    // goes into the Text element as a real one.
    EXPECT_TRUE(fdx.contains("<Paragraph Alignment=\"Left\" SpaceBefore=\"240\"><Text>Ann Smith\n1 Road</Text></Paragraph>"))
        << fdx.toStdString();
    TestDocument second(QStringLiteral("Screenplay"));
    BaseItem *again = reimport(second, fdx, ImportFormat::fdx);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(titleLines(*again), expected) << fdx.toStdString();
}

QByteArray importFixture(const char *name)
{
    QFile file(QString(STORVANE_IMPORT_FIXTURES) + u'/' + QLatin1String(name));
    // A fatal assertion cannot be used in a function that returns a value. After a failed open the
    // bytes are empty, and the caller's own checks fail next.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A song in italics over the lines of a speech, bold over the lines of action, escaped stars and lone
// markers: the italics survive every save, and what was literal stays literal.
TEST(ImportRoundTrip, emphasisOverLinesFixtureSurvivesEverySave)
{
    const QByteArray fountain = importFixture("EmphasisOverLines.fountain");
    TestDocument document(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(document, fountain, ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    // The italics span four lines and an empty one as a single run, with the escaped stars around
    // "wide" left inside as text. The stars of BEN and MARY stand in different speeches, so they
    // do not pair and remain characters. The bar after MARY's "D" is the page break before the
    // street scene.
    EXPECT_EQ(dumpParagraphs(*root).toStdString(),
              "T[Title] The Song\nT[Author] Ann Smith\nH INT. BAR - NIGHT\n"
              "G The band plays. <b>Loud\\nand proud.</b> A sign reads *OPEN*.\n"
              "P ANN\nPar (softly)\nD <i>Oh the night is long,\\nand the road is *wide*,\\nI sing my song\\n\\n"
              "to the other side.</i>\nP BEN\nD A lone *marker\nP MARY\nD| stays text.*\n"
              "H EXT. STREET - DAY\nG Two lines\\nof action.");
    expectRoundTrips(fountain, ImportFormat::fountain);

    // Written back, the song is one pair of markers around its lines, and the stars that were text are
    // escaped.
    const QString written = QString::fromUtf8(fountainDocument(TestExportSource(root)));
    // The empty line of the song is written as two blanks. A truly empty line would end the
    // speech, and the closing star would then stand in another paragraph than the opening one.
    EXPECT_TRUE(written.contains(QStringLiteral("*Oh the night is long,\nand the road is \\*wide\\*,\nI sing my song\n"
                                                "  \nto the other side.*\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("**Loud\nand proud.**"))) << written.toStdString();
    // A star without a partner is escaped as well, so it stays a character whatever follows it
    // when the file is read again.
    EXPECT_TRUE(written.contains(QStringLiteral("A lone \\*marker\n"))) << written.toStdString();
}

// A title page as Final Draft writes it, general and cast-list paragraphs, an empty paragraph, a page
// break: every line and every word is there after the import and again after the document is written
// back to FDX.
TEST(ImportRoundTrip, fdxTitlePageFixtureKeepsEveryLine)
{
    const QByteArray fdx = importFixture("TitlePage.fdx");
    TestDocument document(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(document, fdx, ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    // The title lines without text are the spacing of the page and must stay, in number and place.
    // The last two paragraphs show the break as a bar on the speech before "On a new page." and
    // the centring of "THE END" as "><".
    const std::string expected = "T \nT \nT \nT <u><b>THE HOUSE</b></u>\nT \nT written by\nT Ann Smith\nT \nT \n"
                                 "T 1 Road\nT Town\nT Registered with the guild.\nT Draft 2\n"
                                 "H INT. HOUSE - DAY\nG ANN, BEN\nG Ann waits.\nG \nG A general line.\nP ANN\n"
                                 "D| <i>La la,\\nla la.</i>\nG On a new page.\nG>< THE END";
    EXPECT_EQ(dumpParagraphs(*root).toStdString(), expected);
    // The dump marks centring only on general paragraphs, so the alignments of the titles are
    // gathered apart. There is one value for each of the 13 title lines: nine centred, two left
    // for the address, one full and one right.
    std::vector<qint64> alignments;
    root->forSelfAndEachDescendant([&alignments](BaseItem &item) {
        if (item.type() == ItemType::title)
            alignments.push_back(item.alignment());
    });
    EXPECT_EQ(alignments, (std::vector<qint64>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 3, 2}));

    const QByteArray written = fdxDocument(TestExportSource(root));
    TestDocument again(QStringLiteral("Screenplay"));
    BaseItem *reread = reimport(again, written, ImportFormat::fdx);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(dumpParagraphs(*reread).toStdString(), expected) << written.toStdString();
}

// A cast list under a heading that names the speakers of its scene is the cast list the scene shows of
// itself, and goes back to FDX as one; any other stays a line of text.
TEST(ImportRoundTrip, fdxCastListOfTheSpeakersIsTheScenesCastList)
{
    // The speakers are ANN and BEN in the order of their first cue; ANN's second cue adds nothing,
    // and "(V.O.)" is not part of BEN's name. A list matches with or without brackets and in any
    // case, but only with the same names in the same order and without emphasis.
    const struct {
        const char *name;
        const char *list; // the Text of the Cast List paragraph
        bool shown;       // the scene shows its cast instead of the line
    } cases[] = {{"in brackets", "<Text>(ANN, BEN)</Text>", true},
                 {"without brackets, in any case", "<Text>  Ann,ben </Text>", true},
                 {"another order", "<Text>(BEN, ANN)</Text>", false},
                 {"one missing", "<Text>(ANN)</Text>", false},
                 {"one more", "<Text>(ANN, BEN, CLEO)</Text>", false},
                 {"with emphasis", "<Text Style=\"Bold\">(ANN, BEN)</Text>", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft DocumentType=\"Script\" "
                                           "Version=\"5\"><Content>"
                                           "<Paragraph Type=\"Scene Heading\"><Text>INT. HALL - DAY</Text></Paragraph>"
                                           "<Paragraph Type=\"Cast List\">")
                                + c.list
                                + "</Paragraph><Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                                  "<Paragraph Type=\"Dialogue\"><Text>Hi.</Text></Paragraph>"
                                  "<Paragraph Type=\"Character\"><Text>BEN (V.O.)</Text></Paragraph>"
                                  "<Paragraph Type=\"Dialogue\"><Text>Ho.</Text></Paragraph>"
                                  "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                                  "<Paragraph Type=\"Dialogue\"><Text>Bye.</Text></Paragraph>"
                                  "<Paragraph Type=\"Scene Heading\" StartsNewPage=\"Yes\"><Text>INT. ROOF - NIGHT</Text></Paragraph>"
                                  "</Content></FinalDraft>";
        TestDocument document(QStringLiteral("Screenplay"));
        BaseItem *root = reimport(document, file, ImportFormat::fdx);
        ASSERT_NE(root, nullptr);
        // The file has no title page and starts with a heading, so the first child of the root is
        // the scene of the hall.
        auto *hall = dynamic_cast<Scene *>(root->firstChild());
        ASSERT_TRUE(hall);
        EXPECT_EQ(hall->showCastList(), c.shown);
        const QString dump = dumpParagraphs(*root);
        // The script has no action, so the only general paragraph there can be is the cast list
        // kept as text. A list shown by the scene is no paragraph and leaves the count at 0.
        EXPECT_EQ(dump.count(QStringLiteral("\nG ")), c.shown ? 0 : 1) << dump.toStdString();
        // The new page of the second heading is recorded on the last paragraph of the first scene,
        // here ANN's "Bye.".
        EXPECT_TRUE(dump.contains(QStringLiteral("D| Bye.\nH INT. ROOF"))) << dump.toStdString();

        const QByteArray written = fdxDocument(TestExportSource(root));
        // A shown list is written from the cast, not from the text that was read: "  Ann,ben "
        // comes out as "(ANN, BEN)". In the other cases this exact paragraph must not appear,
        // since the list goes back as the text it was.
        EXPECT_EQ(written.contains("<Paragraph Type=\"Scene Heading\"><Text>INT. HALL - DAY</Text></Paragraph>"
                                   "<Paragraph Type=\"Cast List\"><Text>(ANN, BEN)</Text></Paragraph>"),
                  c.shown)
            << written.toStdString();
        TestDocument again(QStringLiteral("Screenplay"));
        BaseItem *reread = reimport(again, written, ImportFormat::fdx);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(static_cast<Scene *>(reread->firstChild())->showCastList(), c.shown);
        // Compared with the dump of the first import, so a list kept as text must return as the
        // same text, emphasis included.
        EXPECT_EQ(dumpParagraphs(*reread).toStdString(), dump.toStdString());
    }
}

TEST(FountainWriting, emphasisThatMarkersCannotCarryLeavesTheCharacters)
{
    using FountainSyntax::writeEmphasis;
    // The three flags are bold, italic and underline, in that order.
    const Emphasis bold{true, false, false};
    const Emphasis italic{false, true, false};
    struct Case {
        const char *line;
        std::vector<EmphasisRun> emphasis;
        const char *expected;
    };
    // A run is given as start and length. "believ" at {3, 6} has blanks on both sides and gets its
    // stars; at {2, 6} within "unbelievable" stars would not be read as markers, so the italics
    // are dropped. The run {2, 5} covers "bold " with its blank, which is moved outside the pair.
    // Where two runs touch inside a word, as in "ab", both are dropped. Characters that look like
    // markup are escaped.
    const Case cases[] = {
        {"un believ able", {{{3, 6}, italic}}, "un *believ* able"},
        {"unbelievable", {{{2, 6}, italic}}, "unbelievable"},
        {"a bold word ", {{{2, 5}, bold}}, "a **bold** word"},
        {"*x* and _y_", {{{0, 3}, bold}}, "**\\*x\\*** and \\_y\\_"},
        {"ab", {{{0, 1}, bold}, {{1, 1}, italic}}, "ab"},
        {"[[not a note]]", {}, "[\\[not a note]]"},
    };
    for (const Case &c : cases) {
        const QString written = writeEmphasis(QString::fromUtf8(c.line), c.emphasis);
        EXPECT_EQ(written.toStdString(), c.expected) << c.line;
        // Whatever happens to the emphasis, the characters must come back. Only blanks at the ends
        // of the line may go, hence the trimmed comparison for "a bold word ".
        EXPECT_EQ(FountainSyntax::readEmphasis(written).text.toStdString(), QString::fromUtf8(c.line).trimmed().toStdString())
            << c.line;
    }
}

// Nested emphasis shares the markers of the outer one, so the blanks inside it keep it.
TEST(FountainWriting, nestedEmphasisOpensItsMarkersOnce)
{
    const Emphasis bold{true, false, false};
    const Emphasis boldItalic{true, true, false};
    const Emphasis underline{false, false, true};
    const Emphasis italicUnderline{false, true, true};
    struct Case {
        const char *line;
        std::vector<EmphasisRun> emphasis;
        const char *expected;
        const char *reread;
    };
    // In the first case the underline runs through all three ranges, 0 to 6, 6 to 8 and 8 to 14,
    // so it opens once and the stars go around "it" alone. Written range by range, "_under _"
    // would close after a blank, which is not read as a closing marker. Two neighbouring runs of
    // one style are joined into one pair.
    const Case cases[] = {
        {"under it under", {{{0, 6}, underline}, {{6, 2}, italicUnderline}, {{8, 6}, underline}}, "_under *it* under_",
         "<u>under </u><u><i>it</i></u><u> under</u>"},
        {"a bold word", {{{0, 2}, bold}, {{2, 4}, boldItalic}}, "**a *bold*** word", "<b>a </b><b><i>bold</i></b> word"},
        {"one two", {{{0, 4}, bold}, {{4, 3}, bold}}, "**one two**", "<b>one two</b>"},
    };
    for (const Case &c : cases) {
        const QString written = FountainSyntax::writeEmphasis(QString::fromUtf8(c.line), c.emphasis);
        EXPECT_EQ(written.toStdString(), c.expected) << c.line;
        // Read back, the nested text falls into one run for each combination of styles again, with
        // the blanks still underlined or bold.
        const EmphasisedText reread = FountainSyntax::readEmphasis(written);
        EXPECT_EQ(tagged(reread.text, reread.emphasis).toStdString(), c.reread) << c.line;
    }
}

TEST(HtmlAndRtf, showEmphasisAndLineBreaksAndHtmlStartsWithTheDoctype)
{
    TestDocument document(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(document, QByteArray(fdxScript), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    const QByteArray page = htmlDocument(TestExportSource(root)).bytes;
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\n<HTML>")) << page.left(40).toStdString();
    // In the HTML page the line break stays inside the tags of "all", as in the attributes of the
    // item.
    EXPECT_TRUE(page.contains(">Plain, <b>bold</b>, <u><i>both</i></u> and caps<u><b><i><br>\nall</i></b></u></p>"))
        << page.toStdString();
    // RTF writes the attributed texts as they are: the emphasis is in their runs.
    const AttributedString rtf = rtfText(TestExportSource(root));
    // Takes the attributes at the first character of the word. The search minds the case and finds
    // the word in the action line, because the title before it has no such word.
    const TextAttributes bold = rtf.attributesAt(rtf.string().indexOf(QStringLiteral("bold")));
    // The font is optional and is read in the next lines, so the test has to stop here when there
    // is none.
    ASSERT_TRUE(bold.font.has_value());
    EXPECT_TRUE(bold.font->bold);
    EXPECT_FALSE(bold.underlineStyle.has_value());
    const TextAttributes both = rtf.attributesAt(rtf.string().indexOf(QStringLiteral("both")));
    EXPECT_TRUE(both.font->italic && !both.font->bold && both.underlineStyle.has_value());
}

TEST(ImportedEmphasis, showsInTheEpubPages)
{
    TestDocument document(QStringLiteral("Screenplay"));
    BaseItem *root = reimport(document, QByteArray(fdxScript), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    QByteArray files;
    // The contents of all entries are joined, so the test does not depend on which file of the
    // book holds the action line.
    for (const ArchiveEntry &entry : epubBook(TestExportSource(root), std::nullopt).entries)
        files += entry.bytes;
    // EPUB 2 has no <u>: underlining is a span of the book's style sheet.
    EXPECT_TRUE(files.contains("Plain, <b>bold</b>, <span class=\"underline\"><i>both</i></span> and caps<br/>\n"
                               "<span class=\"underline\"><b><i>all</i></b></span>"))
        << files.toStdString();
}

// Linking through the name index: one location for each name at its place, shared by the scenes.
TEST(ImportLinking, scenesShareTheLocationsOfTheirNames)
{
    TestDocument document(QStringLiteral("Screenplay"));
    const ImportResult<ImportedScript> script = readScript(
        "INT. HOUSE - DAY\n\nA.\n\nEXT. HOUSE - NIGHT\n\nB.\n\nINT. HOUSE - DAY\n\nC.\n\nINT. BARN\n\nD.",
        ImportFormat::fountain, importVocabulary(document.context()));
    ASSERT_TRUE(script.ok());
    const ModelResult<Revision *> built =
        buildImportedScript(document.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok());
    Revision &revision = *built.value();
    // Four scenes give four locations, but not one each: the first and third share "HOUSE - DAY",
    // and "HOUSE" is made as the place above its two times of day without a scene of its own.
    // Interior or exterior is not part of the name. "BARN" has no time of day and is linked
    // directly.
    EXPECT_EQ(sortedLocationNames(revision), "BARN|HOUSE|HOUSE - DAY|HOUSE - NIGHT");
    EXPECT_EQ(sceneLocations(revision), "HOUSE - DAY|HOUSE - NIGHT|HOUSE - DAY|BARN");
}

struct HeadlessStartCase
{
    const char *name;
    const char *fountain;
    const char *locations; // every location's full name, sorted
    const char *linked;    // each scene's location in document order, "-" for none
};

void PrintTo(const HeadlessStartCase &start, std::ostream *out)
{
    *out << start.name;
}

class ImportLinkingOfAHeadlessStart : public testing::TestWithParam<HeadlessStartCase>
{
};

// The paragraphs before a script's first heading make a scene without a heading: it names no place, so
// it makes no location (it once made one with an empty name, listed in the story bible). A heading's
// location is made as before, the unnamed one of a heading without a name included.
TEST_P(ImportLinkingOfAHeadlessStart, makesNoLocationForTheSceneWithoutHeading)
{
    // A new document for each case starts without locations, so the list read at the end holds
    // only what this import made.
    TestDocument document(QStringLiteral("Screenplay"));
    const ImportResult<ImportedScript> script =
        readScript(GetParam().fountain, ImportFormat::fountain, importVocabulary(document.context()));
    ASSERT_TRUE(script.ok());
    const ModelResult<Revision *> built =
        buildImportedScript(document.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok());
    Revision &revision = *built.value();
    EXPECT_EQ(sortedLocationNames(revision), GetParam().locations);
    // The dash for a scene without a location keeps the scenes countable: it shows that the
    // headless scene exists and is merely not linked.
    EXPECT_EQ(sceneLocations(revision), GetParam().linked);
}

// In "fadeIn" the first two paragraphs form the headless scene, shown as "-", and the heading adds
// "HOUSE" and "HOUSE - DAY". A title page is not a scene, so "titlePageThenCutTo" has two entries
// and not three. "onlyAction" gives one scene and no location at all. The function at the end
// makes the case names part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ImportLinking, ImportLinkingOfAHeadlessStart,
    testing::Values(HeadlessStartCase{"fadeIn", "FADE IN:\n\nA man waits.\n\nINT. HOUSE - DAY\n\nHe leaves.",
                                      "HOUSE|HOUSE - DAY", "-|HOUSE - DAY"},
                    HeadlessStartCase{"titlePageThenCutTo", "Title: Two Rooms\n\nCUT TO:\n\nEXT. BARN\n\nRain.",
                                      "BARN", "-|BARN"},
                    HeadlessStartCase{"onlyAction", "Nothing but action.\n\nAnd more of it.", "", "-"},
                    HeadlessStartCase{"headingFirst", "INT. BARN - NIGHT\n\nRain.", "BARN|BARN - NIGHT",
                                      "BARN - NIGHT"}),
    [](const testing::TestParamInfo<HeadlessStartCase> &info) { return std::string(info.param.name); });

} // namespace
