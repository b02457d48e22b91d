/*
 * Checks how family and member names are mapped to fonts and back, with traits as a third way to
 * find a member. The tests ask the real font database, so they need Liberation Mono, Charis SIL
 * and DejaVu Sans installed and a substitute for Courier New. Unknown names are expected to give
 * an empty optional and not a nearby font.
 */
#include "Services/FontManager.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace FontManager;

TEST(FontManager, MembersOfAKnownFamily)
{
    const auto members = availableMembers(QStringLiteral("Liberation Mono"));
    ASSERT_TRUE(members.has_value());
    QStringList names;
    // The checks inside the loop run only for names that turn up; the comparison of the whole list
    // afterwards proves that both were reached.
    for (const FontMember &m : *members) {
        names << m.name;
        if (m.name == QStringLiteral("Bold Italic")) {
            EXPECT_EQ(m.traits, FontTrait::Bold | FontTrait::Italic);
            EXPECT_EQ(m.weight, QFont::Bold);
        }
        if (m.name == QStringLiteral("Regular")) {
            EXPECT_EQ(m.traits, FontTraits());
        }
    }
    // Sorting keeps the test independent of the order in which the members are listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Bold", "Bold Italic", "Italic", "Regular"}));
    EXPECT_EQ(availableMembers(QStringLiteral("Courier New"))->size(), 4) << "through its substitute";
}

TEST(FontManager, UnknownFamiliesAnswerNone)
{
    const QString unknown = QStringLiteral("No Such Family Here");
    EXPECT_FALSE(availableMembers(unknown).has_value());
    EXPECT_FALSE(fontFor(unknown, QStringLiteral("Regular"), 12).has_value());
    EXPECT_FALSE(memberFor(unknown, FontTrait::Bold).has_value());
    // QFont accepts any family name and Qt draws with another font, so the lookup must notice that
    // the requested family is not the one in use.
    const QFont fallback(unknown, 12);
    EXPECT_FALSE(optFamilyName(fallback).has_value());
    EXPECT_FALSE(member(fallback).has_value()) << "drawn by a fallback: no member of any family";
}

TEST(FontManager, FontForAndMemberRoundTrip)
{
    // The plain face is called Book in DejaVu Sans and its slanted one Oblique, so traits and not
    // fixed names must lead to the member.
    const struct
    {
        const char *family;
        const char *member;
        FontTraits traits;
    } cases[] = {
        {"Liberation Mono", "Bold Italic", FontTrait::Bold | FontTrait::Italic},
        {"Courier New", "Bold", FontTrait::Bold},
        {"Charis SIL", "Italic", FontTrait::Italic},
        {"DejaVu Sans", "Book", {}},
        {"DejaVu Sans", "Oblique", FontTrait::Italic},
    };
    for (const auto &c : cases) {
        const QString family = QString::fromLatin1(c.family);
        const QString name = QString::fromLatin1(c.member);
        const auto font = fontFor(family, name, 13.5);
        ASSERT_TRUE(font.has_value()) << c.family << " " << c.member;
        EXPECT_EQ(font->family(), family) << "the family keeps its name";
        EXPECT_EQ(font->pointSizeF(), 13.5);
        // QFontInfo describes the font Qt really picked, whereas QFont merely repeats the request.
        EXPECT_EQ(QFontInfo(*font).styleName(), name) << c.family;
        EXPECT_EQ(member(*font), name) << c.family;
        EXPECT_EQ(optFamilyName(*font), family);
        EXPECT_EQ(memberFor(family, c.traits), name) << c.family << " " << c.member;
    }
    EXPECT_FALSE(fontFor(QStringLiteral("Liberation Mono"), QStringLiteral("Condensed"), 12).has_value());
}

TEST(FontManager, SynthesisedBoldHasNoMember)
{
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    font.setWeight(QFont::DemiBold);
    EXPECT_FALSE(member(font).has_value()) << "DejaVu Sans has no semibold face";
}
