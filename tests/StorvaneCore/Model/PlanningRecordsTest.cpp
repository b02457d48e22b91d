/*
 * Checks a document's planning records, among them props, pictures, generic keys, notes and moods,
 * by the lists, texts and numbers they answer. Records are made with the factory functions or the
 * classes' own create calls, placed in the context and revision of a TestDocument, and read back
 * through finding, fetching and matching calls. Many expected texts come from loc(), so they
 * follow the string table in use and not a fixed wording. Props, their media and the generic keys
 * are entered out of their expected order, so insertion order alone cannot pass. Google Test
 * builds a new fixture object for each test, so records do not carry over through the fixture.
 */
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/GenericValue.h"
#include "Model/Media.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AnalyzerCache.h"
#include "Services/Localization.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes a null name as "<nil>", because QString compares a null string equal to an empty one and
// the expected lists could not tell the two apart.
QStringList namesOf(const std::vector<Props *> &props)
{
    // The order of the vector is kept, so the result can be compared directly with an expected
    // sequence.
    QStringList names;
    for (const Props *prop : props)
        names.append(prop->name().isNull() ? QStringLiteral("<nil>") : prop->name());
    return names;
}

// Holds one document per test and shortens the access to its context and its revision, which the
// factory functions take as their first two arguments.
class PlanningRecordsTest : public testing::Test
{
protected:
    TestDocument document;
    ObjectContext &context() { return document.context(); }
    Revision *revision() { return document.revision(); }
};

// The order goes by character code, not by dictionary: "Hat" (H is 72) comes before "hat" (h is
// 104), and a prop with a null name comes before them all.
TEST_F(PlanningRecordsTest, PropsSortByNameCaseSensitiveWithNamelessFirst)
{
    newProps(context(), revision(), QStringLiteral("hat"));
    newProps(context(), revision(), QStringLiteral("Hat"));
    newProps(context(), revision(), QString());
    newProps(context(), revision(), QStringLiteral("Axe"));
    EXPECT_EQ(namesOf(Props::find(*revision())),
              (QStringList{QStringLiteral("<nil>"), QStringLiteral("Axe"), QStringLiteral("Hat"), QStringLiteral("hat")}));
}

TEST_F(PlanningRecordsTest, PropsCreateFindAndRecords)
{
    Props *prop = Props::create(*revision());
    ASSERT_NE(prop, nullptr);
    // A prop made by create() starts with the localized placeholder in upper case, so the
    // translated text has to be converted before comparing.
    EXPECT_EQ(prop->name(), loc(LocalizedString::DOCUMENT_PROPS_UNNAMED).toUpper());
    EXPECT_EQ(prop->details(), QString(""));
    EXPECT_EQ(Props::find(*revision(), prop->uniqueId()), prop);
    // An unknown unique id gives null and not an error, so callers of this find() have to test the
    // result.
    EXPECT_EQ(Props::find(*revision(), QStringLiteral("nothing")), nullptr);
    EXPECT_TRUE(prop->propsLinksAsArray().empty());

    // document.scene() answers a BaseItem, while the props calls want a Scene; the casts below
    // rest on the item really being a scene.
    BaseItem *scene = document.scene(QStringLiteral("INT. HOUSE"), {});
    BaseItem *other = document.scene(QStringLiteral("EXT. YARD"), {});
    // Asked before and after the link is made, so that the later true can only come from the new
    // PropsScenes record.
    EXPECT_FALSE(prop->contains(static_cast<Scene *>(scene)));
    PropsScenes *use = newPropsScene(context(), revision(), static_cast<Scene *>(scene), prop);
    newPropsLink(context(), revision(), QStringLiteral("https://example.org"), prop);
    EXPECT_TRUE(prop->contains(static_cast<Scene *>(scene)));
    // The second scene has no link to the prop and guards against contains() answering true for
    // just any scene once one link exists.
    EXPECT_FALSE(prop->contains(static_cast<Scene *>(other)));
    EXPECT_EQ(prop->propsLinksAsArray().size(), 1u);
    EXPECT_EQ(PropsScenes::find(*revision()), std::vector<PropsScenes *>{use});
}

// The start orders 1000, -1 and 0 have a gap and a negative number. orderMedia() sorts by them,
// giving -1, 0, 1000, and then numbers the pictures 0, 1, 2 in that sequence.
TEST_F(PlanningRecordsTest, PropsMediaRenumberKeepsTheirSequence)
{
    Props *prop = newProps(context(), revision(), QStringLiteral("HAT"));
    PropsMedia *last = newPropsMedia(context(), revision(), QStringLiteral("c.png"), prop, 1000);
    PropsMedia *first = newPropsMedia(context(), revision(), QStringLiteral("a.png"), prop, -1);
    PropsMedia *middle = newPropsMedia(context(), revision(), QStringLiteral("b.png"), prop, 0);
    prop->orderMedia();
    EXPECT_EQ(prop->mediaAsArray(), (std::vector<PropsMedia *>{first, middle, last}));
    EXPECT_EQ(first->order(), 0);
    EXPECT_EQ(middle->order(), 1);
    EXPECT_EQ(last->order(), 2);
}

// The search covers the prop's name, its details, the name of its character, the word for its
// state, the text of its pictures and, once it is provided, the word for that.
TEST_F(PlanningRecordsTest, PropsSearch)
{
    Props *prop = newProps(context(), revision(), QStringLiteral("Red hat"));
    prop->setDetails(QStringLiteral("worn in the rain"));
    // State 2 is the broken one, so the localized word for broken has to match below and the word
    // for new must not.
    prop->setState(2);
    Charakter *owner = newCharakter(context(), revision());
    owner->setName(QStringLiteral("ANNA"));
    prop->setCharakter(owner);
    newPropsMedia(context(), revision(), prop, QStringLiteral("p.png"), QStringLiteral("close-up shot"));
    const QString broken = loc(LocalizedString::ANALYZE_PROPS_BROKEN);
    struct Case
    {
        QString search;
        bool matches;
    };
    // A null search matches, which leaves a list unfiltered. "anna" finds "ANNA", so case is
    // ignored, and the row with two spaces before and a tab after the word shows that surrounding
    // white space is dropped. "close" finds "close-up shot", so part of a text is enough.
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("hat"), true},
        {QStringLiteral("rain"), true},
        {QStringLiteral("anna"), true},
        {QStringLiteral("  ") + broken.toLower() + QStringLiteral("\t"), true},
        {loc(LocalizedString::ANALYZE_PROPS_NEW), false},
        {QStringLiteral("close"), true},
        {QStringLiteral("boat"), false},
        {loc(LocalizedString::ANALYZE_ACQUIRED), false},
    };
    for (const Case &each : cases)
        EXPECT_EQ(prop->matches(each.search), each.matches) << each.search.toStdString();
    // The same word was refused in the last row of the table; only the provided flag has changed
    // since, so it alone makes the word searchable.
    prop->setProvided(true);
    EXPECT_TRUE(prop->matches(loc(LocalizedString::ANALYZE_ACQUIRED).toLower()));
}

// States 0, 1 and 2 have their own texts. Numbers outside that range, here 3 and -1, read as new,
// so a stored state that is unknown still gives a usable text.
TEST_F(PlanningRecordsTest, PropsStateTextFallsBackForUnknownStates)
{
    Props *prop = newProps(context(), revision(), QStringLiteral("HAT"));
    const std::pair<qint64, LocalizedString> cases[] = {
        {0, LocalizedString::ANALYZE_PROPS_NEW},   {1, LocalizedString::ANALYZE_PROPS_OLD},
        {2, LocalizedString::ANALYZE_PROPS_BROKEN}, {3, LocalizedString::ANALYZE_PROPS_NEW},
        {-1, LocalizedString::ANALYZE_PROPS_NEW},
    };
    for (const auto &[state, text] : cases) {
        // The same prop is reused, so stateText() has to follow the current state and cannot keep
        // an earlier answer.
        prop->setState(state);
        EXPECT_EQ(prop->stateText(), loc(text)) << state;
    }
    // The description runs on after the name with "0x" and no space between; what follows that is
    // not fixed, so only the beginning is compared.
    EXPECT_TRUE(prop->description().startsWith(QStringLiteral("PROP HAT0x")));
}

// Pictures of props and of characters are different classes, yet Media::allMedia() has to return
// both through their common base.
TEST_F(PlanningRecordsTest, MediaOfAllOwnersAndTheirReportCopies)
{
    Props *prop = newProps(context(), revision(), QStringLiteral("HAT"));
    Charakter *person = newCharakter(context(), revision());
    PropsMedia *propPicture = newPropsMedia(context(), revision(), QStringLiteral("a.png"), prop, 0);
    CharakterMedia *personPicture =
        newCharakterMedia(context(), revision(), person, QStringLiteral("b.png"), QString(), 0);
    std::vector<Media *> all = Media::allMedia(context());
    EXPECT_EQ(all.size(), 2u);
    // The order of the list is left open, so the two pictures are looked up and not compared by
    // place.
    EXPECT_NE(std::find(all.begin(), all.end(), propPicture), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), personPicture), all.end());

    const std::optional<QString> copy = propPicture->urlForAnalyzer();
    ASSERT_TRUE(copy.has_value());
    // The file name of the copy is built from the picture's unique id and not from its own name
    // "a.png".
    EXPECT_TRUE(copy->endsWith(QStringLiteral("/media-") + propPicture->uniqueId()));
    EXPECT_EQ(*copy, analyzerCopyPath(propPicture->uniqueId()));
    // urlForAnalyzer() only names the place; asking for it must not create the file.
    EXPECT_FALSE(propPicture->existsInAnalyzer());
    QFile file(*copy);
    // An empty file is enough, since existsInAnalyzer() is about the file being there and not
    // about its content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(propPicture->existsInAnalyzer());
    // The copy lies outside the document, so it would stay on disk after the test if it were not
    // removed here.
    QFile::remove(*copy);

    // Without a unique id no file name can be formed: the path becomes empty as an optional, and
    // the existence test answers false.
    propPicture->setUniqueId(QString());
    EXPECT_FALSE(propPicture->urlForAnalyzer().has_value());
    EXPECT_FALSE(propPicture->existsInAnalyzer());
}

// Four keys belong to attributes and one to facts. The sort uses the text a user sees, in upper
// case: HAIR twice, then ZEBRA, then the untranslated key, whose text starts with "¿" (code 191),
// which lies after "Z" (code 90).
TEST_F(PlanningRecordsTest, GenericKeysSortByTranslatedUpperCaseText)
{
    const QString attributes = rawValue(GenericCategory::attributes);
    // This key is not user defined, so its text is looked up in the string table; as no entry
    // exists, the key itself is shown between question marks.
    GenericKey *missing = newGenericKey(context(), revision(), GenericCategory::attributes,
                                        QStringLiteral("noSuchKeyAnywhere"), false);
    GenericKey *zebra = newGenericKey(context(), revision(), GenericCategory::attributes, QStringLiteral("zebra"), true);
    GenericKey *hair = newGenericKey(context(), revision(), GenericCategory::attributes, QStringLiteral("hair"), true);
    GenericKey *hairAgain = newGenericKey(context(), revision(), GenericCategory::attributes, QStringLiteral("Hair"), true);
    // The same revision but another category: keysFor() has to leave this key out, hence the count
    // of four.
    newGenericKey(context(), revision(), GenericCategory::facts, QStringLiteral("born"), false);
    const std::vector<GenericKey *> keys = GenericKey::keysFor(*revision(), attributes);
    ASSERT_EQ(keys.size(), 4u);
    // Equal upper-case texts keep their fetch order, so only their place among the others is fixed.
    EXPECT_TRUE((keys[0] == hair && keys[1] == hairAgain) || (keys[0] == hairAgain && keys[1] == hair));
    EXPECT_EQ(keys[2], zebra);
    EXPECT_EQ(keys[3], missing);
    EXPECT_EQ(missing->localizedKey(), QStringLiteral("¿noSuchKeyAnywhere?"));

    // With a null key the two kinds of keys fall back to different texts, and changing the flag on
    // the same object switches from one to the other.
    GenericKey *nameless = newGenericKey(context(), revision(), GenericCategory::facts, QString(), true);
    EXPECT_EQ(nameless->localizedKey(), QStringLiteral("E8749"));
    nameless->setUserDefined(false);
    EXPECT_EQ(nameless->localizedKey(), QStringLiteral("Translation Missing"));

    // Unlike the sort, forString() compares the exact key. "hair" does not find "Hair", "HAIR"
    // finds nothing although two keys share that upper-case text, and the category has to agree as
    // well.
    EXPECT_EQ(GenericKey::forString(*revision(), QStringLiteral("hair"), attributes), hair);
    EXPECT_EQ(GenericKey::forString(*revision(), QStringLiteral("HAIR"), attributes), nullptr);
    EXPECT_EQ(GenericKey::forString(*revision(), QStringLiteral("hair"), rawValue(GenericCategory::facts)), nullptr);
    // Raw values are case-sensitive too, so "Attributes" with a capital is no category.
    EXPECT_FALSE(genericCategoryFromRawValue(QStringLiteral("Attributes")).has_value());
}

TEST_F(PlanningRecordsTest, GenericTableListsValuesInCreationOrderAndSearchesThem)
{
    Charakter *person = newCharakter(context(), revision());
    GenericTable *table = person->attributes();
    GenericKey *key = newGenericKey(context(), revision(), GenericCategory::attributes, QStringLiteral("hair"), true);
    // A key counts as used once a value refers to it; the same question is asked again after the
    // values exist.
    EXPECT_FALSE(key->used());
    const QDateTime start = QDateTime::currentDateTime();
    // Not in alphabetical order, so a table that sorted by text would list a, b, c and fail.
    QStringList entered{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};
    for (qsizetype i = 0; i < entered.size(); ++i) {
        GenericValue *value = newGenericValue(context(), revision(), entered[i], key, table);
        // The creation times are set one second apart because the three values could otherwise be
        // made within the same moment, which would leave their order open.
        value->setCreatedAt(start.addSecs(i));
    }
    QStringList listed;
    for (const GenericValue *value : table->valuesAsArray())
        listed.append(value->value());
    EXPECT_EQ(listed, entered);
    EXPECT_TRUE(key->used());
    // The capital "A" matches although the key and the values hold lower-case letters only, so the
    // table's search ignores case.
    EXPECT_TRUE(table->matches(QStringLiteral("A")));
    EXPECT_FALSE(table->matches(QStringLiteral("d")));
}

// Each document runs its own sequence of note colours: notes made in turn in two documents do not take
// colours from each other, and a note given a colour does not move the sequence.
TEST_F(PlanningRecordsTest, NoteColoursRunThroughEachDocumentsOwnSequence)
{
    TestDocument other;
    BaseItem *item = document.item(ItemType::general, QStringLiteral("text"));
    BaseItem *elsewhere = other.item(ItemType::general, QStringLiteral("text"));
    std::vector<qint64> here;
    std::vector<qint64> there;
    // The rounds with an even number make a note here, those with an odd number in the other
    // document: seven and six notes out of thirteen.
    for (int i = 0; i < 13; ++i) {
        if (i % 2)
            there.push_back(Note::createScriptNote(other.context(), *elsewhere)->color());
        else
            here.push_back(Note::createScriptNote(context(), *item)->color());
    }
    // The sequence starts at 1 and wraps to 0 after 5. Had both documents drawn from one sequence,
    // this list would begin 1, 3, 5.
    EXPECT_EQ(here, (std::vector<qint64>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(there, (std::vector<qint64>{1, 2, 3, 4, 5, 0}));
    Note *given = Note::create(context(), item, revision(), NoteType::label, 3);
    EXPECT_EQ(given->color(), 3);
    // The last automatic colour here was 1. The note given colour 3 is skipped over, so 2 follows
    // and not 4.
    EXPECT_EQ(Note::createScriptNote(context(), *item)->color(), 2);
}

TEST_F(PlanningRecordsTest, NotesGetUniqueTitlesAndKinds)
{
    BaseItem *item = document.item(ItemType::general, QStringLiteral("text"));
    Note *first = Note::createScriptNote(context(), *item);
    Note *second = Note::createPageBreak(context(), *item);
    // A general note belongs to the revision and has no item, so null is passed and item() has to
    // answer null below.
    Note *general = Note::create(context(), nullptr, revision(), NoteType::generalNote);
    const QString base = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED);
    EXPECT_TRUE(first->title().startsWith(base));
    EXPECT_TRUE(second->title().startsWith(base));
    // Each note takes the localized base title, and the numbering has to run across the kinds:
    // script note, page break and general note share one set of titles.
    EXPECT_NE(first->title(), second->title());
    EXPECT_NE(general->title(), second->title());
    EXPECT_EQ(first->content(), QString(""));
    EXPECT_EQ(first->item(), item);
    EXPECT_TRUE(first->isScript());
    EXPECT_TRUE(second->isPageBreak());
    EXPECT_TRUE(general->isGeneral());
    EXPECT_FALSE(general->isScript());
    EXPECT_EQ(general->item(), nullptr);
    EXPECT_TRUE(Note::createAttribute(context(), *item, NoteMood::sad)->isAttribute());
    // Three notes from above and the attribute made in the line before, whatever their kind.
    EXPECT_EQ(Note::all(*revision()).size(), 4u);
    // A null title is shown as "-" in the description.
    general->setTitle(QString());
    EXPECT_EQ(general->description(), QStringLiteral("Note: -"));
    // Raw value 4 is the page break, while 5 belongs to no kind and gives an empty optional, as a
    // reader of stored numbers has to expect.
    EXPECT_FALSE(noteTypeFromRawValue(5).has_value());
    EXPECT_EQ(noteTypeFromRawValue(4), NoteType::pageBreak);
}

TEST_F(PlanningRecordsTest, NoteTitlesHandedOutInTurnAreThoseEachNewNoteWouldGet)
{
    const QString base = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED);
    // The rows vary which titles exist: the plain one, numbered ones with gaps, such as 3 and 12,
    // a text that only begins like the base title, and titles with no relation to it.
    const std::vector<std::pair<const char *, QStringList>> cases{
        {"no notes", {}},
        {"the plain title taken", {base}},
        {"a numbered title, the plain one free", {base + QStringLiteral(" 5")}},
        {"several numbered", {base, base + QStringLiteral(" 12"), base + QStringLiteral(" 3")}},
        {"a longer title without number", {base + QStringLiteral("s")}},
        {"other titles only", {QStringLiteral("Draft"), QStringLiteral("7")}},
    };
    for (const auto &[name, titles] : cases) {
        TestDocument each;
        BaseItem *item = each.item(ItemType::general, QStringLiteral("text"));
        QList<std::optional<QString>> inUse;
        for (const QString &title : titles) {
            // create() gives the note an automatic title first; setTitle() replaces it, so only
            // the titles of the row are in use afterwards.
            Note::create(each.context(), item, each.revision(), NoteType::scriptNote)->setTitle(title);
            inUse.append(title);
        }
        // Built after the row's titles are in place and then shared by the four creations below,
        // so it has to advance by itself as it hands titles out.
        Note::UnnamedTitles handedOut(each.revision());
        for (int i = 0; i < 4; ++i) {
            // What create() answers: the title unlike every title in use, the new ones included.
            const QString expected = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED, NamesInUse(inUse));
            // Script notes and page breaks alternate on the same object, since both draw from one
            // sequence of titles.
            Note *note = i % 2 ? Note::createPageBreak(each.context(), *item, handedOut)
                               : Note::createScriptNote(each.context(), *item, handedOut);
            EXPECT_EQ(note->title(), expected) << name << ", note " << i;
            EXPECT_EQ(note->item(), item);
            EXPECT_EQ(note->isPageBreak(), i % 2 == 1);
            // The list grows along with the document, so the next expected title takes the one
            // just given into account.
            inUse.append(expected);
        }
    }
}

TEST_F(PlanningRecordsTest, MoodsFillOnceAndRefillForExamples)
{
    // Called twice without the flag: the second call finds the moods there and adds nothing, so
    // the count stays 20 and not 40.
    Mood::createEmojis(context(), false);
    Mood::createEmojis(context(), false);
    std::vector<Mood *> moods = Mood::emojis(context());
    ASSERT_EQ(moods.size(), 20u);
    // The words for the moods are one localized text separated by commas; the first of them
    // belongs to the first mood.
    const QStringList words = loc(LocalizedString::MOODS).split(QLatin1Char(','));
    for (std::size_t i = 0; i < moods.size(); ++i) {
        EXPECT_EQ(moods[i]->index(), qint64(i));
        EXPECT_EQ(moods[i]->emoji(), Mood::hardFaces()[qsizetype(i)]);
    }
    EXPECT_EQ(moods[0]->select(), QStringLiteral("\U0001F600 ") + words[0]);
    // The heart is two code points, the second being a variation selector, so a face has to be
    // handled as a string and not as a single character.
    EXPECT_EQ(Mood::hardFaces()[9], QStringLiteral("\u2764\uFE0F"));
    EXPECT_EQ(Mood::rreserved(context()), 20);

    Mood *old = moods[3];
    // With the flag set the moods are replaced and not added to: the count is still 20 after two
    // calls, and a mood from the first filling has left the context.
    Mood::createEmojis(context(), true);
    Mood::createEmojis(context(), true);
    moods = Mood::emojis(context());
    EXPECT_EQ(moods.size(), 20u);
    EXPECT_TRUE(old->removedFromContext());
}

TEST_F(PlanningRecordsTest, DeletingAMoodRenumbersMoodsAndNotesOfEveryRevision)
{
    // Indexes 0 to 22, three more than the twenty that rreserved() answers. The number is also
    // stored as the mood's word, so a mood can be recognised after its index changes.
    for (int i = 0; i < 23; ++i)
        newMood(context(), i, QStringLiteral("x"), QString::number(i));
    std::vector<Mood *> moods = Mood::emojis(context());
    Mood *last = moods[22];
    BaseItem *item = document.item(ItemType::general, QStringLiteral("text"));
    Revision *elsewhere = context().insert<Revision>();
    std::vector<Note *> notes;
    // Besides their moods, the notes differ in their place: the one with mood 5 is in a second
    // revision and the one with mood 22 has no item.
    for (qint64 mood : {1, 2, 5, 21, 22}) {
        Note *note = Note::create(context(), mood == 22 ? nullptr : item, mood == 5 ? elsewhere : revision(),
                                  NoteType::generalNote);
        note->setMood(mood);
        notes.push_back(note);
    }
    // The notes are dealt with by number and the mood by its object. Below the gap nothing moves;
    // mood 22 and the note using it both become 21.
    Note::deleteMood(21, context());
    moods[21]->deleteFrom(context());
    moods = Mood::emojis(context());
    ASSERT_EQ(moods.size(), 22u);
    for (std::size_t i = 0; i < moods.size(); ++i)
        EXPECT_EQ(moods[i]->index(), qint64(i));
    // Read through the pointer taken before the deletion, which shows that the remaining mood was
    // renumbered and not made anew.
    EXPECT_EQ(last->index(), 21);
    std::vector<qint64> after;
    for (const Note *note : notes)
        after.push_back(note->mood());
    EXPECT_EQ(after, (std::vector<qint64>{1, 2, 5, 21, 21}));
    // The note now says 21, yet its word is still "22": it points to the same mood as before.
    EXPECT_EQ(notes[4]->emojiAsString(), QStringLiteral("22"));
    // An index without a mood, whether too high or negative, gives "-" for the face and the word.
    notes[4]->setMood(40);
    EXPECT_EQ(notes[4]->emojiFace(), QStringLiteral("-"));
    notes[4]->setMood(-1);
    EXPECT_EQ(notes[4]->emojiAsString(), QStringLiteral("-"));
}

} // namespace
