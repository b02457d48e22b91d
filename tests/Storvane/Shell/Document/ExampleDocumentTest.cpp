/*
 * Checks what opening a document does to its contents: placeholders such as #{name} give way to
 * localized text when a package is opened as an example, and the load-time repair puts character
 * names in capitals, in a plain read as well. makeExample and hiddenCastAfterReopening build
 * documents through the model, save and close them, and the tests open the result again from disk.
 * describeExample flattens an opened document to five lines of text, so that one string comparison
 * covers several kinds of object. Other tests call LoadTimeRepairs directly, on a string, a
 * context or a folder of assets.
 */
#include "DocumentTestSupport.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/LoadTimeRepairs.h"

#include "support/QtTestRegistry.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Sociogram.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Services/StringTable.h"

#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"
#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstddef>

using namespace Qt::StringLiterals;

namespace {

// Makes the parent folders first, so a test can write into a package folder that does not exist
// yet. The file closes as it goes out of scope, so the bytes are on disk once the helper returns.
void writeExampleFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparisons
// therefore need non-empty bytes to show that a file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<class T>
T *only(ObjectContext &context, const QString &entity, const std::function<bool(T &)> &match)
{
    for (ManagedObject *object : context.fetch(FetchRequest(entity)))
        if (match(*static_cast<T *>(object)))
            return static_cast<T *>(object);
    return nullptr;
}

// What the example's objects read after opening, one line each.
QString describeExample(Document &document)
{
    ObjectContext &context = DocumentWorld::context(document);
    QStringList lines;
    QStringList names;
    for (ManagedObject *object : context.fetch(FetchRequest(u"Charakter"_s)))
        names << static_cast<Charakter *>(object)->name();
    // The fetch asks for no order, so the names are sorted before they are joined. The sort goes
    // by character code: "#" comes before letters and capitals before small letters, which is why
    // "#{NAME} B" leads and "kitchen" ends its line in the expected texts.
    names.sort();
    lines << u"characters: "_s + names.join(u" | "_s);
    names.clear();
    // Locations that belong to no revision are left out.
    for (ManagedObject *object : context.fetch(FetchRequest(u"Location"_s)))
        if (static_cast<Location *>(object)->revision())
            names << static_cast<Location *>(object)->name();
    names.sort();
    lines << u"locations: "_s + names.join(u" | "_s);
    names.clear();
    for (ManagedObject *object : context.fetch(FetchRequest(u"Sociogram"_s)))
        names << static_cast<Sociogram *>(object)->name();
    lines << u"sociograms: "_s + names.join(u" | "_s);
    names.clear();
    for (ManagedObject *object : context.fetch(FetchRequest(u"Card"_s))) {
        auto *card = static_cast<Card *>(object);
        const auto text = AttributedStringUtilities::toAttributedString(card->cardContent()->text());
        // A text of one run counts as unformatted. "Plain " followed by a bold "bold" gives two
        // runs and the mark "(formatted)"; a content that gives no attributed string shows as "?".
        const bool formatted = text && text->runs().size() > 1;
        names << card->title() + u"/"_s + (text ? text->string() : u"?"_s) + (formatted ? u" (formatted)"_s : QString());
    }
    names.sort();
    lines << u"cards: "_s + names.join(u" | "_s);
    // The same path from the root as in makeExample, which writes its title line into this item.
    lines << u"first title: "_s +
                 document.mainEditorController()->rootItem().firstChild()->firstChild()->text()->string().value_or(QString());
    return lines.join(u'\n');
}

// A document of two revisions whose cast is "anna", "BOB" and "CLEO", saved, closed and read again: the
// characters of the revision its window does not show, as the open left them (no context when the
// document could not be made again).
struct HiddenCast
{
    // Null means that the document could not be made; the callers check it before they use the
    // list.
    ObjectContext *context = nullptr;
    // Fetched but not read: no name is asked for on the way here, so the objects are still as the
    // open left them.
    std::vector<Charakter *> characters;
};

// Copies the revision after the cast is set, so that both revisions hold the three characters,
// then saves, closes and reads the package back. The result points into the reopened document, so
// both callers keep their world alive while they use it.
HiddenCast hiddenCastAfterReopening(DocumentWorld &world)
{
    Document &source = *world.newDocument();
    ObjectContext &context = DocumentWorld::context(source);
    Revision &first = source.mainEditorController()->revision();
    newCharakter(context, &first)->setName(u"anna"_s);
    newCharakter(context, &first)->setName(u"BOB"_s);
    newCharakter(context, &first)->setName(u"CLEO"_s);
    if (!first.copyToNewRevision(QSizeF(612, 792)).ok())
        return {};
    const QString url = world.path(u"Revisions.storvane"_s);
    if (!source.saveTo(Document::SaveKind::saveAs, url).ok())
        return {};
    source.close([](bool) {});
    world.settle();

    Document &read = *world.readDocument(url);
    world.settle();
    ObjectContext &reopened = DocumentWorld::context(read);
    // With two revisions the shown one has a single neighbour, whichever side it lies on.
    Revision *hidden = read.mainEditorController()->revision().previousOrNext();
    if (!hidden)
        return {};
    TypedFetchRequest<Charakter> request = Charakter::fetchRequest();
    // Without the predicate the shown revision's characters would come too, six in place of three.
    request.setPredicate(Predicate(u"revision == %@"_s, {hidden}));
    return HiddenCast{&reopened, reopened.fetch(request)};
}

// Reading name() fills in an object that is still a fault, so a count of faults has to run before
// this.
QStringList sortedCharacterNames(const std::vector<Charakter *> &characters)
{
    QStringList names;
    for (Charakter *charakter : characters)
        names << charakter->name();
    names.sort();
    return names;
}

} // namespace

// A slot ending in _data fills the rows for the slot it is named after, which Qt Test then runs
// once for each row. Each test that needs documents makes a DocumentWorld of its own and builds
// its packages there.
class ExampleDocumentTest : public QObject
{
    Q_OBJECT

private:
    // An example package: placeholders in the script and planning objects of the first revision, and in
    // a second revision's objects; a picture in its assets. Answers its path.
    QString makeExample(DocumentWorld &world)
    {
        Document &source = *world.newDocument();
        ObjectContext &context = DocumentWorld::context(source);
        Revision &first = source.mainEditorController()->revision();
        // Copied while the document is still new, so that each object made below belongs to one
        // revision alone and an expected name can be traced to where it was put.
        auto second = first.copyToNewRevision(QSizeF(612, 792));
        // QVERIFY expands to a return without a value and cannot stand in a function that answers
        // a string, so a failed set-up ends the run with qFatal.
        if (!second.ok())
            qFatal("no second revision");
        BaseItem *title = source.mainEditorController()->rootItem().firstChild()->firstChild();
        // "nope" has no text in the string table; in an opened example it comes out as
        // ¿EXAMPLE_DOCUMENT_NOPE?.
        title->text()->replace(u"#{name} by #{nope}"_s, std::nullopt, std::nullopt, std::nullopt);
        // The trailing " b" of the other character tells the revisions apart in the expected text:
        // this one is replaced, the other keeps its placeholder and is only put in capitals.
        newCharakter(context, &first)->setName(u"#{name}"_s);
        newCharakter(context, second.value())->setName(u"#{name} b"_s);
        newLocation(context, &first, u"#{name}"_s, true, nullptr);
        newLocation(context, &first, u"kitchen"_s, true, nullptr);
        newLocation(context, second.value(), u"#{name}"_s, true, nullptr);
        newSociogram(context, second.value(), u"#{name} web"_s);
        NewCard plain;
        plain.title = u"#{name}"_s;
        // The placeholder sits in a bold run after plain text. Replacing it leaves a single run,
        // so this card has no "(formatted)" mark in an opened example but has it in a plain read.
        MutableAttributedString bold(u"Bold "_s);
        TextAttributes strong;
        strong.font = Font::boldSystemFont(13);
        bold.append(AttributedString(u"#{name}"_s, strong));
        plain.cardContent = newCardContent(context, second.value(), bold);
        newCard(context, second.value(), plain);
        // A card without placeholders, to show that its two runs survive when the other card's
        // text is replaced.
        NewCard kept;
        kept.title = u"Kept"_s;
        MutableAttributedString formatted(u"Plain "_s);
        formatted.append(AttributedString(u"bold"_s, strong));
        kept.cardContent = newCardContent(context, &first, formatted);
        newCard(context, &first, kept);
        const QString url = world.path(u"Example.storvane"_s);
        if (!source.saveTo(Document::SaveKind::saveAs, url).ok())
            qFatal("the example was not saved");
        source.close([](bool) {});
        // Written after the save, straight into the package folder. The bytes "example" differ
        // from the "image source" of the image package, so a test can tell which picture reached
        // the working folder.
        writeExampleFile(url + u"/assets/picture.png"_s, "example");
        return url;
    }

private Q_SLOTS:
    // The key between the braces is put in capitals and set after EXAMPLE_DOCUMENT_, so #{name}
    // and #{NAME} both look up EXAMPLE_DOCUMENT_NAME. An empty key or a missing closing brace
    // leaves that part of the string as it is.
    void placeholdersAreReplacedOnceLeftToRight_data()
    {
        QTest::addColumn<QString>("string");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("none") << u"INT. KITCHEN"_s << u"INT. KITCHEN"_s;
        QTest::newRow("one") << u"#{name}!"_s << u"Example Screenplay!"_s;
        QTest::newRow("two") << u"#{name}, #{NAME}"_s << u"Example Screenplay, Example Screenplay"_s;
        QTest::newRow("empty key stays") << u"a #{} #{name}"_s << u"a #{} Example Screenplay"_s;
        QTest::newRow("unclosed") << u"#{name"_s << u"#{name"_s;
        // The text put in for #{loop} holds #{loop} itself. The search goes on behind it, so the
        // result is "again #{loop}." and the replacing comes to an end.
        QTest::newRow("replacement not expanded") << u"#{loop}."_s << u"again #{loop}."_s;
        // A key without an entry comes out between ¿ and ?; it is not left as a placeholder.
        QTest::newRow("writer's own text") << u"#{nope}"_s << u"¿EXAMPLE_DOCUMENT_NOPE?"_s;
    }
    void placeholdersAreReplacedOnceLeftToRight()
    {
        QFETCH(QString, string);
        QFETCH(QString, replaced);
        // A table of two entries takes the place of the application's strings, so the results do
        // not depend on the language. The override has to be a named object, so that it lasts past
        // the call it is meant for.
        auto table = std::make_shared<StringTable>();
        table->insert(u"EXAMPLE_DOCUMENT_NAME"_s, u"Example Screenplay"_s);
        table->insert(u"EXAMPLE_DOCUMENT_LOOP"_s, u"again #{loop}"_s);
        ScopedStringTableOverride strings(table);
        QCOMPARE(LoadTimeRepairs::replacingPlaceholders(string), replaced);
    }

    void anExampleShowsItsPlaceholdersReplacedAndAPackageKeepsThem()
    {
        DocumentWorld world;
        const QString example = makeExample(world);
        // This folder holds nothing but assets, the ones the example is to show. Its picture.png
        // shares its name with the one in the example package but has other bytes.
        writeExampleFile(world.path(u"Images.storvane/assets/picture.png"_s), "image source");
        writeExampleFile(world.path(u"Images.storvane/assets/other.png"_s), "other");

        auto opened = Document::openExample(example, world.path(u"Images.storvane"_s));
        QVERIFY2(opened.ok(), opened.ok() ? "" : qPrintable(opened.error().message()));
        Document &document = *opened.value();
        document.showWindow();
        world.settle();
        const QString name = loc(LocalizedString::EXAMPLE_DOCUMENT_NAME);
        // Traced from makeExample: "#{name}" becomes the name in capitals for the first revision's
        // character, while "#{name} b" of the second turns into "#{NAME} B". Of the two
        // placeholder locations one is replaced in capitals and the other stays as written. The
        // sociogram and the first card belong to the second revision and are replaced all the
        // same, in the name's own case.
        QCOMPARE(describeExample(document),
                 u"characters: #{NAME} B | %1\n"
                 u"locations: #{name} | %1 | kitchen\n"
                 u"sociograms: %2 web\n"
                 u"cards: %2/Bold %2 | Kept/Plain bold (formatted)\n"
                 u"first title: %2 by ¿EXAMPLE_DOCUMENT_NOPE?"_s.arg(name.toUpper(), name));
        // The replaced texts count neither as a change nor as an undo step, and the example is not
        // tied to the package it came from.
        QVERIFY(document.isExample());
        QVERIFY(!document.fileUrl());
        QCOMPARE(document.changeCount(), 0);
        QVERIFY(!DocumentWorld::chunkUndo(document).canUndo());
        QVERIFY(DocumentWorld::context(document).validate().ok());
        // The working folder has both files of the image package, picture.png with that package's
        // bytes, and the example package on disk still has its own picture.
        const QString assets = document.packageManager().assetsUrl();
        QCOMPARE(readFile(assets + u"/other.png"_s), QByteArray("other"));
        QCOMPARE(readFile(assets + u"/picture.png"_s), QByteArray("image source"));
        QCOMPARE(readFile(example + u"/assets/picture.png"_s), QByteArray("example"));

        // A plain read of the same package shows that the replaced texts were not written back.
        // The character names are in capitals even so, because the repair runs at this open too.
        auto read = Document::read(example);
        QVERIFY(read.ok());
        read.value()->showWindow();
        world.settle();
        QCOMPARE(describeExample(*read.value()),
                 u"characters: #{NAME} | #{NAME} B\n"
                 u"locations: #{name} | #{name} | kitchen\n"
                 u"sociograms: #{name} web\n"
                 u"cards: #{name}/Bold #{name} (formatted) | Kept/Plain bold (formatted)\n"
                 u"first title: #{name} by #{nope}"_s);
        QVERIFY(!read.value()->isExample());
    }

    void picturesThatCannotBeCopiedAreReportedAndTheExampleOpens()
    {
        DocumentWorld world;
        const QString example = makeExample(world);
        // No folder of this name was made in the world, so copying the pictures fails while the
        // open itself succeeds.
        auto opened = Document::openExample(example, world.path(u"NoPictures.storvane"_s));
        QVERIFY(opened.ok());
        Document &document = *opened.value();
        document.showWindow();
        world.settle();
        QMessageBox *notice = DocumentWorld::shownMessageBox(document);
        QVERIFY(notice);
        QCOMPARE(notice->informativeText(), u"The example “NoPictures.storvane” has no assets folder."_s);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(0)); // the set-up went on
        QVERIFY(describeExample(document).contains(u"kitchen"_s));
        // Answers the box, so that it is not left waiting when the test ends.
        notice->buttons().front()->click();
    }

    void holdingControlLeavesTheExamplesPlaceholders()
    {
        DocumentWorld world;
        const QString example = makeExample(world);
        // QTest sends a key to a window, so a small one of the test's own takes it before a
        // document window is there.
        QWidget pressed;
        pressed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pressed));
        QTest::keyPress(&pressed, Qt::Key_Control, Qt::ControlModifier);
        // Noted while the key is down. A platform that does not pass on simulated keys gives false
        // here, and then the open could not have seen the key either.
        const bool held = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        auto opened = Document::openExample(example, std::nullopt);
        QVERIFY(opened.ok());
        opened.value()->showWindow();
        // The key is held over both the open and the showing of the window, and let go before the
        // skip below, so that a skipped run leaves no key pressed.
        QTest::keyRelease(&pressed, Qt::Key_Control);
        world.settle();
        if (!held)
            QSKIP("The platform does not report the held key");
        QVERIFY(describeExample(*opened.value()).contains(u"locations: #{name} | #{name} | kitchen"_s));
        QVERIFY(describeExample(*opened.value()).contains(u"first title: #{name} by #{nope}"_s));
    }

    void theRepairUpperCasesEveryRevisionOnce()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        ObjectContext &context = DocumentWorld::context(document);
        auto second = document.mainEditorController()->revision().copyToNewRevision(QSizeF(612, 792));
        QVERIFY(second.ok());
        newCharakter(context, &document.mainEditorController()->revision())->setName(u"anna"_s);
        newCharakter(context, second.value())->setName(u"Bob Ärger"_s);
        // No name is set. The repair has to get by with that and leave it empty; a null and an
        // empty QString compare as equal.
        newCharakter(context, second.value());
        // Answers whether something was changed: "anna" in one revision and "Bob Ärger" in the
        // other make this run true, and the second run finds nothing left to change and is false.
        QVERIFY(LoadTimeRepairs::repairOlderVersionsOfDocument(context));
        QStringList names;
        for (ManagedObject *object : context.fetch(FetchRequest(u"Charakter"_s)))
            names << static_cast<Charakter *>(object)->name();
        names.sort();
        QCOMPARE(names, (QStringList{QString(), u"ANNA"_s, u"BOB ÄRGER"_s}));
        QVERIFY(!LoadTimeRepairs::repairOlderVersionsOfDocument(context));
    }

    // Every open runs the repair over every revision, the ones the window does not show included.
    void theRepairAtOpenReachesARevisionNotShown()
    {
        DocumentWorld world;
        const HiddenCast hidden = hiddenCastAfterReopening(world);
        QVERIFY(hidden.context);
        QCOMPARE(hidden.characters.size(), std::size_t(3));
        QCOMPARE(sortedCharacterNames(hidden.characters), (QStringList{u"ANNA"_s, u"BOB"_s, u"CLEO"_s}));
        QVERIFY(hidden.context->validate().ok());
    }

    // The repair's renaming of a hidden revision's character is checked against that revision's cast
    // from the stored names alone: the rest of the cast stays unread.
    void aHiddenRevisionsCastStaysUnreadAfterTheRepairAtOpen()
    {
        DocumentWorld world;
        const HiddenCast hidden = hiddenCastAfterReopening(world);
        QVERIFY(hidden.context);
        QCOMPARE(hidden.characters.size(), std::size_t(3));
        // Counted before the names are read below. Only "anna" has small letters, so one character
        // of three is renamed and 3 - 1 = 2 stay faults.
        const auto unread = std::count_if(hidden.characters.begin(), hidden.characters.end(),
                                          [](const Charakter *charakter) { return charakter->isFault(); });
        QCOMPARE(unread, std::ptrdiff_t(2)); // all but the one the repair renamed
        QCOMPARE(sortedCharacterNames(hidden.characters), (QStringList{u"ANNA"_s, u"BOB"_s, u"CLEO"_s}));
    }

    // Regression: the repair at open renames the characters of every revision in one change, and the check
    // of repeated names counted each revision's cast with the renamed characters of the other revisions:
    // the copies of a character in the older revisions were numbered ("ANNA 2", "ANNA 3").
    void theRepairAtOpenNumbersNoCopyOfACharacter()
    {
        DocumentWorld world;
        Document &source = *world.newDocument();
        ObjectContext &context = DocumentWorld::context(source);
        Revision *revision = &source.mainEditorController()->revision();
        newCharakter(context, revision)->setName(u"anna"_s);
        newCharakter(context, revision)->setName(u"BOB"_s);
        // Each round copies the revision made last, so two rounds give a chain of three revisions.
        for (int copies = 0; copies < 2; ++copies) {
            auto copied = revision->copyToNewRevision(QSizeF(612, 792));
            QVERIFY(copied.ok());
            revision = copied.value();
        }
        const QString url = world.path(u"Copies.storvane"_s);
        QVERIFY(source.saveTo(Document::SaveKind::saveAs, url).ok());
        source.close([](bool) {});
        world.settle();

        Document &read = *world.readDocument(url);
        world.settle();
        ObjectContext &reopened = DocumentWorld::context(read);
        QStringList casts;
        // Walks back from the newest revision and prepends, so casts runs from oldest to newest.
        // Each cast is fetched on its own; a numbered copy would show as "ANNA 2 BOB" in one of
        // them.
        for (const Revision *each = Revision::last(reopened); each; each = each->previous()) {
            TypedFetchRequest<Charakter> request = Charakter::fetchRequest();
            request.setPredicate(Predicate(u"revision == %@"_s, {each}));
            casts.prepend(sortedCharacterNames(reopened.fetch(request)).join(u' '));
        }
        QCOMPARE(casts, (QStringList{u"ANNA BOB"_s, u"ANNA BOB"_s, u"ANNA BOB"_s}));
    }

    void copyingAssetsKeepsWhatIsThereAndReportsFailures()
    {
        DocumentWorld world;
        const QString target = world.path(u"working"_s);
        QDir().mkpath(target);
        // a.png is in both folders with different bytes, b.png in the source alone: the first
        // shows that an existing file is kept, the second that a new one is added.
        writeExampleFile(world.path(u"Source.storvane/assets/a.png"_s), "new a");
        writeExampleFile(world.path(u"Source.storvane/assets/b.png"_s), "b");
        writeExampleFile(target + u"/a.png"_s, "old a");
        QVERIFY(LoadTimeRepairs::copyAssets(world.path(u"Source.storvane"_s), target).ok());
        QCOMPARE(readFile(target + u"/a.png"_s), QByteArray("old a"));
        QCOMPARE(readFile(target + u"/b.png"_s), QByteArray("b"));

        // An assets folder without files is a success; a package with no assets folder, as in the
        // next case, is an error.
        QDir().mkpath(world.path(u"Empty.storvane/assets"_s));
        QVERIFY(LoadTimeRepairs::copyAssets(world.path(u"Empty.storvane"_s), target).ok());

        const auto missing = LoadTimeRepairs::copyAssets(world.path(u"Nothing.storvane"_s), target);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().message(), u"The example “Nothing.storvane” has no assets folder."_s);

        // The target folder was not made, so the first file cannot be written and the message has
        // to name it.
        const auto unwritable = LoadTimeRepairs::copyAssets(world.path(u"Source.storvane"_s), world.path(u"none"_s));
        QVERIFY(!unwritable.ok());
        QVERIFY(unwritable.error().message().contains(u"a.png"_s));
        QVERIFY2(!unwritable.error().message().contains(world.path(QString())), "names no path of the working copy");
    }
};

STORVANE_QTEST(ExampleDocumentTest)

#include "ExampleDocumentTest.moc"
