/*
 * Builds small documents in different templates and compares the texts that scenes and acts derive
 * from their headings with expected strings. A helper hangs a scene below the root, with or
 * without a heading, and the scene tests read their texts from what it returns. The act test grows
 * its trees from a short notation instead. Prefixes and fallback captions are taken from the
 * program itself, so the tests don't depend on one language.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/Act.h"
#include "Model/ActInfo.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <gtest/gtest.h>

namespace {

// No text means a scene without any heading item, while an empty string gives a heading that holds
// no characters. The tests expect different results for the two.
Scene *sceneWithHeading(TestDocument &document, const std::optional<QString> &text)
{
    auto *scene = static_cast<Scene *>(document.item(ItemType::scene));
    TestDocument::append(document.root(), scene);
    if (text) {
        BaseItem *heading = document.item(ItemType::intExt);
        heading->text()->replace(*text, std::nullopt, std::nullopt, std::nullopt);
        TestDocument::append(scene, heading);
    }
    TestDocument::append(scene, document.item(ItemType::general, QStringLiteral("Action.")));
    return scene;
}

TEST(Scene, headingTextsInAScreenplay)
{
    TestDocument document;
    // The scene with the blank heading comes first because its heading item supplies the localized
    // prefix used in the expectations below.
    Scene *probe = sceneWithHeading(document, QString());
    const QString in = static_cast<IntExt *>(probe->firstChild())->_INT();
    // Lower-case input lets the test tell the texts that are put in capitals from those that keep
    // the typed form.
    Scene *kitchen = sceneWithHeading(document, in.toLower() + QStringLiteral("kitchen - day"));
    EXPECT_EQ(kitchen->heading(), in + QStringLiteral("KITCHEN - DAY"));
    EXPECT_EQ(kitchen->headingNotUppercased(), in.toLower() + QStringLiteral("kitchen - day"));
    EXPECT_EQ(kitchen->titleWithoutIntExt(), QStringLiteral("KITCHEN - DAY"));
    EXPECT_EQ(kitchen->tocText(), in.toLower() + QStringLiteral("kitchen - day"));
    EXPECT_EQ(kitchen->outlineText(), in + QStringLiteral("KITCHEN - DAY"));
    static_cast<IntExt *>(kitchen->firstChild())->setNumber(QStringLiteral("12"));
    EXPECT_EQ(kitchen->outlineText(), QStringLiteral("12   ") + in + QStringLiteral("KITCHEN - DAY"));

    // In a screenplay a heading without the prefix yields no value, not the whole heading.
    EXPECT_EQ(sceneWithHeading(document, QStringLiteral("KITCHEN"))->titleWithoutIntExt(), std::nullopt);
    EXPECT_EQ(probe->heading(), loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED));
    Scene *headless = sceneWithHeading(document, std::nullopt);
    EXPECT_EQ(headless->heading(), std::nullopt);
    EXPECT_EQ(headless->outlineText(), loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE).toUpper());
    EXPECT_TRUE(headless->matches(QString()));
    EXPECT_TRUE(kitchen->matches(QStringLiteral("kitchen")));
    EXPECT_FALSE(kitchen->matches(QStringLiteral("garage")));
}

TEST(Scene, aBookHeadingHasNoPrefixToCut)
{
    TestDocument document(QStringLiteral("Novel"));
    EXPECT_EQ(sceneWithHeading(document, QStringLiteral("Kitchen"))->titleWithoutIntExt(), QStringLiteral("Kitchen"));
}

TEST(Act, tocAndOutlineTexts)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    // Only the first act has an AI item, so the second one shows the fallback caption.
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ACT_ONE S(H:a)) A(S(H:b))"));
    auto *first = static_cast<Act *>(document.root()->firstChild());
    auto *second = static_cast<Act *>(first->next());
    static_cast<ActInfo *>(first->firstChild())->setNumber(QStringLiteral("I"));
    EXPECT_EQ(first->tocText(), QStringLiteral("I   ACT ONE"));
    EXPECT_EQ(first->outlineText(), QStringLiteral("ACT ONE"));
    EXPECT_EQ(second->tocText(), loc(LocalizedString::WRITE_OUTLINE_ACT));

    TestDocument book(QStringLiteral("Novel"));
    TreeNotation::build(book, book.root(), QStringLiteral("A(S(H:a))"));
    EXPECT_EQ(static_cast<Act *>(book.root()->firstChild())->outlineText(), loc(LocalizedString::WRITE_OUTLINE_CHAPTER));
}

} // namespace
