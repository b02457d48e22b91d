/*
 * Parses the shipped template text and checks what documents, editing and page layout expect of
 * the result. The fixture reads and parses the text once for the whole suite, and its tests only
 * read the shared text and templates. parse() gathers the outcome, the message, the diagnostics
 * and the templates of one run into a value, and dump() turns templates into a text so that two
 * runs can be compared. The last fixture tests parse again, from two threads at once and from
 * randomly damaged copies. The test at the end needs no fixture, as it checks only the path of the
 * resource.
 */
#include "Services/Bundle.h"
#include "Templates/ShippedTemplates.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/TemplateParser.h"
#include "support/LoopCount.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The outcome of one parse, kept apart from the parser so that it outlives it. The message stays
// empty on success.
struct ParsedTemplates
{
    bool ok = false;
    QString message;
    QByteArrayList diagnostics;
    QList<std::shared_ptr<Template>> templates;
};

ParsedTemplates parse(const QString &text)
{
    ParsedTemplates result;
    TemplateParser parser;
    // Set before parse(), since the lines arrive while it runs. The callback writes into the local
    // result by reference, which works because the parser does not outlive this function.
    parser.setDiagnostics([&result](const QByteArray &line) { result.diagnostics << line; });
    const Result<void, Failure> parsed = parser.parse(text);
    result.ok = parsed.ok();
    if (!parsed)
        result.message = parsed.error().message();
    // Taken whatever the outcome, so after a failed parse the list holds what the parser has at
    // that point. Look at ok before relying on it.
    result.templates = parser.templates();
    return result;
}

// Everything a parse produced, as one text, to compare parses.
QString dump(const QList<std::shared_ptr<Template>> &templates)
{
    QString text;
    for (const auto &parsed : templates) {
        // Needs a template whose geometry is set. Each arg() fills the lowest marker still open,
        // so the calls must stay in the order of the markers.
        text += QStringLiteral("template %1 fixture %2 book %3 geometry %4 %5 %6 %7\n")
                    .arg(parsed->name)
                    .arg(parsed->fixture)
                    .arg(parsed->isBook)
                    .arg(parsed->geometry->left)
                    .arg(parsed->geometry->right)
                    .arg(parsed->geometry->top)
                    .arg(parsed->geometry->bottom);
        // Items go in by their description and in list order, so a changed order counts as a
        // difference too.
        for (const auto &item : parsed->items)
            text += item->description() + QLatin1Char('\n');
    }
    return text;
}

// Holds the text and its parse for all tests of the suite. Nothing writes to them after the
// set-up, which is what lets two threads read s_text without a lock.
class ShippedTemplates : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::optional<QString> text = shippedTemplatesText();
        // Leaves the set-up before the optional is dereferenced. The message gives the path that
        // was tried.
        ASSERT_TRUE(text.has_value()) << "cannot read " << shippedTemplatesPath().toStdString();
        s_text = *text;
        s_parsed = parse(s_text);
    }

    // Looks for the exact name. The returned reference points into the shared parse and stays
    // valid as long as that is kept.
    static const Template &named(const QString &name)
    {
        for (const auto &parsed : s_parsed.templates) {
            if (parsed->name == name)
                return *parsed;
        }
        // Static because a reference to it is returned. The test is marked as failed, and the
        // caller still gets a real template, holding just the items that a new one starts with.
        static const Template missing;
        ADD_FAILURE() << "no template named " << name.toStdString();
        return missing;
    }

    static inline QString s_text;
    static inline ParsedTemplates s_parsed;
};

TEST_F(ShippedTemplates, ParseWithoutErrorOrUnknownCharacter)
{
    EXPECT_TRUE(s_parsed.ok) << s_parsed.message.toStdString();
    // Success alone does not tell whether the parser sent diagnostics, so the list must be empty
    // as well.
    EXPECT_TRUE(s_parsed.diagnostics.isEmpty()) << s_parsed.diagnostics.join().toStdString();
}

TEST_F(ShippedTemplates, FourTemplatesWithTheDefaultFirst)
{
    QStringList names;
    for (const auto &parsed : s_parsed.templates)
        names << parsed->name;
    // Compares the whole list in order, so a template that is added, renamed or moved fails here.
    EXPECT_EQ(names, QStringList({"Screenplay", "Screenplay with Acts", "Novel", "Stage-Play Standard"}));
    for (const auto &parsed : s_parsed.templates) {
        // Comparing two truth values checks both directions: Novel must be a book and the others
        // must not be. The line on acts works likewise.
        EXPECT_EQ(parsed->isBook, parsed->name == QLatin1String("Novel")) << parsed->name.toStdString();
        EXPECT_EQ(parsed->hasAct(), parsed->name != QLatin1String("Screenplay")) << parsed->name.toStdString();
    }
}

// For every template, the item kinds that its documents create: the new document (title page, scene or
// act with its heading), the text kinds typed into it, and the containers the editor inserts.
TEST_F(ShippedTemplates, EveryKindTheDocumentsCreateHasAnItemOfItsOwn)
{
    const QStringList common{"Root", "Scene", "IntExt", "General", "Title", "Figure"};
    const QStringList speech{"Persona", "Dialogue", "Parenthetical"};
    const QStringList acts{"Act", "ActInfo"};
    // The lists add up per template: Screenplay needs 6 + 3 + 1 = 10 kinds, the version with acts
    // 12, Novel 6 + 2 + 1 = 9 and the stage play 11.
    const std::pair<const char *, QStringList> cases[] = {
        {"Screenplay", common + speech + QStringList{"DualStatement"}},
        {"Screenplay with Acts", common + speech + acts + QStringList{"DualStatement"}},
        {"Novel", common + acts + QStringList{"TocContainer"}},
        {"Stage-Play Standard", common + speech + acts},
    };
    for (const auto &[name, kinds] : cases) {
        const Template &shipped = named(QString::fromLatin1(name));
        for (const QString &kind : kinds) {
            const auto item = shipped.findItemByNameOrExtends(kind);
            ASSERT_NE(item, nullptr) << name << " has no item for " << kind.toStdString();
            // The lookup prefers a name to a kind, so asking for "General" could give an item of
            // that name but of another kind. Comparing the kind catches this.
            EXPECT_EQ(item->extends, kind) << name << ": the item found for " << kind.toStdString() << " is "
                                           << item->name.toStdString();
            // Containers such as Root and Scene are not transformable and may be hidden and
            // without a font. Kinds that a paragraph can be changed to must be visible and have
            // one.
            if (item->transformable()) {
                EXPECT_FALSE(item->hidden) << name << ": the first item of " << kind.toStdString() << " is hidden";
                EXPECT_TRUE(item->font.has_value()) << name << ": " << item->name.toStdString();
            }
        }
    }
    EXPECT_NE(named(QStringLiteral("Novel")).findItemByNameOrExtends(QStringLiteral("TocTitle")), nullptr);
}

// Here the name counts and not the kind, because the callers ask for these items by name.
TEST_F(ShippedTemplates, ScreenplayHasTheItemsThatImportsAndEditingNameDirectly)
{
    for (const char *name : {"Screenplay", "Screenplay with Acts"}) {
        const Template &shipped = named(QString::fromLatin1(name));
        for (const char *itemName :
             {"IntExt", "General", "Character", "Dialogue", "Parenthetical", "Transition", "Shot", "Figure", "Title"}) {
            const auto item = shipped.findItemByNameOrExtends(QString::fromLatin1(itemName));
            ASSERT_NE(item, nullptr) << name << ": " << itemName;
            // The lookup falls back to the kind when no name fits, so a result that is not null
            // does not prove that an item of this name exists.
            EXPECT_EQ(item->name, QString::fromLatin1(itemName)) << name;
        }
    }
}

TEST_F(ShippedTemplates, ReturnLeadsToAnItemOfTheSameTemplateAndShortcutsAreDistinct)
{
    for (const auto &shipped : s_parsed.templates) {
        // A new set for each template: the same shortcut may occur in two templates, but not twice
        // in one.
        QSet<QString> shortcuts;
        for (const auto &item : shipped->items) {
            if (item->followedBy) {
                const auto next = shipped->findItemByNameOrExtends(*item->followedBy);
                ASSERT_NE(next, nullptr) << shipped->name.toStdString() << ": " << item->name.toStdString();
                // Rules out a match by kind: followedBy has to hold the name of an item, not
                // merely a kind that some item extends.
                EXPECT_EQ(next->name, *item->followedBy) << shipped->name.toStdString();
                EXPECT_FALSE(next->hidden) << shipped->name.toStdString();
            }
            if (item->shortcut) {
                EXPECT_FALSE(shortcuts.contains(*item->shortcut))
                    << shipped->name.toStdString() << ": shortcut " << item->shortcut->toStdString() << " twice";
                shortcuts.insert(*item->shortcut);
            }
        }
    }
    const auto next = [](const char *templateName, const char *item) {
        return named(QString::fromLatin1(templateName)).findItemByNameOrExtends(QString::fromLatin1(item))->followedBy;
    };
    // followedBy is optional. An unset one is not equal to any text, so a missing successor fails
    // as well.
    EXPECT_EQ(next("Screenplay", "IntExt"), QStringLiteral("General"));
    EXPECT_EQ(next("Screenplay", "Character"), QStringLiteral("Dialogue"));
    EXPECT_EQ(next("Screenplay", "Parenthetical"), QStringLiteral("Dialogue"));
    EXPECT_EQ(next("Novel", "ActInfo"), QStringLiteral("Body Text"));
}

TEST_F(ShippedTemplates, ScriptsInCourierNewTwelveBooksInCharter)
{
    for (const auto &shipped : s_parsed.templates) {
        const QString family = shipped->isBook ? QStringLiteral("Charter") : QStringLiteral("Courier New");
        for (const auto &item : shipped->items) {
            // Skips hidden items without a font. A visible item without one still fails, since an
            // unset optional does not equal the family name.
            if (item->hidden && !item->font)
                continue;
            EXPECT_EQ(item->font, family) << shipped->name.toStdString() << ": " << item->name.toStdString();
            // The size is fixed for scripts only; in the book template it may vary from item to
            // item.
            if (!shipped->isBook) {
                EXPECT_EQ(item->fontSize, 12.0f) << shipped->name.toStdString() << ": " << item->name.toStdString();
            }
        }
    }
}

TEST_F(ShippedTemplates, ScreenplayPageAndIndentsAreTheIndustryStandard)
{
    const Template &screenplay = named(QStringLiteral("Screenplay"));
    // The geometry is in points, 72 to the inch, while the indents of the items are in inches from
    // the edge of the page: 1.5 * 72 = 108.
    EXPECT_EQ(screenplay.geometry->left, 108); // 1.5 inches
    EXPECT_EQ(screenplay.geometry->right, 72); // 1 inch
    EXPECT_EQ(screenplay.geometry->top, 72);
    // Left and right indent in inches. These are multiples of a quarter, which a float holds
    // exactly, so comparing with EXPECT_EQ is sound.
    const std::tuple<const char *, float, float> indents[] = {
        {"IntExt", 1.5f, 1}, {"General", 1.5f, 1},       {"Character", 3.5f, 1.25f},
        {"Dialogue", 2.5f, 2.5f}, {"Parenthetical", 3, 3}, {"Transition", 5.5f, 1},
    };
    for (const auto &[name, left, right] : indents) {
        const auto item = screenplay.findItemByNameOrExtends(QString::fromLatin1(name));
        EXPECT_EQ(item->left, left) << name;
        EXPECT_EQ(item->right, right) << name;
    }
    // No paragraph of any template reaches into the page margins.
    for (const auto &shipped : s_parsed.templates) {
        for (const auto &item : shipped->items) {
            // An item without a left indent is passed over. One that has it must have a right
            // indent too, as that is dereferenced below.
            if (!item->left)
                continue;
            // With a left margin of 108 points an indent of 1.5 inches just passes, 108 >= 108,
            // while 1.25 inches gives 90 and fails.
            EXPECT_GE(double(*item->left) * 72, shipped->geometry->left) << shipped->name.toStdString() << ": "
                                                                         << item->name.toStdString();
            EXPECT_GE(double(*item->right) * 72, shipped->geometry->right) << shipped->name.toStdString() << ": "
                                                                           << item->name.toStdString();
        }
    }
}

TEST_F(ShippedTemplates, ActLinesStartANewPage)
{
    for (const auto &shipped : s_parsed.templates) {
        // Templates without such an item, like the plain Screenplay, are passed over.
        if (const auto actLine = shipped->findItemByNameOrExtends(QStringLiteral("ActInfo"))) {
            EXPECT_TRUE(actLine->startsNewPage) << shipped->name.toStdString();
        }
    }
}

TEST_F(ShippedTemplates, ConcurrentParsesGiveTheSameTemplates)
{
    // Worked out before the threads start, so that they only read it.
    const QString expected = dump(s_parsed.templates);
    QString results[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the thread runs. The
        // rest can be captured by reference, since the threads are joined before this function
        // ends.
        threads[i] = std::thread([&, i] {
            for (int run = 0; run < 20; ++run) {
                const ParsedTemplates parsed = parse(s_text);
                if (!parsed.ok || dump(parsed.templates) != expected) {
                    // Each thread writes only its own slot, so no lock is needed, and the
                    // expectations are left to the main thread.
                    results[i] = QStringLiteral("run %1 differs: %2").arg(run).arg(parsed.message);
                    return;
                }
            }
            results[i] = QStringLiteral("same");
        });
    }
    // Must come before the results are read. A std::thread that is destroyed while still joinable
    // ends the program.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(results[0], QStringLiteral("same"));
    EXPECT_EQ(results[1], QStringLiteral("same"));
}

// Damaged template texts end in success or in an error naming a line of the text, never in a crash
// or a hang.
TEST_F(ShippedTemplates, MutatedTextsFailCleanlyWithALineOfTheText)
{
    // The fixed seed gives the same sequence of edits on each run, so a failing round can be
    // repeated.
    QRandomGenerator random(20240611);
    const QByteArray original = s_text.toUtf8();
    // Marks, white space, digits and letters, and two bytes from outside ASCII. 0xff is never
    // valid in UTF-8, so the conversion below replaces it.
    const QByteArray alphabet("{}:\"\\#*()+-.\n\r\t 019aZ\x80\xff");
    int failures = 0;
    for (int round = 0; round < loopCount(1500, 300); ++round) {
        // Each round starts again from the intact text, so damage does not pile up over the
        // rounds.
        QByteArray text = original;
        // bounded(4) gives 0 to 3, so a round makes one to four edits.
        const int edits = 1 + int(random.bounded(4));
        // A cut at position 0 empties the text. The loop then has to stop, as there is no position
        // left to choose.
        for (int edit = 0; edit < edits && !text.isEmpty(); ++edit) {
            const qsizetype at = random.bounded(int(text.size()));
            // Overwrites a byte, inserts one, removes 1 to 40, or cuts the rest off. remove()
            // stops at the end of the text when fewer bytes are left.
            switch (random.bounded(4)) {
            case 0: text[at] = alphabet.at(random.bounded(int(alphabet.size()))); break;
            case 1: text.insert(at, alphabet.at(random.bounded(int(alphabet.size())))); break;
            case 2: text.remove(at, 1 + random.bounded(40)); break;
            case 3: text.truncate(at); break;
            }
        }
        const QString mutated = QString::fromUtf8(text);
        const ParsedTemplates parsed = parse(mutated);
        // Some edits leave a text that still parses, for instance a changed letter in a name.
        // Those rounds are not counted.
        if (parsed.ok)
            continue;
        ++failures;
        // Anchored at both ends, so the message must be exactly this form with nothing before or
        // after it.
        static const QRegularExpression form(QStringLiteral("^Error at line ([0-9]+)$"));
        const QRegularExpressionMatch match = form.match(parsed.message);
        ASSERT_TRUE(match.hasMatch()) << parsed.message.toStdString();
        const qint64 line = match.captured(1).toLongLong();
        // A text has one line more than it has line feeds: "a\nb" has one and two lines, and an
        // empty text has one line. Counted on the mutated text, as that is what the parser saw.
        const qint64 lines = mutated.toUtf8().count('\n') + 1;
        EXPECT_GE(line, 1);
        EXPECT_LE(line, lines) << "round " << round;
    }
    // Without this the loop could pass without ever reaching the checks of the message.
    EXPECT_GT(failures, 100) << "the mutations should break the text often";
}

} // namespace

TEST(ShippedTemplatesResource, TheTemplatesTextIsAResourceOfTheFrameworkBundle)
{
    const auto bundle = BundleHelper::coreFrameworkBundle();
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("templates"), QStringLiteral("txt")),
              QStringLiteral(":/com.corlansoftware.StorvaneCore/templates.txt"));
}
