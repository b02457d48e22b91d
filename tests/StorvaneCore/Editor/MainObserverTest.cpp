#include "ObserverTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TocProxies.h"
#include "Model/DocumentServices.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Geometry.h"
#include "Model/Media.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Props.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/AnalyzerCache.h"
#include "Text/AttributedString.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;

namespace {

std::vector<Page *> pagesOf(Revision &revision)
{
    std::vector<Page *> pages;
    for (Page *page = revision.firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

class MainObserverTest : public ObserverFixture
{
protected:
    DocumentSpec pagesSpec(int pages)
    {
        DocumentSpec spec;
        spec.script = ScriptOptions{3, pages, 6};
        return spec;
    }
};

TEST_F(MainObserverTest, pagesAreToldInAscendingOrderThenOneCommitPerDelegate)
{
    EditorController &controller = open(pagesSpec(4));
    const auto pages = pagesOf(controller.revision());
    ASSERT_GE(pages.size(), 3u);
    // Touch the third page before the first, in one change.
    // The window's delegate hears the change after the observer, which comes first in the list.
    std::optional<QStringList> heard;
    delegates.front()->onNotification = [&](const CoreDataNotificationObject &) {
        if (!heard)
            heard = pageCalls();
    };
    pages[2]->setLabel(QStringLiteral("third"));
    pages[0]->setLabel(QStringLiteral("first"));
    settle();
    ASSERT_TRUE(heard);
    EXPECT_EQ(*heard, QStringList({"w1:modified 0", "w1:redisplay 0", "w1:modified 2", "w1:redisplay 2", "w1:commit"}));
    EXPECT_EQ(observer(controller).orderedPages().size(), 2u);
}

TEST_F(MainObserverTest, anIrrelevantChangeTellsNoPageAndLaysNothingOut)
{
    EditorController &controller = open(pagesSpec(2));
    Charakter *charakter = Charakter::find(&controller.revision()).front();
    charakter->setActor(QStringLiteral("Someone"));
    settle();
    EXPECT_TRUE(pageCalls().isEmpty()) << pageCalls().join(u'\n').toStdString();
    EXPECT_EQ(log->filter(QStringLiteral(" rect")).size(), 0) << "no layout, so no canvas refresh";
    EXPECT_EQ(log->filter(QStringLiteral(":change ")).size(), 1);
}

TEST_F(MainObserverTest, aChangedParagraphIsLaidOutAgain)
{
    EditorController &controller = open(pagesSpec(2));
    BaseItem *paragraph = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
    ASSERT_TRUE(paragraph);
    paragraph->text()->setAttributedString(AttributedString(QStringLiteral("A new paragraph text.")));
    settle();
    EXPECT_TRUE(observer(controller).lastChange().updates.contains(paragraph));
    EXPECT_GT(log->filter(QStringLiteral(" rect")).size(), 0) << "the layout handed its redraw area out";
}

TEST_F(MainObserverTest, repeatedCharacterNamesGetNumbers)
{
    EditorController &controller = open(pagesSpec(1));
    Revision *revision = &controller.revision();
    const auto made = [&](const QString &name) {
        Charakter *charakter = Charakter::create(revision);
        charakter->setName(name);
        settle();
        return charakter->name();
    };
    EXPECT_EQ(made(QStringLiteral("ZED")), QStringLiteral("ZED"));
    EXPECT_EQ(made(QStringLiteral("ZED")), QStringLiteral("ZED 2"));
    EXPECT_EQ(made(QStringLiteral("ZED")), QStringLiteral("ZED 3"));
    EXPECT_EQ(made(QStringLiteral("Quinn")), QStringLiteral("Quinn")) << "a unique name stays as typed";
    EXPECT_EQ(made(QStringLiteral("QUINN")), QStringLiteral("QUINN 2")) << "compared upper-cased";
    Charakter *renamed = Charakter::create(revision);
    renamed->setName(QStringLiteral("ALONE"));
    settle();
    renamed->setName(QStringLiteral("zed"));
    settle();
    EXPECT_EQ(renamed->name(), QStringLiteral("ZED 4"));
}

// A repeated name is numbered past the highest number that follows it in the cast, whatever else the cast
// holds: names that only begin like it, or hold it further in, never lend their numbers.
TEST_F(MainObserverTest, aRepeatIsNumberedPastTheHighestNumberOfItsOwnName)
{
    EditorController &controller = open(pagesSpec(1));
    Revision *revision = &controller.revision();
    for (const QString &name : {QStringLiteral("ZED"), QStringLiteral("ZED 9"), QStringLiteral("ZEDD"),
                                QStringLiteral("ZEDD 12"), QStringLiteral("AZED 20"), QStringLiteral("MAZE 30")}) {
        Charakter::create(revision)->setName(name);
    }
    settle();
    Charakter *repeat = Charakter::create(revision);
    repeat->setName(QStringLiteral("zed"));
    settle();
    EXPECT_EQ(repeat->name(), QStringLiteral("ZED 10"));
    Charakter *other = Charakter::create(revision);
    other->setName(QStringLiteral("Zedd"));
    settle();
    EXPECT_EQ(other->name(), QStringLiteral("ZEDD 13"));
}

// The numbers a repeat is numbered past are found whatever other names the same change checks, also one
// that sorts between the repeat and the numbered names.
TEST_F(MainObserverTest, aRepeatFindsItsNumbersBesideTheOtherNamesOfItsChange)
{
    EditorController &controller = open(pagesSpec(1));
    Revision *revision = &controller.revision();
    for (const QString &name : {QStringLiteral("ZED"), QStringLiteral("ZED 4")})
        Charakter::create(revision)->setName(name);
    settle();
    Charakter *between = Charakter::create(revision);
    between->setName(QStringLiteral("zed 3x"));
    Charakter *repeat = Charakter::create(revision);
    repeat->setName(QStringLiteral("Zed"));
    settle();
    EXPECT_EQ(repeat->name(), QStringLiteral("ZED 5"));
    EXPECT_EQ(between->name(), QStringLiteral("zed 3x"));
}

// Characters named in one change are checked against each other as well as against the rest of the cast
// (the open's repair renames many at once): one of two that repeat a name is numbered, a third stays.
TEST_F(MainObserverTest, repeatsAmongTheCharactersOfOneChangeGetNumbers)
{
    EditorController &controller = open(pagesSpec(1));
    Revision *revision = &controller.revision();
    Charakter *kept = Charakter::create(revision);
    kept->setName(QStringLiteral("ZED"));
    settle();
    std::vector<Charakter *> made;
    for (const QString &name : {QStringLiteral("Mara"), QStringLiteral("MARA"), QStringLiteral("Cleo"), QStringLiteral("zed")}) {
        made.push_back(Charakter::create(revision));
        made.back()->setName(name);
    }
    settle();
    QStringList names;
    for (const Charakter *charakter : made)
        names << charakter->name();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Cleo"), QStringLiteral("MARA"), QStringLiteral("MARA 2"),
                                  QStringLiteral("ZED 2")}));
    EXPECT_EQ(kept->name(), QStringLiteral("ZED"));

    // The change that the numbering itself made passes; a later repeat is numbered again, also when it
    // renames a character the numbering renamed.
    Charakter *later = Charakter::create(revision);
    later->setName(QStringLiteral("mara"));
    settle();
    EXPECT_EQ(later->name(), QStringLiteral("MARA 3"));
    Charakter *numbered = made[0]->name() == QStringLiteral("MARA 2") ? made[0] : made[1];
    numbered->setName(QStringLiteral("Cleo"));
    settle();
    EXPECT_EQ(numbered->name(), QStringLiteral("CLEO 2"));
}

// Characters renamed in one change (as the open's repair renames many) rename their own cues, every one
// of them, and no other cue.
TEST_F(MainObserverTest, renamedCharactersRenameTheirOwnCuesOnly)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{5, 8, 6};
    EditorController &controller = open(spec);
    std::vector<Persona *> cues;
    controller.rootItem().forSelfAndEachDescendant([&cues](BaseItem &item) {
        if (auto *persona = dynamic_cast<Persona *>(&item); persona && persona->charakter())
            cues.push_back(persona);
    });
    std::vector<Charakter *> speakers;
    for (Persona *cue : cues) {
        if (std::find(speakers.begin(), speakers.end(), cue->charakter()) == speakers.end())
            speakers.push_back(cue->charakter());
    }
    ASSERT_GE(speakers.size(), 3u) << "the script has cues of three speakers at least";
    std::unordered_map<Persona *, QString> before;
    for (Persona *cue : cues)
        before[cue] = cue->textString().value_or(QString());
    speakers[0]->setName(QStringLiteral("WALTER"));
    speakers[1]->setName(QStringLiteral("XENIA"));
    settle();
    int renamedCues = 0;
    for (Persona *cue : cues) {
        SCOPED_TRACE(before[cue].toStdString());
        if (cue->charakter() == speakers[0] || cue->charakter() == speakers[1]) {
            EXPECT_TRUE(cue->matches(*cue->charakter())) << cue->textString().value_or(QString()).toStdString();
            ++renamedCues;
        } else {
            EXPECT_EQ(cue->textString().value_or(QString()).toStdString(), before[cue].toStdString());
        }
    }
    EXPECT_GE(renamedCues, 2);
}

// Regression: the open's repair upper-cased the cast of every revision, and each character of an older
// revision, compared with the shown revision's copy of itself, became "NAME 2".
TEST_F(MainObserverTest, aNameRepeatsOnlyWithinItsOwnRevision)
{
    DocumentSpec spec = pagesSpec(1);
    spec.furtherRevisions = 1;
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(2)));
    EditorController &controller = open(spec);
    Revision *shown = &controller.revision();
    Revision *older = shown->previous();
    ASSERT_NE(older, nullptr);
    Charakter *current = Charakter::create(shown);
    current->setName(QStringLiteral("ZED"));
    Charakter *copy = Charakter::create(older);
    copy->setName(QStringLiteral("ZED"));
    settle();
    EXPECT_EQ(current->name(), QStringLiteral("ZED"));
    EXPECT_EQ(copy->name(), QStringLiteral("ZED")) << "a new character of an older revision";

    copy->setName(QStringLiteral("Quinn"));
    settle();
    copy->setName(QStringLiteral("ZED"));
    settle();
    EXPECT_EQ(copy->name(), QStringLiteral("ZED")) << "a renamed character of an older revision";

    Charakter *second = Charakter::create(older);
    second->setName(QStringLiteral("zed"));
    settle();
    EXPECT_EQ(second->name(), QStringLiteral("ZED 2")) << "a repeat within the older revision is still numbered";
}

// Regression: when one change renamed characters of several revisions that the open had not read yet (as
// the open's repair upper-cases the cast of every revision), each revision's cast was counted with the
// renamed characters of the others, and the copies of one character in the older revisions became
// "NAME 2", "NAME 3" ... A repeat within one revision is still numbered.
TEST_F(MainObserverTest, renamingTheCastOfEveryRevisionAtOnceNumbersOnlyRepeatsWithinARevision)
{
    DocumentSpec spec = pagesSpec(1);
    spec.furtherRevisions = 2;
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(3)));
    spec.edit = [](ObjectContext &, const std::vector<Revision *> &revisions) {
        for (Revision *revision : revisions)
            Charakter::create(revision)->setName(QStringLiteral("Mara"));
        Charakter::create(revisions.front())->setName(QStringLiteral("MARA"));
    };
    EditorController &controller = open(spec);
    ObjectContext &objects = context();
    const auto castOf = [&objects](const Revision &revision) {
        QStringList names;
        for (const auto &[charakter, name] : objects.fetchValues(Charakter::fetchRequest(), QStringLiteral("name")))
            if (charakter->revision() == &revision)
                names << name.toString();
        names.sort();
        return names;
    };
    std::vector<const Revision *> revisions;
    for (const Revision *revision = &controller.revision(); revision; revision = revision->previous())
        revisions.insert(revisions.begin(), revision);
    ASSERT_EQ(revisions.size(), 3u);
    std::vector<QStringList> expected;
    for (const Revision *revision : revisions) {
        QStringList names;
        for (const QString &name : castOf(*revision))
            if (name.toUpper() != QStringLiteral("MARA"))
                names << name.toUpper();
        names << QStringLiteral("MARA");
        if (revision == revisions.front())
            names << QStringLiteral("MARA 2");
        names.sort();
        expected.push_back(names);
    }

    // Every name not in upper case is upper-cased in one change, read from the names alone.
    int renamed = 0;
    for (const auto &[charakter, name] : objects.fetchValues(Charakter::fetchRequest(), QStringLiteral("name"))) {
        if (name.toString() != name.toString().toUpper()) {
            charakter->setName(name.toString().toUpper());
            ++renamed;
        }
    }
    ASSERT_GT(renamed, 6) << "the generated cast of each revision was renamed as well";
    settle();
    for (std::size_t i = 0; i < revisions.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "revision " << i + 1);
        EXPECT_EQ(castOf(*revisions[i]).join(u'|').toStdString(), expected[i].join(u'|').toStdString());
    }
}

TEST_F(MainObserverTest, destroyingTheShownRevisionShowsTheLastOne)
{
    DocumentSpec spec = pagesSpec(1);
    spec.furtherRevisions = 1;
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(2)));
    EditorController &controller = open(spec);
    Revision *shown = &controller.revision();
    ASSERT_TRUE(shown->previous());
    Revision *previous = shown->previous();
    ASSERT_TRUE(shown->destroy());
    settle();
    EXPECT_EQ(&controller.revision(), previous);
    EXPECT_EQ(controller.proxies().root()->item(), previous->root());
    EXPECT_TRUE(log->contains(QStringLiteral("w1:revisionChanged")));
    EXPECT_EQ(session->packageManager().metadata()->revision(), previous->version());
}

TEST_F(MainObserverTest, aNewPaperSizeResizesEveryPage)
{
    EditorController &controller = open(pagesSpec(3));
    controller.revision().geometry()->setPaperWidth(500);
    settle();
    for (Page *page : pagesOf(controller.revision()))
        EXPECT_EQ(page->managedSizeWidth(), 500);
    const QStringList calls = pageCalls();
    EXPECT_TRUE(calls.contains(QStringLiteral("w1:modified 1"))) << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("w1:commit")));
}

TEST_F(MainObserverTest, duringAnUndoAPaperSizeChangeLeavesThePagesAlone)
{
    EditorController &controller = open(pagesSpec(2));
    const float width = pagesOf(controller.revision()).front()->managedSizeWidth();
    controller.undo(); // nothing to undo, but the chunk runs until its second part
    ASSERT_TRUE(chunks().doingUndo());
    controller.revision().geometry()->setPaperWidth(400);
    context().processPendingChanges();
    settle();
    EXPECT_FALSE(chunks().doingUndo());
    EXPECT_TRUE(observer(controller).lastChange().changedGeometry);
    for (Page *page : pagesOf(controller.revision()))
        EXPECT_EQ(page->managedSizeWidth(), width);
}

// An undo gives back the page labels with the rest of the pages. A label the observer wrote while the
// steps replayed would be a change of its own: filed with the Redo, or taken as a new edit once the
// Undo is over, it would leave the Redo without its step.
TEST_F(MainObserverTest, duringAnUndoThePagesKeepTheLabelsItGivesBack)
{
    EditorController &controller = open(pagesSpec(3));
    Page *second = pagesOf(controller.revision()).at(1);
    const QString label = second->label();
    ASSERT_FALSE(label.isEmpty());
    const QString older = label + QStringLiteral("0");
    const UndoManager &undo = *chunks().internalUndoManager();
    controller.undo(); // nothing to undo, but the chunk runs until its second part
    ASSERT_TRUE(chunks().doingUndo());
    // As a replayed step gives back the label of an older layout.
    second->setLabel(older);
    const quint64 registered = undo.registrationCount();
    context().processPendingChanges();
    settle();
    EXPECT_FALSE(chunks().doingUndo());
    EXPECT_TRUE(observer(controller).lastChange().modifiedPages.size() > 0);
    EXPECT_EQ(second->label(), older);
    EXPECT_EQ(undo.registrationCount(), registered);
}

// An undo brings back the cues and the cast as they were; a character renamed by it leaves the cues
// alone, or a cue edited by hand since the rename would be written over with the restored name.
TEST_F(MainObserverTest, duringAnUndoARenamedCharacterLeavesItsCuesAlone)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{3, 4, 6};
    EditorController &controller = open(spec);
    Persona *cue = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&cue](BaseItem &item) {
        if (auto *persona = dynamic_cast<Persona *>(&item); !cue && persona && persona->charakter())
            cue = persona;
    });
    ASSERT_NE(cue, nullptr);
    const QString text = cue->textString().value_or(QString());
    const std::size_t cast = Charakter::find(&controller.revision()).size();
    controller.undo(); // nothing to undo, but the chunk runs until its second part
    ASSERT_TRUE(chunks().doingUndo());
    cue->charakter()->setName(QStringLiteral("WALTER"));
    context().processPendingChanges();
    settle();
    EXPECT_FALSE(chunks().doingUndo());
    EXPECT_EQ(cue->textString().value_or(QString()), text);
    EXPECT_EQ(Charakter::find(&controller.revision()).size(), cast);

    // Outside an undo the cues follow the name.
    cue->charakter()->setName(QStringLiteral("XENIA"));
    settle();
    EXPECT_TRUE(cue->matches(*cue->charakter())) << cue->textString().value_or(QString()).toStdString();
}

TEST_F(MainObserverTest, propLinksOfADeletedSceneGo)
{
    EditorController &controller = open(pagesSpec(6));
    Revision &revision = controller.revision();
    auto *scenes = static_cast<Scene *>(findItem(controller, [](BaseItem &item) { return item.type() == ItemType::scene; }));
    auto *other = static_cast<Scene *>(
        findItem(controller, [&](BaseItem &item) { return item.type() == ItemType::scene && &item != scenes; }));
    ASSERT_TRUE(scenes && other);
    Props *prop = newProps(context(), &revision, QStringLiteral("Lamp"));
    auto *kept = static_cast<PropsScenes *>(newRevisionable(context(), &revision, QStringLiteral("PropsScenes")));
    kept->setProps(prop);
    kept->setScene(other);
    auto *orphaned = static_cast<PropsScenes *>(newRevisionable(context(), &revision, QStringLiteral("PropsScenes")));
    orphaned->setProps(prop);
    orphaned->setScene(scenes);
    settle();

    scenes->unlink();
    context().deleteObject(scenes);
    settle();
    EXPECT_TRUE(orphaned->removedFromContext());
    EXPECT_FALSE(kept->removedFromContext());
}

TEST_F(MainObserverTest, changedCardsAndMediaLoseTheirCachedPicturesAndNothingElse)
{
    EditorController &controller = open(pagesSpec(1));
    PackageAssets &assets = session->packageManager().assets();
    auto *card = static_cast<Card *>(newRevisionable(context(), &controller.revision(), QStringLiteral("Card")));
    auto *sneaky = static_cast<Card *>(newRevisionable(context(), &controller.revision(), QStringLiteral("Card")));
    auto *media = static_cast<Media *>(newRevisionable(context(), &controller.revision(), QStringLiteral("Media")));
    settle();
    const QString picture = *assets.toURL(QStringLiteral("cardImg") + card->uniqueId() + QStringLiteral(".bmp"));
    const QString mediaCopy = analyzerCopyPath(media->uniqueId());
    // What a path made by hand from the id "../x" would reach.
    const QString outside = QFileInfo(picture).absolutePath() + QStringLiteral("/cardImg../x.bmp");
    const QString mediaOutside = QFileInfo(mediaCopy).absolutePath() + QStringLiteral("/media-../x");
    ASSERT_TRUE(writeFile(picture));
    ASSERT_TRUE(writeFile(mediaCopy));
    ASSERT_TRUE(writeFile(outside));
    ASSERT_TRUE(writeFile(mediaOutside));
    auto *sneakyMedia = static_cast<Media *>(newRevisionable(context(), &controller.revision(), QStringLiteral("Media")));
    settle();

    card->setTitle(QStringLiteral("changed"));
    sneaky->setUniqueId(QStringLiteral("../x"));
    media->setLabel(QStringLiteral("changed"));
    sneakyMedia->setUniqueId(QStringLiteral("../x"));
    settle();
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_FALSE(QFile::exists(mediaCopy));
    EXPECT_TRUE(QFile::exists(outside)) << "an id is never a path";
    EXPECT_TRUE(QFile::exists(mediaOutside)) << "an id is never a path";
    for (const QString &path : {outside, mediaOutside}) {
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
}

// A script with a table of contents and two acts of one scene each.
class TableOfContentsTest : public MainObserverTest
{
protected:
    EditorController &openWithContents()
    {
        DocumentSpec spec;
        spec.templateName = QStringLiteral("Screenplay with Acts");
        spec.script = std::nullopt;
        spec.edit = [&](ObjectContext &context, const std::vector<Revision *> &revisions) {
            Revision *revision = revisions.front();
            DocumentServices &services = requiredDocumentServices(context);
            const auto make = [&](BaseItem *parent, ItemType type, std::optional<QString> text = std::nullopt) {
                ItemCreation creation;
                creation.text = text;
                BaseItem *item = services.createItem(context, revision, type, creation);
                parent->append(*item);
                return item;
            };
            BaseItem *root = revision->root();
            BaseItem *container = make(root, ItemType::tocContainer);
            make(container, ItemType::general, QStringLiteral("Contents"));
            make(container, ItemType::toc);
            for (const QString &name : {QStringLiteral("ONE"), QStringLiteral("TWO")}) {
                BaseItem *act = make(root, ItemType::act);
                make(act, ItemType::actInfo, name);
                BaseItem *scene = make(act, ItemType::scene);
                make(scene, ItemType::intExt, QStringLiteral("INT. KITCHEN"));
                make(scene, ItemType::general, QStringLiteral("Text."));
            }
        };
        EditorController &controller = open(spec);
        settle(1100); // the refresh that the opening's own changes asked for
        tocItem = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::toc; });
        sceneText = findItem(controller, [](BaseItem &item) { return item.textString() == QStringLiteral("Text."); });
        return controller;
    }
    TocProxy &toc(EditorController &controller) { return dynamic_cast<TocProxy &>(*controller.proxies().proxyFor(*tocItem)); }
    // Pushes the second act onto a later page, so that the table's page labels are out of date.
    void lengthenTheFirstScene(int lines)
    {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("A line of the first scene that fills the page.");
        sceneText->text()->setAttributedString(AttributedString(text.join(u'\n')));
    }

    BaseItem *tocItem = nullptr;
    BaseItem *sceneText = nullptr;
};

TEST_F(TableOfContentsTest, anOutdatedTableIsRefreshedOnceASecondLater)
{
    EditorController &controller = openWithContents();
    ASSERT_TRUE(toc(controller).upToDate());
    lengthenTheFirstScene(70);
    settle(20);
    EXPECT_FALSE(toc(controller).upToDate());
    EXPECT_TRUE(observer(controller).updateTocWaiting());
    settle(480);
    lengthenTheFirstScene(140); // a second change while the refresh waits asks for no other
    settle(20);
    EXPECT_TRUE(observer(controller).updateTocWaiting());
    settle(520); // past one second after the first change
    EXPECT_FALSE(observer(controller).updateTocWaiting());
    EXPECT_TRUE(toc(controller).upToDate());
}

TEST_F(TableOfContentsTest, aWaitingRefreshGoesWithItsWindow)
{
    EditorController &controller = openWithContents();
    lengthenTheFirstScene(70);
    settle(20);
    ASSERT_TRUE(observer(controller).updateTocWaiting());
    session->closeController(controller);
    settle(1500); // nothing runs on the closed window's observer
    EXPECT_TRUE(session->controllers().empty());
}

TEST_F(MainObserverTest, dumpsCountAndListTheObjectsOfAChange)
{
    EditorController &controller = open(pagesSpec(1));
    std::optional<Notification> posted;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    ObserverRegistration registration(center, center.addObserver(ObjectContext::objectsDidChangeNotification, &context(),
                                                                 [&](const Notification &n) { posted = n; }));
    Charakter *charakter = Charakter::create(&controller.revision());
    charakter->setName(QStringLiteral("NEW"));
    context().processPendingChanges();
    ASSERT_TRUE(posted);
    const ObjectChangesPointer changes = ObjectContext::changesIn(*posted);
    ASSERT_TRUE(changes && changes->deleted.empty());
    EXPECT_EQ(notificationDumpMiniText(*posted), QStringLiteral("   NOTIFICATION: Inserts %1, updates %2, deletions 0")
                                                     .arg(changes->inserted.size())
                                                     .arg(changes->updated.size()));
    QStringList expected{QStringLiteral("   INSERTIONS")};
    for (const ManagedObject *object : changes->inserted)
        expected << QStringLiteral("    --- %1 %2").arg(object->entityName()).arg(quintptr(object), 0, 16);
    expected << QStringLiteral("   UPDATES");
    for (const ManagedObject *object : changes->updated)
        expected << QStringLiteral("    --- %1 %2").arg(object->entityName()).arg(quintptr(object), 0, 16);
    expected << QStringLiteral("   DELETIONS");
    EXPECT_EQ(notificationDumpText(*posted).split(u'\n'), expected);
    EXPECT_TRUE(expected.join(u' ').contains(QStringLiteral("--- Charakter ")));
    EXPECT_EQ(notificationDumpMiniText(Notification{QStringLiteral("other")}),
              QStringLiteral("   NOTIFICATION: Inserts 0, updates 0, deletions 0"));
}

} // namespace
