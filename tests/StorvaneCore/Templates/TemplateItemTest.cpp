/*
 * Checks templates and their items as built in memory, without the shipped text: lookup, derived
 * keys, description, equality and archiving. Small helpers make a minimal item, an item with its
 * fields set, and a copy sent through the archive and back. Since == looks only at name and kind,
 * the tests compare items field by field through description(). Decoding is also fed hand-made
 * maps and broken bytes, to fix what missing, mistyped and damaged input turns into.
 */
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include "Foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A visible item with only name and kind given. It is shared because that is how a template holds
// its items.
std::shared_ptr<TemplateItem> item(const char *name, const char *extends)
{
    return std::make_shared<TemplateItem>(QString::fromUtf8(name), QString::fromLatin1(extends), false);
}

// An item with every field away from its default.
TemplateItem fullySetItem()
{
    // The last argument makes the item hidden. A value that equals the default would hide a loss
    // in the round trip, so a field added to the item needs a differing value here, as hasIntExt
    // has with false.
    TemplateItem full(QStringLiteral("Scene Heading"), QStringLiteral("IntExt"), true);
    full.alignment = QStringLiteral("center");
    full.font = QStringLiteral("Courier New");
    full.shortcut = QStringLiteral("s");
    full.styles = {QStringLiteral("bold"), QStringLiteral("underlined")};
    full.left = 1.5f;
    full.right = 0.75f;
    full.spaceBefore = 24;
    full.startsNewPage = true;
    full.startsAct = true;
    full.hasIntExt = false;
    full.endsAct = true;
    full.followedBy = QStringLiteral("Action");
    full.spaceAfter = 6.5f;
    full.fontSize = 12;
    full.uppercased = true;
    full.spacing = 2;
    full.color = QColor::fromRgbF(0.5, 0, 0.5);
    return full;
}

// Encodes and decodes the item. A decoding error is reported here, and a default item is returned
// so that callers can dereference the result without a check.
std::shared_ptr<TemplateItem> roundTrip(const TemplateItem &original)
{
    auto decoded = TemplateItem::unarchive(original.archivedData());
    if (!decoded) {
        ADD_FAILURE() << decoded.error().message().toStdString();
        return std::make_shared<TemplateItem>();
    }
    return decoded.value();
}

TEST(Template, StartsWithTheTwoHiddenContainerItems)
{
    const Template fresh;
    EXPECT_EQ(fresh.name, QStringLiteral("undefined?"));
    EXPECT_EQ(fresh.fixture, 0);
    EXPECT_FALSE(fresh.isBook);
    EXPECT_EQ(fresh.packageManager, nullptr);
    EXPECT_FALSE(fresh.geometry.has_value());
    ASSERT_EQ(fresh.items.size(), 2);
    // Compared by description, because == would overlook all fields but name and kind.
    EXPECT_EQ(fresh.items.at(0)->description(),
              TemplateItem(QStringLiteral("SceneContainer"), QStringLiteral("Scene"), true).description());
    EXPECT_EQ(fresh.items.at(1)->description(),
              TemplateItem(QStringLiteral("RootContainer"), QStringLiteral("Root"), true).description());
    EXPECT_FALSE(fresh.hasAct());
    // Compares pointers. If two templates shared an item, a change made through one would show in
    // the other.
    EXPECT_NE(Template().items.first(), fresh.items.first()) << "each template has items of its own";
}

TEST(Template, FindsByNameFirstThenByKind)
{
    Template shipped;
    // No item is named "Scene" yet, so the container is found by its kind.
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("Scene")), shipped.items.at(0));
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("Nothing")), nullptr);

    // The names and kinds overlap on purpose: "General" is the name of one item and the kind of
    // two others, and "Scene" is also the kind of the container that comes first in the list.
    const auto action = item("Action", "General");
    const auto general = item("General", "Dialogue");
    const auto scene = item("Scene", "General");
    shipped.items << action << general << scene;
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("Scene")), scene) << "a name beats an earlier kind";
    // The Action item has this kind and comes earlier, yet the item with the name wins.
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("General")), general);
    // No item has this name, so the search falls back to the kind, which leads to the item named
    // General.
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("Dialogue")), general);
    EXPECT_EQ(shipped.findItemByNameOrExtends(QStringLiteral("Action")), action);
}

TEST(Template, HasActByTheKindOfAnItem)
{
    // ActTitle shows that the whole kind is compared and not just its beginning.
    const std::pair<const char *, bool> cases[] = {{"Act", true}, {"ActInfo", true}, {"ActTitle", false}, {"General", false}};
    for (const auto &[kind, hasAct] : cases) {
        Template shipped;
        // An item named "Act" but of kind General is in each case, so the false cases prove that
        // the name does not count.
        shipped.items << item("Act", "General") << item("Chapter", kind);
        EXPECT_EQ(shipped.hasAct(), hasAct) << kind;
    }
}

TEST(Template, CoverFileAndLocalizationKey)
{
    // The cover name drops blanks and hyphens and keeps the case. The key is upper-cased and drops
    // blanks but keeps the hyphen: "Stage-Play Standard" gives STAGE-PLAYSTANDARD.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"Screenplay", "CoverScreenplay", "TEMPLATE_SCREENPLAY"},
        {"Screenplay with Acts", "CoverScreenplaywithActs", "TEMPLATE_SCREENPLAYWITHACTS"},
        {"Stage-Play Standard", "CoverStagePlayStandard", "TEMPLATE_STAGE-PLAYSTANDARD"},
    };
    for (const auto &[name, cover, key] : cases) {
        Template shipped;
        shipped.name = QString::fromLatin1(name);
        EXPECT_EQ(shipped.coverFile(), QString::fromLatin1(cover));
        EXPECT_EQ(shipped.localizationKey(), QString::fromLatin1(key));
    }
}

TEST(TemplateItem, Defaults)
{
    const TemplateItem undefined;
    EXPECT_EQ(undefined.name, QStringLiteral("undef"));
    EXPECT_EQ(undefined.extends, QStringLiteral("undef"));
    // Unset numbers print as 0.0 and unset texts as nothing, so the description cannot tell unset
    // from zero or empty. Tests for which that matters ask has_value() themselves.
    EXPECT_EQ(undefined.description(), QStringLiteral("Template Item; name: undef\n"
                                                      "extends: undef\n"
                                                      "alignment: \n"
                                                      "font: \n"
                                                      "shortcut: \n"
                                                      "styles: []\n"
                                                      "left: 0.0\n"
                                                      "right: 0.0\n"
                                                      "spaceBefore: 0.0\n"
                                                      "startsNewPage: false\n"
                                                      "startsAct: false\n"
                                                      "hasIntExt: true\n"
                                                      "endsAct: false\n"
                                                      "followedBy: \n"
                                                      "spaceAfter: 0.0\n"
                                                      "fontSize: 0.0\n"
                                                      "uppercased: false\n"
                                                      "hidden: false\n"
                                                      "spacing: 0\n"
                                                      "color: RGB 0 0 0 1"));
    // Checked by itself because the description does not show the cached traits.
    EXPECT_FALSE(undefined.cachedTraits.has_value());

    const TemplateItem hidden(QStringLiteral("RootContainer"), QStringLiteral("Root"), true);
    EXPECT_TRUE(hidden.hidden);
    EXPECT_TRUE(hidden.hasIntExt);
    EXPECT_EQ(hidden.color, QColor(0, 0, 0));
}

TEST(TemplateItem, DescriptionShowsSetValues)
{
    const QString description = fullySetItem().description();
    // The line breaks around each piece make it match a whole line, so "left: 1.5" is not found
    // inside "left: 1.55". The first piece has none before it and the last none after it, as they
    // begin and end the text.
    for (const char *line : {"Template Item; name: Scene Heading\n", "\nalignment: center\n", "\nstyles: [\"bold\", \"underlined\"]\n",
                             "\nleft: 1.5\n", "\nright: 0.75\n", "\nspaceBefore: 24.0\n", "\nhasIntExt: false\n",
                             "\nfollowedBy: Action\n", "\nspaceAfter: 6.5\n", "\nfontSize: 12.0\n", "\nspacing: 2\n",
                             "\ncolor: RGB 0.5 0 0.5 1"}) {
        EXPECT_TRUE(description.contains(QString::fromLatin1(line))) << line << " missing in\n" << description.toStdString();
    }
    EXPECT_FALSE(description.endsWith(QLatin1Char('\n')));
}

TEST(TemplateItem, EqualByNameAndKindOnly)
{
    TemplateItem courier = *item("Dialogue", "Dialogue");
    // Starts as an exact copy, so the two differ only in the fields set below, and the differing
    // font and spacing must not matter.
    TemplateItem charter = courier;
    courier.font = QStringLiteral("Courier New");
    charter.font = QStringLiteral("Charter");
    charter.spaceBefore = 12;
    EXPECT_TRUE(courier == charter);
    EXPECT_FALSE(*item("Dialogue", "Dialogue") == *item("Dialogue", "General"));
    EXPECT_FALSE(*item("Dialogue", "Dialogue") == *item("Speech", "Dialogue"));
}

TEST(TemplateItem, TransformableKinds)
{
    for (const char *kind : {"General", "Persona", "Dialogue", "Parenthetical", "IntExt", "Title", "ActInfo"})
        EXPECT_TRUE(item("x", kind)->transformable()) << kind;
    // "general" in lower case shows that the kind is compared case-sensitively. The name is the
    // same "x" in both loops and so plays no part.
    for (const char *kind : {"Scene", "Act", "Figure", "TocContainer", "DualStatement", "ActTitle", "Root", "general"})
        EXPECT_FALSE(item("x", kind)->transformable()) << kind;
}

TEST(TemplateItem, MetadataKeysEscapeTheName)
{
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("Scene Heading"), "template_item_scene_heading"},
        {QStringLiteral("Dialogue"), "template_item_dialogue"},
        {QStringLiteral("a\"b"), "template_item_a\\b"},
        {QStringLiteral("it's"), "template_item_it\\'s"},
        {QStringLiteral("back\\slash"), "template_item_back\\\\slash"},
        {QStringLiteral("tab\tline\nreturn\r"), "template_item_tab\\tline\\nreturn\\r"},
        {QString(QChar(0)) + QStringLiteral("x"), "template_item_\\0x"},
        {QStringLiteral("bell\x07"), "template_item_bell\\u{7}"},
        {QStringLiteral("Été Noir"), "template_item_été_noir"},
        {QString(), "template_item_"},
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(TemplateItem::key(name).toStdString(), key) << name.toStdString();
}

TEST(TemplateItem, LocalizationKeyOfTheDisplayName)
{
    // A blank becomes an underscore here, while the key of a template drops it: compare
    // DUAL_DIALOGUE with SCREENPLAYWITHACTS.
    EXPECT_EQ(TemplateItem::localizationKey(QStringLiteral("Dual Dialogue")), QStringLiteral("ITEM_NAME_DUAL_DIALOGUE"));
    EXPECT_EQ(TemplateItem::localizationKey(QStringLiteral("IntExt")), QStringLiteral("ITEM_NAME_INTEXT"));
}

TEST(TemplateItemArchive, RoundTripKeepsEveryFieldButTheCachedTraits)
{
    TemplateItem full = fullySetItem();
    // Set so that the last check means something: the traits are there before archiving and must
    // be gone after it.
    full.cachedTraits = Traits::makeDefault();
    const auto decoded = roundTrip(full);
    EXPECT_EQ(decoded->description(), full.description());
    EXPECT_EQ(decoded->color, full.color);
    EXPECT_FALSE(decoded->cachedTraits.has_value());
}

TEST(TemplateItemArchive, UnsetOptionalsStayUnset)
{
    const auto decoded = roundTrip(*item("Action", "General"));
    // Asked one by one, because the comparison of descriptions below would also pass if an unset
    // indent came back as zero.
    EXPECT_FALSE(decoded->alignment.has_value());
    EXPECT_FALSE(decoded->font.has_value());
    EXPECT_FALSE(decoded->shortcut.has_value());
    EXPECT_FALSE(decoded->left.has_value());
    EXPECT_FALSE(decoded->right.has_value());
    EXPECT_FALSE(decoded->followedBy.has_value());
    EXPECT_FALSE(decoded->fontSize.has_value());
    EXPECT_EQ(decoded->description(), item("Action", "General")->description());

    // Unset fields must leave no key at all. A key present without a text would be read back as
    // set but empty for alignment and font.
    const ArchiveMap written = item("Action", "General")->encode();
    for (const char *key : {"alignment", "font", "shortcut", "left", "right", "followedBy", "fontSize"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
}

TEST(TemplateItemArchive, MissingKeysKeepTheDefaults)
{
    // One key only, so the other fields show what decoding does without them. Name and kind become
    // empty, while hasIntExt keeps its default of true.
    const auto decoded = TemplateItem::decode(ArchiveMap{{QStringLiteral("spaceBefore"), 12.0}});
    EXPECT_EQ(decoded->name, QString()) << "a missing name is empty text, not \"undef\"";
    EXPECT_EQ(decoded->extends, QString());
    EXPECT_TRUE(decoded->hasIntExt);
    EXPECT_EQ(decoded->spaceBefore, 12.0f);
    EXPECT_EQ(decoded->color, QColor(0, 0, 0));
}

TEST(TemplateItemArchive, ValuesOfTheWrongTypeAreNotTrusted)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Mixes wrong types, numbers out of range and a few good values, to show that a bad entry does
    // not spoil the others: kind, spaceBefore and hidden are still read.
    const ArchiveMap archive{
        {QStringLiteral("name"), qint64(5)},
        {QStringLiteral("extends"), QStringLiteral("General")},
        {QStringLiteral("alignment"), true},
        {QStringLiteral("font"), ArchiveList{}},
        {QStringLiteral("followedBy"), 3.0},
        {QStringLiteral("styles"), ArchiveList{QStringLiteral("bold"), qint64(1)}},
        {QStringLiteral("left"), nan},
        {QStringLiteral("right"), 1e300},
        {QStringLiteral("spaceBefore"), qint64(5)},
        {QStringLiteral("spaceAfter"), QStringLiteral("7")},
        {QStringLiteral("hasIntExt"), qint64(0)},
        {QStringLiteral("hidden"), true},
        {QStringLiteral("spacing"), qint64(7)},
        {QStringLiteral("color"), ArchiveMap{{QStringLiteral("red"), 2.0}}},
    };
    const auto decoded = TemplateItem::decode(archive);
    EXPECT_EQ(decoded->name, QString());
    EXPECT_EQ(decoded->extends, QStringLiteral("General"));
    // Set but empty, not unset: an unset optional would not equal QString(). followedBy differs,
    // as a value that is no text leaves it unset.
    EXPECT_EQ(decoded->alignment, QString()) << "a text key holding no text reads as empty text";
    EXPECT_EQ(decoded->font, QString());
    EXPECT_FALSE(decoded->followedBy.has_value());
    // One entry that is no text discards the whole list, including the valid "bold".
    EXPECT_TRUE(decoded->styles.isEmpty());
    // A NaN, like the 1e300 for the right indent that no float can hold, leaves the indent unset,
    // so it cannot reach later arithmetic.
    EXPECT_FALSE(decoded->left.has_value());
    EXPECT_FALSE(decoded->right.has_value());
    // A whole number is accepted where a fraction is expected. The text "7" for spaceAfter is not
    // converted and gives 0.
    EXPECT_EQ(decoded->spaceBefore, 5.0f);
    EXPECT_EQ(decoded->spaceAfter, 0.0f);
    // The integer 0 does not count as false, so the default of true stays.
    EXPECT_TRUE(decoded->hasIntExt);
    EXPECT_TRUE(decoded->hidden);
    EXPECT_EQ(decoded->spacing, 0) << "a line spacing outside the table would stop the layout";
    EXPECT_EQ(decoded->color, QColor(0, 0, 0));
}

TEST(TemplateItemArchive, DamagedBytesGiveAnError)
{
    QByteArray data = fullySetItem().archivedData();
    // Cuts off the second half, which leaves a real beginning with no end. The other case is not
    // an archive from its first byte. Both must come back as an error value.
    data.chop(data.size() / 2);
    EXPECT_FALSE(TemplateItem::unarchive(data).ok());
    EXPECT_FALSE(TemplateItem::unarchive("not an archive").ok());
}

} // namespace
