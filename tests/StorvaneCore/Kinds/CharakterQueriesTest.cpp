/*
 * Runs the text search of a character against a table of searches. One character is given a name,
 * an actor, an attribute, a fact and a picture caption, each with words of its own, so that a hit
 * shows which text was searched; a second one has no name. The rows then fix the rule that the
 * words may come in another order but must stand together in one text.
 */
#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"

#include <gtest/gtest.h>

namespace {

// Without a value the name is set to an empty string, which is how the nameless character of the
// table is made.
Charakter *named(TestDocument &document, const std::optional<QString> &name)
{
    Charakter *charakter = newCharakter(document.context(), document.revision());
    charakter->setName(name.value_or(QString()));
    return charakter;
}

// A value hangs on a key of its category and on the character's table, so the key is created
// first.
void addValue(TestDocument &document, GenericTable *table, GenericCategory category, const QString &key,
              const QString &value)
{
    GenericKey *genericKey = newGenericKey(document.context(), document.revision(), category, key, true);
    newGenericValue(document.context(), document.revision(), value, genericKey, table);
}

TEST(Charakter, matchesWhenOneOfItsTextsHoldsEveryWord)
{
    TestDocument document;
    Charakter *mary = named(document, QStringLiteral("Mary-Ann Smith"));
    mary->setActor(QStringLiteral("Greta Garbo"));
    addValue(document, mary->attributes(), GenericCategory::attributes, QStringLiteral("Eyes"),
             QStringLiteral("green and tired"));
    addValue(document, mary->facts(), GenericCategory::facts, QStringLiteral("Birth"), QStringLiteral("born in Oslo"));
    newCharakterMedia(document.context(), document.revision(), mary, QStringLiteral("a.png"),
                      QStringLiteral("at the harbour"), 0);
    Charakter *nameless = named(document, std::nullopt);

    struct Case
    {
        Charakter *charakter;
        QString search;
        bool matches;
    };
    // An empty search matches both characters. "smith mary" finds "Mary-Ann Smith" regardless of
    // case and order, and "unnamed" finds the character without a name but not Mary.
    const Case cases[] = {
        {mary, QString(), true},
        {nameless, QString(), true},
        {mary, QStringLiteral("smith mary"), true},
        {mary, QStringLiteral("garbo"), true},
        {mary, QStringLiteral("tired green"), true},
        {mary, QStringLiteral("oslo"), true},
        {mary, QStringLiteral("harbour"), true},
        {mary, QStringLiteral("mary garbo"), false}, // the words lie in different texts
        {mary, QStringLiteral("unnamed"), false},
        {nameless, QStringLiteral("unnamed character"), true},
        {nameless, QStringLiteral("mary"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.charakter->matches(c.search), c.matches)
            << c.charakter->description().toStdString() << " / " << c.search.toStdString();
}

} // namespace
