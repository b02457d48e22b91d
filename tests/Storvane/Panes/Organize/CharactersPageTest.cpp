// The characters page of the Organize pane in a document window: the list (order, search, rename,
// delete, create, touch strip), the form and its bindings, the empty state, the older revision, the
// portrait and media, the arc-beat rows with their sociogram strips, the little sociogram view, and the
// gallery driven end to end on a real character. Screens are saved as pictures
// (screens/OrganizeCharacters*.png).
#include "OrganizeTestSupport.h"

#include "Panes/Organize/Characters/ArcBeatStrip.h"
#include "Panes/Organize/Characters/CharactersStackDelegate.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/Characters/OrganizerCharactersListDelegate.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Storvane/Kit/Media/MediaTestSupport.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/KeyValueTable/TableViewController.h"
#include "Kit/Lists/BoundScenePopover.h"
#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Media/BorderedBoundTextField.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaViewItem.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/Writer.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/GenericTable.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A document whose Organize pane shows the characters page; characters, scenes and sociograms are made
// in code before the tab opens.
struct CharactersPageWorld
{
    // Declared before the document because the constructor asks it for one, and so also destroyed
    // after the page spy and the other members.
    DocumentWorld world;
    Document *document = nullptr;
    OrganizePageSpy pages;
    // Null until open() has run. page(), and with it list(), rows() and select(), go through this
    // pointer and must not be called earlier.
    OrganizerViewController *organizer = nullptr;

    // The template decides the kind of document: "Novel" gives a book, "Screenplay" does not, and
    // the page shows different parts for each.
    explicit CharactersPageWorld(const QString &templateName = u"Screenplay"_s)
        : document(world.newDocument(templateName))
        , pages(*document)
    {
    }
    void open()
    {
        organizer = showOrganize(world, *document)->mainViewController();
        clickOrganizeTab(*organizer, 1);
        world.settle();
    }
    OrganizeCharactersViewController &page() const
    {
        // The cast is dereferenced unchecked, so the characters tab has to be the current one.
        // Tests whose click moves on to the sociogram tab ask the organizer or the pane
        // description from then on.
        return *dynamic_cast<OrganizeCharactersViewController *>(organizer->currentPage());
    }
    EditorController &controller() const { return *document->mainEditorController(); }
    ObjectContext &context() const { return DocumentWorld::context(*document); }
    Revision *revision() const { return &controller().revision(); }
    // The name is stored as given, without the capitals that typing it into the form brings:
    // "anna" stays "anna". Nothing is settled here, so an open page learns of the character with
    // the next settle().
    Charakter *character(const QString &name)
    {
        Charakter *made = newCharakter(context(), revision());
        made->setName(name);
        return made;
    }
    // Scenes at the end of the script; each entry is a heading and the characters who speak there.
    std::vector<Scene *> scenes(const QList<std::pair<QString, std::vector<Charakter *>>> &headingsAndCues)
    {
        std::vector<Scene *> made;
        // A scene item gets its heading first and then one cue per entry of the speakers. A
        // character listed twice therefore speaks twice, and an empty list leaves a scene with
        // just its heading.
        for (const auto &[heading, speakers] : headingsAndCues) {
            BaseItem *sceneItem = createItem(context(), revision(), ItemType::scene, {});
            ItemCreation text;
            text.text = heading;
            sceneItem->append(*createItem(context(), revision(), ItemType::intExt, text));
            for (Charakter *speaker : speakers) {
                ItemCreation cueText;
                cueText.text = speaker->name();
                // The cue's text is only what is written there; setCharakter() makes the tie to
                // the character, which typing in the writer would otherwise bring about.
                auto *cue = dynamic_cast<Persona *>(createItem(context(), revision(), ItemType::persona, cueText));
                cue->setCharakter(speaker);
                sceneItem->append(*cue);
            }
            // The scene joins the script once it is complete, heading and cues included.
            controller().rootItem().append(*sceneItem);
            made.push_back(dynamic_cast<Scene *>(sceneItem));
        }
        return made;
    }
    // A sociogram over the scenes from `start` to `end` (every scene without a start) with a node per
    // character in a ring and a relation from the first to each other.
    Sociogram *sociogram(const QString &name, const std::vector<Charakter *> &cast, Scene *start = nullptr,
                         Scene *end = nullptr)
    {
        Sociogram *made = newSociogram(context(), revision(), name);
        made->setStartScene(start);
        made->setEndScene(end);
        std::vector<SociogramNode *> nodes;
        for (size_t index = 0; index < cast.size(); ++index) {
            // 6.283 is about a full turn, so the nodes are spread evenly on a circle of radius 8.
            // With a cast of two the first lies at (8, 0) and the second, half a turn on, at about
            // (−8, 0). An empty cast does not enter the loop, so nothing is divided by zero.
            const double angle = 6.283 * double(index) / double(cast.size());
            nodes.push_back(newSociogramNode(context(), revision(), 8 * std::cos(angle), 8 * std::sin(angle),
                                             std::nullopt, cast[index], made, 0, 1));
        }
        // Starts at the second node: a cast of one gets no relation, and an empty one never
        // reaches nodes.front().
        for (size_t index = 1; index < nodes.size(); ++index)
            newSociogramRelation(context(), revision(), made, nodes.front(), nodes[index], u"knows"_s, 1, 100, 0);
        return made;
    }
    // The scene may be null, for a beat that has not been placed yet.
    ArcBeat *arcBeat(Charakter *charakter, Scene *scene, const QString &text)
    {
        ArcBeat *beat = newArcBeat(context(), revision());
        beat->setCharakter(charakter);
        beat->setScene(scene);
        beat->setContent(text);
        return beat;
    }
    // Goes through the page's selection objects, not through a click in the list. The settling
    // afterwards lets the form, the tables and the beat rows move over to the character before the
    // test reads them.
    void select(Charakter *charakter)
    {
        page().selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                                         std::optional<SelectedObject>(static_cast<ManagedObject *>(charakter)), true);
        world.settle();
    }
    ListView<Charakter> &list() const { return *page().characterList->listView; }
    // Gives the names in the order of the list's rows, so an index into this result is also an
    // index into list().rows(), as long as nothing settles in between.
    QStringList listed() const
    {
        QStringList names;
        for (Charakter *row : list().rows())
            names << row->fullname();
        return names;
    }
    // Entries whose arcBeatView is null are skipped. The result holds copies, so after a beat was
    // added or deleted a test has to call this again.
    std::vector<CharactersRowView> rows() const
    {
        std::vector<CharactersRowView> shown;
        for (const CharactersRowView &row : page().arcBeatsDelegate().viewOwners)
            if (row.arcBeatView)
                shown.push_back(row);
        return shown;
    }
    void type(BoundTextField &field, const QString &text)
    {
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, text);
        // A field that grows with its text is finished by losing the focus, the others by Return.
        // The event is sent straight to the field, so no other widget has to take the focus for
        // the edit to end.
        if (field.autogrows) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(&field, &out);
        } else {
            QTest::keyClick(&field, Qt::Key_Return);
        }
        world.settle();
    }
};

QList<QMessageBox *> charactersPageAlerts(QWidget &window)
{
    QList<QMessageBox *> shown;
    // findChildren() also returns boxes that were closed but not yet deleted, hence the check for
    // visibility.
    for (QMessageBox *box : window.findChildren<QMessageBox *>())
        if (box->isVisible())
            shown.append(box);
    return shown;
}

// A double click at a point of a strip's content, as the window system delivers it.
void charactersPageDoubleClick(ArcBeatCollectionView &strip, QPoint point)
{
    QTest::mouseDClick(strip.content(), Qt::LeftButton, {}, point);
}

} // namespace

class CharactersPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theListSortsByCapitalisedNameThenCreation()
    {
        CharactersPageWorld chars;
        // The mixed case is deliberate: compared letter by letter as stored, "Zoe" would come
        // before "bob", since capitals have lower codes than small letters. The case {bob, zoe,
        // true} below holds only when the names are compared in capitals.
        Charakter *bob = chars.character(u"bob"_s);
        Charakter *zoe = chars.character(u"Zoe"_s);
        Charakter *anna = chars.character(u"ANNA"_s);
        chars.open();
        OrganizerCharactersListDelegate &delegate = *chars.page().listDelegate();
        // The document keeps names apart; two equal ones meet only until it does, compared here at once.
        Charakter *early = chars.character(u"Eve"_s);
        Charakter *late = chars.character(u"EVE"_s);
        // Both names read "EVE" in capitals, so the creation time has to decide: 1000 comes before
        // 2000, whichever way round the two are passed.
        early->setCreatedAt(QDateTime::fromMSecsSinceEpoch(1000));
        late->setCreatedAt(QDateTime::fromMSecsSinceEpoch(2000));
        struct Case
        {
            Charakter *a;
            Charakter *b;
            bool smaller;
        };
        const Case cases[] = {
            {early, late, true}, {late, early, false}, {anna, bob, true}, {bob, anna, false},
            {bob, zoe, true},    {zoe, bob, false},    {late, zoe, true}, {bob, early, true},
        };
        for (const Case &each : cases)
            QVERIFY2(delegate.isSmaller(each.a, each.b) == each.smaller,
                     qPrintable(each.a->fullname() + u" before "_s + each.b->fullname()));
        chars.world.settle();
        // The expected order is worked out anew after settling, because the document may by then
        // have renamed one of the two equal names. Rows are compared as pointers, so the list must
        // hold the very same characters.
        std::vector<Charakter *> expected = chars.controller().storyBible().allCharacters();
        std::sort(expected.begin(), expected.end(), [](Charakter *a, Charakter *b) { return a->fullname() < b->fullname(); });
        QCOMPARE(chars.list().rows(), expected);
        QCOMPARE(chars.list().rows().front(), anna);
    }

    void theListSearchesRenamesAndOffersItsButtons()
    {
        CharactersPageWorld chars;
        chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        chars.character(u"HANNAH"_s);
        chars.open();
        QLineEdit *search = chars.list().filter;
        QVERIFY(search);
        // Typed in small letters, "ann" finds ANNA and also HANNAH, where it stands inside the
        // name; BERT drops out.
        QTest::keyClicks(search, u"ann"_s);
        chars.world.settle();
        QCOMPARE(chars.listed(), QStringList({u"ANNA"_s, u"HANNAH"_s}));
        // One touch-strip button per listed character, in list order; a button selects its character.
        {
            const std::shared_ptr<TouchBarBuilder> bar = chars.list().makeTouchBar();
            QVERIFY(bar->scrubberBuilder());
            QStringList titles;
            for (const ScrubberButtonDescription &button : bar->scrubberBuilder()->buttons())
                if (button.title)
                    titles << *button.title;
            // Only the last two titles are compared, so the strip may put other buttons before
            // those of the characters; buttons without a title were left out above.
            QCOMPARE(titles.mid(titles.size() - 2), chars.listed());
            // The last button belongs to the last name listed, so HANNAH must become the page's
            // character.
            bar->scrubberBuilder()->buttons().back().action();
            chars.world.settle();
            QCOMPARE(chars.page().charakter()->fullname(), u"HANNAH"_s);
        }
        search->clear();
        chars.world.settle();
        QCOMPARE(chars.listed().size(), 3);
        // Renaming in the list goes through the controller: stored in capitals.
        chars.page().listDelegate()->whenEdit(bert, u"Bertram"_s);
        chars.world.settle();
        QCOMPARE(bert->name(), u"Bertram"_s);
        QVERIFY(chars.listed().contains(bert->fullname()));
        // The row's one action jumps to the character in the Analyze pane of this document.
        const std::vector<Action> menu = chars.page().listDelegate()->actions(bert);
        QCOMPARE(menu.size(), size_t(1));
        QCOMPARE(menu.front().label, loc(LocalizedString::WRITE_CHARACTER_GO_TO_ANALYZE_CHARACTER));
        menu.front().action();
        chars.world.settle();
        // The target of the jump is read from the selection that belongs to the pane's
        // description, not from the widgets of the pane.
        PaneDescription &analyze = *chars.document->paneDescription(2);
        const SelectedObjects &held = analyze.selectionObjects().selected(SelectionObjectsKind::character);
        QVERIFY(!held.empty());
        QCOMPARE(std::get<ManagedObject *>(held.front()), static_cast<ManagedObject *>(bert));
    }

    void deletingACharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cues");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("an empty name is deleted although it speaks") << QString() << 2 << true;
        QTest::newRow("a speaking character is refused") << u"MIA"_s << 2 << false;
        // The name looks like a placeholder of the message it is put into. It must come out
        // unchanged, and the number of cues must still reach its own place in the text.
        QTest::newRow("a name holding a placeholder is named as it is") << u"MR %@"_s << 1 << false;
        QTest::newRow("a silent character is deleted") << u"MIA"_s << 0 << true;
    }

    void deletingACharacter()
    {
        QFETCH(QString, name);
        QFETCH(int, cues);
        QFETCH(bool, deleted);
        CharactersPageWorld chars;
        // An empty name as stored, not a missing one.
        Charakter *mia = chars.character(name.isEmpty() ? QStringLiteral("") : name);
        // Repeats the character `cues` times as speakers of one scene: 2 gives two cues, 0 an
        // empty list and so a scene in which nobody speaks.
        chars.scenes({{u"PORT - DAY"_s, std::vector<Charakter *>(size_t(cues), mia)}});
        chars.open();
        QCOMPARE(chars.controller().storyBible().speaks(*mia), cues);
        // The refusal does not block: destroy() comes back while its alert is still open, which is
        // why the test can look for the box among the window's children afterwards.
        chars.page().listDelegate()->destroy(chars.list(), mia);
        chars.world.settle();
        QCOMPARE(mia->removedFromContext(), deleted);
        const QList<QMessageBox *> alerts = charactersPageAlerts(*chars.document->mainWindow());
        QCOMPARE(alerts.size(), deleted ? 0 : 1);
        if (!deleted) {
            QCOMPARE(alerts.front()->text(), loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER));
            const QString info = alerts.front()->informativeText();
            QCOMPARE(info, loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO,
                               QStringList{mia->description(), QString::number(cues)}));
            QVERIFY(info.contains(name));
            QVERIFY(info.contains(QString::number(cues)));
            QVERIFY(alerts.front()->windowModality() == Qt::WindowModal);
            // Closed here so that the window-modal box does not stay over the document window when
            // the test takes it down.
            alerts.front()->close();
        }
    }

    void creatingFocusesTheNameOnTheNextTurn()
    {
        CharactersPageWorld chars;
        chars.character(u"ANNA"_s);
        chars.open();
        // Counted beforehand because what matters is that exactly one character is added, whatever
        // the document held.
        OrganizeCharactersViewController &page = chars.page();
        const size_t before = chars.controller().storyBible().allCharacters().size();
        Charakter *made = page.listDelegate()->create();
        QVERIFY(made);
        QCOMPARE(chars.controller().storyBible().allCharacters().size(), before + 1);
        // Not at once: the list still has the keyboard.
        auto *window = qobject_cast<SVWindow *>(page.window());
        QVERIFY(window);
        QVERIFY(window->focusWidget() != page.name);
        // The focus moves on a later turn, so the world is settled first and Qt's own pending
        // events are handled after that; reading the focus earlier would still find it elsewhere.
        chars.world.settle();
        QCoreApplication::processEvents();
        QCOMPARE(window->focusWidget(), static_cast<QWidget *>(page.name));
    }

    // A new character is named by typing right after making it: its placeholder name is selected, so
    // the typed name replaces it rather than extending it, whichever way it was made.
    void aNewCharacterTakesTheNameTypedAtOnce_data()
    {
        QTest::addColumn<bool>("fromEmptyMessage");
        QTest::newRow("list's add button, beside another character") << false;
        QTest::newRow("empty list's action") << true;
    }
    void aNewCharacterTakesTheNameTypedAtOnce()
    {
        QFETCH(bool, fromEmptyMessage);
        CharactersPageWorld chars;
        // Starts from a document without characters, so that in one case the empty list's action
        // is really on offer and in the other ANNA is the only neighbour.
        for (Charakter *existing : chars.controller().storyBible().allCharacters())
            chars.context().deleteObject(existing);
        Charakter *anna = fromEmptyMessage ? nullptr : chars.character(u"ANNA"_s);
        chars.world.settle();
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QWidget *window = page.window();
        QApplication::setActiveWindow(window);
        if (fromEmptyMessage) {
            page.listDelegate()->emptyMessageAction(nullptr);
        } else {
            // ANNA is on show before the button is pressed. The checks that follow can then tell a
            // page that moved to the new character from one that stayed where it was.
            chars.list().select(anna);
            chars.world.settle();
            QCOMPARE(page.charakter(), anna);
            QTest::mouseClick(chars.list().createButton, Qt::LeftButton);
        }
        chars.world.settle();
        QCoreApplication::processEvents();
        Charakter *made = page.charakter();
        QVERIFY(made && made != anna);
        QCOMPARE(page.name->stringValue(), made->name());
        // The keys below go to the widget the window names as focused, after the check that it is
        // the name field. Typing into page.name directly would pass even if the focus had gone
        // elsewhere.
        QWidget *focused = window->focusWidget();
        QCOMPARE(focused, static_cast<QWidget *>(page.name));
        QTest::keyClicks(focused, u"ben"_s);
        QTest::keyClick(focused, Qt::Key_Return);
        chars.world.settle();
        // The whole name must be "BEN". Had the placeholder name not been selected, the letters
        // would have been added to it.
        QCOMPARE(made->name(), u"BEN"_s);
        if (anna)
            QCOMPARE(anna->name(), u"ANNA"_s);
    }

    void aDocumentWithoutCharactersShowsTheEmptyState()
    {
        CharactersPageWorld chars;
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QVERIFY(!page.charakter());
        QVERIFY(page.form->isHidden());
        // Direct children of the form's parent only, so a placeholder shown deeper inside another
        // part of the page is not counted.
        const QList<NothingToSeeHereView *> placeholders
            = page.form->parentWidget()->findChildren<NothingToSeeHereView *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(placeholders.size(), 1);
        QVERIFY(placeholders.front()->isVisible());
        QVERIFY(placeholders.front()->textField()->text().contains(
            loc(LocalizedString::ORGANIZE_CHARACTERS_NO_CHARACTERS_TEXT)));
        QVERIFY(placeholders.front()->imageView());
        QCOMPARE(page.listDelegate()->emptyMessageActionLabel,
                 loc(LocalizedString::ORGANIZE_CHARACTERS_LIST_TEXT_ADD_BUTTON));
        // No media without a character.
        QVERIFY(!page.createMedia(u"x.png"_s));
    }

    void theFirstCharacterIsShownAndTheFormIsBound()
    {
        CharactersPageWorld chars;
        Charakter *zoe = chars.character(u"ZOE"_s);
        Charakter *anna = chars.character(u"anna"_s);
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        // The controller's first character, whatever the list's order.
        QCOMPARE(page.charakter(), chars.controller().storyBible().allCharacters().front());
        chars.select(anna);
        // The title shows the name in capitals while the field shows it as stored, which is still
        // "anna" because the name was set in code.
        QCOMPARE(page.charTitle->toPlainText(), u"ANNA"_s);
        QCOMPARE(page.name->stringValue(), u"anna"_s);

        struct Case
        {
            BoundTextField *field;
            QString typed;
            std::function<QString()> stored;
            QString expected;
        };
        // Each case gives the field, the text typed, a way to read the model afterwards and the
        // value expected there. The name is turned into capitals on the way; the actor and the
        // description are stored as typed.
        const Case cases[] = {
            {page.name, u"annie"_s, [anna] { return anna->name(); }, u"ANNIE"_s},
            {page.actor, u"Jo Brand"_s, [anna] { return anna->actor(); }, u"Jo Brand"_s},
            {page.descriptionField, u"Keeps the lighthouse."_s, [anna] { return anna->details(); },
             u"Keeps the lighthouse."_s},
        };
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*chars.document);
        for (const Case &each : cases) {
            // A click notch is put down before each edit, so the structural notch found afterwards
            // must come from that edit and not from the one before.
            undo.addNotch(NotchKind::click);
            chars.type(*each.field, each.typed);
            QCOMPARE(each.stored(), each.expected);
            QVERIFY(undo.lastKind() == NotchKind::structural);
        }
        QCOMPARE(page.charTitle->toPlainText(), u"ANNIE"_s);
        // The tables and the title follow the selection.
        QCOMPARE(page.factsTableVC->table, anna->facts());
        QCOMPARE(page.attribsTableVC->table, anna->attributes());
        // Moving to a second character shows that the tables are exchanged with the selection and
        // not just set when the page opens.
        chars.select(zoe);
        QCOMPARE(page.factsTableVC->table, zoe->facts());
        QCOMPARE(page.attribsTableVC->table, zoe->attributes());
        QCOMPARE(page.charTitle->toPlainText(), u"ZOE"_s);
    }

    // A character always has a name: a blank one is refused and the stored name shows again. A name
    // longer than the title band ends there in an ellipsis, on one line, and is stored whole.
    void aBlankNameIsRefusedAndALongOneEndsInAnEllipsis()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        chars.open();
        chars.select(anna);
        OrganizeCharactersViewController &page = chars.page();
        // The field is emptied with Delete first, because the first blank consists of no keys at
        // all: without that step the old name would stay in the field and nothing would be tested.
        // The second blank types three spaces.
        for (const QString &blank : {QString(), u"   "_s}) {
            page.name->setFocus();
            page.name->selectAll();
            QTest::keyClick(page.name, Qt::Key_Delete);
            QTest::keyClicks(page.name, blank);
            QTest::keyClick(page.name, Qt::Key_Return);
            chars.world.settle();
            QCOMPARE(anna->name(), u"ANNA"_s);
            QCOMPARE(page.name->stringValue(), u"ANNA"_s);
            QCOMPARE(page.charTitle->toPlainText(), u"ANNA"_s);
            QCOMPARE(chars.listed(), QStringList{u"ANNA"_s});
        }
        // Written in capitals already, so the stored name can be compared with the typed one as it
        // stands.
        const QString longName = u"ANNA MARIA WILHELMINA VON HOHENZOLLERN-SIGMARINGEN OF THE NORTHERN ISLES AND "
                                 u"THE SEVEN HARBOURS, KEEPER OF THE LIGHT"_s;
        chars.type(*page.name, longName);
        QCOMPARE(anna->name(), longName);
        const QString title = page.charTitle->toPlainText();
        // Taking off the last sign, the ellipsis, must leave the beginning of the full name; a
        // title shortened in the middle would fail here.
        QVERIFY2(title.endsWith(u'…') && longName.startsWith(title.chopped(1)), qPrintable(title));
        QCOMPARE(page.charTitle->document()->blockCount(), 1);
        // A wider band shows more of it.
        const int before = page.charTitle->width();
        chars.document->mainWindow()->resize(chars.document->mainWindow()->width() + 400,
                                             chars.document->mainWindow()->height());
        // Laying out the widened window can post further events, so several passes are made before
        // the band is measured.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        chars.world.settle();
        QVERIFY(page.charTitle->width() > before);
        QVERIFY2(page.charTitle->toPlainText().size() > title.size(), qPrintable(page.charTitle->toPlainText()));
    }

    void theDocumentKindHidesItsParts_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("book");
        QTest::newRow("screenplay") << u"Screenplay"_s << false;
        QTest::newRow("novel") << u"Novel"_s << true;
    }

    void theDocumentKindHidesItsParts()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, book);
        CharactersPageWorld chars(templateName);
        chars.character(u"ANNA"_s);
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QCOMPARE(chars.controller().pageQueries().bookBased(), book);
        // The actor belongs to documents that are not book-based, the sections title and the
        // navigator to those that are; the page takes this from the same query checked above.
        QCOMPARE(page.actorStack->isVisible(), !book);
        QCOMPARE(page.sectionsTitle->isVisible(), book);
        QCOMPARE(page.navigator->isVisible(), book);
        // Saved for the novel alone; the screenplay's pictures are taken by
        // thePageAsAPersonSeesIt().
        if (book)
            QVERIFY(!saveScreen(*chars.document->mainWindow(), u"OrganizeCharactersBook"_s).isEmpty());
    }

    void anOlderRevisionIsShownBlocked()
    {
        CharactersPageWorld chars;
        chars.character(u"ANNA"_s);
        // Two revisions are needed: the page opens on the newer one, where everything can be
        // edited, and steps back to the older one below.
        QVERIFY(chars.controller().revisions().newRevision().ok());
        chars.world.settle();
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QVERIFY(page.blocked->isHidden());
        QVERIFY(page.name->isEnabled());
        QVERIFY(chars.controller().revisions().previousRevision().ok());
        chars.world.settle();
        QVERIFY(!page.blocked->isHidden());
        // The controls by which the page is changed, the button for new beats among them; the
        // object's name goes into the message because one failing check stands for six widgets.
        for (QWidget *part : std::initializer_list<QWidget *>{page.name, page.actor, page.descriptionField,
                                                              page.movableImageView, page.addMediaButton,
                                                              page.arcBeatsStack->addButton()})
            QVERIFY2(!part->isEnabled(), qPrintable(part->objectName()));
        QVERIFY(!page.mediaVC->galleryEnabled());
        QVERIFY(!page.navigatorGo->isEnabled());
    }

    void thePortraitAndNewMedia()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        PackageManager &package = chars.document->packageManager();
        // The assets folder is made here in case it is not there yet, as saving a picture does not
        // create folders.
        QVERIFY(QDir().mkpath(package.assetsUrl()));
        // One colour over 200 × 200 points, so the pixel at (100, 100) is enough to recognise the
        // picture.
        QVERIFY(mediaTestPicture({200, 200}, QColor(30, 160, 60)).save(QDir(package.assetsUrl()).filePath(u"anna.png"_s)));
        CharakterMedia *portrait = newCharakterMedia(chars.context(), chars.revision(), anna, u"anna.png"_s, QString(), 0);
        portrait->setX(4);
        portrait->setY(-6);
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QCOMPARE(page.movableImageView->image().pixelColor(100, 100), QColor(30, 160, 60));
        QCOMPARE(page.movableImageView->x, 4.0);
        QCOMPARE(page.movableImageView->y, -6.0);
        // Dragging the portrait writes the first media's offsets without an undo step of its own.
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*chars.document);
        undo.addNotch(NotchKind::click);
        // Calls the action a drag ends in, with the new offsets, so no mouse movement has to be
        // played.
        page.movableImageView->changedAction(12.5, -3);
        QCOMPARE(portrait->x(), 12.5f);
        QCOMPARE(portrait->y(), -3.0f);
        // The click notch set above is still the last one, so the move added no step after it.
        QVERIFY(undo.lastKind() == NotchKind::click);
        // A new media is a structural step, behind the usual numbering.
        Media *added = page.createMedia(u"more.png"_s);
        QVERIFY(added);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        // The portrait has order 0, and the new media is placed 1000 further on.
        QCOMPARE(added->order(), qint64(1000));
        QCOMPARE(anna->mediaAsArray().size(), size_t(2));
        QCOMPARE(page.mediaArray().size(), size_t(2));
        // Without a picture the drawn portrait shows.
        Charakter *bert = chars.character(u"BERT"_s);
        chars.world.settle();
        chars.select(bert);
        QVERIFY(!page.movableImageView->image().isNull());
        QVERIFY(page.movableImageView->image().pixelColor(100, 100) != QColor(30, 160, 60));
    }

    void arcBeatRowsTakeTheirLayoutFromTheSociograms()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        // Places 0 to 4 in the script. The three "Ship" sociograms start at scene 1 and end at
        // scenes 1, 2 and 3, so each includes the ship and none reaches the island at scene 4.
        const std::vector<Scene *> scenes
            = chars.scenes({{u"PORT - DAY"_s, {anna}}, {u"SHIP - NIGHT"_s, {anna, bert}}, {u"DECK - NIGHT"_s, {}},
                            {u"HOLD - NIGHT"_s, {}}, {u"ISLAND - DAY"_s, {anna}}});
        // Three sociograms cover the ship and end before the island (a scene ends one sociogram only);
        // four cover the island, the last scene; a fifth there lacks Anna.
        for (int index = 0; index < 3; ++index)
            chars.sociogram(u"Ship %1"_s.arg(index), {anna, bert}, scenes[1], scenes[size_t(index) + 1]);
        for (int index = 0; index < 4; ++index)
            chars.sociogram(u"Island %1"_s.arg(index), {anna, bert}, scenes[4]);
        // If sociograms without the character were let through, the island row would have five
        // pictures instead of four.
        chars.sociogram(u"Without Anna"_s, {bert}, scenes[4]);
        ArcBeat *none = chars.arcBeat(anna, nullptr, u"Waits."_s);
        ArcBeat *ship = chars.arcBeat(anna, scenes[1], u"Hides."_s);
        ArcBeat *island = chars.arcBeat(anna, scenes[4], u"Lands."_s);
        chars.open();
        chars.select(anna);
        const std::vector<CharactersRowView> rows = chars.rows();
        QCOMPARE(rows.size(), size_t(3));
        struct Expected
        {
            ArcBeat *beat;
            CharactersRowView::Layout layout;
            int pictures;
        };
        // Up to three pictures the row keeps its plain layout; the fourth brings the scroll bar. A
        // beat without a scene has no pictures at all.
        const Expected expected[] = {{none, CharactersRowView::Layout::plain, 0},
                                     {ship, CharactersRowView::Layout::plain, 3},
                                     {island, CharactersRowView::Layout::plusScrollbar, 4}};
        for (const Expected &each : expected) {
            // Rows are looked up by their beat, so the test does not depend on the order in which
            // they are shown.
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const CharactersRowView &r) {
                return r.arcBeat == each.beat;
            });
            QVERIFY(row != rows.end());
            QVERIFY(row->layout == each.layout);
            QCOMPARE(row->collectionView->numberOfItems(), each.pictures);
            QCOMPARE(row->collectionView->hasScrollBar(), each.layout == CharactersRowView::Layout::plusScrollbar);
            QCOMPARE(row->textTF->stringValue(), each.beat->content());
            for (int index = 0; index < each.pictures; ++index) {
                ArcBeatStripItem *item = row->collectionView->item(index);
                // Besides the number, each picture must belong to a sociogram with Anna in it,
                // must have been rendered, and must have left its thumbnail's name on the
                // sociogram.
                QVERIFY(item->sociogram->contains(anna));
                QVERIFY(!item->image().isNull());
                QVERIFY(item->sociogram->hugeThumbnail.has_value());
            }
        }
    }

    void theSceneChooserOffersOnlyScenesWithoutABeatOfTheCharacter()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        const std::vector<Scene *> scenes
            = chars.scenes({{u"PORT - DAY"_s, {anna}}, {u"SHIP - NIGHT"_s, {anna}}, {u"ISLAND - DAY"_s, {anna}}});
        // Anna has a beat in the port, Bert one in the ship, and Anna's second beat is still
        // without a scene. The chooser of that open beat must leave out the port and offer the
        // ship and the island.
        chars.arcBeat(anna, scenes[0], u"Arrives."_s);
        chars.arcBeat(bert, scenes[1], u"Bert's own."_s);
        ArcBeat *open = chars.arcBeat(anna, nullptr, QString());
        chars.open();
        chars.select(anna);
        const std::vector<CharactersRowView> rows = chars.rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [open](const CharactersRowView &r) { return r.arcBeat == open; });
        QVERIFY(row != rows.end());
        BoundScenePopover &chooser = *row->sceneSP;
        // Bert's beat in the ship does not block Anna's.
        QVERIFY(!chooser.filter(scenes[0]));
        QVERIFY(chooser.filter(scenes[1]));
        QVERIFY(chooser.filter(scenes[2]));
        // Called as if the scene had been picked in the popover; the beat takes it over.
        chooser.sceneSelected(scenes[2]);
        chars.world.settle();
        QCOMPARE(open->scene(), scenes[2]);
    }

    // A new beat, then its text typed, then its scene chosen: three steps, each taken back by one Undo
    // alone, the last first, and made again by Redo.
    void aBeatsTextAndSceneAreStepsOfTheirOwn()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        const std::vector<Scene *> scenes = chars.scenes({{u"PORT - DAY"_s, {anna}}});
        chars.open();
        chars.select(anna);
        OrganizeCharactersViewController &page = chars.page();
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*chars.document);
        // Separates the steps under test from the changes that set up the character and the scene.
        undo.addNotch(NotchKind::click);
        page.arcBeatsStack->add(page.arcBeatsStack->addButton());
        chars.world.settle();
        QCOMPARE(anna->arcBeatsAsArray().size(), size_t(1));
        ArcBeat *beat = anna->arcBeatsAsArray().front();
        const std::vector<CharactersRowView> rows = chars.rows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(undo.undoActionName(), u"New Arc Beat"_s);

        // The names of the undo actions show where one step ends and the next begins; were typing
        // joined to the making of the beat, the name would still be the earlier one.
        chars.type(*rows.front().textTF, u"Arrives with nothing."_s);
        QCOMPARE(beat->content(), u"Arrives with nothing."_s);
        QCOMPARE(undo.undoActionName(), u"Change Content"_s);
        rows.front().sceneSP->sceneSelected(scenes[0]);
        chars.world.settle();
        QCOMPARE(beat->scene(), scenes[0]);
        QCOMPARE(undo.undoActionName(), u"Change Scene"_s);

        // Takes back the scene alone: the text must stand and the beat must still exist. The
        // second Undo removes the text and leaves the empty beat, whose making is then next in
        // line.
        chars.world.undo(*chars.document);
        QCOMPARE(beat->scene(), nullptr);
        QCOMPARE(beat->content(), u"Arrives with nothing."_s);
        QVERIFY(!beat->removedFromContext());
        chars.world.undo(*chars.document);
        QCOMPARE(beat->content(), QString());
        QVERIFY(!beat->removedFromContext());
        QCOMPARE(undo.undoActionName(), u"New Arc Beat"_s);
        // Two steps were undone, so two are made again, the text first and then the scene.
        chars.world.redo(*chars.document);
        chars.world.redo(*chars.document);
        QCOMPARE(beat->content(), u"Arrives with nothing."_s);
        QCOMPARE(beat->scene(), scenes[0]);
    }

    void theDeleteButtonShowsWhileThePointerIsOverTheRow()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        ArcBeat *first = chars.arcBeat(anna, nullptr, u"One."_s);
        ArcBeat *second = chars.arcBeat(anna, nullptr, u"Two."_s);
        chars.open();
        std::vector<CharactersRowView> rows = chars.rows();
        QCOMPARE(rows.size(), size_t(2));
        for (const CharactersRowView &row : rows)
            QVERIFY(row.delButton->isHidden());
        // The enter and leave events are made by hand and sent to the row, so the outcome does not
        // depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(rows[0].arcBeatView, &enter);
        QVERIFY(!rows[0].delButton->isHidden());
        QVERIFY(rows[1].delButton->isHidden());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(rows[0].arcBeatView, &leave);
        QVERIFY(rows[0].delButton->isHidden());
        // The button deletes its own row's beat, as one undo step.
        ArcBeat *doomed = rows[1].arcBeat;
        ArcBeat *kept = doomed == first ? second : first;
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*chars.document);
        undo.addNotch(NotchKind::click);
        rows[1].delButton->click();
        chars.world.settle();
        QVERIFY(doomed->removedFromContext());
        QVERIFY(!kept->removedFromContext());
        QVERIFY(undo.lastKind() == NotchKind::structural);
        // Widgets given to deleteLater() go when this event is delivered. It is sent explicitly so
        // that the removed row is gone before the rows are counted again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rows = chars.rows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().arcBeat, kept);
    }

    void addingAnArcBeatScrollsItsRowIntoView()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        // Eight rows make the form taller than its viewport, so a ninth lands out of sight unless
        // the form scrolls.
        for (int index = 0; index < 8; ++index)
            chars.arcBeat(anna, nullptr, u"Beat %1"_s.arg(index));
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        QCOMPARE(page.form->verticalScrollBar()->value(), 0);
        page.arcBeatsStack->add(page.arcBeatsStack->addButton());
        // The row has to be made, laid out and then scrolled to, which takes more than one turn;
        // hence settling on both sides of Qt's event pass.
        chars.world.settle();
        QCoreApplication::processEvents();
        chars.world.settle();
        QCOMPARE(anna->arcBeatsAsArray().size(), size_t(9));
        const std::vector<CharactersRowView> rows = chars.rows();
        // The eight beats made above have a text, so the one with empty content is the new one.
        const auto added = std::find_if(rows.begin(), rows.end(),
                                        [](const CharactersRowView &row) { return row.arcBeat->content().isEmpty(); });
        QVERIFY(added != rows.end());
        QVERIFY(!added->arcBeat->scene());
        // The new row lies inside the form's viewport.
        const QRect inViewport(added->arcBeatView->mapTo(page.form->viewport(), QPoint(0, 0)),
                               added->arcBeatView->size());
        QVERIFY2(page.form->viewport()->rect().intersects(inViewport), qPrintable(u"row at %1"_s.arg(inViewport.top())));
        // The bar stood at 0 before the beat was added, so a higher value proves that the form
        // moved.
        QVERIFY(page.form->verticalScrollBar()->value() > 0);
    }

    void aDoubleClickOnAPictureShowsItsSociogram()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        const std::vector<Scene *> scenes = chars.scenes({{u"PORT - DAY"_s, {anna, bert}}});
        // Made without a start, so both sociograms cover the port scene and the beat's strip shows
        // two pictures.
        chars.sociogram(u"Harbour"_s, {anna, bert});
        Sociogram *second = chars.sociogram(u"Crew"_s, {anna, bert});
        chars.arcBeat(anna, scenes[0], u"Meets Bert."_s);
        chars.open();
        chars.select(anna);
        ArcBeatCollectionView &strip = *chars.rows().front().collectionView;
        QCOMPARE(strip.numberOfItems(), 2);
        // Beside the pictures nothing happens.
        const QRect last = strip.item(1)->geometry();
        // Three points right of the last picture, at the height of its middle: inside the row but
        // on no picture.
        charactersPageDoubleClick(strip, QPoint(last.right() + 3, last.center().y()));
        chars.world.settle();
        QCOMPARE(chars.organizer->currentChild(), std::optional<QString>(OrganizePages::characters()));
        // On the second picture: that sociogram, on the sociogram tab.
        QCOMPARE(strip.item(1)->sociogram, second);
        // Uses the geometry read before the first double click, which must have changed nothing.
        // Hitting the second picture, not the first, shows that the point decides which sociogram
        // opens.
        charactersPageDoubleClick(strip, last.center());
        chars.world.settle();
        QCOMPARE(chars.organizer->currentChild(), std::optional<QString>(OrganizePages::sociogramSplit()));
        QCOMPARE(chars.organizer->selectedTab(), std::optional<int>(0));
        // The page is no longer the current one here, so the chosen sociogram is read from the
        // pane's selection.
        const SelectedObjects &held
            = chars.document->paneDescription(1)->selectionObjects().selected(SelectionObjectsKind::sociogram);
        QVERIFY(!held.empty());
        QCOMPARE(std::get<ManagedObject *>(held.front()), static_cast<ManagedObject *>(second));
    }

    void aChangedCharacterRendersItsSociogramsAgain()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        Charakter *carl = chars.character(u"CARL"_s);
        const std::vector<Scene *> scenes = chars.scenes({{u"PORT - DAY"_s, {anna, bert}}});
        Sociogram *withBert = chars.sociogram(u"Harbour"_s, {anna, bert});
        // Shares Anna with the other sociogram but not Bert, so it must keep its picture when Bert
        // changes.
        Sociogram *withoutBert = chars.sociogram(u"Alone"_s, {anna, carl});
        chars.arcBeat(anna, scenes[0], u"Meets Bert."_s);
        chars.open();
        chars.select(anna);
        // Both names are dereferenced below, so the pictures have to be rendered before the change
        // is made.
        QVERIFY(withBert->hugeThumbnail && withoutBert->hugeThumbnail);
        // A copy of the name, because rendering again replaces the one held by the sociogram.
        const QString before = *withBert->hugeThumbnail;
        // A change of Bert marks the pictures of Bert's sociograms only; the page renders them again at
        // once, under new names.
        const QString untouched = *withoutBert->hugeThumbnail;
        bert->setDetails(u"Sails at dawn."_s);
        chars.world.settle();
        QVERIFY(withBert->hugeThumbnail.has_value());
        QVERIFY(*withBert->hugeThumbnail != before);
        QCOMPARE(*withoutBert->hugeThumbnail, untouched);
        QCOMPARE(chars.rows().front().collectionView->numberOfItems(), 2);
    }

    void theLittleViewFollowsMembershipAndOpensASociogram()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        chars.open();
        chars.select(anna);
        OrganizeCharactersViewController &page = chars.page();
        QVERIFY(page.sociogramContainer->isHidden());
        QVERIFY(page.sociogramTitle->isHidden());
        // Made while Anna is already shown, so the view has to appear by following the change,
        // without a new selection.
        Sociogram *harbour = chars.sociogram(u"Harbour"_s, {anna, bert});
        chars.world.settle();
        QVERIFY(!page.sociogramContainer->isHidden());
        QVERIFY(!page.sociogramTitle->isHidden());
        QCOMPARE(page.sociogramView->strip().size(), size_t(1));
        // Copied, as the click below leaves the page. It goes to the middle of the picture's
        // width, x + w / 2, and 20 points down.
        const LittleSociogramView::Placed placed = page.sociogramView->strip().front();
        QCOMPARE(placed.sociogram, harbour);
        QTest::mouseClick(page.sociogramView, Qt::LeftButton, {}, QPoint(int(placed.x + placed.w / 2), 20));
        chars.world.settle();
        QCOMPARE(chars.organizer->currentChild(), std::optional<QString>(OrganizePages::sociogramSplit()));
    }

    // From the writer's typing to the page: a scene with two cues typed in the Write pane lists both
    // speakers; an arc beat for that scene and a sociogram of both show in the row's strip and in the
    // little view, and a double click on the strip's picture opens the sociogram on its tab.
    void endToEndFromTheWritePane()
    {
        CharactersPageWorld chars;
        Document &document = *chars.document;
        SVWindow *window = document.mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A new document shows its Write pane first; the cast confirms this before any key is
        // sent.
        auto *writer = dynamic_cast<Writer *>(document.shownPane());
        QVERIFY(writer);
        EditorView *editor = writer->editorViews().front();
        window->activateWindow();
        editor->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
        BaseItem *last = chars.controller().rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        // Puts the caret at the end of the last item that can hold one, which is where the typing
        // has to begin.
        chars.controller().selecting().select(*last, last->lastValidCaretOffset(), false);
        chars.world.settle();
        // Keys go to whatever has the keyboard: the editor, or the insertor over it.
        const auto key = [&](Qt::Key pressed) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : editor;
            QTest::keyClick(target, pressed);
            chars.world.settle();
        };
        // Text goes to the editor itself, whereas key() asks for the focus each time, since after
        // Return the insertor may have it.
        const auto type = [&](const QString &text) {
            QTest::keyClicks(editor, text);
            chars.world.settle();
        };
        // The new document ends on an empty scene heading.
        type(u"QUAY"_s);
        // After Return a single letter picks what comes next: C before a speaker's name, D before
        // the line that is spoken. The same four steps are then repeated for Bert.
        key(Qt::Key_Return);
        key(Qt::Key_C);
        type(u"ANNA"_s);
        key(Qt::Key_Return);
        key(Qt::Key_D);
        type(u"The boat is late."_s);
        key(Qt::Key_Return);
        key(Qt::Key_C);
        type(u"BERT"_s);
        key(Qt::Key_Return);
        key(Qt::Key_D);
        type(u"It always is."_s);
        key(Qt::Key_Down);

        Scene *quay = nullptr;
        chars.controller().rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            // Only "QUAY" was typed; the "INT." in front belongs to the heading the new document
            // ended on.
            if (auto *scene = dynamic_cast<Scene *>(&item); scene && scene->heading() == u"INT. QUAY"_s)
                quay = scene;
        });
        QVERIFY(quay);
        chars.open();
        // This has to hold before the lookups below: for a missing name indexOf() gives −1, which
        // as an index would lie far outside the rows.
        QVERIFY2(chars.listed().contains(u"ANNA"_s) && chars.listed().contains(u"BERT"_s),
                 qPrintable(chars.listed().join(u", "_s)));
        Charakter *anna = chars.list().rows()[std::size_t(chars.listed().indexOf(u"ANNA"_s))];
        Charakter *bert = chars.list().rows()[std::size_t(chars.listed().indexOf(u"BERT"_s))];

        // The two cues already made the characters, so only the beat and the sociogram are added
        // in code, while the page is open.
        chars.arcBeat(anna, quay, u"Waits for the boat."_s);
        Sociogram *harbour = chars.sociogram(u"Harbour"_s, {anna, bert});
        chars.world.settle();
        chars.select(anna);
        QCOMPARE(chars.rows().size(), size_t(1));
        ArcBeatCollectionView &strip = *chars.rows().front().collectionView;
        QCOMPARE(strip.numberOfItems(), 1);
        QCOMPARE(strip.item(0)->sociogram, harbour);
        QCOMPARE(chars.page().sociogramView->strip().size(), size_t(1));
        QCOMPARE(chars.page().sociogramView->strip().front().sociogram, harbour);

        charactersPageDoubleClick(strip, strip.item(0)->geometry().center());
        chars.world.settle();
        QCOMPARE(chars.organizer->currentChild(), std::optional<QString>(OrganizePages::sociogramSplit()));
        QCOMPARE(chars.organizer->selectedTab(), std::optional<int>(0));
    }

    // The gallery as a person uses it on a real character: three pictures through the open panel, a
    // drag, a new main picture, a rename and a save; the character's list row and the page's portrait
    // show the main picture throughout.
    void endToEndTheGalleryOnACharacter()
    {
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        chars.open();
        OrganizeCharactersViewController &page = chars.page();
        chars.document->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(chars.document->mainWindow()));
        // Takes the place of the system's file panels. A path is pushed onto `answers` before each
        // action that asks for one, for opening as well as for saving.
        ScriptedMediaPanels panels;
        page.mediaVC->panels = &panels;
        QTemporaryDir files;
        OrganizerCharactersListDelegate *rows = page.listDelegate();
        // The pixel in the middle of the character's list icon, or an invalid colour when there is
        // no icon. The first check below relies on that: without media the row has no picture.
        const auto rowColour = [rows, anna] {
            const std::optional<QImage> icon = rows->icon(anna);
            return icon && !icon->isNull() ? icon->pixelColor(icon->width() / 2, icon->height() / 2) : QColor();
        };
        const auto portraitColour = [&page] {
            const QImage &image = page.movableImageView->image();
            return image.pixelColor(image.width() / 2, image.height() / 2);
        };
        // Allows each channel to be off by less than 14, as thumbnails need not keep a colour
        // exactly. The three colours are far apart, red and blue by 180 in the red channel alone,
        // and an invalid colour matches nothing.
        const auto close = [](const QColor &a, const QColor &b) {
            return a.isValid() && std::abs(a.red() - b.red()) < 14 && std::abs(a.green() - b.green()) < 14
                && std::abs(a.blue() - b.blue()) < 14;
        };
        QVERIFY(!rowColour().isValid());
        const QColor red(220, 40, 40), green(40, 170, 60), blue(40, 90, 220);
        GMediaCollectionView &grid = *page.mediaVC->mediaCV();
        for (const auto &[file, colour] : {std::pair{u"red.png"_s, red}, std::pair{u"green.png"_s, green},
                                           std::pair{u"blue.png"_s, blue}}) {
            const QString path = files.filePath(file);
            QVERIFY(mediaTestPicture({320, 240}, colour).save(path));
            panels.answers.push_back(path);
            // The page's own button asks for the picture.
            page.addMediaButton->click();
            chars.world.settle();
            // The thumbnails have to be finished before any colour is read from the list row.
            page.mediaVC->finishThumbnails();
        }
        QCOMPARE(anna->mediaAsArray().size(), size_t(3));
        // Three media but four items: the grid shows one cell more than there are pictures.
        QCOMPARE(grid.numberOfItemsShown(), 4);
        // The first picture added stays the main one, although two more came after it.
        QVERIFY(close(rowColour(), red));
        QVERIFY(close(portraitColour(), red));
        // Drag the blue picture to the front.
        std::unique_ptr<QMimeData> data(page.mediaVC->pasteboardWriter(2));
        QVERIFY(data);
        // Blue is taken from place 2 and dropped at place 0, which gives blue, red, green; green
        // is then at place 2 for the next step.
        QVERIFY(page.mediaVC->acceptDrop(*data, 0));
        chars.world.settle();
        page.mediaVC->finishThumbnails();
        QVERIFY(close(rowColour(), blue));
        QVERIFY(close(portraitColour(), blue));
        // Make the last one (green) the main picture.
        page.mediaVC->setAsMain(*grid.item(2));
        chars.world.settle();
        page.mediaVC->finishThumbnails();
        QVERIFY(close(rowColour(), green));
        QVERIFY(close(portraitColour(), green));
        // Setting a main picture numbers the media 0, 1, 2 without gaps, and mediaAsArray()
        // returns them in that order.
        std::vector<CharakterMedia *> media = anna->mediaAsArray();
        for (size_t index = 0; index < media.size(); ++index)
            QCOMPARE(media[index]->order(), qint64(index));
        // Rename the main picture in place and save it.
        chars.document->mainWindow()->activateWindow();
        // The window must be active for the label field to take the focus and for Return to end
        // the edit.
        QVERIFY(QTest::qWaitForWindowActive(chars.document->mainWindow()));
        grid.item(0)->textField()->setFocus();
        QTest::keyClicks(grid.item(0)->textField(), u"Harbour"_s);
        QTest::keyClick(grid.item(0)->textField(), Qt::Key_Return);
        chars.world.settle();
        QCOMPARE(anna->mediaAsArray().front()->label(), u"Harbour"_s);
        const QString saved = files.filePath(u"harbour.png"_s);
        panels.answers.push_back(saved);
        grid.item(0)->saveAction();
        // Read back from disk right after the save. Had nothing been written, the image would be
        // null and its colour invalid, which close() rejects.
        const QImage written(saved);
        QVERIFY(close(written.pixelColor(written.width() / 2, written.height() / 2), green));
        QVERIFY(close(rowColour(), green));
    }

    void thePageAsAPersonSeesIt_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePageAsAPersonSeesIt()
    {
        QFETCH(bool, dark);
        // Set before any window is made and kept for the whole test, so both documents below are
        // drawn in the same appearance.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        {
            // Lives in its own block, so the empty document is closed again before the full one is
            // made.
            CharactersPageWorld empty;
            empty.open();
            QVERIFY(!saveScreen(*empty.document->mainWindow(),
                                dark ? u"OrganizeCharactersEmptyDark"_s : u"OrganizeCharactersEmpty"_s)
                         .isEmpty());
        }
        CharactersPageWorld chars;
        Charakter *anna = chars.character(u"ANNA"_s);
        Charakter *bert = chars.character(u"BERT"_s);
        Charakter *carl = chars.character(u"CARL"_s);
        Charakter *dora = chars.character(u"DORA"_s);
        anna->setActor(u"Jo Brand"_s);
        anna->setDetails(u"Runs the harbour office; owes everyone money and knows it."_s);
        const std::vector<Scene *> scenes = chars.scenes({{u"PORT - DAY"_s, {anna, bert}},
                                                          {u"SHIP - NIGHT"_s, {anna, carl}},
                                                          {u"ISLAND - DAY"_s, {anna, dora}}});
        // "Harbour" covers all three scenes, "Ship" starts at the second and "Island" at the
        // third, and neither has an end. The port thus lies in one sociogram, the ship in two and
        // the island in three, which the rows are checked for below.
        chars.sociogram(u"Harbour"_s, {anna, bert, carl, dora});
        chars.sociogram(u"Ship"_s, {anna, carl}, scenes[1]);
        chars.sociogram(u"Island"_s, {anna, dora, bert}, scenes[2]);
        chars.arcBeat(anna, scenes[0], u"Arrives with nothing but debts."_s);
        chars.arcBeat(anna, scenes[1], u"Hides below deck."_s);
        chars.arcBeat(anna, scenes[2], u"Finds the map."_s);
        PackageManager &package = chars.document->packageManager();
        QVERIFY(QDir().mkpath(package.assetsUrl()));
        QImage face(240, 240, QImage::Format_ARGB32);
        face.fill(QColor(60, 90, 130));
        {
            // In a block of its own, so that painting has ended before the image is saved. The
            // ellipse is 110 wide and 130 high around (120, 100), a face in the upper middle of
            // the square.
            QPainter painter(&face);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(230, 190, 160));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(120, 100), 55, 65);
        }
        QVERIFY(face.save(QDir(package.assetsUrl()).filePath(u"anna.png"_s)));
        newCharakterMedia(chars.context(), chars.revision(), anna, u"anna.png"_s, u"Portrait"_s, 0);
        chars.open();
        chars.select(anna);
        OrganizeCharactersViewController &page = chars.page();
        chars.document->mainWindow()->resize(1400, 1000);
        chars.world.settle();
        // The list keeps its width; the portrait lies under the title, left of the fields.
        QCOMPARE(page.characterList->width(), 250);
        QCOMPARE(page.movableImageView->size(), QSize(140, 140));
        QVERIFY(page.movableImageView->geometry().top() >= page.charTitle->geometry().bottom());
        // The portrait's right edge, 140 points from its left, against the left edge of the name
        // field. Both are mapped to the page because the two widgets need not share a parent.
        QVERIFY(page.movableImageView->mapTo(&page, QPoint(140, 0)).x()
                < page.name->mapTo(&page, QPoint(0, 0)).x());
        // Three rows, each with its pictures, and the little view with all three sociograms.
        const std::vector<CharactersRowView> rows = chars.rows();
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].collectionView->numberOfItems(), 1);
        QCOMPARE(rows[1].collectionView->numberOfItems(), 2);
        QCOMPARE(rows[2].collectionView->numberOfItems(), 3);
        QCOMPARE(page.sociogramView->strip().size(), size_t(3));
        QVERIFY(!page.sociogramContainer->isHidden());
        QVERIFY(!saveScreen(*chars.document->mainWindow(), dark ? u"OrganizeCharactersDark"_s : u"OrganizeCharacters"_s)
                     .isEmpty());
        // The form is longer than the window shows, so a second picture is taken with it scrolled
        // to its end.
        page.form->verticalScrollBar()->setValue(page.form->verticalScrollBar()->maximum());
        QVERIFY(!saveScreen(*chars.document->mainWindow(),
                            dark ? u"OrganizeCharactersLowerDark"_s : u"OrganizeCharactersLower"_s)
                     .isEmpty());
    }
};

STORVANE_QTEST(CharactersPageTest)
#include "CharactersPageTest.moc"
