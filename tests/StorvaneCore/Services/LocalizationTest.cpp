/*
 * Checks how localized texts are looked up, filled with parameters and made unique among names
 * already in use. Fixture tests normally call use() first, which puts a small string table in
 * place of the shipped one, so expected texts do not depend on real translations. Lookups then go
 * by enum key or by plain string key, and a missing entry shows up as its key between question
 * marks. The numbering rules are tested without a table, as they work on names alone.
 */
#include "Services/Localization.h"
#include "Services/StringTable.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using LS = LocalizedString;

// Runs each test against a small table of its own instead of the shipped texts.
class Localization : public testing::Test
{
protected:
    // Fills one table from both lists, since enum keys are stored under their raw string value,
    // and installs it. The fixture owns the override, and googletest creates a new fixture for
    // each test, so no table carries over to the next one.
    void use(std::initializer_list<std::pair<LS, QString>> texts, std::initializer_list<std::pair<QString, QString>> byKey = {})
    {
        auto table = std::make_shared<StringTable>();
        for (const auto &[key, text] : texts)
            table->insert(rawValue(key), text);
        for (const auto &[key, text] : byKey)
            table->insert(key, text);
        m_override = std::make_unique<ScopedStringTableOverride>(table);
    }

private:
    std::unique_ptr<ScopedStringTableOverride> m_override;
};

// Builds the text expected for a missing entry, an inverted question mark before the key and a
// normal one after it: NEW_ACT gives ¿NEW_ACT?.
QString missingText(const char *key)
{
    return QStringLiteral("\u00BF") + QString::fromLatin1(key) + u'?';
}

} // namespace

TEST_F(Localization, MissingEntriesShowTheKey)
{
    use({{LS::SECTION, QStringLiteral("Sections")}, {LS::COPY_LABEL, QStringLiteral("?NF?")}});
    EXPECT_EQ(loc(LS::SECTION), QStringLiteral("Sections"));
    EXPECT_EQ(loc(LS::NEW_ACT), missingText("NEW_ACT"));
    EXPECT_EQ(loc(LS::COPY_LABEL), missingText("COPY_LABEL")) << "a text that reads ?NF? counts as missing";
    // Parameters do not change the placeholder, so the key stays readable.
    EXPECT_EQ(loc(LS::NEW_ACT, QStringLiteral("x")), missingText("NEW_ACT"));
    EXPECT_EQ(loc(LS::NEW_ACT, QStringList{QStringLiteral("x"), QStringLiteral("y")}), missingText("NEW_ACT"));
    // The placeholder itself is listed as a name in use; numbering it would have added a 2.
    EXPECT_EQ(loc(LS::NEW_ACT, NamesInUse(QStringList{missingText("NEW_ACT")})), missingText("NEW_ACT"))
        << "a missing entry is not made unique";
    EXPECT_EQ(locDirectly(QStringLiteral("TEMPLATE_NONE")), missingText("TEMPLATE_NONE"));
    EXPECT_EQ(locDirectly(std::nullopt), QStringLiteral("Translation Missing"));
    // Unlike locDirectly(), this variant returns an unknown key as it came, so a name typed by the
    // user passes through.
    EXPECT_EQ(locDirectlyWithFail(QStringLiteral("My own name")), QStringLiteral("My own name"));
    EXPECT_EQ(locDirectlyWithFail(QStringLiteral("SECTION")), QStringLiteral("Sections"));
    EXPECT_EQ(locDirectlyWithFail(std::nullopt), QStringLiteral("Translation Missing"));
}

TEST_F(Localization, BlankMarkersBecomeBlanksAnywhere)
{
    // Each marker stands for one blank, wherever it occurs, so two in a row give two blanks.
    use({{LS::WRITE_DOCUMENT_INTERIOR, QStringLiteral("Int.#trailingspace#")},
         {LS::WRITE_DOCUMENT_EXTERIOR, QStringLiteral("#trailingspace#Ext.#trailingspace##trailingspace#")},
         {LS::WRITE_DOCUMENT_INTERIOR_EXTERIOR, QStringLiteral("Int.#TRAILINGSPACE#")}},
        {{QStringLiteral("KEY"), QStringLiteral("a#trailingspace#b")}});
    EXPECT_EQ(loc(LS::WRITE_DOCUMENT_INTERIOR), QStringLiteral("Int. "));
    EXPECT_EQ(loc(LS::WRITE_DOCUMENT_EXTERIOR), QStringLiteral(" Ext.  "));
    EXPECT_EQ(loc(LS::WRITE_DOCUMENT_INTERIOR_EXTERIOR), QStringLiteral("Int.#TRAILINGSPACE#")) << "case-sensitive";
    EXPECT_EQ(locDirectly(QStringLiteral("KEY")), QStringLiteral("a b"));
    EXPECT_EQ(locDirectlyWithFail(QStringLiteral("KEY")), QStringLiteral("a b"));
}

TEST_F(Localization, ParametersFillTheSlotsOfTheTextInOrder)
{
    use({{LS::WRITE_CHARACTER_LIST_ALERT_INFO, QStringLiteral("%@ speaks %@ times.#trailingspace#")},
         {LS::WRITE_CHARACTER_LIST_HIGHLIGHT, QStringLiteral("Highlight %@")}});
    struct Case
    {
        QStringList params;
        QString expected;
    };
    // Slots are filled from left to right, one parameter each. Surplus parameters are dropped, and
    // slots without a parameter keep their %@.
    const Case cases[] = {
        {{QStringLiteral("ANNA"), QStringLiteral("3")}, QStringLiteral("ANNA speaks 3 times. ")},
        {{QStringLiteral("ANNA"), QStringLiteral("3"), QStringLiteral("extra")}, QStringLiteral("ANNA speaks 3 times. ")},
        {{QStringLiteral("ANNA")}, QStringLiteral("ANNA speaks %@ times. ")},
        {{}, QStringLiteral("%@ speaks %@ times. ")},
        // A parameter that holds a slot is never filled into: the second parameter takes the text's own slot.
        {{QStringLiteral("%@"), QStringLiteral("3")}, QStringLiteral("%@ speaks 3 times. ")},
        {{QStringLiteral("A%@B"), QStringLiteral("%@")}, QStringLiteral("A%@B speaks %@ times. ")},
        // Markers carried in by a parameter become blanks as well.
        {{QStringLiteral("AN#trailingspace#NA"), QStringLiteral("3")}, QStringLiteral("AN NA speaks 3 times. ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loc(LS::WRITE_CHARACTER_LIST_ALERT_INFO, c.params), c.expected) << c.params.join(u'|').toStdString();
    EXPECT_EQ(loc(LS::WRITE_CHARACTER_LIST_HIGHLIGHT, QStringLiteral("BOB")), QStringLiteral("Highlight BOB"));
    // The overload for a single text must treat a slot inside the parameter as plain text too.
    EXPECT_EQ(loc(LS::WRITE_CHARACTER_LIST_HIGHLIGHT, QStringLiteral("%@")), QStringLiteral("Highlight %@"));
}

TEST_F(Localization, ItemNamesUseTheirOwnKeys)
{
    use({}, {{QStringLiteral("ITEM_NAME_DUAL_DIALOGUE"), QStringLiteral("Dual Dialogue")},
             {QStringLiteral("ITEM_NAME_INTEXT"), QStringLiteral("Scene Heading")}});
    // The key is the name in upper case with blanks turned into underscores, behind ITEM_NAME_:
    // both spellings lead to ITEM_NAME_DUAL_DIALOGUE.
    EXPECT_EQ(locDirectlyItemName(QStringLiteral("Dual Dialogue")), QStringLiteral("Dual Dialogue"));
    EXPECT_EQ(locDirectlyItemName(QStringLiteral("dual dialogue")), QStringLiteral("Dual Dialogue"));
    EXPECT_EQ(locDirectlyItemName(QStringLiteral("IntExt")), QStringLiteral("Scene Heading"));
    // The lookup goes by key and not by text: Scene Heading is the text of another key and has no
    // entry under its own name.
    EXPECT_EQ(locDirectlyItemName(QStringLiteral("Scene Heading")), missingText("ITEM_NAME_SCENE_HEADING"));
    EXPECT_EQ(locDirectlyItemName(std::nullopt), QStringLiteral("Translation Missing"));
}

TEST(DisallowRepeated, AppendsOneMoreThanTheHighestNumber)
{
    using Names = QList<std::optional<QString>>;
    struct Case
    {
        const char *proposed;
        Names names;
        const char *expected;
    };
    // Wraps a literal in an optional, so that a list can mix names with std::nullopt.
    const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // A name is changed only if it is itself in use, case-sensitively, so Note stays free beside
    // Note 3. Otherwise the highest number found after the name and a blank is raised by one, with
    // the bare name counting as 1: Note, Note 2 and Note 7 give Note 8. Suffixes that are no
    // number or too large for one are ignored, and -5 does not lower the result. Markers become
    // blanks before the comparison.
    const Case cases[] = {
        {"Note", {s("Other")}, "Note"},
        {"Note", {}, "Note"},
        {"Note", {s("Note")}, "Note 2"},
        {"Note", {s("Note"), s("Note 2"), s("Note 7")}, "Note 8"},
        {"Note", {s("Note 7"), s("Note")}, "Note 8"},
        {"Note", {s("Note"), s("Note -5")}, "Note 2"},
        {"Note", {s("Note"), s("Note +4")}, "Note 5"},
        {"Note", {s("Note"), s("Notebook"), s("Note 2a")}, "Note 2"},
        {"Note", {s("Note 3")}, "Note"},
        {"Note", {s("note")}, "Note"},
        {"Scene 2", {s("Scene 2")}, "Scene 2 2"},
        {"Note", {std::nullopt, s("Note"), std::nullopt}, "Note 2"},
        {"Note", {s("Note"), s("Note 99999999999999999999")}, "Note 2"},
        {"New#trailingspace#Board", {s("New Board")}, "New Board 2"},
        {"Board#trailingspace#", {s("Board ")}, "Board  2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(disallowRepeated(QString::fromUtf8(c.proposed), NamesInUse(c.names)), QString::fromUtf8(c.expected))
            << c.proposed;
}

TEST_F(Localization, UniqueTextsAreMadeFromTheTranslation)
{
    use({{LS::DOCUMENT_NOTE_UNNAMED, QStringLiteral("Untitled#trailingspace#Note")}});
    // The marker must be replaced before the comparison, or the name in use would not be
    // recognised as a repetition.
    EXPECT_EQ(loc(LS::DOCUMENT_NOTE_UNNAMED, NamesInUse(QStringList{QStringLiteral("Untitled Note")})),
              QStringLiteral("Untitled Note 2"));
    EXPECT_EQ(loc(LS::DOCUMENT_NOTE_UNNAMED, NamesInUse(QStringList{})), QStringLiteral("Untitled Note"));
}

TEST_F(Localization, MissingLocalisationsAreListedInDeclarationOrder)
{
    auto withGaps = std::make_shared<StringTable>();
    // Leaves out two keys and gives a third the text ?NF?, which counts as missing, so three lines
    // are expected.
    for (const LS key : allLocalizedStrings())
        if (key != LS::SECTION && key != LS::WORD_COUNT_SPACES)
            withGaps->insert(rawValue(key), key == LS::NEW_ACT ? QStringLiteral("?NF?") : QStringLiteral("text"));
    ScopedStringTableOverride scope(withGaps);
    // Capturing has to start before the call, because the list goes to standard output.
    testing::internal::CaptureStdout();
    showMissingLocalisations();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Missing localisation: SECTION\nMissing localisation: NEW_ACT\nMissing localisation: WORD_COUNT_SPACES\n");
}

TEST_F(Localization, LookupsFromSeveralThreadsAgree)
{
    // The table is installed once on the test's own thread, before the others start, and has to be
    // seen by all of them.
    use({{LS::SECTION, QStringLiteral("Sections")}});
    QList<QThread *> threads;
    // Atomic because several threads may count a mismatch at the same time.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.append(QThread::create([&wrong] {
            // Each round looks up one present and one missing entry, so both paths run
            // concurrently, 4 * 500 = 2000 times in all.
            for (int i = 0; i < 500; ++i)
                if (loc(LS::SECTION) != QStringLiteral("Sections") || loc(LS::NEW_ACT) != missingText("NEW_ACT"))
                    ++wrong;
        }));
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        // A QThread must have finished before it is deleted, and waiting also keeps the captured
        // counter alive for as long as the threads use it.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(wrong.load(), 0);
}
