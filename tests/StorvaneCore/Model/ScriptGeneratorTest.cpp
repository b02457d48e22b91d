/*
 * Checks the generator of random scripts for repeatability, for output that repair leaves
 * unchanged, and for variety. Each generated tree is turned into its textual notation, so that
 * whole documents can be compared as strings. The first test runs through four templates, the
 * second counts items and collects their types in one larger screenplay.
 */
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Model/Root.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptGenerator, buildsTheSameRepairedDocumentForTheSameSeedInEveryTemplate)
{
    for (const QString &templateName : {QStringLiteral("Screenplay"), QStringLiteral("Screenplay with Acts"),
                                       QStringLiteral("Novel"), QStringLiteral("Stage-Play Standard")}) {
        // Two documents share seed 7 and the third gets seed 8: equal trees prove repeatability,
        // and a different one proves that the seed has an effect.
        TestDocument first(templateName);
        TestDocument second(templateName);
        TestDocument other(templateName);
        const GeneratedScript made = generateScript(first.context(), first.revision(), first.root(), {7, 20, 12});
        generateScript(second.context(), second.revision(), second.root(), {7, 20, 12});
        generateScript(other.context(), other.revision(), other.root(), {8, 20, 12});
        const QString tree = TreeNotation::describeChildren(*first.root());
        EXPECT_EQ(made.scenes, 10) << templateName.toStdString();
        EXPECT_GT(made.items, 100) << templateName.toStdString();
        EXPECT_TRUE(TreeNotation::describeChildren(*second.root()) == tree) << "another tree: " << templateName.toStdString();
        EXPECT_FALSE(TreeNotation::describeChildren(*other.root()) == tree) << "the seed is ignored: " << templateName.toStdString();
        // The notation was taken before this call, so the comparison shows whether repair changed
        // anything.
        first.root()->repair();
        const QString repaired = TreeNotation::describeChildren(*first.root());
        // Finds the first differing character to keep the failure message short. With a difference
        // at 200 the message shows the 160 characters from 120 on; at 30 the start is held at 0.
        qsizetype differs = 0;
        while (differs < tree.size() && differs < repaired.size() && tree.at(differs) == repaired.at(differs))
            ++differs;
        EXPECT_TRUE(repaired == tree) << "not in repaired shape: " << templateName.toStdString() << " from "
                                      << tree.mid(std::max<qsizetype>(0, differs - 80), 160).toStdString();
    }
}

TEST(ScriptGenerator, aScreenplayHoldsEveryKindOfParagraph)
{
    TestDocument document;
    generateScript(document.context(), document.revision(), document.root(), {3, 120, 12});
    QSet<ItemType> kinds;
    int items = 0;
    // The visit includes the root itself, so it is part of the count.
    document.root()->forSelfAndEachDescendant([&](BaseItem &item) {
        kinds.insert(item.type());
        ++items;
    });
    for (ItemType kind : {ItemType::titlePage, ItemType::title, ItemType::scene, ItemType::intExt, ItemType::general,
                          ItemType::statement, ItemType::persona, ItemType::dialog, ItemType::parenthetical,
                          ItemType::dualStatement})
        EXPECT_TRUE(kinds.contains(kind)) << caseName(kind).toStdString();
    EXPECT_GT(items, 2500);
    EXPECT_LT(items, 4000);
}

} // namespace
