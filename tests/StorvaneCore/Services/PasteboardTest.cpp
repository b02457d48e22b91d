/*
 * Copies script items, cards and plain text through the application's clipboard and reads each
 * back by its type. Contents are declared, filled and then published, which hands them over and
 * replaces the previous ones. The readers answer with no value when their type is absent.
 */
#include "Services/Constants.h"
#include "Services/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

TEST(Pasteboard, ScriptItemsWithTheirKindAndPlainText)
{
    auto contents = Pasteboard::declareTheTypes();
    contents->setText(QStringLiteral("INT. HOUSE - DAY"));
    // The length is given because the data is raw bytes, not text: two control bytes and five
    // letters make 7.
    Pasteboard::set(*contents, QByteArray("\x01\x02items", 7), QStringLiteral("scene"));
    Pasteboard::publish(std::move(contents));

    const auto items = Pasteboard::dataForStorvanePasteboardType();
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->data, QByteArray("\x01\x02items", 7));
    EXPECT_EQ(items->kind, QStringLiteral("scene"));
    EXPECT_EQ(Pasteboard::dataForStringPasteboardType(), QStringLiteral("INT. HOUSE - DAY"));
    EXPECT_FALSE(Pasteboard::dataForStorvanePasteboardCardType().has_value());
    EXPECT_EQ(Pasteboard::current()->formats().count(StorvanePboardType), 1) << "the item type holds the data once";
}

TEST(Pasteboard, CardsReplaceWhateverWasCopiedBefore)
{
    auto first = Pasteboard::declareTheTypes();
    Pasteboard::set(*first, QByteArray("items"), QStringLiteral("dialogue"));
    Pasteboard::publish(std::move(first));

    // Starts from new contents, so neither the items nor their kind may shine through after the
    // second publish.
    auto cards = Pasteboard::declareTheTypes();
    Pasteboard::set(*cards, QByteArray("cards"));
    Pasteboard::publish(std::move(cards));

    EXPECT_EQ(Pasteboard::dataForStorvanePasteboardCardType(), QByteArray("cards"));
    EXPECT_FALSE(Pasteboard::dataForStorvanePasteboardType().has_value());
    EXPECT_FALSE(Pasteboard::dataForStringPasteboardType().has_value());
}

TEST(Pasteboard, PlainTextFromAnotherProgramIsNoScriptItems)
{
    // Goes past Pasteboard to the clipboard itself, as another program would, so that only text is
    // on offer.
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    EXPECT_FALSE(Pasteboard::dataForStorvanePasteboardType().has_value());
    EXPECT_EQ(Pasteboard::dataForStringPasteboardType(), QStringLiteral("just text"));
}

TEST(Pasteboard, ItemsWithoutAKindAndNoContentsAtAll)
{
    // Passing contents directly leaves the clipboard out of it. Items without a kind still count
    // as items, and a null pointer reads as nothing there.
    QMimeData contents;
    contents.setData(StorvanePboardType, QByteArray("items"));
    const auto items = Pasteboard::dataForStorvanePasteboardType(&contents);
    ASSERT_TRUE(items.has_value());
    EXPECT_FALSE(items->kind.has_value());

    EXPECT_FALSE(Pasteboard::dataForStorvanePasteboardType(nullptr).has_value());
    EXPECT_FALSE(Pasteboard::dataForStorvanePasteboardCardType(nullptr).has_value());
    EXPECT_FALSE(Pasteboard::dataForStringPasteboardType(nullptr).has_value());
}
