/*
 * Drives the inspector's characters pane in screenplay and novel worlds and checks its list, form,
 * menu and picture well as the caret, the selection and the model change. The usual path is to
 * build a world, add characters and cues, settle, show the pane, then move the caret or select a
 * character and settle again before reading results. The caret's scene feeds the sort order, the
 * icons, the menu and the arc beat, so where the caret stands is part of the setup. Screenplays
 * work with cues, not-speaking marks and arcs, while books link characters to paragraphs and
 * sections. Edits that would do harm, such as deleting a character with cues, are checked for
 * leaving the model as it was.
 */
#include "PlanningPaneTestSupport.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Controls/SVTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Panes/Write/Inspector/PlanningPaneParts.h"
#include "Panes/Write/Inspector/WriteCharactersListDelegate.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"

#include "Editor/EditorSelecting.h"
#include "Model/ArcBeat.h"
#include "Model/CharakterMedia.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Shell/Document/Document.h"
#include "Kit/Panes/Jumps.h"
#include "Package/PackageManager.h"
#include "Tree/ItemSplitting.h"
#include "Services/AttributedStringUtilities.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"

#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>

using namespace InspectorTestSupport;
using namespace PlanningPaneTestSupport;

namespace {

// The template decides whether the world is a screenplay or a book. The eight pages have to yield
// enough scenes for the tests that read the first three or look for a second one.
WriteWorld::Options charactersScript(const QString &templateName = QStringLiteral("Screenplay"))
{
    WriteWorld::Options options;
    options.templateName = templateName;
    options.pages = 8;
    return options;
}

// The listed characters among `ours`, in list order, as "NAME/second".
QStringList characterOrder(WriteCharaktersPaneController &pane, const std::vector<Charakter *> &ours)
{
    // Fetches and sorts again, so the order reflects the caret and the names at this moment.
    pane.listView()->reload();
    QStringList listed;
    for (Charakter *row : pane.listView()->rows()) {
        // Compared by pointer, so characters that the generated script brings along stay out of
        // the result. The creation second tells equal names apart: Dan made with 7 reads "DAN/7".
        if (std::find(ours.begin(), ours.end(), row) != ours.end())
            listed << row->fullname() + QStringLiteral("/") + QString::number(row->createdAt().time().second());
    }
    return listed;
}

// Writes each entry as its label, then " [off]" when it is disabled, then " --" when a separator
// follows, as in "X [off] --". Submenus are not entered; tests look at children themselves.
QStringList menuLabels(const std::vector<Action> &menu)
{
    QStringList shown;
    for (const Action &action : menu)
        shown << action.label + (action.enabled ? QString() : QStringLiteral(" [off]"))
                     + (action.separatorOnBottom ? QStringLiteral(" --") : QString());
    return shown;
}

// Selects through the selection objects that the pane listens to, not through a click in the list.
// A null character empties the selection. The cast is needed because a SelectedObject holds the
// base class pointer.
void select(WriteWorld &world, Charakter *charakter)
{
    selectionOf(world).select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                              charakter ? std::optional<SelectedObject>(static_cast<ManagedObject *>(charakter))
                                        : std::nullopt,
                              true);
    world.settle();
}

// Gives an empty string both for an item without a text and for a text without a string, so
// callers need not tell containers from empty paragraphs.
QString itemTextOf(const BaseItem &item)
{
    const Text *text = item.text();
    return text ? text->string().value_or(QString()) : QString();
}

// A copy of the template without the items of these names or kinds.
Template without(const Template &from, const QStringList &names)
{
    // Only the list of the copy gets shorter; its items are shared pointers to the same objects as
    // the original's, so they must not be edited through the copy. An item goes when either its
    // own name or the kind it extends is listed, which also catches variants under another name.
    Template copy = from;
    copy.items.erase(std::remove_if(copy.items.begin(), copy.items.end(),
                                    [&](const std::shared_ptr<TemplateItem> &item) {
                                        return names.contains(item->name) || names.contains(item->extends);
                                    }),
                     copy.items.end());
    return copy;
}

} // namespace

// Slots with a _data partner run once for each of its rows and fetch the columns by name, so a
// column's name must be the same in both. The world is built inside the test slot and is therefore
// new for each row.
class WriteCharactersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Presence in the caret's scene, then the not-speaking mark, then the name, then the creation
    // time, each compared on its own: a name that another name begins with never sorts behind it
    // because of its creation time.
    void charactersSortByPresenceMarkNameAndCreation()
    {
        WriteWorld world(charactersScript());
        Scene &scene = sceneWithCues(world, 2);
        Charakter &bob = character(world, QStringLiteral("Bob"), 2);
        Charakter &zed = character(world, QStringLiteral("Zed"), 6);
        Charakter &dan = character(world, QStringLiteral("Dan"), 7);
        Charakter &cy = character(world, QStringLiteral("Cy"), 4);
        Charakter &lateAnn = character(world, QStringLiteral("Ann"), 5);
        Charakter &ann1 = character(world, QStringLiteral("Ann1"), 1);
        // The script must give this scene a third cue: with only two, cues.back() would be cues[1]
        // and Dan would take Bob's place.
        const std::vector<Persona *> cues = cuesIn(scene);
        cues[0]->setCharakter(&zed);
        cues[1]->setCharakter(&bob);
        // Dan speaks there and is marked too; Cy is only marked.
        cues.back()->setCharakter(&dan);
        scene.addToNonSpeaking(&dan);
        scene.addToNonSpeaking(&cy);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        moveCaret(world, paragraphIn(scene));
        const std::vector<Charakter *> ours{&bob, &zed, &dan, &cy, &lateAnn, &ann1};
        // Dan is both present and marked, so he leads although his name sorts after Bob's. Bob and
        // Zed speak and follow by name, then Cy with only the mark, then the two who are not in
        // the scene. Ann stands before Ann1 although she was created later, 5 against 1.
        QCOMPARE(characterOrder(pane, ours), QStringList({"DAN/7", "BOB/2", "ZED/6", "CY/4", "ANN/5", "ANN1/1"}));
        // Out of the scene only names and creation count.
        Scene *other = nullptr;
        // Any scene but the one with the cues will do; the loop ends with the last such scene.
        for (Scene *candidate : world.controller->storyBible().allScenes()) {
            if (candidate != &scene)
                other = candidate;
        }
        QVERIFY(other);
        moveCaret(world, *other);
        QCOMPARE(characterOrder(pane, ours), QStringList({"ANN/5", "ANN1/1", "BOB/2", "CY/4", "DAN/7", "ZED/6"}));
        // The model keeps names apart once a change is processed; until then two equal names are
        // ordered by their creation.
        WriteCharactersListDelegate &delegate = *pane.charaktersDelegate();
        // "Eve" and "eve" count as equal in the sort. Nothing settles between the renaming and the
        // checks, because processing the change would make the names differ.
        lateAnn.setName(QStringLiteral("Eve"));
        ann1.setName(QStringLiteral("eve"));
        // Called by hand since no list reload runs here; the comparisons below are made directly
        // on the delegate.
        delegate.beforeSorting();
        // The names tie, so the creation seconds decide: 1 comes before 5. The last check asks the
        // same of one character against itself, which a strict order must deny.
        QVERIFY(delegate.isSmaller(&ann1, &lateAnn));
        QVERIFY(!delegate.isSmaller(&lateAnn, &ann1));
        QVERIFY(!delegate.isSmaller(&ann1, &ann1));
    }

    // Zoe sorts behind Amy by name, so she can lead only because she is linked. The caret has to
    // stand in the paragraph before addToItem() runs, since that call names the character but no
    // item.
    void linkedCharactersLeadInBooks()
    {
        WriteWorld world(charactersScript(QStringLiteral("Novel")));
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        BaseItem &paragraph = paragraphIn(*scene);
        Charakter &amy = character(world, QStringLiteral("Amy"), 1);
        Charakter &zoe = character(world, QStringLiteral("Zoe"), 2);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        moveCaret(world, paragraph);
        world.controller->storyBible().addToItem(zoe);
        world.settle();
        QVERIFY(world.controller->storyBible().linked(zoe));
        pane.listView()->reload();
        // The whole list is meant here, including characters the generated book brings along,
        // while the next line compares just the two made above.
        QCOMPARE(pane.listView()->rows().front(), &zoe);
        QCOMPARE(characterOrder(pane, {&amy, &zoe}), QStringList({"ZOE/2", "AMY/1"}));
        const std::optional<QImage> link = pane.charaktersDelegate()->secondaryIcon(&zoe);
        QVERIFY(link);
        QCOMPARE(link->size(), PlanningPaneParts::linkIcon().size());
        // The icon keeps its size within the 18 by 18 points that a row has for it.
        QVERIFY(link->width() <= 18 && link->height() <= 18);
        QCOMPARE(pane.charaktersDelegate()->secondaryIcon(&amy), std::nullopt);
    }

    // Covers the three ways a character can relate to the caret's scene: it has a cue there, it is
    // only marked as not speaking, or neither.
    void emphasisAndSecondaryIconsFollowTheCaretsScene()
    {
        WriteWorld world(charactersScript());
        Scene &scene = sceneWithCues(world, 1);
        Charakter &speaker = character(world, QStringLiteral("Speaker"), 1);
        Charakter &silent = character(world, QStringLiteral("Silent"), 2);
        Charakter &absent = character(world, QStringLiteral("Absent"), 3);
        cuesIn(scene).front()->setCharakter(&speaker);
        scene.addToNonSpeaking(&silent);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        moveCaret(world, paragraphIn(scene));
        WriteCharactersListDelegate &delegate = *pane.charaktersDelegate();
        struct Row
        {
            Charakter *charakter;
            bool emphasized;
            bool speaksIcon;
        };
        // Emphasis means presence of either kind, while the icon is for speaking alone, so the
        // marked character is emphasized without an icon.
        for (const Row &row : {Row{&speaker, true, true}, Row{&silent, true, false}, Row{&absent, false, false}}) {
            QCOMPARE(delegate.emphasize(row.charakter), row.emphasized);
            const std::optional<QImage> icon = delegate.secondaryIcon(row.charakter);
            QCOMPARE(icon.has_value(), row.speaksIcon);
            // The optional is read only when it holds an image; its absence was already compared
            // above.
            if (icon)
                QCOMPARE(*icon, PlanningPaneParts::speaksIcon());
        }
        // At a paragraph the character can be linked to: the icon tells of the scene.
        QCOMPARE(delegate.toolTipOfSecondaryIcon(&speaker), loc(LocalizedString::WRITE_CHARACTER_LIST_SPEAKING_IN_SCENE));
        // On a cue nothing can be linked: the icon tells of the binding.
        moveCaret(world, *cuesIn(scene).front());
        QCOMPARE(delegate.toolTipOfSecondaryIcon(&speaker), loc(LocalizedString::WRITE_CHARACTER_LIST_BOUND_TO_SECTION));
        // The list shows the name in capitals although the character was created as "Speaker".
        QCOMPARE(delegate.labelValue(&speaker), QStringLiteral("SPEAKER"));
    }

    // Each row names the template, the state the test will set up and the labels in the notation
    // of menuLabels(). The separators are part of the expectation, so moving one in the menu fails
    // the row.
    void theMenuFollowsTheDocumentKindAndTheCharactersState_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        // Some labels contain the character's name, so this must stay the name that the test below
        // gives its character.
        const QString name = QStringLiteral("Mia");
        const QString organize = loc(LocalizedString::WRITE_CHARACTER_GO_TO_ORGANIZE_CHARACTER);
        const QString analyze = loc(LocalizedString::WRITE_CHARACTER_GO_TO_ANALYZE_CHARACTER) + " --";
        const QString scenes = loc(LocalizedString::WRITE_CHARACTER_FIND_SCENES);
        const QString sections = loc(LocalizedString::WRITE_CHARACTER_FIND_SECTIONS);
        const QString sociograms = loc(LocalizedString::WRITE_CHARACTER_FIND_SOCIOGRAMS);
        const QString insert = loc(LocalizedString::WRITE_CHARACTER_INSERT_IN_DOCUMENT) + " --";
        const QString highlight = loc(LocalizedString::WRITE_CHARACTER_LIST_HIGHLIGHT, name) + " --";
        // A character who speaks gets no entry about the not-speaking mark, one without cues can
        // be marked, and one already marked can be unmarked. Highlighting changes its entry in the
        // same place instead of adding another.
        QTest::newRow("screenplay, speaking")
            << "Screenplay" << "cue" << QStringList({insert, highlight, organize, analyze, scenes, sociograms});
        QTest::newRow("screenplay, without cues")
            << "Screenplay" << "none"
            << QStringList({insert, highlight, loc(LocalizedString::WRITE_CHARACTER_LIST_SET_AS_NON_SPEAKING, name) + " --",
                            organize, analyze, scenes, sociograms});
        QTest::newRow("screenplay, marked and highlighted")
            << "Screenplay" << "marked"
            << QStringList({insert, loc(LocalizedString::WRITE_CHARACTER_LIST_REMOVE_HIGHLIGHT, name) + " --",
                            loc(LocalizedString::WRITE_CHARACTER_LIST_REMOVE_NON_SPEAKING, name) + " --", organize,
                            analyze, scenes, sociograms});
        // Books offer a pair of linking entries and disable the one that does not apply. At a
        // paragraph and unlinked, removing is off; at a heading and linked, adding is off and the
        // labels speak of a section.
        QTest::newRow("book, at a paragraph")
            << "Novel" << "none"
            << QStringList({loc(LocalizedString::ADD_TO_PARAGRAPH) + " --",
                            loc(LocalizedString::REMOVE_FROM_PARAGRAPH) + " [off]", organize, analyze, sections,
                            sociograms});
        QTest::newRow("book, linked at a heading")
            << "Novel" << "heading"
            << QStringList({loc(LocalizedString::ADD_TO_SECTION) + " [off] --", loc(LocalizedString::REMOVE_FROM_SECTION),
                            organize, analyze, sections, sociograms});
    }
    void theMenuFollowsTheDocumentKindAndTheCharactersState()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        WriteWorld world(charactersScript(templateName));
        Scene &scene = *world.controller->storyBible().allScenes().at(0);
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        // The caret goes to a paragraph first, because the states "marked" and "heading" act on
        // the place of the caret. "heading" then moves it once more before linking.
        moveCaret(world, paragraphIn(scene));
        if (state == "cue") {
            Scene &withCues = sceneWithCues(world, 1);
            cuesIn(withCues).front()->setCharakter(&mia);
        } else if (state == "marked") {
            world.controller->storyBible().setAsNonSpeaking(mia);
            world.controller->storyBible().highlight(mia);
        } else if (state == "heading") {
            BaseItem *heading = nullptr;
            // The walk cannot be stopped early, so the test for a null heading keeps the first
            // match when more follow.
            scene.forSelfAndEachDescendant([&](BaseItem &item) {
                if (!heading && dynamic_cast<IntExt *>(&item))
                    heading = &item;
            });
            QVERIFY(heading);
            moveCaret(world, *heading);
            world.controller->storyBible().addToItem(mia);
        }
        world.settle();
        const std::vector<Action> menu = pane.charaktersDelegate()->actions(&mia);
        QCOMPARE(menuLabels(menu), expected);
        // The last two entries, the scenes or sections and the sociograms, must open submenus. For
        // the label comparison above they are plain entries, so this is checked apart.
        QVERIFY(menu[menu.size() - 2].children.has_value());
        QVERIFY(menu.back().children.has_value());
    }

    // The character gets two cues in one scene so that jumping to the last cue differs from
    // jumping to the first. Entries are found by position, counted from the end of the menu.
    void sceneEntriesJumpToTheLastCueOrTheScene()
    {
        WriteWorld world(charactersScript());
        Scene &withCues = sceneWithCues(world, 2);
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        const std::vector<Persona *> cues = cuesIn(withCues);
        cues[0]->setCharakter(&mia);
        cues[1]->setCharakter(&mia);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        const std::vector<Action> menu = pane.charaktersDelegate()->actions(&mia);
        // Refers into the menu vector, which therefore has to stay alive and unchanged until the
        // entry's action has been called.
        const std::vector<Action> &entries = *menu[menu.size() - 2].children;
        const std::vector<Scene *> scenes = mia.scenes();
        // The entries must follow mia.scenes() one to one, since the index of a scene there is
        // used below to pick its entry.
        QCOMPARE(entries.size(), scenes.size());
        for (std::size_t index = 0; index < scenes.size(); ++index) {
            const std::optional<QString> heading = scenes[index]->heading();
            // A scene with no heading or an empty one is listed under the text for headless
            // scenes, so that no entry has a blank label.
            QCOMPARE(entries[index].label, heading && !heading->isEmpty()
                                               ? *heading
                                               : loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE));
        }
        // Runs through all cues in order and keeps the last one bound to the character, here the
        // second of the two set above.
        Persona *last = nullptr;
        for (Persona *cue : cues) {
            if (cue->charakter() == &mia)
                last = cue;
        }
        const auto entry = std::find(scenes.begin(), scenes.end(), &withCues);
        QVERIFY(entry != scenes.end());
        entries[std::size_t(entry - scenes.begin())].action();
        world.settle();
        QCOMPARE(world.controller->selection().startItem(), static_cast<BaseItem *>(last));
        // A scene without a cue of the character: the caret goes into the scene.
        Scene *empty = nullptr;
        // Ends with the last scene in which the character does not occur, so findInScene() has no
        // cue to go to.
        for (Scene *scene : world.controller->storyBible().allScenes()) {
            if (!Scene::contains(mia, *scene))
                empty = scene;
        }
        QVERIFY(empty);
        pane.charaktersDelegate()->findInScene(mia, *empty);
        world.settle();
        QCOMPARE(ItemSplitting::sceneContainer(*world.controller->selection().startItem()), empty);
    }

    // A row names the template items to take away and tells which of the two paragraphs can still
    // be made. The cue's item is listed both as "Character" and as "Persona", so that it is
    // dropped whether its name or the kind it extends matches.
    void insertingTheCueUsesTheItemsTheTemplateHas_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<bool>("cue");
        QTest::addColumn<bool>("dialogue");
        QTest::newRow("both items") << QStringList() << true << true;
        QTest::newRow("no character item") << QStringList({"Character", "Persona"}) << false << true;
        QTest::newRow("no dialogue item") << QStringList({"Dialogue"}) << true << false;
        QTest::newRow("neither") << QStringList({"Character", "Persona", "Dialogue"}) << false << false;
    }
    void insertingTheCueUsesTheItemsTheTemplateHas()
    {
        QFETCH(QStringList, missing);
        QFETCH(bool, cue);
        QFETCH(bool, dialogue);
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        BaseItem &paragraph = paragraphIn(*world.controller->storyBible().allScenes().at(0));
        // Remembered before the insertion as the end mark for what is new. It may be null when the
        // paragraph is the last among its siblings, and then the loop below runs to the end.
        BaseItem *following = paragraph.next();
        const QString text = itemTextOf(paragraph);
        // At the end of the text the insertion has nothing to carry over into a new paragraph, so
        // the text must come out unchanged.
        world.controller->selecting().select(paragraph, text.size(), true);
        world.settle();
        const std::shared_ptr<Template> documentTemplate = world.controller->packageManager().documentTemplate();
        QVERIFY(documentTemplate);
        // The shortened template is only handed to this call; the document keeps its full one.
        pane.charaktersDelegate()->insertInDocument(mia, without(*documentTemplate, missing));
        world.settle();
        // The paragraphs made after the caret's, containers left out.
        QStringList made;
        for (BaseItem *item = paragraph.next(); item && item != following; item = item->next()) {
            item->forSelfAndEachDescendant([&made](BaseItem &inside) {
                if (inside.text())
                    made << rawValue(inside.type()) + QStringLiteral(":") + itemTextOf(inside);
            });
        }
        // With both items present the result is "Persona:MIA" followed by "Dialogue:", the latter
        // with nothing after the colon because the speech is still to be written. With neither, no
        // paragraph may appear.
        QStringList expected;
        if (cue)
            expected << QStringLiteral("Persona:MIA");
        if (dialogue)
            expected << QStringLiteral("Dialogue:");
        QCOMPARE(made, expected);
        QCOMPARE(itemTextOf(paragraph), text);
        // When a dialogue paragraph was made the caret must wait in it, so the writer can type the
        // speech at once.
        if (dialogue)
            QCOMPARE(world.controller->selection().startItem()->type(), ItemType::dialog);
    }

    // Cues protect a character from deletion unless its name is empty. The first row therefore has
    // cues and is deleted all the same, the second differs only in the name, and the third only in
    // the cues.
    void deletingACharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withCues");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("an empty name, whatever its cues") << QString("") << true << true;
        QTest::newRow("a name with cues is refused") << QString("Mia") << true << false;
        QTest::newRow("a name without cues") << QString("Mia") << false << true;
    }
    void deletingACharacter()
    {
        QFETCH(QString, name);
        QFETCH(bool, withCues);
        QFETCH(bool, deleted);
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, name, 1);
        if (withCues) {
            for (Persona *cue : cuesIn(sceneWithCues(world, 2)))
                cue->setCharakter(&mia);
        }
        world.settle();
        // Counted before the attempt, because the alert quotes this number and the refusal must
        // leave it as it is.
        const int cues = world.controller->storyBible().speaks(mia);
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        pane.charaktersDelegate()->destroy(*pane.listView(), &mia);
        world.settle();
        // The character is still read after its deletion, so the test relies on the object
        // outliving its removal from the context.
        QCOMPARE(mia.removedFromContext(), deleted);
        const QList<QMessageBox *> alerts = shownAlerts(*world.window);
        // A deletion goes through without any alert, and a refusal shows exactly one, which the
        // block below may then take with front().
        QCOMPARE(alerts.size(), deleted ? 0 : 1);
        if (!deleted) {
            QMessageBox &box = *alerts.front();
            QCOMPARE(box.text(), loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER));
            QCOMPARE(box.informativeText(), loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO,
                                                QStringList{QStringLiteral("Mia"), QString::number(cues)}));
            QVERIFY(box.windowModality() == Qt::WindowModal);
            QVERIFY(answer(box, loc(LocalizedString::WRITE_ALERT_OK)));
            world.settle();
            QVERIFY(shownAlerts(*world.window).isEmpty());
            QCOMPARE(world.controller->storyBible().speaks(mia), cues);
        }
    }

    // Only the newest revision, the one without a next(), can be edited. The test goes to it
    // first, then one back, and forward again, to see that the fields are locked and also
    // released.
    void anOlderRevisionIsReadOnly()
    {
        WriteWorld::Options options = charactersScript();
        options.furtherRevisions = 1;
        WriteWorld world(options);
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        // Steps forward until no revision follows, so the start does not depend on which revision
        // the world opens with.
        while (world.controller->revision().next())
            QVERIFY(world.controller->revisions().nextRevision().ok());
        world.settle();
        pane.selectFirst();
        world.settle();
        QVERIFY(pane.selectedCharakter());
        QVERIFY(!pane.characterName()->isReadOnly());
        QVERIFY(!pane.arcBeatTextView()->isReadOnly());
        // Counted in the newest revision and compared below with the older one, so the comparison
        // relies on both holding equally many characters.
        const std::size_t before = Charakter::find(&world.controller->revision()).size();
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        QVERIFY(world.controller->revision().next() != nullptr);
        // Creating is refused with a null result, and the unchanged count below shows that nothing
        // was added on the way.
        QCOMPARE(pane.charaktersDelegate()->create(), nullptr);
        world.settle();
        QCOMPARE(Charakter::find(&world.controller->revision()).size(), before);
        // The revision change selected the older revision's first character.
        QCOMPARE(pane.selectedCharakter(), Charakter::find(&world.controller->revision()).front());
        QVERIFY(pane.characterName()->isReadOnly());
        QVERIFY(pane.characterDescription()->isReadOnly());
        QVERIFY(pane.arcBeatTextView()->isReadOnly());
        QVERIFY(world.controller->revisions().nextRevision().ok());
        world.settle();
        QVERIFY(!pane.characterName()->isReadOnly());
        QVERIFY(!pane.arcBeatTextView()->isReadOnly());
    }

    // The columns are the text typed, the name stored and the text the field shows afterwards.
    // White space alone changes nothing and brings back the name in capitals, while a name with
    // blanks around it is stored and shown just as typed.
    void renamingThroughTheNameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank restores the name") << QString(" \n ") << QString("Mia Long") << QString("MIA LONG");
        QTest::newRow("untrimmed passes") << QString(" Ann Lee ") << QString(" Ann Lee ") << QString(" Ann Lee ");
    }
    void renamingThroughTheNameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, QStringLiteral("Mia Long"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        BoundTextField &field = *pane.characterName();
        // The pane must have registered exactly one save action; this also makes the front() below
        // valid.
        QCOMPARE(field.saveAction.size(), std::size_t(1));
        // Calls the save action with the typed text directly, so the test needs neither focus nor
        // key events.
        field.saveAction.front()(typed);
        world.settle();
        QCOMPARE(mia.name(), stored);
        QCOMPARE(field.stringValue(), shown);
    }

    // Scene 1 has a beat from the start and scene 0 has none, so the form must show "afraid" for
    // the one and stay empty for the other. Moving the caret from 0 to 1 then shows that the form
    // follows.
    void theArcBeatFollowsTheCaretAndTheChooser()
    {
        WriteWorld world(charactersScript());
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        QVERIFY(scenes.size() >= 3);
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        ArcBeat *second = ArcBeat::createFor(&mia, scenes[1]);
        second->setContent(QStringLiteral("afraid"));
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        moveCaret(world, paragraphIn(*scenes[0]));
        QCOMPARE(pane.lastScene(), scenes[0]);
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QString());
        moveCaret(world, paragraphIn(*scenes[1]));
        QCOMPARE(pane.lastScene(), scenes[1]);
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QStringLiteral("afraid"));
        QCOMPARE(pane.scenePopOver()->selectedScene, scenes[1]);
        // A pick in the chooser shows its scene's beat until the caret moves on.
        ArcBeat::createFor(&mia, scenes[2])->setContent(QStringLiteral("calm"));
        world.settle();
        // Only the chooser changes here; the caret stays in scene 1. The pane's last scene becomes
        // 2 until the caret moves and takes over again.
        pane.scenePopOver()->sceneSelected(scenes[2]);
        QCOMPARE(pane.lastScene(), scenes[2]);
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QStringLiteral("calm"));
        moveCaret(world, paragraphIn(*scenes[0]));
        QCOMPARE(pane.lastScene(), scenes[0]);
    }

    // The form depends on the scene, not on the paragraph, so a caret move within a scene must not
    // fill it again and overwrite what is being typed. A changed heading must, since the form
    // shows it.
    void aNewParagraphLeavesTheFormAsItIsAndAHeadingEditRefreshesIt()
    {
        WriteWorld world(charactersScript());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        ArcBeat::createFor(&mia, scene)->setContent(QStringLiteral("afraid"));
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        BaseItem &paragraph = paragraphIn(*scene);
        moveCaret(world, paragraph);
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QStringLiteral("afraid"));
        // A text the form was not given from the model shows whether the form was filled again.
        pane.arcBeatTextView()->setPlainText(QStringLiteral("not refreshed"));
        world.controller->insertion().insertEmpty(ItemType::general, QStringLiteral("General"));
        world.settle();
        // These two checks make sure that the caret did move and is still in the same scene;
        // without them the unchanged text would prove nothing.
        QVERIFY(world.controller->selecting().startItem() != &paragraph);
        QCOMPARE(ItemSplitting::sceneContainer(*world.controller->selecting().startItem()), scene);
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QStringLiteral("not refreshed"));
        // The scene heading's text is what the chooser shows: editing it fills the form again.
        BaseItem *heading = scene->firstChild();
        // The edit needs a heading with a text as the scene's first child, so the test stops here
        // if the script has none.
        QVERIFY(heading && heading->type() == ItemType::intExt && heading->text());
        heading->text()->setAttributedString(AttributedString(QStringLiteral("INT. KITCHEN - NIGHT")));
        world.settle();
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QStringLiteral("afraid"));
    }

    // Moving between paragraphs of a scene changes nothing a row shows, so the list must not be
    // fetched for it. A cue differs from a paragraph in what can be linked there, and another
    // scene differs in who is present, so both need a new list.
    void theListIsFetchedAgainOnlyWhenWhatItsRowsReadChanged()
    {
        WriteWorld world(charactersScript());
        Scene &scene = sceneWithCues(world, 1);
        std::vector<BaseItem *> paragraphs;
        // Takes only direct children of the scene that are general paragraphs; headings and cues
        // would be moves of another kind.
        for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
            if (child->type() == ItemType::general)
                paragraphs.push_back(child);
        }
        QVERIFY(paragraphs.size() >= 2);
        Scene *other = nullptr;
        for (Scene *each : world.controller->storyBible().allScenes()) {
            // Keeps the first scene that is not the one with the cues.
            if (each != &scene && !other)
                other = each;
        }
        QVERIFY(other);
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        character(world, QStringLiteral("Mia"), 1);
        moveCaret(world, *paragraphs[0]);
        ListView<Charakter> &list = *pane.listView();
        // The list must hold something now, or an empty list later would not tell that the fetch
        // was left out.
        QVERIFY(!list.filteredData.empty());
        // An emptied list shows whether it was fetched again.
        const struct
        {
            const char *name;
            BaseItem *to;
            bool fetched;
        } moves[] = {
            {"another paragraph of the scene", paragraphs[1], false},
            {"a cue of the scene", cuesIn(scene).front(), true},
            {"back to a paragraph", paragraphs[0], true},
            {"a paragraph of another scene", &paragraphIn(*other), true},
        };
        for (const auto &move : moves) {
            list.filteredData.clear();
            moveCaret(world, *move.to);
            QCOMPARE(world.controller->selecting().startItem(), move.to);
            // When a fetch is expected the cleared list must be filled again, and otherwise it
            // must still be empty. For the first move empty() is true and fetched is false, so the
            // check holds.
            QVERIFY2(list.filteredData.empty() != move.fetched, move.name);
        }
    }

    // Follows one beat from its creation by typing, through a refresh that brings back the same
    // text, to a change made in the model. The undo history shows whether the editor's text was
    // set again.
    void theArcBeatIsMadeOnTheFirstEditAndNotRewrittenWhenEqual()
    {
        WriteWorld world(charactersScript());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        moveCaret(world, paragraphIn(*scene));
        // Showing the pane and placing the caret must not create a beat; it may appear only with
        // the first edit.
        QCOMPARE(world.controller->storyBible().arcBeatFor(&mia, scene), nullptr);
        SVTextView &editor = *pane.arcBeatTextView();
        // Typed through a cursor because that leaves an undo step, whereas setPlainText() would
        // clear the history this test watches.
        editor.textCursor().insertText(QStringLiteral("brave"));
        QVERIFY(editor.document()->isUndoAvailable());
        // Commits the editor's text to the model, which is the moment the beat is created.
        editor.mainAction();
        world.settle();
        ArcBeat *beat = world.controller->storyBible().arcBeatFor(&mia, scene);
        QVERIFY(beat);
        QCOMPARE(beat->content(), QStringLiteral("brave"));
        // The change of the beat refreshes the pane: the equal text stays with its history.
        pane.refreshBottom();
        QVERIFY(editor.document()->isUndoAvailable());
        QCOMPARE(editor.toPlainText(), QStringLiteral("brave"));
        // Another text from the model replaces it and drops the history.
        beat->setContent(QStringLiteral("bold"));
        world.settle();
        pane.refreshBottom();
        QCOMPARE(editor.toPlainText(), QStringLiteral("bold"));
        // An undo step left over from the old text would bring back words that the model no longer
        // holds.
        QVERIFY(!editor.document()->isUndoAvailable());
    }

    // A book has no arc, so the chooser, its title and the arc's text view take no room, while the
    // character's name stays visible.
    void booksShowNoChooserAndNoArc()
    {
        WriteWorld world(charactersScript(QStringLiteral("Novel")));
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        moveCaret(world, paragraphIn(*world.controller->storyBible().allScenes().at(0)));
        // Both the flag and the height are checked, because a hidden control that kept its height
        // would leave a gap in the form.
        QVERIFY(pane.scenePopOver()->xhidden);
        QCOMPARE(pane.scenePopOver()->height(), 0);
        QCOMPARE(pane.theTitle()->height(), 0);
        QVERIFY(pane.growableScrollViewForArcBeat()->isHidden());
        QVERIFY(!pane.characterName()->isHidden());
        // Refreshing the form lays it out again and must not bring the hidden parts back.
        pane.refreshBottom();
        world.settle();
        QCOMPARE(pane.scenePopOver()->height(), 0);
        QVERIFY(pane.growableScrollViewForArcBeat()->isHidden());
    }

    // The height is that of the wrapped scene name plus 10, but at least 23. A name measured at 12
    // would give 22 and so 23, and one measured at 30 would give 40.
    void theChooserIsAsHighAsItsSceneName()
    {
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        moveCaret(world, paragraphIn(*world.controller->storyBible().allScenes().at(0)));
        ScenePopover &chooser = *pane.scenePopOver();
        TextAttributes attributes;
        // The measurement has to use the label's own font, and the width left for the name is the
        // chooser's width less 105; another font or width would wrap the name differently.
        attributes.font = Font::fromQFont(chooser.sceneNameLabel->font());
        const double measured = AttributedStringUtilities::heightForString(
            AttributedString(chooser.sceneNameLabel->text(), attributes), chooser.width() - 105);
        QCOMPARE(PlanningPaneParts::chooserHeight(chooser), std::max(measured + 10, 23.0));
        // The computed height is a fraction while widget heights are whole pixels, so the rounded
        // value is compared.
        QCOMPARE(chooser.height(), int(std::lround(PlanningPaneParts::chooserHeight(chooser))));
    }

    // Drops a red picture and then a blue one. The later drop must take order 0 and push the
    // earlier one to 1, because the well shows the picture that comes first.
    void aDroppedPictureBecomesTheFirstOne()
    {
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        QMimeData red;
        red.setData(QStringLiteral("image/png"), pngOf(Qt::red));
        pane.characterImage()->performDragOperation(red);
        world.settle();
        QCOMPARE(mia.mediaAsArray().size(), std::size_t(1));
        // Reads the pixel in the middle of what the well shows at the time of the call, so that
        // borders and scaling at the edges do not count.
        const auto centre = [&pane] {
            const QImage shown = pane.characterImage()->pixmap().toImage();
            return shown.pixelColor(shown.width() / 2, shown.height() / 2);
        };
        QCOMPARE(centre(), QColor(Qt::red));
        QMimeData blue;
        blue.setData(QStringLiteral("image/png"), pngOf(Qt::blue));
        pane.characterImage()->performDragOperation(blue);
        world.settle();
        const std::vector<CharakterMedia *> media = mia.mediaAsArray();
        QCOMPARE(media.size(), std::size_t(2));
        QCOMPARE(media[0]->order(), qint64(0));
        QCOMPARE(media[1]->order(), qint64(1));
        QCOMPARE(media[0]->label(), QStringLiteral("-"));
        // Each picture needs a file of its own; with a shared path the second drop would replace
        // the first picture.
        QVERIFY(media[0]->path() != media[1]->path());
        // The cached red picture was forgotten: the well shows the new first picture.
        QCOMPARE(centre(), QColor(Qt::blue));
    }

    // An empty selection hides the form, and calls that would edit the character must then do
    // nothing.
    void noSelectionHidesTheDetails()
    {
        WriteWorld world(charactersScript());
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, nullptr);
        QVERIFY(!pane.selectedCharakter());
        QVERIFY(pane.characterName()->isHidden());
        // The description's parent is asked, because isHidden() is true only for a widget that was
        // hidden itself, not for the child of a hidden one.
        QVERIFY(pane.characterDescription()->parentWidget()->isHidden());
        // With no character selected there is nothing to hold a beat or a picture, so both calls
        // have to return without effect.
        pane.arcBeatModified();
        pane.addImage(QStringLiteral("nothing.png"));
        world.settle();
        QCOMPARE(pane.arcBeatTextView()->toPlainText(), QString());
    }

    // The scrubber must name the characters in the order of the list's rows, and pressing a button
    // must select the row it stands for.
    void theListsScrubberOffersEveryCharacter()
    {
        WriteWorld world(charactersScript());
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        pane.listView()->reload();
        const std::shared_ptr<TouchBarBuilder> bar = pane.listView()->makeTouchBar();
        QVERIFY(bar->scrubberBuilder());
        QStringList titles;
        for (const ScrubberButtonDescription &button : bar->scrubberBuilder()->buttons()) {
            if (button.title)
                titles << *button.title;
        }
        QStringList expected;
        for (Charakter *row : pane.listView()->rows())
            expected << row->fullname();
        QVERIFY(!expected.isEmpty());
        // Other buttons may come before those of the characters, so only the tail is compared:
        // with 7 titles and 5 characters, mid(2) leaves the last 5.
        QCOMPARE(titles.mid(titles.size() - expected.size()), expected);
        // Picking the last one selects it in the list.
        const QList<ScrubberButtonDescription> &buttons = bar->scrubberBuilder()->buttons();
        // The last button belongs to the last row, so the selection is compared with
        // rows().back(). The buttons are read through the bar, which must still be alive here.
        buttons.back().action();
        world.settle();
        QCOMPARE(pane.selectedCharakter(), pane.listView()->rows().back());
    }

    // The jumps act on the document of the pane's own window.
    void jumpingToOrganizeShowsTheCharactersPage()
    {
        WriteWorld world(charactersScript());
        Charakter &mia = character(world, QStringLiteral("Mia"), 1);
        world.settle();
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        select(world, &mia);
        // The description of the pane the jump should lead to, taken beforehand so that its page
        // and its selection can be read afterwards.
        PaneDescription &organize = *world.document->paneDescription(1);
        const std::vector<Action> menu = pane.charaktersDelegate()->actions(&mia);
        // Looked up by label, so the test does not depend on the entry's place in the menu.
        const auto entry = std::find_if(menu.begin(), menu.end(), [](const Action &action) {
            return action.label == loc(LocalizedString::WRITE_CHARACTER_GO_TO_ORGANIZE_CHARACTER);
        });
        QVERIFY(entry != menu.end());
        entry->action();
        world.settle();
        // The jump leaves three traces: the page number in the pane's dynamic values, another
        // shown pane in the document and the character in that pane's own selection.
        QCOMPARE(organize.dynamicValues.value(QString::fromLatin1(Jumps::organizerPageKey)).toInt(), 1);
        QVERIFY(world.document->shownPane() != world.writer());
        const SelectedObjects &held = organize.selectionObjects().selected(SelectionObjectsKind::character);
        QVERIFY(!held.empty());
        // The held value is a variant, and std::get throws if it held another alternative than an
        // object pointer.
        QCOMPARE(std::get<ManagedObject *>(held.front()), static_cast<ManagedObject *>(&mia));
    }

    // Saves the pane for a screenplay in both appearances, its menu in the light one, and then the
    // pane for a book. The speaker gets a description and an arc beat so that the pictures show a
    // filled form.
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            WriteWorld world(charactersScript());
            Scene &scene = sceneWithCues(world, 1);
            Charakter *speaker = cuesIn(scene).front()->charakter();
            // The cue must already have a character from the generated script, since the lines
            // below write to it.
            QVERIFY(speaker);
            speaker->setDetails(QStringLiteral("Runs the harbour office; owes everyone."));
            ArcBeat::createFor(speaker, &scene)->setContent(QStringLiteral("Decides to leave town."));
            world.settle();
            auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
            moveCaret(world, paragraphIn(scene));
            select(world, speaker);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-characters-") + suffix).isEmpty());
            if (appearance == Appearance::Light) {
                std::unique_ptr<QMenu> menu = pane.listView()->menuFor(speaker);
                QVERIFY(menu);
                // The menu is never popped up here, so it has to be brought to its proper size
                // before it is saved.
                menu->adjustSize();
                QVERIFY(!saveScreen(*menu, QStringLiteral("inspector-characters-menu")).isEmpty());
            }
        }
        WriteWorld book(charactersScript(QStringLiteral("Novel")));
        Charakter &elena = character(book, QStringLiteral("Elena Voss"), 1);
        elena.setDetails(QStringLiteral("Narrator; keeps the lighthouse log."));
        character(book, QStringLiteral("Tomas Reyes"), 2);
        book.settle();
        auto &pane = show<WriteCharaktersPaneController>(book, charactersTab);
        moveCaret(book, paragraphIn(*book.controller->storyBible().allScenes().at(0)));
        // The caret was placed just before, because the link is made at its item.
        book.controller->storyBible().addToItem(elena);
        select(book, &elena);
        // Linking puts Elena first in the list, and this is checked so that the saved picture
        // shows that state.
        QCOMPARE(pane.listView()->rows().front(), &elena);
        QVERIFY(!saveScreen(*book.writer()->inspectorParentView(), QStringLiteral("inspector-characters-book")).isEmpty());
    }
};

// Registers the class with the test runner; the moc output is included after it because the class
// is declared in this source file.
STORVANE_QTEST(WriteCharactersTest)

#include "WriteCharactersTest.moc"
