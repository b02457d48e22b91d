// The Write pane's reaction to the item the caret left: locations follow edited scene headings (asking
// first when a shared location would change), cues find or make their characters, and the continuation
// runs once on every path.
#include "WriterGesturesTestSupport.h"
#include "WriterTestSupport.h"
#include "StorvaneTestPaths.h"

#include "../../EditorView/EditorInputTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "Kit/Controls/SVButton.h"
#include "Panes/Write/LocationRenameAlert.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/Outline/WriteOutlineView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorLocations.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Location.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace EditorInputTestSupport;

namespace {

// Three scenes: the first two share the location <shared> - DAY, the third has none yet. ANNA speaks in
// the first and the third scene, BEN in the second.
QString script(const QString &shared)
{
    return uR"(
S
  H "INT. %1 - DAY"
  G "Gulls cry over the water."
  St
    P "ANNA"
    D "Where is the boat?"
S
  H "EXT. %1 - DAY"
  G "The boat is gone."
  St
    P "BEN"
    D "Gone."
S
  H "INT. CABIN - NIGHT"
  G "A lamp swings."
  St
    P "ANNA"
    D "Sit down."
)"_s.arg(shared);
}

WriteWorld::Options outline(const QString &text, const QString &templateName = u"Screenplay"_s)
{
    WriteWorld::Options options;
    options.outline = text;
    options.templateName = templateName;
    return options;
}

// The n-th item of the kind in pre-order; null when there is none.
BaseItem *nth(EditorController &controller, ItemType type, int n)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == type && !item.removedFromContext())
            found.push_back(&item);
    });
    return n < int(found.size()) ? found[std::size_t(n)] : nullptr;
}

// "H1" is the first heading, "P2" the second cue, "G3" the third general paragraph.
BaseItem *named(EditorController &controller, const QString &name)
{
    const QChar kind = name.front();
    const ItemType type = kind == u'H' ? ItemType::intExt : kind == u'P' ? ItemType::persona : ItemType::general;
    return nth(controller, type, name.mid(1).toInt() - 1);
}

// The first paragraph after the item that takes the caret; null when none does.
BaseItem *after(EditorController &controller, const BaseItem &item)
{
    BaseItem *found = nullptr;
    bool passed = false;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        if (&each == &item)
            passed = true;
        else if (passed && !found && each.isEditable() && !each.removedFromContext())
            found = &each;
    });
    return found;
}

// Gives the scenes of the first two headings their locations and every cue its character, as typing
// them would have.
void linkFirstTwoScenes(WriteWorld &world)
{
    EditorController &controller = *world.controller;
    for (int n : {0, 1})
        controller.locations().updateLocations(nth(controller, ItemType::intExt, n), [] {});
    QHash<QString, Charakter *> characters = Charakter::lookupTable(&controller.revision());
    for (int n = 0; BaseItem *cue = nth(controller, ItemType::persona, n); ++n)
        static_cast<Persona *>(cue)->buildCharakter(characters);
    world.settle();
}

QString locationOfHeading(BaseItem &heading)
{
    const Scene *scene = heading.enclosingScene();
    return scene && scene->location() ? scene->location()->fullName() : u"-"_s;
}

// The whole state the reaction touches, in one line: each heading with its scene's location, each cue
// with its character, and the revision's characters and locations by name.
QString reactionState(EditorController &controller)
{
    QStringList headings;
    QStringList cues;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.removedFromContext())
            return;
        if (item.type() == ItemType::intExt)
            headings << textOf(item) + u" @"_s + locationOfHeading(item);
        if (auto *persona = dynamic_cast<Persona *>(&item))
            cues << textOf(item) + u">"_s + (persona->charakter() ? persona->charakter()->name() : u"-"_s);
    });
    QStringList characters;
    for (Charakter *charakter : Charakter::find(&controller.revision()))
        characters << charakter->name();
    characters.sort();
    QStringList locations;
    for (Location *location : Location::find(controller.revision()))
        locations << location->fullName();
    locations.sort();
    return u"H: "_s + headings.join(u" | "_s) + u"; P: "_s + cues.join(u" | "_s) + u"; C: "_s + characters.join(u' ')
        + u"; L: "_s + locations.join(u", "_s);
}

// Replaces `from` in the item's text by `to`, as typing over it does; the caret stays in the item.
bool retype(WriteWorld &world, BaseItem &item, const QString &from, const QString &to)
{
    const qsizetype at = textOf(item).indexOf(from);
    if (at < 0)
        return false;
    world.controller->selecting().select(item, at, item, at + from.size());
    world.settle();
    const bool replaced = world.controller->find().replace(to);
    world.settle();
    return replaced;
}

QMessageBox *question(WriteWorld &world)
{
    LocationRenameAlert *alert = world.writer()->locationRenameAlert();
    return alert ? alert->shownBox() : nullptr;
}

bool answerQuestion(WriteWorld &world, const QString &given)
{
    QMessageBox *box = question(world);
    if (!box)
        return false;
    const QList<QAbstractButton *> buttons = box->buttons();
    const auto found = std::find_if(buttons.begin(), buttons.end(), [&](QAbstractButton *button) {
        return button->text().startsWith(given == u"rename"_s ? loc(LocalizedString::RENAME_SCENE_RENAME)
                                                               : u"Create "_s);
    });
    if (found == buttons.end())
        return false;
    (*found)->click();
    world.settle();
    return true;
}

QString questionText(const QString &fullName, const QString &newName, int count)
{
    return u"Scenes using %1: %3. Rename the location to %2 in all of them, or create %2 as a new location for this "
           "scene only?"_s
        .arg(fullName, newName, QString::number(count));
}

// The window with the question's box drawn where a sheet hangs: centred below the window's top edge.
QString saveQuestionScreen(QWidget &window, QWidget &box, const QString &name)
{
    QImage picture = window.grab().toImage();
    const QImage sheet = box.grab().toImage();
    {
        QPainter painter(&picture);
        const int x = (picture.width() / int(picture.devicePixelRatio()) - sheet.width()) / 2;
        painter.drawImage(QPoint(x, 40), sheet);
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRect(QPoint(x, 40), sheet.size()).adjusted(0, 0, -1, -1));
    }
    const QDir folder(STORVANE_SCREENS_DIR);
    if (!folder.mkpath(u"."_s))
        return {};
    const QString file = folder.filePath(name + u".png"_s);
    return picture.save(file, "PNG") ? file : QString();
}

} // namespace

class WriterItemChangedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row edits one item (or none), then the caret leaves it in one of six ways: "call" runs the
    // reaction with a counting continuation, "caret" moves the caret to the next paragraph, "click" puts
    // it there with a click of the mouse, "same" moves it inside the item, "click same" with a click
    // inside the item, "undo" reports the move as one made by an undo. A question is answered by
    // "rename" or "create"; `asked` is its informative text, empty when none may come.
    void leavingAnItem_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("edit"); // "<item>:<old>><new>"
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("expected");

        const QString people = u"; P: ANNA>ANNA | BEN>BEN | ANNA>ANNA; C: ANNA BEN"_s;
        const QString harbour = u"; L: HARBOUR, HARBOUR - DAY"_s;
        const QString unchanged = u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"_s
            + people + harbour;
        const QString typedDocks = u"H: INT. DOCKS - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"_s
            + people + harbour;
        const QString asked = questionText(u"HARBOUR"_s, u"DOCKS"_s, 2);

        QTest::newRow("caret moved inside the item: no reaction")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"same"_s << QString() << QString() << typedDocks;
        QTest::newRow("undo moved the caret: no reaction")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"undo"_s << QString() << QString() << typedDocks;
        QTest::newRow("a heading whose location stands")
            << u"HARBOUR"_s << QString() << u"H1"_s << u"call"_s << QString() << QString() << unchanged;
        QTest::newRow("a heading without location: made without asking")
            << u"HARBOUR"_s << QString() << u"H3"_s << u"call"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @CABIN - NIGHT"_s
                   + people + u"; L: CABIN, CABIN - NIGHT, HARBOUR, HARBOUR - DAY"_s;
        QTest::newRow("a shared location renamed: Rename")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"call"_s << u"rename"_s << asked
            << u"H: INT. DOCKS - DAY @DOCKS - DAY | EXT. DOCKS - DAY @DOCKS - DAY | INT. CABIN - NIGHT @-"_s + people
                   + u"; L: DOCKS, DOCKS - DAY"_s;
        QTest::newRow("a shared location renamed: Create New")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"call"_s << u"create"_s << asked
            << u"H: INT. DOCKS - DAY @DOCKS - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"_s + people
                   + u"; L: DOCKS, DOCKS - DAY, HARBOUR, HARBOUR - DAY"_s;
        QTest::newRow("a shared location renamed, the caret moving on")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"caret"_s << u"rename"_s << asked
            << u"H: INT. DOCKS - DAY @DOCKS - DAY | EXT. DOCKS - DAY @DOCKS - DAY | INT. CABIN - NIGHT @-"_s + people
                   + u"; L: DOCKS, DOCKS - DAY"_s;
        QTest::newRow("a shared location renamed, a click on the next paragraph")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"click"_s << u"create"_s << asked
            << u"H: INT. DOCKS - DAY @DOCKS - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"_s + people
                   + u"; L: DOCKS, DOCKS - DAY, HARBOUR, HARBOUR - DAY"_s;
        QTest::newRow("a click inside the item: no reaction")
            << u"HARBOUR"_s << u"H1:HARBOUR>DOCKS"_s << u"H1"_s << u"click same"_s << QString() << QString()
            << typedDocks;
        QTest::newRow("a heading without location, a click on the next paragraph")
            << u"HARBOUR"_s << QString() << u"H3"_s << u"click"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @CABIN - NIGHT"_s
                   + people + u"; L: CABIN, CABIN - NIGHT, HARBOUR, HARBOUR - DAY"_s;
        QTest::newRow("names holding markers are shown as they are")
            << u"PIER %2 %3"_s << u"H1:PIER %2 %3>DOCKS %1"_s << u"H1"_s << u"call"_s << u"rename"_s
            << questionText(u"PIER %2 %3"_s, u"DOCKS %1"_s, 2)
            << u"H: INT. DOCKS %1 - DAY @DOCKS %1 - DAY | EXT. DOCKS %1 - DAY @DOCKS %1 - DAY | INT. CABIN - NIGHT @-"_s
                   + people + u"; L: DOCKS %1, DOCKS %1 - DAY"_s;
        QTest::newRow("a deleted heading")
            << u"HARBOUR"_s << u"delete:3"_s << u"H3"_s << u"call"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY; P: ANNA>ANNA | BEN>BEN; C: ANNA BEN"_s
                   + harbour;
        QTest::newRow("a cue naming a known character")
            << u"HARBOUR"_s << u"P1:ANNA>BEN"_s << u"P1"_s << u"call"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"
               u"; P: BEN>BEN | BEN>BEN | ANNA>ANNA; C: ANNA BEN"_s
                   + harbour;
        QTest::newRow("a cue naming a new character")
            << u"HARBOUR"_s << u"P1:ANNA>CARL"_s << u"P1"_s << u"call"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"
               u"; P: CARL>CARL | BEN>BEN | ANNA>ANNA; C: ANNA BEN CARL"_s
                   + harbour;
        QTest::newRow("a cue through the caret")
            << u"HARBOUR"_s << u"P2:BEN>CARL"_s << u"P2"_s << u"caret"_s << QString() << QString()
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CABIN - NIGHT @-"
               u"; P: ANNA>ANNA | CARL>CARL | ANNA>ANNA; C: ANNA CARL"_s
                   + harbour;
        QTest::newRow("any other paragraph")
            << u"HARBOUR"_s << u"G1:Gulls>Terns"_s << u"G1"_s << u"call"_s << QString() << QString() << unchanged;
        QTest::newRow("no item") << u"HARBOUR"_s << QString() << u"none"_s << u"call"_s << QString() << QString()
                                 << unchanged;
    }
    void leavingAnItem()
    {
        QFETCH(QString, shared);
        QFETCH(QString, edit);
        QFETCH(QString, left);
        QFETCH(QString, how);
        QFETCH(QString, reply);
        QFETCH(QString, asked);
        QFETCH(QString, expected);
        WriteWorld world(outline(script(shared)));
        EditorController &controller = *world.controller;
        Writer &writer = *world.writer();
        linkFirstTwoScenes(world);
        BaseItem *item = left == u"none"_s ? nullptr : named(controller, left);
        QVERIFY(left == u"none"_s || item);
        if (item && !edit.startsWith(u"delete:"_s)) {
            controller.selecting().select(*item, 0, true);
            world.settle();
        }

        if (edit.startsWith(u"delete:"_s)) {
            Scene *scene = item->enclosingScene();
            QVERIFY(scene);
            controller.selecting().select(*named(controller, u"G1"_s), 0, true);
            world.settle();
            dynamic_cast<WriteOutline &>(*writer.outlineColumn()).outlineView().deleteWholeItem(*scene);
            world.settle();
            QVERIFY(item->removedFromContext());
        } else if (!edit.isEmpty()) {
            const QStringList parts = edit.mid(edit.indexOf(u':') + 1).split(u'>');
            QVERIFY(retype(world, *item, parts[0], parts[1]));
        }
        // The edit alone changes no location and no character.
        const QString before = reactionState(controller);

        int runs = 0;
        BaseItem *next = item ? after(controller, *item) : nullptr;
        if (how == u"call") {
            writer.itemChangedCallback(item, [&runs] { ++runs; });
        } else if (how == u"caret") {
            QVERIFY(next);
            controller.selecting().select(*next, 0, true);
            world.settle();
        } else if (how == u"click" || how == u"click same") {
            const std::optional<WriterGestures::ViewPoint> point =
                WriterGestures::scrollToPointAt(world, how == u"click"_s ? *next : *item, 7);
            QVERIFY(point);
            WriterGestures::click(world, *point);
            QCOMPARE(controller.selecting().startItem(), how == u"click"_s ? next : item);
        } else if (how == u"same") {
            controller.selecting().select(*item, 2, true);
            world.settle();
            QCOMPARE(controller.selecting().startItem(), item);
        } else {
            // The page buttons still follow (the one page has neither neighbour).
            writer.previousPage()->setEnabled(true);
            writer.nextPage()->setEnabled(true);
            writer.selectionWasChanged(next, 0, item, 0, true);
            world.settle();
            QVERIFY(!writer.previousPage()->isEnabled() && !writer.nextPage()->isEnabled());
        }

        QMessageBox *box = question(world);
        QCOMPARE(box ? box->informativeText() : QString(), asked);
        if (box) {
            QCOMPARE(reactionState(controller), before);
            QCOMPARE(runs, 0);
            QCOMPARE(box->text(), loc(LocalizedString::RENAME_SCENE_TITLE));
            QCOMPARE(box->windowModality(), Qt::WindowModal);
            QCOMPARE(box->parentWidget(), static_cast<QWidget *>(world.window));
            QVERIFY(answerQuestion(world, reply));
            QVERIFY(!question(world));
        }
        QVERIFY2(reactionState(controller) == expected, qPrintable(u"\n actual: "_s + reactionState(controller)));
        if (how == u"call")
            QCOMPARE(runs, 1);
    }

    // Stepping to an older revision takes the caret out of a heading of the newest one. Its location is
    // not brought in line then, behind the older revision on show: an undo step recorded there would
    // take the window back to the older revision, where nothing can be edited, and a question would
    // ask about a scene the writer no longer sees. It is brought in line when the caret leaves the
    // heading in its own revision.
    void aHeadingLeftForAnOlderRevisionWaitsForItsOwn_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("a scene without location")
            << u"H3:CABIN>CAVE"_s
            << u"H: INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY | INT. CAVE - NIGHT @CAVE - NIGHT"_s;
        QTest::newRow("a shared location renamed")
            << u"H1:HARBOUR>DOCKS"_s
            << u"H: INT. DOCKS - DAY @DOCKS - DAY | EXT. DOCKS - DAY @DOCKS - DAY | INT. CABIN - NIGHT @-"_s;
    }
    void aHeadingLeftForAnOlderRevisionWaitsForItsOwn()
    {
        QFETCH(QString, edit);
        QFETCH(QString, afterwards);
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        EditorController &controller = *world.controller;
        linkFirstTwoScenes(world);
        QVERIFY(controller.revisions().newRevision().ok());
        world.settle();
        Revision *newest = &controller.revision();
        // The heading edited in the newest revision; the caret stays in it.
        BaseItem *heading = named(controller, edit.mid(0, 2));
        const QStringList parts = edit.mid(3).split(u'>');
        QVERIFY(retype(world, *heading, parts[0], parts[1]));
        const QString before = reactionState(controller);

        QVERIFY(controller.revisions().previousRevision().ok());
        world.settle();
        QVERIFY(&controller.revision() != newest);
        controller.selecting().select(*named(controller, u"G2"_s), 0, true);
        world.settle();
        QVERIFY(!question(world));
        QVERIFY(controller.revisions().nextRevision().ok());
        world.settle();
        QCOMPARE(&controller.revision(), newest);
        QCOMPARE(reactionState(controller), before);

        // Undo takes back the heading's edit in the revision shown.
        QVERIFY(controller.canUndo());
        controller.undo();
        world.settle();
        QCOMPARE(&controller.revision(), newest);
        QVERIFY(textOf(*named(controller, edit.mid(0, 2))).contains(parts[0]));
        QVERIFY(controller.canRedo());
        controller.redo();
        world.settle();

        // Leaving the heading in its own revision brings its location in line.
        heading = named(controller, edit.mid(0, 2));
        controller.selecting().select(*heading, 0, true);
        world.settle();
        controller.selecting().select(*after(controller, *heading), 0, true);
        world.settle();
        if (question(world))
            QVERIFY(answerQuestion(world, u"rename"_s));
        QVERIFY2(reactionState(controller).startsWith(afterwards + u"; "_s),
                 qPrintable(u"\n actual: "_s + reactionState(controller)));
    }

    // Moving the caret through headings and cues that nobody changed leaves the document as it was: no
    // undo step, not edited.
    void leavingUnchangedItemsChangesNothing()
    {
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        EditorController &controller = *world.controller;
        linkFirstTwoScenes(world);
        controller.locations().updateLocations(named(controller, u"H3"_s), [] {});
        controller.selecting().select(*named(controller, u"G1"_s), 0, true);
        world.settle();
        QVERIFY(world.document->saveTo(Document::SaveKind::save).ok());
        world.settle();
        QVERIFY(!world.document->isDocumentEdited());
        const bool couldUndo = controller.canUndo();
        const QString before = reactionState(controller);
        for (const QString &name : {u"H1"_s, u"P1"_s, u"H2"_s, u"P2"_s, u"H3"_s, u"P3"_s, u"G1"_s}) {
            controller.selecting().select(*named(controller, name), 1, true);
            world.settle();
        }
        QCOMPARE(reactionState(controller), before);
        QCOMPARE(controller.canUndo(), couldUndo);
        QVERIFY(!world.document->isDocumentEdited());
    }

    // The question's buttons: the first renames, the second names the new location.
    void theQuestionOverThePane()
    {
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        linkFirstTwoScenes(world);
        BaseItem &heading = *named(*world.controller, u"H1"_s);
        world.controller->selecting().select(heading, 0, true);
        world.settle();
        QVERIFY(retype(world, heading, u"HARBOUR"_s, u"DOCKS"_s));
        world.writer()->itemChangedCallback(&heading);
        QMessageBox *box = question(world);
        QVERIFY(box);
        QStringList titles;
        for (QAbstractButton *button : box->buttons())
            titles << button->text();
        QCOMPARE(titles, (QStringList{u"Rename Everywhere"_s, u"Create DOCKS"_s}));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QVERIFY(!saveQuestionScreen(*world.window, *box, u"WriterLocationRenameQuestion"_s).isEmpty());
        QVERIFY(answerQuestion(world, u"create"_s));
    }

    // Escape ends the question with "create new", and so does a box that goes without an answer: the
    // continuation runs once either way and the scene gets its own location.
    void aQuestionEndedWithoutAButton_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("box deleted") << false;
    }
    void aQuestionEndedWithoutAButton()
    {
        QFETCH(bool, escape);
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        linkFirstTwoScenes(world);
        BaseItem &heading = *named(*world.controller, u"H1"_s);
        world.controller->selecting().select(heading, 0, true);
        world.settle();
        QVERIFY(retype(world, heading, u"HARBOUR"_s, u"DOCKS"_s));
        int runs = 0;
        world.writer()->itemChangedCallback(&heading, [&runs] { ++runs; });
        QMessageBox *box = question(world);
        QVERIFY(box);
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            delete box;
        world.settle();
        QCOMPARE(runs, 1);
        QVERIFY(!question(world));
        QCOMPARE(locationOfHeading(heading), u"DOCKS - DAY"_s);
        QCOMPARE(locationOfHeading(*named(*world.controller, u"H2"_s)), u"HARBOUR - DAY"_s);
    }

    // The document closing with the question open ends the question with the window and the program
    // goes on.
    void aDocumentClosedWithTheQuestionOpen()
    {
        auto world = std::make_unique<WriteWorld>(outline(script(u"HARBOUR"_s)));
        linkFirstTwoScenes(*world);
        BaseItem &heading = *named(*world->controller, u"H1"_s);
        world->controller->selecting().select(heading, 0, true);
        world->settle();
        QVERIFY(retype(*world, heading, u"HARBOUR"_s, u"DOCKS"_s));
        world->writer()->itemChangedCallback(&heading, [] {});
        QPointer<QMessageBox> box = question(*world);
        QVERIFY(box);
        world.reset();
        QVERIFY(!box);
    }

    // In a book a heading keeps its locations as they are, and the continuation runs.
    void aBookHeadingTouchesNoLocation()
    {
        WriteWorld world(outline(uR"(
S
  H "INT. HARBOUR - DAY"
  G "Gulls cry."
)"_s, u"Novel"_s));
        EditorController &controller = *world.controller;
        QVERIFY(controller.pageQueries().bookBased());
        BaseItem *heading = nth(controller, ItemType::intExt, 0);
        QVERIFY(heading);
        int runs = 0;
        world.writer()->itemChangedCallback(heading, [&runs] { ++runs; });
        world.settle();
        QCOMPARE(runs, 1);
        QVERIFY(!question(world));
        QCOMPARE(locationOfHeading(*heading), u"-"_s);
        QVERIFY(Location::find(controller.revision()).empty());
    }

    // Replace All asks for each heading in turn: the next replacement waits for the answer before. Five
    // interior headings each share their house with an exterior one, so each renaming asks.
    void fiveQuestionsInAReplaceAllComeOneAfterAnother()
    {
        QString text;
        for (const QString &house : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}) {
            for (const QString &side : {u"INT."_s, u"EXT."_s})
                text += u"S\n  H \"%1 HOUSE %2 - DAY\"\n  G \"Someone waits.\"\n"_s.arg(side, house);
        }
        WriteWorld world(outline(text));
        EditorController &controller = *world.controller;
        for (int n = 0; n < 10; ++n)
            controller.locations().updateLocations(nth(controller, ItemType::intExt, n), [] {});
        world.settle();
        controller.selecting().select(*nth(controller, ItemType::general, 0), 0, true);
        world.settle();

        Find *find = world.editor().find();
        QVERIFY(find);
        find->show();
        find->searchField->setText(u"INT. HOUSE"_s);
        find->replaceField->setText(u"INT. BARN"_s);
        find->replaceAll();
        const auto houses = [&] { return controller.find().countAll(u"INT. HOUSE"_s, FindOptions{}); };

        QStringList asked;
        for (int question = 1; question <= 5; ++question) {
            for (int pass = 0; pass < 5 && !::question(world); ++pass)
                world.settle();
            QMessageBox *box = ::question(world);
            QVERIFY2(box, qPrintable(u"question %1 did not come"_s.arg(question)));
            QCOMPARE(world.writer()->locationRenameAlert()->waiting(), std::size_t(0));
            // Nothing goes on while the question is open.
            const int open = houses();
            world.settle();
            world.settle();
            QCOMPARE(houses(), open);
            QCOMPARE(::question(world), box);
            asked << QString::number(open) + box->informativeText().section(u':', 0, 0).remove(u"Scenes using"_s);
            QVERIFY(answerQuestion(world, u"create"_s));
        }
        for (int pass = 0; pass < 5; ++pass)
            world.settle();
        QVERIFY(!question(world));
        QCOMPARE(asked.join(u','), u"4 HOUSE A,3 HOUSE B,2 HOUSE C,1 HOUSE D,0 HOUSE E"_s);
        QCOMPARE(houses(), 0);
        QStringList locations;
        for (int n = 0; n < 10; ++n)
            locations << locationOfHeading(*nth(controller, ItemType::intExt, n));
        QCOMPARE(locations.join(u", "_s),
                 u"BARN A - DAY, HOUSE A - DAY, BARN B - DAY, HOUSE B - DAY, BARN C - DAY, HOUSE C - DAY, BARN D - DAY, "
                 "HOUSE D - DAY, BARN E - DAY, HOUSE E - DAY"_s);
    }

    // A question asked while another is open waits; each answer reaches its own heading.
    void aSecondQuestionWaitsForTheFirst()
    {
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        EditorController &controller = *world.controller;
        linkFirstTwoScenes(world);
        LocationRenameAlert &alert = *world.writer()->locationRenameAlert();
        std::vector<LocationRenameAnswer> answers;
        LocationRenameQuestion first;
        first.fullName = u"A"_s;
        first.newName = u"B"_s;
        first.ocurrences = 2;
        LocationRenameQuestion second = first;
        second.newName = u"C"_s;
        alert.ask(first, [&](LocationRenameAnswer given) { answers.push_back(given); });
        alert.ask(second, [&](LocationRenameAnswer given) { answers.push_back(given); });
        QCOMPARE(alert.waiting(), std::size_t(1));
        QCOMPARE(alert.shownBox()->informativeText(), questionText(u"A"_s, u"B"_s, 2));
        QVERIFY(answerQuestion(world, u"rename"_s));
        QCOMPARE(alert.waiting(), std::size_t(0));
        QVERIFY(alert.shownBox());
        QCOMPARE(alert.shownBox()->informativeText(), questionText(u"A"_s, u"C"_s, 2));
        QVERIFY(answerQuestion(world, u"create"_s));
        QCOMPARE(answers, (std::vector<LocationRenameAnswer>{LocationRenameAnswer::rename,
                                                             LocationRenameAnswer::createNew}));
        QCOMPARE(controller.locations().locationRenamePrompt, &alert);
    }

    // The page buttons follow the caret's page: none before the first, none after the last.
    void thePageButtons_data()
    {
        QTest::addColumn<int>("paragraphs"); // added to the last scene, to fill pages
        QTest::addColumn<QString>("page");   // "first" or "last"
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("first page") << 120 << u"first"_s << false << true;
        QTest::newRow("last page") << 120 << u"last"_s << true << false;
        QTest::newRow("only page") << 0 << u"first"_s << false << false;
    }
    void thePageButtons()
    {
        QFETCH(int, paragraphs);
        QFETCH(QString, page);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QString text = script(u"HARBOUR"_s);
        for (int i = 0; i < paragraphs; ++i)
            text += u"  G \"The tide comes in, slowly, and the boats rise with it.\"\n"_s;
        WriteWorld world(outline(text));
        EditorController &controller = *world.controller;
        Writer &writer = *world.writer();
        QCOMPARE(controller.statistics().numberOfPages() >= 3, paragraphs > 0);
        QCOMPARE(controller.statistics().numberOfPages() == 1, paragraphs == 0);
        // The caret leaves the first paragraph for the last or the other way round.
        BaseItem *first = named(controller, u"H1"_s);
        BaseItem *last = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.isEditable())
                last = &item;
        });
        QVERIFY(first && last && first != last);
        BaseItem *target = page == u"first"_s ? first : last;
        controller.selecting().select(target == first ? *last : *first, 0, true);
        world.settle();
        writer.previousPage()->setEnabled(!previous);
        writer.nextPage()->setEnabled(!next);
        controller.selecting().select(*target, 0, true);
        world.settle();
        QCOMPARE(writer.previousPage()->isEnabled(), previous);
        QCOMPARE(writer.nextPage()->isEnabled(), next);
    }

    // A click on a marker makes the editor report again: the reaction runs for the caret's item.
    void aNotificationRunsTheReactionForTheCaretsItem()
    {
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        EditorController &controller = *world.controller;
        BaseItem &heading = *named(controller, u"H3"_s);
        controller.selecting().select(heading, 3, true);
        world.settle();
        QCOMPARE(locationOfHeading(heading), u"-"_s);
        world.writer()->notification(u"ouch"_s);
        world.settle();
        QCOMPARE(locationOfHeading(heading), u"CABIN - NIGHT"_s);
    }

    // Replace All of the pane's editor steps through the pane's reaction: a replaced cue is tied to the
    // character it now names.
    void replaceAllGoesThroughThePanesReaction()
    {
        WriteWorld world(outline(script(u"HARBOUR"_s)));
        EditorController &controller = *world.controller;
        controller.selecting().select(*named(controller, u"G1"_s), 0, true);
        world.settle();
        Find *find = world.editor().find();
        QVERIFY(find);
        find->show();
        find->searchField->setText(u"BEN"_s);
        find->replaceField->setText(u"CARL"_s);
        find->replaceAll();
        for (int pass = 0; pass < 5; ++pass)
            world.settle();
        QCOMPARE(textOf(*named(controller, u"P2"_s)), u"CARL"_s);
        auto *cue = dynamic_cast<Persona *>(named(controller, u"P2"_s));
        QVERIFY(cue && cue->charakter());
        QCOMPARE(cue->charakter()->name(), u"CARL"_s);
    }
};

STORVANE_QTEST(WriterItemChangedTest)

#include "WriterItemChangedTest.moc"
