/*
 * Checks that the enumeration values and their names lead to each other in both directions, with
 * nothing lost, doubled or accepted by near match. The full list of values drives the round trip
 * through the name and back.
 */
#include "Services/LocalizedString.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(LocalizedString, EveryCaseRoundTripsThroughItsName)
{
    const auto all = allLocalizedStrings();
    // Stops the test here on a mismatch, since the loop, front() and back() below rely on a
    // complete list.
    ASSERT_EQ(all.size(), std::size_t(localizedStringCount));
    QSet<QString> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(int(all[i]), int(i)) << "declaration order";
        const QString name = rawValue(all[i]);
        names.insert(name);
        const auto back = localizedStringFromRawValue(name);
        ASSERT_TRUE(back.has_value()) << name.toStdString();
        EXPECT_EQ(*back, all[i]) << name.toStdString();
    }
    EXPECT_EQ(names.size(), localizedStringCount) << "names are unique";
    EXPECT_EQ(rawValue(all.front()), QStringLiteral("SOCIOGRAM_TOOLTIP"));
    EXPECT_EQ(rawValue(all.back()), QStringLiteral("WORD_COUNT_PARAGRAPHS"));
    // The stored lookup strings keep their letters, misspellings included.
    EXPECT_EQ(rawValue(LocalizedString::WRITE_ALERT_DELETE_BUTTIN), QStringLiteral("WRITE_ALERT_DELETE_BUTTIN"));
    EXPECT_EQ(rawValue(LocalizedString::SURE_TO_SHOW_DARC_DOC_MESSAGE), QStringLiteral("SURE_TO_SHOW_DARC_DOC_MESSAGE"));
}

TEST(LocalizedString, OnlyExactNamesAreKeys)
{
    // Near misses of real names: other case, a letter short or over, a blank at either end, and
    // the usual spelling of the stored BUTTIN name.
    for (const char *text : {"sociogram_tooltip", "SOCIOGRAM_TOOLTI", "SOCIOGRAM_TOOLTIPS", " SECTION", "SECTION ",
                             "", "Section", "WRITE_ALERT_DELETE_BUTTON"})
        EXPECT_FALSE(localizedStringFromRawValue(QString::fromLatin1(text)).has_value()) << '"' << text << '"';
}
