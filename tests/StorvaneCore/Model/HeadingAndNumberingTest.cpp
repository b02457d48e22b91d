/*
 * Exercises the prefixes of scene headings and the numbering of scenes and acts. The heading tests
 * put a text into an IntExt item, call one operation and compare the text left behind; the
 * prefixes are read from the item itself, so the expectations follow the template and language in
 * use. The numbering tests build a tree from a short notation, run SceneNumbering on its root and
 * read the numbers back as a flat list. Different templates supply the cases of a book without
 * prefixes and a screenplay with acts.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/ActInfo.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/SceneNumbering.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Gives a heading item holding the plain text. The cast relies on ItemType::intExt yielding an
// IntExt.
IntExt *heading(TestDocument &document, const QString &text)
{
    auto *item = static_cast<IntExt *>(document.item(ItemType::intExt));
    item->text()->replace(text, std::nullopt, std::nullopt, std::nullopt);
    return item;
}

// A missing string becomes "nil", so that it cannot pass for an empty text in a comparison.
QString textOf(const BaseItem *item)
{
    return item->text()->string().value_or(QStringLiteral("nil"));
}

TEST(IntExt, prefixesAreMatchedLongestFirstInAScreenplay)
{
    TestDocument document;
    IntExt *probe = heading(document, QString());
    const QString in = probe->_INT();
    const QString ex = probe->_EXT();
    const QString both = probe->_INTEXT();
    ASSERT_FALSE(in.isEmpty());
    // This overlap is why the order matters: if the interior prefix were tried first, it could
    // claim a heading that carries the combined one. The interior prefix is trimmed because its
    // trailing blank need not occur at that place in the combined one.
    ASSERT_TRUE(both.startsWith(in.trimmed())) << "the combined prefix starts like the interior one";
    EXPECT_EQ(probe->prefixesLongestFirst(), (QStringList{both, in, ex}));

    EXPECT_EQ(heading(document, both + QStringLiteral("YARD"))->staticPrefix(), both);
    // Matching ignores case, and the answer is the prefix in its own spelling, not as typed.
    EXPECT_EQ(heading(document, in.toLower() + QStringLiteral("yard"))->staticPrefix(), in);
    // Without a known prefix the heading reports the exterior one, although canonize() below
    // inserts the interior one. The two fallbacks differ and should not be merged.
    EXPECT_EQ(heading(document, QStringLiteral("YARD"))->staticPrefix(), ex);
    EXPECT_TRUE(heading(document, ex.toLower())->isPrefixOnly());
    EXPECT_FALSE(heading(document, ex + QStringLiteral("YARD"))->isPrefixOnly());
    // An empty heading is not "prefix only": a prefix has to be there.
    EXPECT_FALSE(heading(document, QString())->isPrefixOnly());

    IntExt *yard = heading(document, both + QStringLiteral("YARD"));
    yard->set(QStringLiteral("Exterior"), std::nullopt);
    // The old prefix is replaced as a whole. Had only the interior part been recognised, a
    // remainder of the combined prefix would stand before "YARD".
    EXPECT_EQ(textOf(yard), ex + QStringLiteral("YARD"));
    IntExt *plain = heading(document, QStringLiteral("YARD"));
    plain->canonize(std::nullopt);
    EXPECT_EQ(textOf(plain), in + QStringLiteral("YARD"));
    // The second call must find the prefix that the first one inserted and not add another.
    plain->canonize(std::nullopt);
    EXPECT_EQ(textOf(plain), in + QStringLiteral("YARD"));

    // An imported heading loses the whole combined prefix.
    const QString importedBoth = loc(LocalizedString::WRITE_DOCUMENT_INTERIOR_EXTERIOR);
    // Only the prefix goes; the blank that follows it stays in the result.
    EXPECT_EQ(IntExt::removePrefix(importedBoth + QStringLiteral(" Yard")), QStringLiteral(" Yard"));
    EXPECT_EQ(IntExt::removePrefix(loc(LocalizedString::WRITE_DOCUMENT_EXTERIOR).toLower() + QStringLiteral(" yard")),
              QStringLiteral(" yard"));
}

TEST(IntExt, anInsertedPrefixTakesTheTemplateStyleNotTheStyleOfTheHeading)
{
    TestDocument document;
    IntExt *yard = heading(document, QString());
    Font italic;
    italic.family = QStringLiteral("Courier New");
    // Size 30 and italics are meant to stand out from the template's style, so a prefix that took
    // over the neighbouring style would be noticed below.
    italic.pointSize = 30;
    italic.italic = true;
    MutableAttributedString typed(QStringLiteral("YARD"));
    typed.setFont(italic, typed.wholeRange());
    // The styled text goes in as the second argument, where heading() passes a plain string as the
    // first.
    yard->text()->replace(std::nullopt, AttributedString(typed), std::nullopt, std::nullopt);

    yard->set(QStringLiteral("Interior"), std::nullopt);

    const AttributedString result = yard->text()->attributedString().value();
    // The length of the prefix is also the index of the first typed character, which is where the
    // kept style is read.
    const qsizetype prefixLength = yard->_INT().size();
    ASSERT_EQ(result.string(), yard->_INT() + QStringLiteral("YARD"));
    const std::optional<Font> prefixFont = result.attributesAt(0).font;
    ASSERT_TRUE(prefixFont.has_value());
    EXPECT_FALSE(prefixFont->italic);
    EXPECT_NE(prefixFont->pointSize, 30);
    EXPECT_EQ(result.attributesAt(prefixLength).font, italic) << "the typed text keeps its own style";
}

TEST(IntExt, deleteWithHeuristicRemovesTypedPrefixes)
{
    TestDocument document;
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("i/e. yard"), QStringLiteral("yard")},
        {QStringLiteral("Int. Yard"), QStringLiteral("Yard")},
        {QStringLiteral("yard - night"), QStringLiteral("yard - night")},
        {QStringLiteral("  yard"), QStringLiteral(" yard")},
    };
    // Typed spellings such as "i/e. " go together with their blank, and the case of the rest is
    // kept. A hyphen inside "yard - night" is no prefix. Of two leading blanks just one is
    // removed.
    for (const auto &[before, after] : cases) {
        IntExt *item = heading(document, before);
        item->deleteWithHeuristic(std::nullopt);
        EXPECT_EQ(textOf(item), after) << before.toStdString();
    }
    // Capitals are applied and runs of blanks shrink to one, but no blank is added: "-day" becomes
    // "-DAY", not "- DAY".
    EXPECT_EQ(heading(document, QStringLiteral("int. house  -  kitchen -day"))->sanitized(),
              QStringLiteral("INT. HOUSE - KITCHEN -DAY"));
}

TEST(IntExt, changingKindRemovesAndRestoresThePrefix)
{
    TestDocument document;
    IntExt *probe = heading(document, QString());
    const QString in = probe->_INT();
    const QString ex = probe->_EXT();
    const QString both = probe->_INTEXT();

    // Leaving the kind: the known prefixes are tested in turn, the combined one first, then interior,
    // then exterior, each on what the previous step left.
    const std::pair<QString, QString> removed[] = {
        {both + QStringLiteral("YARD"), QStringLiteral("YARD")},
        {in.toLower() + QStringLiteral("yard"), QStringLiteral("yard")},
        {in + ex + QStringLiteral("YARD"), QStringLiteral("YARD")},
        {ex + in + QStringLiteral("YARD"), in + QStringLiteral("YARD")},
        {QStringLiteral("YARD"), QStringLiteral("YARD")},
    };
    // The fixed order of the tests shows in the mixed cases. With interior before exterior, both
    // go in turn. With exterior before interior, the interior test finds nothing at the start, the
    // exterior one then matches, and the interior prefix is left because its turn has passed.
    for (const auto &[before, after] : removed) {
        BaseItem *item = heading(document, before);
        item->removeKindPrefix(std::nullopt);
        EXPECT_EQ(textOf(item), after) << before.toStdString();
    }

    // Becoming a heading: a text without a prefix gets the interior one; one with a prefix stays.
    const std::pair<QString, QString> added[] = {
        {QStringLiteral("YARD"), in + QStringLiteral("YARD")},
        {QString(), in},
        {ex.toLower() + QStringLiteral("yard"), ex.toLower() + QStringLiteral("yard")},
        {both + QStringLiteral("YARD"), both + QStringLiteral("YARD")},
    };
    // A prefix typed in lower case counts as present and keeps its spelling. An empty text ends up
    // as the bare interior prefix.
    for (const auto &[before, after] : added) {
        BaseItem *item = heading(document, before);
        item->addKindPrefix(std::nullopt);
        EXPECT_EQ(textOf(item), after) << before.toStdString();
    }

    // In revision mode the inserted prefix is marked as a change of the revision.
    BaseItem *marked = heading(document, QStringLiteral("YARD"));
    marked->addKindPrefix(QStringLiteral("rev-2"));
    EXPECT_EQ(marked->text()->containsStarIn(TextRange{0, in.size()}), QStringList{QStringLiteral("rev-2")});
    // The second range starts right after the prefix and covers the four letters of "YARD", which
    // must carry no mark.
    EXPECT_TRUE(marked->text()->containsStarIn(TextRange{in.size(), 4}).isEmpty());
}

// The "Novel" template gives three empty prefixes, and the operations have to leave the text
// unchanged instead of failing on them.
TEST(IntExt, aBookHasNoPrefixes)
{
    TestDocument document(QStringLiteral("Novel"));
    IntExt *section = heading(document, QStringLiteral("The Harbour"));
    EXPECT_EQ(section->_INT(), QString());
    EXPECT_EQ(section->prefixesLongestFirst(), (QStringList{QString(), QString(), QString()}));
    // With empty prefixes the three kinds no longer exclude each other, so code that asks only one
    // of these questions cannot tell them apart in a book.
    EXPECT_TRUE(section->isInt() && section->isExt() && section->isIntExt());
    EXPECT_EQ(section->staticPrefix(), QString());
    EXPECT_FALSE(section->isPrefixOnly());
    section->set(QStringLiteral("Interior"), std::nullopt);
    EXPECT_EQ(textOf(section), QStringLiteral("The Harbour"));
    section->addKindPrefix(std::nullopt);
    section->removeKindPrefix(std::nullopt);
    EXPECT_EQ(textOf(section), QStringLiteral("The Harbour"));
}

// Lists the numbers of headings and acts in the order of the walk. A null number shows as "-",
// whereas an empty but non-null one would show as an empty string, so the tests can tell the two
// apart.
QStringList numbers(BaseItem *root)
{
    QStringList result;
    root->forSelfAndEachDescendant([&result](BaseItem &item) {
        if (auto *h = dynamic_cast<IntExt *>(&item))
            result << (h->number().isNull() ? QStringLiteral("-") : h->number());
        if (auto *a = dynamic_cast<ActInfo *>(&item))
            result << QStringLiteral("act ") + (a->number().isNull() ? QStringLiteral("-") : a->number());
    });
    return result;
}

// Hands out the values to the headings in walking order; acts take none. The list needs at least
// one value for each heading, as at() does not allow an index past the end. "-" clears the number
// by setting a null string.
void setNumbers(BaseItem *root, const QStringList &values)
{
    qsizetype at = 0;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *h = dynamic_cast<IntExt *>(&item)) {
            const QString value = values.at(at++);
            h->setNumber(value == QLatin1String("-") ? QString() : value);
        }
    });
}

TEST(Scene, numberScenesCountsOrKeepsAndFindsSuccessors)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:A) S(H:B) S(H:C) S(H:D)"));
    BaseItem *root = document.root();
    BaseItem *second = root->firstChild()->next();

    // Without a start scene or options the count begins at the given number and overwrites: four
    // scenes from 5 give 5 to 8.
    SceneNumbering::numberScenes(root, nullptr, 5, {});
    EXPECT_EQ(numbers(root), (QStringList{"5", "6", "7", "8"}));
    setNumbers(root, {"x", "-", "-", "-"});
    // With fromCurrent the given number goes to the start scene itself, and the scenes before it
    // keep theirs, here "x".
    SceneNumbering::numberScenes(root, second, 5, {.fromCurrent = true});
    EXPECT_EQ(numbers(root), (QStringList{"x", "5", "6", "7"}));

    struct Case
    {
        QStringList before;
        QStringList after;
    };
    const Case keep[] = {
        {{"1", "-", "-", "2"}, {"1", "1A", "1B", "2"}},
        {{"1", "-", "1A", "2"}, {"1", "1aA", "1A", "2"}},
        {{"12Z", "-", "12AZ", "-"}, {"12Z", "12AA", "12AZ", "12BA"}},
        {{"-", "3", "-", "-"}, {"0A", "3", "3A", "3B"}},
        {{"-", "-", "-", "-"}, {"1", "2", "3", "4"}},
    };
    // New numbers must fit between the kept ones. After "1" come "1A" and "1B", but if "1A" is
    // already taken by the next scene, "1aA" goes in between. Letters carry over, so "12Z" is
    // followed by "12AA" and "12AZ" by "12BA". A scene before the first kept number "3" gets "0A",
    // and with nothing to keep the count is a plain 1 to 4.
    for (const Case &c : keep) {
        setNumbers(root, c.before);
        SceneNumbering::numberScenes(root, nullptr, 1, {.keepExisting = true});
        EXPECT_EQ(numbers(root), c.after) << c.before.join(QLatin1Char(' ')).toStdString();
    }

    setNumbers(root, {"-", "-", "-", "-"});
    SceneNumbering::numberScenes(root, document.item(ItemType::scene), 1, {.fromCurrent = true});
    EXPECT_EQ(numbers(root), (QStringList{"-", "-", "-", "-"})) << "a start scene outside the tree numbers nothing";
    EXPECT_FALSE(static_cast<Scene *>(second)->numbered());
    SceneNumbering::numberScenes(root, nullptr, 1, {});
    EXPECT_TRUE(static_cast<Scene *>(second)->numbered());
    SceneNumbering::removeNumbers(root);
    EXPECT_EQ(numbers(root), (QStringList{"-", "-", "-", "-"}));
}

// The two numbers passed to numberSection() choose the style of the acts and that of the scenes,
// in this order. Scene numbers start again in each act.
TEST(Scene, numberSectionByStyles)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:One S(H:a) S(H:b)) A(AI:Two S(H:c))"));
    BaseItem *root = document.root();
    SceneNumbering::numberSection(root, {2, 2});
    EXPECT_EQ(numbers(root), (QStringList{"act I", "I.1", "I.2", "act II", "II.1"}));
    // Act style 0 also clears the act numbers left by the previous call, and the scenes then carry
    // their bare count.
    SceneNumbering::numberSection(root, {0, 1});
    EXPECT_EQ(numbers(root), (QStringList{"act -", "1", "2", "act -", "1"}));
    SceneNumbering::numberSection(root, {1, 3});
    EXPECT_EQ(numbers(root), (QStringList{"act 1", "I", "II", "act 2", "I"}));

    TestDocument plain;
    TreeNotation::build(plain, plain.root(), QStringLiteral("S(H:a)"));
    // In a tree without acts the act part of the combined style has no act to refer to: it reads
    // "0" in the arabic style and is empty in the roman one, which leaves ".1".
    SceneNumbering::numberSection(plain.root(), {1, 2});
    EXPECT_EQ(numbers(plain.root()), (QStringList{"0.1"}));
    SceneNumbering::numberSection(plain.root(), {2, 2});
    EXPECT_EQ(numbers(plain.root()), (QStringList{".1"}));
}

} // namespace
