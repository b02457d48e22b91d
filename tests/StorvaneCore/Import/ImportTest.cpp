/*
 * Checks the import of screenplay files at each stage: bytes or text are read into a flat list of
 * classified paragraphs, and a path is imported into a document tree. The reading tests turn the
 * paragraph list into a compact text with dump() and compare it whole, so a changed kind, mark,
 * note or text shows as a readable difference. The tree tests do the same with a notation of the
 * finished tree, after checking that it is valid and needs no repair. Others pin down the kind of
 * each error, the sharing of repeated text, and what progress and cancelling do.
 */
#include "Import/FountainReader.h"
#include "Import/ImportProgress.h"
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Text/AttributedString.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "ImportLinkingSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "StorvaneTestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString fountainSamples()
{
    return STORVANE_FOUNTAIN_SAMPLES;
}

QString ownFixture(const QString &name)
{
    return (STORVANE_IMPORT_FIXTURES + u'/') + name;
}

// A file that cannot be opened records a failure without ending the test, and the caller goes on
// with empty bytes. That record matters: empty bytes read as fdx give notWellFormed, the very kind
// expected of Malformed.fdx, so a lost fixture would otherwise look like a pass.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Missing fixture " << path.toStdString()
                      << " (the Fountain samples are expected in ../shared/fixtures/fountain beside the project)";
        return {};
    }
    return file.readAll();
}

// Every kind without a case of its own reads as "G", so the code alone does not tell such kinds
// apart. Transitions and shots are recognised in a dump by the template item in brackets, as in
// "G[Transition] CUT TO:".
QString code(ItemType kind)
{
    switch (kind) {
    case ItemType::title:
        return QStringLiteral("T");
    case ItemType::actInfo:
        return QStringLiteral("AI");
    case ItemType::intExt:
        return QStringLiteral("H");
    case ItemType::persona:
        return QStringLiteral("P");
    case ItemType::parenthetical:
        return QStringLiteral("Par");
    case ItemType::dialog:
        return QStringLiteral("D");
    default:
        return QStringLiteral("G");
    }
}

// One line per paragraph: code, template item in brackets, "#number", "^" dual, "><" centred, ">>"
// right-aligned, "|" page break after, notes in braces, then the text with "\n" for each line break.
QString dump(const ImportedScript &script)
{
    // Marks are added in a fixed order, which the expected strings must follow: an act heading "5"
    // with two notes gives "AI{Level 2;Level 3} 5", and a parenthetical before a page break gives
    // "Par| (aside)". Emphasis, warnings and paper size are not part of the dump, so a test that
    // cares about them has to look at the script itself.
    QStringList lines;
    for (const ImportedParagraph &paragraph : script.paragraphs) {
        QString line = code(paragraph.kind);
        if (!paragraph.templateItem.isEmpty())
            line += QLatin1Char('[') + paragraph.templateItem + QLatin1Char(']');
        if (!paragraph.number.isEmpty())
            line += QLatin1Char('#') + paragraph.number;
        if (paragraph.dual)
            line += QLatin1Char('^');
        if (paragraph.alignment == 1)
            line += QStringLiteral("><");
        if (paragraph.alignment == 2)
            line += QStringLiteral(">>");
        if (paragraph.pageBreak)
            line += QLatin1Char('|');
        if (!paragraph.notes.isEmpty())
            line += QLatin1Char('{') + paragraph.notes.join(QLatin1Char(';')) + QLatin1Char('}');
        // The text is copied first because replace() changes the string it is called on and the
        // paragraph is const. The blank is added even before an empty text, which is why some
        // expected strings end in "G " or "} ".
        lines << line + QLatin1Char(' ') + QString(paragraph.text).replace(u'\n', QStringLiteral("\\n"));
    }
    return lines.join(QLatin1Char('\n'));
}

// The default vocabulary knows transitions and shots but no acts, so a section heading of a
// Fountain file ends up as a note instead of an act.
ImportVocabulary screenplay()
{
    return ImportVocabulary{};
}

// With acts on, a top-level section becomes a paragraph of its own and deeper ones become notes.
// SectionHeaders.fountain is listed with both vocabularies to show the difference: "AI Act One"
// here, "G{Act One;..." without acts.
ImportVocabulary withActs()
{
    ImportVocabulary vocabulary;
    vocabulary.acts = true;
    return vocabulary;
}

// One sample read with one vocabulary. The file name is relative to the samples folder, and
// `expected` is the whole output of dump(), so a paragraph too many fails as surely as a wrong
// one.
struct SampleCase
{
    const char *file;
    ImportVocabulary vocabulary;
    const char *expected;
};

// GoogleTest finds this overload by the type of its argument, so it has to stay in the namespace
// of SampleCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SampleCase &sample, std::ostream *out)
{
    *out << sample.file;
}

class FountainSamples : public testing::TestWithParam<SampleCase>
{
};

TEST_P(FountainSamples, classifiesEveryLine)
{
    // The folder is checked before the file so that absent samples end the test here, with the
    // expected path in the message, and not in a confusing comparison against an empty script.
    ASSERT_TRUE(QDir(fountainSamples()).exists())
        << "The Fountain syntax samples are missing: expected " << fountainSamples().toStdString();
    const ImportResult<ImportedScript> script =
        readScript(fileBytes(fountainSamples() + QLatin1Char('/') + QLatin1String(GetParam().file)),
                   ImportFormat::fountain, GetParam().vocabulary);
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    EXPECT_EQ(dump(script.value()).toStdString(), GetParam().expected);
}

// No name generator is given, so GoogleTest numbers the cases. File names would not serve as test
// names as they stand: they contain dots and hyphens, and SectionHeaders.fountain appears twice.
INSTANTIATE_TEST_SUITE_P(Import, FountainSamples, testing::Values(
    SampleCase{"Boneyard.fountain", screenplay(), "G A line of action.\nG This is an boneyard."},
    SampleCase{"CenteredText.fountain", screenplay(),
               "G>< Centered\nG[Transition] Not centered\nG>< No space\nG>< Lots of Space"},
    SampleCase{"Dialogue.fountain", screenplay(),
               "P ADAM\nD I like to write.\nP EVE (O.S.)\nD What kind of writing?\nP ADAM\nPar (nervous)\n"
               "D Screenwriting.\nP EVE\nD ME TOO!\nP EVE\nD I think screenwriting is the best.\nP ADAM\n"
               "D That's great.\\nI was really worried you wouldn't\\nlike screenwriting.\nP EVE\nD Oh, Adam.\n"
               "Par (kissing him)\nP ADAM\nD I love you.\nP^ EVE\nD You're so stupid.\nP R2D2\nD Bleep Boop.\n"
               "Par (This is a valid character cue.)\nG 23 (O.S.)\\nCharacter name must include a letter\n"
               "P ADAM\nD That was really weird.\\nI can be weird to. Here's\\na space in the dialogue\\nblock\\n"
               "\\nfor absolutely no good\\nreason.\nP EVE\nPar (feeling cocky)\nD Well, then I'll just indent!"},
    SampleCase{"DualDialogue.fountain", screenplay(), "P ADAM\nD Yes.\nP^ EVE\nD No."},
    SampleCase{"ForcedElements.fountain", screenplay(),
               "G BANG\\nBANG\\nBANG\nP McDUCK\nD I'm vegan.\nP SINGER\nD These are the songs\\nThat I sing."},
    SampleCase{"MultilineAction.fountain", screenplay(),
               "G A normal line of action.\nG This is a multi-line block of Action.\\nMade famous by the great\\n"
               "WALTER HILL\\nbut used by many other writers.\nG A normal line of action."},
    SampleCase{"Notes.fountain", screenplay(),
               "G{A note.;This line spans multiple lines.} A line.\nG{internal} This is an note."},
    SampleCase{"PageBreaks.fountain", screenplay(), "G| Page one.\nG| Page two.\nG Page three."},
    SampleCase{"SceneHeaders.fountain", screenplay(),
               "H INT. HOUSE - DAY\nH EXT. HOUSE - DAY\nH INT HOUSE DAY\nH EXT HOUSE DAY\nH INT/EXT. HOUSE - DAY\n"
               "H INT./EXT. HOUSE - DAY\nH I/E. HOUSE - DAY\nG I./E. HOUSE - DAY\nH I/E HOUSE DAY\n"
               "H INT - HOUSE - DAY\nH EXT - HOUSE - DAY\nH EST. HOUSE - DAY\nH EST HOUSE DAY\n"
               "H INT. HOUSE - DAY (1979)\nH KITCHEN\nG ... not a scene header.\nH INT. HOUSE - DAY\n"
               "G EXT. HOUSE - DAY\nG ESTABLISHING\nH int. house - day"},
    SampleCase{"SceneNumbers.fountain", screenplay(),
               "H#1 INT. HOUSE - DAY\nH#1A INT. HOUSE - DAY\nH#1a INT. HOUSE - DAY\nH#A1 INT. HOUSE - DAY\n"
               "H#I-1-A INT. HOUSE - DAY\nH#1. INT. HOUSE - DAY\nH#110A INT. HOUSE - DAY - FLASHBACK (1944)"},
    SampleCase{"SectionHeaders.fountain", withActs(),
               "AI Act One\nAI Act Two\nAI ACT THREE\nAI ACT FOUR\nAI{Level 2;Level 3} 5"},
    // Notes of a file without script text stand on an empty paragraph.
    SampleCase{"SectionHeaders.fountain", screenplay(), "G{Act One;Act Two;ACT THREE;ACT FOUR;5;Level 2;Level 3} "},
    SampleCase{"Sections-Complex.fountain", withActs(),
               "AI{Synopsis 1} Act 1\nH INT. LOCATION - DAY\nAI{Sequence 1} Act 2\nH INT. LOCATION - DAY"},
    SampleCase{"Synopses.fountain", screenplay(),
               "G{Act One;This is the first act.;Act Two;This is another act.;Act Three;THE FINAL ACT} "},
    SampleCase{"Simple.fountain", screenplay(),
               "T A Simple Script\nT Nima Yousefi\nT 2/1/2012\nG FADE IN:\nH INT. OFFICE - MORNING\n"
               "G A MAN sits alone at his desk.\nP MAN (V.O.)\nPar (passionately)\nD| I'm writing.\n"
               "H ext. house - day\nG Another scene.\nG[Transition] Burn to White.\n"
               "G><{Comment;Synopsis;Section 1} THE END\nG{Section 1-1} This is in section one.\n"
               "G This should be at a higher depth than the previous section.\nH FORCED SCENE HEADING\n"
               "G ... Not a forced scene heading\n"
               "G{The following should not be considered a transition because it ends with one or more spaces.} "
               "Scott exasperatedly throws down the card on the table and picks up the phone, hitting speed dial #1...\n"
               "G CUT TO:"},
    SampleCase{"Transitions.fountain", screenplay(),
               "G[Transition] CUT TO:\nG[Transition] SMASH CUT TO:\nG FADE TO BLACK.\n"
               "G[Transition] NOT A STANDARD TRANSITION:\nG CUT TO:\nG[Transition] GO TO:\nG[Transition] TO:"}));

// These rows go straight to readFountain() as text, past the decoding of bytes. They fix borders
// between similar lines: "(CONT'D)" is dropped from a cue in either case while "(V.O.)" stays,
// "Mary (V.O.)" is action because of its small letters, and "= = =" is a synopsis with the text "=
// =" where "===" is a page break.
TEST(FountainClassifier, rulesOfSingleLines)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"\nINT. HOUSE - DAY", "H INT. HOUSE - DAY"},
        {"..not a heading", "G ..not a heading"},
        {"ANN ^\nHi.", "P^ ANN\nD Hi."},
        {"ANN (V.O.) (CONT'D)\nHi.", "P ANN (V.O.)"
                                      "\nD Hi."},
        {"ANN (cont'd)\nHi.", "P ANN\nD Hi."},
        {"Mary (V.O.)\nHi.", "G Mary (V.O.)\\nHi."},
        {"~La la", "G La la"},
        {"A *quiet* **loud** ***both*** _under_ word.", "G A quiet loud both under word."},
        {"snake_case stays, \\*stars\\* too", "G snake_case stays, *stars* too"},
        {"= = =", "G{= =} "},
        {"===\nText.", "G Text."},
        // A page break inside a speech ends the page, not the speech: the lines below it are a new
        // paragraph of dialogue.
        {"ANN\nLine one.\n===\nLine two.", "P ANN\nD| Line one.\nD Line two."},
        {"ANN\n(aside)\n=====\nHi.\n\nBEN ^\nHo.\n===", "P ANN\nPar| (aside)\nD Hi.\nP^ BEN\nD| Ho."},
        // A note ends before an empty line: "[[" without its "]]" above one is text, and the script below
        // it is not taken into a later note. A line of two blanks joins a note's lines.
        {"A [[half\n\nB.\n\nC [[note]] end.", "G A [[half\nG B.\nG{note} C end."},
        {"A.\n[[one\n  \ntwo]]", "G{one two} A."},
        // A page break ends the title page as an empty line does; an indented line of "=" is a value.
        {"Title: X\n===\nINT. ROOM - DAY\n\nText.", "T X\nH INT. ROOM - DAY\nG Text."},
        {"Title:\n    ===\n\nText.", "T ===\nG Text."},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's own text is printed to
    // tell which rule broke.
    for (const Case &c : cases)
        EXPECT_EQ(dump(readFountain(QString::fromUtf8(c.text), screenplay())).toStdString(), c.expected)
            << c.text;
}

// A long script names its characters and places again and again: each repeated cue and heading shares
// its text with the first one, and only a text that is the same to the letter does; emphasis and
// extensions make texts of their own.
TEST(FountainClassifier, repeatedCuesAndHeadingsShareTheirText)
{
    const ImportedScript script = readFountain(QStringLiteral("INT. HOUSE - DAY\n\n"
                                                              "ANN\nHi.\n\n"
                                                              "BEN\nHi.\n\n"
                                                              "ANN (CONT'D)\nHi.\n\n"
                                                              "INT. HOUSE - DAY\n\n"
                                                              "ANN (V.O.)\nHi.\n\n"
                                                              "@ANN\nHi.\n\n"
                                                              "INT. HOUSE - NIGHT\n\n"
                                                              "ANN\n*Hi.*\n\n"
                                                              "*ANN*\nHi.\n"),
                                               screenplay());
    // The dump is compared first because the checks below address paragraphs by index. It proves
    // the order they rely on: headings at 0, 7 and 12, cues at 1, 3, 5, 8, 10, 13 and 15, dialogue
    // between them.
    EXPECT_EQ(dump(script).toStdString(), "H INT. HOUSE - DAY\nP ANN\nD Hi.\nP BEN\nD Hi.\nP ANN\nD Hi.\n"
                                          "H INT. HOUSE - DAY\nP ANN (V.O.)\nD Hi.\nP ANN\nD Hi.\n"
                                          "H INT. HOUSE - NIGHT\nP ANN\nD Hi.\nP ANN\nD Hi.");
    // The pointers give access by index and refer to the script's own paragraphs, so the script
    // must outlive them.
    std::vector<const ImportedParagraph *> paragraphs;
    for (const ImportedParagraph &paragraph : script.paragraphs)
        paragraphs.push_back(&paragraph);
    ASSERT_EQ(paragraphs.size(), 17u);
    // A reference, so the text compared below is the one held by paragraph 1. isSharedWith() asks
    // whether two strings use the same data, which is stricter than being equal.
    const QString &ann = paragraphs[1]->text;
    // These cues were written "ANN (CONT'D)", "@ANN" and "ANN". The first two become the same
    // letters only after the extension or the forcing sign is taken off, so sharing has to be
    // decided on the finished text, not on the source line.
    for (const std::size_t repeated : {5u, 10u, 13u})
        EXPECT_TRUE(paragraphs[repeated]->text.isSharedWith(ann)) << repeated;
    EXPECT_TRUE(paragraphs[7]->text.isSharedWith(paragraphs[0]->text));
    EXPECT_FALSE(paragraphs[3]->text.isSharedWith(ann)); // BEN
    EXPECT_FALSE(paragraphs[8]->text.isSharedWith(ann)); // ANN (V.O.)
    EXPECT_FALSE(paragraphs[12]->text.isSharedWith(paragraphs[0]->text)); // NIGHT
    EXPECT_TRUE(paragraphs[15]->text == ann); // emphasis read out of "*ANN*": equal, a text of its own
    EXPECT_FALSE(paragraphs[15]->emphasis.empty());
}

// A forced transition takes the best item the vocabulary offers: Transition, then Shot, then a
// plain general paragraph. The second step switches shots off on the same vocabulary, so both are
// off by then.
TEST(FountainClassifier, transitionFallsBackToShotOrGeneral)
{
    ImportVocabulary vocabulary;
    vocabulary.transition = false;
    EXPECT_EQ(dump(readFountain(QStringLiteral("> OUT"), vocabulary)).toStdString(), "G[Shot] OUT");
    vocabulary.shot = false;
    EXPECT_EQ(dump(readFountain(QStringLiteral("> OUT"), vocabulary)).toStdString(), "G OUT");
}

TEST(FountainDecoding, encodingsAndLineEnds)
{
    // Letters beyond ASCII are spelled as UTF-8 bytes, which keeps the expectation independent of
    // how this source is encoded: \xc3\x89 is É, \xc3\xbc is ü and \xc3\x9f is ß. All three files
    // must arrive at the same form whatever their own bytes were.
    struct Case {
        const char *file;
        const char *expected;
    };
    const Case cases[] = {
        {"Utf16Bom.fountain", "H INT. CAF\xc3\x89 - DAY\nP ANN\nD S\xc3\xbc\xc3\x9f."},
        {"Latin1.fountain", "H INT. CAF\xc3\x89 - DAY\nG Ann sits."},
        {"CarriageReturns.fountain", "H INT. ROOM - DAY\nP ANN\nD Hi.\nP^ BEN\nD Ho."},
    };
    for (const Case &c : cases) {
        const ImportResult<ImportedScript> script = readScript(fileBytes(ownFixture(QLatin1String(c.file))),
                                                               ImportFormat::fountain, screenplay());
        ASSERT_TRUE(script.ok()) << c.file << ": " << script.error().message().toStdString();
        EXPECT_EQ(dump(script.value()).toStdString(), c.expected) << c.file;
    }
}

// The last row shows the fallback: an extension that is not known is treated as fdx, not refused.
TEST(ImportFormat, extensionsInAnyCase)
{
    EXPECT_EQ(importFormatFor(QStringLiteral("a/b.fountain")), ImportFormat::fountain);
    EXPECT_EQ(importFormatFor(QStringLiteral("B.FOUNTAIN")), ImportFormat::fountain);
    EXPECT_EQ(importFormatFor(QStringLiteral("b.Fdx")), ImportFormat::fdx);
    EXPECT_EQ(importFormatFor(QStringLiteral("b.txt")), ImportFormat::fdx);
}

TEST(FdxReader, readsContentTitlePageDualAndPageSize)
{
    const ImportResult<ImportedScript> script =
        readScript(fileBytes(ownFixture(QStringLiteral("Script.fdx"))), ImportFormat::fdx, screenplay());
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    // The entity references are expected by name in the text, "&boom;&secret;", and not as any
    // content they might expand to. The last paragraph is empty and still counts as one.
    EXPECT_EQ(dump(script.value()).toStdString(),
              "T THE TITLE\nT by Someone\nG Before any heading.\nH#12A INT. KITCHEN - DAY\nG Ann waits & stays.\n"
              "P ANN\nD Hello.\nP BEN\nD Left.\nP^ CLEO\nPar (softly)\nD Right.\nP DAN\nD One.\nP^ EVE\nD Two.\n"
              "G[Transition] CUT TO:\nG[Shot] ANGLE ON THE DOOR\nG &boom;&secret;\nG ");
    // ASSERT stops the test before the optional is dereferenced. The expected size is 8.27 * 72 =
    // 595.44 by 11.69 * 72 = 841.68, compared with a tolerance because the values are floating
    // point.
    ASSERT_TRUE(script.value().paperSize.has_value());
    EXPECT_NEAR(script.value().paperSize->width(), 8.27 * 72, 0.01);
    EXPECT_NEAR(script.value().paperSize->height(), 11.69 * 72, 0.01);

    // A page size that is not accepted costs only the paper size: reading still succeeds, and the
    // optional stays empty so that no odd value reaches a caller.
    const ImportResult<ImportedScript> huge =
        readScript(fileBytes(ownFixture(QStringLiteral("HugePage.fdx"))), ImportFormat::fdx, screenplay());
    ASSERT_TRUE(huge.ok());
    EXPECT_FALSE(huge.value().paperSize.has_value());
}

// The root element adds a level of its own: nested(255) is 256 elements deep and must be read,
// nested(257) is 258 deep and must be refused.
QByteArray nested(int depth)
{
    return "<FinalDraft>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</FinalDraft>";
}

// Builds the smallest script with exactly `count` paragraphs, so that the limit can be met to the
// unit: 100,000 are accepted and 100,001 are not.
QByteArray paragraphs(int count)
{
    return "<FinalDraft><Content>" + QByteArray("<Paragraph Type=\"Action\"><Text>x</Text></Paragraph>").repeated(count)
           + "</Content></FinalDraft>";
}

TEST(ImportErrors, everyFailureHasItsKind)
{
    // A row without a kind expects success. Such rows stand beside the failing ones so that each
    // limit is tested from both sides.
    struct Case {
        const char *name;
        QByteArray bytes;
        ImportFormat format;
        std::optional<ImportError::Kind> kind;
    };
    // The rows with a NUL pass their length because a QByteArray made from a plain pointer ends at
    // the first NUL: "ANN\0" would keep 3 bytes and lose the very byte under test. The UTF-16
    // literal is split after \xfe since the "A" would otherwise be read as another hex digit of
    // the escape; its 6 bytes are the byte order mark, "A" and a NUL character. The oversized row
    // is one byte above 64 MiB, 67,108,865 bytes.
    const Case cases[] = {
        {"malformed", fileBytes(ownFixture(QStringLiteral("Malformed.fdx"))), ImportFormat::fdx,
         ImportError::Kind::notWellFormed},
        {"empty", QByteArray(), ImportFormat::fdx, ImportError::Kind::notWellFormed},
        {"other root", "<Script/>", ImportFormat::fdx, ImportError::Kind::notFinalDraft},
        {"deep enough", nested(255), ImportFormat::fdx, std::nullopt},
        {"too deep", nested(257), ImportFormat::fdx, ImportError::Kind::tooDeep},
        {"paragraphs enough", paragraphs(100000), ImportFormat::fdx, std::nullopt},
        {"too many paragraphs", paragraphs(100001), ImportFormat::fdx, ImportError::Kind::tooManyParagraphs},
        {"NUL", QByteArray("ANN\0", 4), ImportFormat::fountain, ImportError::Kind::undecodable},
        {"NUL in UTF-16", QByteArray("\xff\xfe" "A\0\0\0", 6), ImportFormat::fountain, ImportError::Kind::undecodable},
        {"broken UTF-8 after BOM", "\xef\xbb\xbf\xff", ImportFormat::fountain, ImportError::Kind::undecodable},
        {"too large", QByteArray(64 * 1024 * 1024 + 1, 'a'), ImportFormat::fountain, ImportError::Kind::tooLarge},
    };
    for (const Case &c : cases) {
        const ImportResult<ImportedScript> script = readScript(c.bytes, c.format, screenplay());
        if (!c.kind) {
            EXPECT_TRUE(script.ok()) << c.name << ": " << script.error().message().toStdString();
            continue;
        }
        // ASSERT, because the checks after it ask for the error, which only a failed result has.
        ASSERT_FALSE(script.ok()) << c.name;
        EXPECT_EQ(script.error().kind(), *c.kind) << c.name;
        EXPECT_FALSE(script.error().message().isEmpty()) << c.name;
    }
}

TEST(ImportErrors, unreadableFileMakesNothing)
{
    // importScript() takes a path and opens the file itself, so an absent file comes back as an
    // error of the kind unreadable and does not go through fileBytes(), which would fail the test.
    TestDocument document;
    const ImportResult<ImportedDocument> imported =
        importScript(ownFixture(QStringLiteral("Missing.fountain")), document.context(), TestDocumentServices::letterPaper);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().kind(), ImportError::Kind::unreadable);
    const ImportResult<ImportedDocument> malformed =
        importScript(ownFixture(QStringLiteral("Malformed.fdx")), document.context(), TestDocumentServices::letterPaper);
    ASSERT_FALSE(malformed.ok());
    EXPECT_EQ(malformed.error().kind(), ImportError::Kind::notWellFormed);
}

namespace {

// Cancels when asked for the `cancelAt`-th time (counted from 1; never at 0), and keeps what it was told.
class ScriptedProgress final : public ImportProgress
{
public:
    explicit ScriptedProgress(int cancelAt)
        : m_cancelAt(cancelAt)
    {
    }

    void report(double fraction) override { reports.push_back(fraction); }
    // Counts the question and answers it in one step, so the answer is true once only. An importer
    // that went on asking after that would hear false again and push the count past cancelAt,
    // which the test detects through asked().
    bool isCancelled() const override { return ++m_asked == m_cancelAt; }
    int asked() const { return m_asked; }

    std::vector<double> reports;

private:
    int m_cancelAt;
    // Mutable because isCancelled() is const in the interface and still has to count.
    mutable int m_asked = 0;
};

// How many objects of the kinds an import makes the context holds.
std::vector<std::size_t> importedObjects(const ObjectContext &context)
{
    std::vector<std::size_t> counts;
    // The order is relied upon: the test reads index 0 as revisions and index 1 as the items of
    // the tree. Charakter and Location matter where the whole vectors are compared.
    for (const char *entity : {"Revision", "Revisionable", "Charakter", "Location"})
        counts.push_back(context.count(FetchRequest(QString::fromLatin1(entity))));
    return counts;
}

} // namespace

// One import that is never cancelled counts how often the importer asks; then the import is run
// once for each of those questions and cancelled there. A question added to the importer is
// therefore covered without a change here.
TEST(ImportProgressTest, aCancelAtEveryStepMakesNothingAndAnUncancelledImportReportsToTheEnd)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Scenes.fountain"));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the import opens
        // the same path. Without it the end of the script could still be in the buffer.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // In the notation of the trees below each scene is S(H G St(P D)), six items, so 600
        // scenes make 3,600 items, above the bound of 3,000 checked further down.
        for (int scene = 0; scene < 600; ++scene)
            file.write(QStringLiteral("INT. ROOM %1 - DAY\n\nAnna waits.\n\nANNA\nHello.\n\n").arg(scene).toUtf8());
    }
    // Declared outside the block because its count of questions sets the length of the loop below.
    ScriptedProgress uncancelled(0);
    {
        TestDocument document;
        // Counts are taken before and after since a new document may already hold objects; only
        // the difference belongs to the import.
        const std::vector<std::size_t> before = importedObjects(document.context());
        const ImportResult<ImportedDocument> imported =
            importScript(path, document.context(), TestDocumentServices::letterPaper, &uncancelled);
        ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
        const std::vector<std::size_t> after = importedObjects(document.context());
        EXPECT_EQ(after[0], before[0] + 1) << "one revision";
        EXPECT_GE(after[1], before[1] + 3000) << "a scene of a heading, an action and a speech 600 times";
    }
    ASSERT_GE(uncancelled.asked(), 4) << "before reading, decoding, classifying and building";
    // Progress may stand still but not go back, and it must begin at exactly 0 and end at exactly
    // 1.
    EXPECT_TRUE(std::is_sorted(uncancelled.reports.begin(), uncancelled.reports.end()));
    EXPECT_EQ(uncancelled.reports.front(), 0);
    EXPECT_EQ(uncancelled.reports.back(), 1);
    EXPECT_GT(uncancelled.reports.size(), std::size_t(8)) << "the tree of 3,000 paragraphs reports as it grows";

    // Each step gets a fresh document and the same file, so the question with a given number falls
    // at the same point as in the uncancelled run.
    for (int step = 1; step <= uncancelled.asked(); ++step) {
        SCOPED_TRACE(step);
        TestDocument document;
        const std::vector<std::size_t> before = importedObjects(document.context());
        ScriptedProgress progress(step);
        const ImportResult<ImportedDocument> imported =
            importScript(path, document.context(), TestDocumentServices::letterPaper, &progress);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind(), ImportError::Kind::cancelled);
        EXPECT_EQ(progress.asked(), step) << "stops at the first step told to";
        // The late steps cancel while the tree is being built, so equal counts mean that what had
        // been made by then is gone again, locations and characters included.
        EXPECT_EQ(importedObjects(document.context()), before);
    }
}

// One import of a file into a document of the named template. `tree` describes the children of the
// root, not the root itself.
struct BuildCase
{
    const char *path; // own fixture, or a sample with "sample:" in front
    const char *templateName;
    const char *tree;
};

void PrintTo(const BuildCase &build, std::ostream *out)
{
    *out << build.path << " in " << build.templateName;
}

class ImportBuild : public testing::TestWithParam<BuildCase>
{
};

TEST_P(ImportBuild, treeIsValidAndRepaired)
{
    TestDocument document(QString::fromUtf8(GetParam().templateName));
    QString path = QString::fromUtf8(GetParam().path);
    // "sample:" is 7 characters long, so mid(7) leaves the file name: "sample:Simple.fountain"
    // becomes "Simple.fountain" in the samples folder.
    if (path.startsWith(QLatin1String("sample:")))
        path = fountainSamples() + QLatin1Char('/') + path.mid(7);
    else
        path = ownFixture(path);
    ASSERT_TRUE(QFile::exists(path)) << "Missing fixture " << path.toStdString();
    const ImportResult<ImportedDocument> imported = importScript(path, document.context(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
    Revision *revision = imported.value().revision;
    EXPECT_EQ(revision->version(), 1);
    BaseItem *root = revision->root();
    ASSERT_NE(root, nullptr);
    // Validation has to come before the repair below, which could mend a fault and hide it.
    // repair() reports whether it changed anything, so false means that the import had left
    // nothing to mend.
    const ModelResult<void> valid = root->validate();
    EXPECT_TRUE(valid.ok()) << valid.error().message().toStdString();
    EXPECT_FALSE(root->repair()) << "a second repair changed the tree";
    // Blanks appear as underscores in the notation. A heading such as "INT. ROOM - DAY" is
    // described as "H:ROOM_-_DAY", without its prefix, while the lower-case one of Simple.fountain
    // keeps it, as "H:ext._house_-_day".
    EXPECT_EQ(TreeNotation::describeChildren(*root).toStdString(), GetParam().tree);
}

// The syntax sample starts with "FADE IN:" before its first heading: that scene has no location (it
// once had one with an empty name, listed in the story bible). Its forced heading ".FORCED SCENE
// HEADING" has no interior/exterior prefix, so, as any heading without one, it names the empty path.
TEST(ImportBuild, sampleWithoutAFirstHeadingLinksThatSceneToNoLocation)
{
    TestDocument document(QStringLiteral("Screenplay"));
    const ImportResult<ImportedDocument> imported = importScript(
        fountainSamples() + QStringLiteral("/Simple.fountain"), document.context(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
    Revision &revision = *imported.value().revision;
    // The string starts with a bar because the empty name sorts first. "HOUSE - DAY" and "OFFICE -
    // MORNING" each bring the location above them along, so three linked scenes make five
    // locations.
    EXPECT_EQ(sortedLocationNames(revision), "|HOUSE|HOUSE - DAY|OFFICE|OFFICE - MORNING");
    // Four scenes: "-" is a scene without a location, while the nothing after the last bar is a
    // location whose name is empty. The two must not be confused.
    EXPECT_EQ(sceneLocations(revision), "-|OFFICE - MORNING|HOUSE - DAY|");
}

// An imported heading keeps the text it was written with (no prefix of the factory's), styled as the
// same text typed over the whole heading is: the same characters' attributes and paragraph style.
TEST(ImportBuild, headingsAreStyledAsTheirTextTypedOverTheWholeHeading)
{
    // One file of each format, so that both readers are held to the same styling.
    for (const QString &path : {fountainSamples() + QStringLiteral("/Simple.fountain"), ownFixture(QStringLiteral("Script.fdx"))}) {
        SCOPED_TRACE(path.toStdString());
        TestDocument document(QStringLiteral("Screenplay"));
        const ImportResult<ImportedDocument> imported =
            importScript(path, document.context(), TestDocumentServices::letterPaper);
        ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
        int headings = 0;
        imported.value().revision->root()->forSelfAndEachDescendant([&headings](BaseItem &item) {
            if (item.type() != ItemType::intExt)
                return;
            ++headings;
            // Taken as a copy before replace() overwrites the heading, and compared with the
            // result afterwards. ASSERT inside the lambda leaves only this call; the walk goes on
            // to the next item.
            const std::optional<AttributedString> made = item.attributedString();
            ASSERT_TRUE(made);
            item.replace(made->string(), std::nullopt, std::nullopt, std::nullopt);
            EXPECT_TRUE(item.attributedString() == made) << made->string().toStdString();
        });
        // Guards against passing for nothing: without a heading in the tree the walk would have
        // compared no text at all.
        EXPECT_GT(headings, 0);
    }
}

// The expected trees show what building adds to the flat paragraphs: a cue and its lines are
// gathered in St, a speech and the one marked as dual are joined in Dual, and title lines go under
// TP. Text before the first heading gets a scene without H, as in "S(G:FADE_IN:)", and an empty
// paragraph is a bare "G".
INSTANTIATE_TEST_SUITE_P(Import, ImportBuild, testing::Values(
    BuildCase{"sample:DualDialogue.fountain", "Screenplay", "S(Dual(St(P:ADAM D:Yes.) St(P:EVE D:No.)))"},
    BuildCase{"CarriageReturns.fountain", "Screenplay", "S(H:ROOM_-_DAY Dual(St(P:ANN D:Hi.) St(P:BEN D:Ho.)))"},
    BuildCase{"sample:Simple.fountain", "Screenplay",
              "TP(T:A_Simple_Script T:Nima_Yousefi T:2/1/2012) S(G:FADE_IN:) S(H:OFFICE_-_MORNING "
              "G:A_MAN_sits_alone_at_his_desk. St(P:MAN_(V.O.) Par:(passionately) D:I'm_writing.)) "
              "S(H:ext._house_-_day G:Another_scene. G:Burn_to_White. G:THE_END G:This_is_in_section_one. "
              "G:This_should_be_at_a_higher_depth_than_the_previous_section.) S(H:FORCED_SCENE_HEADING "
              "G:..._Not_a_forced_scene_heading G:Scott_exasperatedly_throws_down_the_card_on_the_table_and_picks_up_"
              "the_phone,_hitting_speed_dial_#1... G:CUT_TO:)"},
    BuildCase{"sample:Sections-Complex.fountain", "Screenplay with Acts",
              "A(AI:Act_1 S(H:LOCATION_-_DAY)) A(AI:Act_2 S(H:LOCATION_-_DAY))"},
    BuildCase{"Script.fdx", "Screenplay",
              "TP(T:THE_TITLE T:by_Someone) S(G:Before_any_heading.) S(H:KITCHEN_-_DAY G:Ann_waits_&_stays. "
              "St(P:ANN D:Hello.) Dual(St(P:BEN D:Left.) St(P:CLEO Par:(softly) D:Right.)) "
              "Dual(St(P:DAN D:One.) St(P:EVE D:Two.)) G:CUT_TO: G:ANGLE_ON_THE_DOOR G:&boom;&secret; G)"}));

} // namespace
