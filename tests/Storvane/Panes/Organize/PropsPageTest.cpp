// The props page of the Organize pane in a document window: its empty state, the form and its bindings,
// the older revision, media and the picture, the links and scenes sections, the scene chooser and the
// addresses a link opens. Screens are saved as pictures (screens/OrganizeProps*.png).
#include "OrganizeTestSupport.h"

#include "Panes/Organize/Props/OrganizePropsViewController.h"
#include "Panes/Organize/Props/PropsSections.h"
#include "Panes/Write/Inspector/InspectorController.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"
#include "Panes/Write/Writer.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundObjectPopUpButton.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/OrganizePropsListDelegate.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps each address it is given, in order, and starts no browser. Tests compare the whole list,
// so an address opened twice or not at all shows up.
class RecordingLinkOpener final : public LinkOpener
{
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

// Never has a picture: cache() returns nullopt without running the process it is handed. Only
// clearAll() is counted; clearing a single key or forgetting a context leaves clearAlls as it was.
class RecordingImageCache final : public ImageCache
{
public:
    std::optional<QImage> cache(const Key &, CacheVersion, const Process &) override { return std::nullopt; }
    void clear(const Key &) override { }
    void clearAll() override { ++clearAlls; }
    void forget(const ObjectContext *) override { }
    int clearAlls = 0;
};

// A document whose Organize pane shows the props page; props, characters and scenes are made in code
// before the tab opens. The page opens its links with the world's recording opener.
struct PropsPageWorld
{
    // Declared before the world so that it is destroyed after it: the pages made in the world keep
    // this opener's address.
    RecordingLinkOpener opener;
    DocumentWorld world;
    Document *document = nullptr;
    // The spy is built from *document, and document from the world, so these three members must
    // stay in this order.
    OrganizePageSpy pages;
    // Null until open() has run; page() and everything that goes through it need open() first.
    OrganizerViewController *organizer = nullptr;

    explicit PropsPageWorld(const QString &templateName = u"Screenplay"_s)
        : document(world.newDocument(templateName))
        , pages(*document)
    {
        // The replacement has to be in place before open() makes the page. The lambda keeps this,
        // so the struct must stay at the address where it was built.
        pages.replacements[OrganizePages::props()] = [this](const OrganizePageContext &context) -> QWidget * {
            // The context arrives const, so a copy carries the changed opener; everything else in
            // it reaches the page as the pane supplied it.
            OrganizePageContext own = context;
            own.linkOpener = &opener;
            return new OrganizePropsViewController(own);
        };
    }
    void open()
    {
        organizer = showOrganize(world, *document)->mainViewController();
        // Tab 3 is the props page, and page() relies on it: its cast fits only while that tab is
        // the current one.
        clickOrganizeTab(*organizer, 3);
        world.settle();
    }
    OrganizePropsViewController &page() const
    {
        return *dynamic_cast<OrganizePropsViewController *>(organizer->currentPage());
    }
    EditorController &controller() const { return *document->mainEditorController(); }
    ObjectContext &context() const { return DocumentWorld::context(*document); }
    // The prop belongs to the revision the main editor shows at the time of the call, so a test
    // that changes revisions gets different owners before and after.
    Props *prop(const QString &name) { return newProps(context(), &controller().revision(), name); }
    // Scenes at the end of the script, each with its heading and paragraphs.
    std::vector<Scene *> scenes(const QList<QStringList> &headingsAndParagraphs)
    {
        Revision *revision = &controller().revision();
        // Without a text the creation keeps its default, which is how the scene item itself is
        // made; headings and paragraphs pass theirs.
        const auto make = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
            ItemCreation creation;
            if (text)
                creation.text = *text;
            return createItem(context(), revision, type, creation);
        };
        std::vector<Scene *> made;
        for (const QStringList &scene : headingsAndParagraphs) {
            BaseItem *sceneItem = make(ItemType::scene);
            // The first string becomes the heading and each later one a general paragraph:
            // {"KITCHEN - DAY", "Anna lights the lamp."} gives one of each. value(0) yields an
            // empty string for an empty list, so a scene has a heading item in any case.
            sceneItem->append(*make(ItemType::intExt, scene.value(0)));
            for (qsizetype index = 1; index < scene.size(); ++index)
                sceneItem->append(*make(ItemType::general, scene[index]));
            // The scene joins the script with its heading and paragraphs already inside, and calls
            // in sequence keep the order of the argument. The chooser test counts on these scenes
            // being the last ones.
            controller().rootItem().append(*sceneItem);
            made.push_back(dynamic_cast<Scene *>(sceneItem));
        }
        return made;
    }
    void select(Props *props)
    {
        // The cast to ManagedObject makes the selection hold an object; the same SelectedObject
        // type is also built from a number for the inspector's tabs further down.
        page().selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::organizeProps,
                                         std::optional<SelectedObject>(static_cast<ManagedObject *>(props)), true);
        world.settle();
    }
    QList<QWidget *> rows(StackedRowsViewController &stack, const QString &rowName) const
    {
        QList<QWidget *> found;
        // Only direct children with the given object name count, so widgets nested inside a row
        // are not taken for rows. isHidden() asks about the row itself, so rows the stack keeps
        // but has hidden are left out, even when a parent is not on screen.
        for (QWidget *child : stack.rows()->findChildren<QWidget *>(rowName, Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                found.append(child);
        }
        return found;
    }
    // Types into a bound field as the user does and ends the editing with Return.
    void type(BoundTextField &field, const QString &text)
    {
        field.setFocus();
        // With the old text selected, the first key replaces it, so the field ends with exactly
        // the given text.
        field.selectAll();
        QTest::keyClicks(&field, text);
        if (field.autogrows) {
            // Return is a line break in a growing field: the editing ends when the focus leaves.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            // Sent straight to the field, the event is handled before the call returns and does
            // not depend on the window being active. sendEvent takes no ownership, so an event on
            // the stack is right.
            QApplication::sendEvent(&field, &out);
        } else {
            QTest::keyClick(&field, Qt::Key_Return);
        }
        // Callers read the model straight after type(), so what the edit has set off must be
        // worked through here.
        world.settle();
    }
};

// Reads the titles through the list's delegate, in row order and after any filtering. Without a
// chooser the result is empty too, so a test that expects no titles must check the chooser itself.
QStringList sceneChooserTitles(OrganizePropsViewController &page)
{
    QStringList titles;
    SceneListViewController *chooser = page.sceneListViewController;
    if (!chooser || !chooser->listView)
        return titles;
    for (Scene *scene : chooser->listView->rows())
        titles.append(chooser->listView->delegate().labelValue(scene));
    return titles;
}

} // namespace

// Tests that need a window build their own PropsPageWorld, so nothing carries over from one to the
// next. They usually make objects first, open the page, act on its widgets, settle, and then
// compare both the model and the widgets with what is expected.
class PropsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDocumentWithoutPropsShowsTheEmptyState()
    {
        PropsPageWorld props;
        props.open();
        OrganizePropsViewController &page = props.page();
        QVERIFY(!page.props());
        // The form is hidden, not removed, and the placeholder is looked for among its siblings,
        // as a direct child of the same parent.
        QVERIFY(page.form->isHidden());
        // The form's own placeholder, apart from the list's empty message.
        const QList<NothingToSeeHereView *> placeholders
            = page.form->parentWidget()->findChildren<NothingToSeeHereView *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(placeholders.size(), 1);
        QVERIFY(placeholders.front()->isVisible());
        QVERIFY(placeholders.front()->textField()->text().contains(loc(LocalizedString::ORGANIZE_PROPS_NO_PROPS_TEXT)));
        QVERIFY(placeholders.front()->imageView());
        QVERIFY(page.listDelegate());
        QCOMPARE(page.listDelegate()->emptyMessageActionLabel, loc(LocalizedString::ORGANIZE_PROPS_LIST_ADD));

        // The list's add action makes a prop, which the page then shows.
        page.listDelegate()->emptyMessageAction(nullptr);
        props.world.settle();
        QCOMPARE(props.controller().storyBible().allProps().size(), size_t(1));
    }

    void appearingSelectsTheFirstPropAndFocusesTheList()
    {
        PropsPageWorld props;
        Props *chair = props.prop(u"CHAIR"_s);
        props.prop(u"ZEPPELIN"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        // Compared with the story bible's own first prop as well as with the chair, so the page's
        // choice is tied to the order the story bible gives.
        QCOMPARE(page.props(), props.controller().storyBible().allProps().front());
        QVERIFY(page.props() == chair);
        QVERIFY(page.form->isVisible());
        // findChildren also returns hidden widgets, so this asks for the placeholder to be gone
        // altogether, not merely out of sight.
        QVERIFY(page.form->parentWidget()->findChildren<NothingToSeeHereView *>(Qt::FindDirectChildrenOnly).isEmpty());
        // The list holds the keyboard focus (the window's, whether or not the window is active).
        auto *window = qobject_cast<SVWindow *>(page.window());
        QVERIFY(window && window->defaultFirstResponder());
        // isAncestorOf() is false for the list itself, so the responder has to be a widget inside
        // it.
        QVERIFY(page.list->isAncestorOf(window->defaultFirstResponder()));
        QVERIFY(window->focusWidget() == window->defaultFirstResponder());
        QCOMPARE(page.name->stringValue(), u"CHAIR"_s);
    }

    // A new prop is named by typing right after making it: the keys reach its name field, whichever
    // way it was made.
    void aNewPropTakesTheNameTypedAtOnce_data()
    {
        // Three of the four combinations are rows. Existing props together with the empty message
        // is left out, as that message belongs to a list with nothing in it.
        QTest::addColumn<bool>("withProps");
        QTest::addColumn<bool>("fromEmptyMessage");
        QTest::newRow("list's add button, beside another prop") << true << false;
        QTest::newRow("list's add button, first prop") << false << false;
        QTest::newRow("empty list's action") << false << true;
    }
    void aNewPropTakesTheNameTypedAtOnce()
    {
        QFETCH(bool, withProps);
        QFETCH(bool, fromEmptyMessage);
        PropsPageWorld props;
        if (withProps)
            props.prop(u"CHAIR"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        QWidget *window = page.window();
        // The active window is set before the click, so that focus changes made by the new prop
        // happen in a window that can take the keyboard.
        QApplication::setActiveWindow(window);
        if (fromEmptyMessage) {
            page.listDelegate()->emptyMessageAction(nullptr);
        } else {
            // QVERIFY leaves the test function when it fails, so the click below never meets a
            // null button.
            QVERIFY(page.list->listView && page.list->listView->createButton);
            QTest::mouseClick(page.list->listView->createButton, Qt::LeftButton);
        }
        props.world.settle();
        Props *made = page.props();
        QVERIFY(made);
        // With the chair already there, this shows that the page has moved on to the new prop and
        // does not still show the one selected at opening.
        QVERIFY(made->name() != u"CHAIR"_s);
        QCOMPARE(props.controller().storyBible().allProps().size(), size_t(withProps ? 2 : 1));

        // The keys go where the window sends them: to its focus widget.
        QWidget *focused = window->focusWidget();
        // The field may take the keys itself or through a widget inside it, so both are accepted.
        // On failure the message names the widget that has the focus.
        QVERIFY2(focused == page.name || (focused && page.name->isAncestorOf(focused)),
                 qPrintable(focused ? focused->objectName() + u" has the focus"_s : u"nothing has the focus"_s));
        // Nothing is selected or cleared first. The name below comes out as exactly LANTERN only
        // if the field opens empty or with its text selected.
        QTest::keyClicks(focused, u"lantern"_s);
        QTest::keyClick(focused, Qt::Key_Return);
        props.world.settle();
        // A name typed into the field is stored in capitals, so "lantern" becomes LANTERN. A name
        // set from code keeps its case, as the lamp in the next test shows.
        QCOMPARE(made->name(), u"LANTERN"_s);
        QCOMPARE(page.bigTitle->toPlainText(), u"LANTERN"_s);
    }

    void theFormIsBoundToTheProp()
    {
        PropsPageWorld props;
        Props *lamp = props.prop(u"lamp"_s);
        // The character exists before the page opens, so the provider pop-up has an item to carry
        // it from the start.
        Charakter *anna = newCharakter(props.context(), &props.controller().revision());
        anna->setName(u"Anna"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        QCOMPARE(page.props(), lamp);
        // Stored in lower case, the big title shows it in capitals, the name as stored.
        QCOMPARE(page.bigTitle->toPlainText(), u"LAMP"_s);
        QCOMPARE(lamp->name(), u"lamp"_s);

        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*props.document);
        // A click notch goes in before each edit. The last kind can then read structural only if
        // the edit added its own notch, and not because one was left from the edit before.
        undo.addNotch(NotchKind::click);
        props.type(*page.name, u"old lamp"_s);
        QCOMPARE(lamp->name(), u"OLD LAMP"_s);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        QCOMPARE(page.bigTitle->toPlainText(), u"OLD LAMP"_s);

        undo.addNotch(NotchKind::click);
        props.type(*page.details, u"Brass, dented"_s);
        QCOMPARE(lamp->details(), u"Brass, dented"_s);
        QVERIFY(undo.lastKind() == NotchKind::structural);

        // The state pop-up: new, old, broken; its index is the stored state.
        QCOMPARE(page.state->count(), 3);
        QCOMPARE(page.state->itemText(0), loc(LocalizedString::ANALYZE_PROPS_NEW));
        QCOMPARE(page.state->itemText(1), loc(LocalizedString::ANALYZE_PROPS_OLD));
        QCOMPARE(page.state->itemText(2), loc(LocalizedString::ANALYZE_PROPS_BROKEN));
        undo.addNotch(NotchKind::click);
        // Setting the index from code is not a user's choice, for which alone a Qt combo box sends
        // activated; changed() therefore follows by hand to carry the index to the prop.
        page.state->setCurrentIndex(2);
        page.state->changed();
        props.world.settle();
        QCOMPARE(lamp->state(), qint64(2));
        QVERIFY(undo.lastKind() == NotchKind::structural);

        undo.addNotch(NotchKind::click);
        // One click turns the box on, which also shows that a new prop starts as not provided;
        // starting from provided, the same click would clear it.
        page.acquired->click();
        props.world.settle();
        QVERIFY(lamp->provided());
        QVERIFY(undo.lastKind() == NotchKind::structural);

        // The provider: "Nobody", then one item per character, carrying it.
        QCOMPARE(page.character->count(), 2);
        // The first item carries a null object, and that null is the value stored when it is
        // chosen: no provider. Character items therefore start at index 1.
        QCOMPARE(page.character->representedObject(0), nullptr);
        QCOMPARE(page.character->representedObject(1), anna);
        undo.addNotch(NotchKind::click);
        page.character->setCurrentIndex(1);
        page.character->changed();
        props.world.settle();
        QCOMPARE(lamp->charakter(), anna);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        // "Nobody" clears the provider as a step of its own, which Undo takes back.
        QCOMPARE(page.character->itemText(0), u"Nobody"_s);
        undo.addNotch(NotchKind::click);
        page.character->setCurrentIndex(0);
        // Here the signal itself is sent, so the way from the user's choice to the model is
        // covered as well, where the earlier choice called changed() directly.
        Q_EMIT page.character->activated(0);
        props.world.settle();
        QCOMPARE(lamp->charakter(), nullptr);
        QCOMPARE(page.character->currentText(), u"Nobody"_s);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        // A single Undo has to bring Anna back. If clearing had joined the step that chose her,
        // the provider would still be null after it.
        props.world.undo(*props.document);
        props.world.settle();
        QCOMPARE(lamp->charakter(), anna);
        QCOMPARE(page.character->currentIndex(), 1);
    }

    // The count goes from 2 to 3 when Bert is made and back to 2 when Anna is deleted, all while
    // the page is open, so the pop-up must refill on changes and not only at opening.
    void theProviderPopUpFollowsTheCharacters()
    {
        PropsPageWorld props;
        props.prop(u"LAMP"_s);
        Charakter *anna = newCharakter(props.context(), &props.controller().revision());
        anna->setName(u"Anna"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        QCOMPARE(page.character->count(), 2);
        Charakter *bert = newCharakter(props.context(), &props.controller().revision());
        bert->setName(u"Bert"_s);
        props.world.settle();
        QCOMPARE(page.character->count(), 3);
        QCOMPARE(page.character->itemText(2), bert->fullname());
        props.context().deleteObject(anna);
        props.world.settle();
        QCOMPARE(page.character->count(), 2);
        // Bert moves up from index 2 to 1. An object has to be found by what its item carries,
        // since its index shifts when an earlier character goes.
        QCOMPARE(page.character->representedObject(1), bert);
    }

    void anOlderRevisionIsShownBlocked()
    {
        PropsPageWorld props;
        props.prop(u"LAMP"_s);
        // The second revision gives the page something older to go back to. The page opens on the
        // newest one and must be editable there before the step back blocks it.
        QVERIFY(props.controller().revisions().newRevision().ok());
        props.world.settle();
        props.open();
        OrganizePropsViewController &page = props.page();
        QVERIFY(page.blocked->isHidden());
        QVERIFY(page.name->isEnabled());
        QVERIFY(props.controller().revisions().previousRevision().ok());
        props.world.settle();
        // isHidden() is used for the sign in both states, so the answer depends on the sign's own
        // flag and not on the window around it.
        QVERIFY(!page.blocked->isHidden());
        QVERIFY(!page.name->isEnabled());
        QVERIFY(!page.details->isEnabled());
        QVERIFY(!page.image->isEnabled());
        QVERIFY(!page.addMediaButton->isEnabled());
        QVERIFY(!page.mediaVC->galleryEnabled());
        QVERIFY(!page.linksStack->addButton()->isEnabled());
        // Nor do its pop-ups: a state or provider chosen there would change the older revision.
        QVERIFY(!page.state->isEnabled());
        QVERIFY(!page.character->isEnabled());
        QVERIFY(!saveScreen(*props.document->mainWindow(), u"OrganizePropsOlderRevision"_s).isEmpty());
    }

    void mediaAndThePicture()
    {
        PropsPageWorld props;
        auto recording = std::make_shared<RecordingImageCache>();
        // Installed for this document's package manager before the page opens, so the page's first
        // use of the cache already meets the recording one.
        ImageCache::use(props.document->packageManager(), recording);
        // The test keeps its shared pointer to the end, so this reference stays good whatever the
        // package manager does with its own.
        const RecordingImageCache &cache = *recording;
        Props *lamp = props.prop(u"LAMP"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        // Without media the picture is the props sign.
        QVERIFY(!page.image->image().isNull());
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*props.document);
        undo.addNotch(NotchKind::click);
        Media *media = page.createMedia(u"lamp.png"_s);
        QVERIFY(media);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        // The first media of a prop made through the page gets order 1000, while the factory takes
        // whatever order it is given, as with the 0 used further down.
        QCOMPARE(media->order(), qint64(1000));
        QCOMPARE(lamp->mediaAsArray().size(), size_t(1));
        // Dragging the picture keeps its offset in the prop's first media.
        page.image->changedAction(7.5, -2);
        // The model holds floats and QCOMPARE wants the same type on both sides, hence the f on
        // the expected values.
        QCOMPARE(media->x(), 7.5f);
        QCOMPARE(media->y(), -2.0f);
        props.world.settle();
        // How often one change empties the cache is left open; the test only asks that it
        // happened. The second check compares with the count taken just before the other entity's
        // media.
        QVERIFY(cache.clearAlls > 0);
        // A media of another entity empties the cache too.
        const int before = cache.clearAlls;
        Charakter *anna = newCharakter(props.context(), &props.controller().revision());
        newCharakterMedia(props.context(), &props.controller().revision(), anna, u"anna.png"_s, QString(), 0);
        props.world.settle();
        QVERIFY(cache.clearAlls > before);
        // A missing file keeps the fallback picture.
        QVERIFY(!page.image->image().isNull());
    }

    void linksAreAddedEditedAndDeleted()
    {
        PropsPageWorld props;
        Props *lamp = props.prop(u"LAMP"_s);
        props.open();
        OrganizePropsViewController &page = props.page();
        QCOMPARE(props.rows(*page.linksStack, u"propsLinkRow"_s).size(), 0);
        // The button is handed over as the sender, the way a click on it would do, and no mouse
        // position is needed.
        page.linksStack->add(page.linksStack->addButton());
        props.world.settle();
        QCOMPARE(lamp->propsLinksAsArray().size(), size_t(1));
        QList<QWidget *> rows = props.rows(*page.linksStack, u"propsLinkRow"_s);
        QCOMPARE(rows.size(), 1);
        auto *field = rows.front()->findChild<DeleteableTextField *>();
        QVERIFY(field);
        QCOMPARE(field->textField->stringValue(), QString());
        // The field lies from 134 to the row's trailing edge.
        QCOMPARE(field->x(), 134);
        // QRect::right() is x + width - 1, so one is added to get the edge: a field at 134 with
        // width 100 has right() 233 and ends at 234.
        QCOMPARE(field->geometry().right() + 1, rows.front()->width());
        props.type(*field->textField, u"example.org/lamp"_s);
        QCOMPARE(lamp->propsLinksAsArray().front()->url(), u"example.org/lamp"_s);

        auto *open = rows.front()->findChild<SVButton *>(u"propsOpenLink"_s);
        QVERIFY(open);
        open->mainAction();
        QCOMPARE(props.opener.opened, QList<QUrl>({QUrl(u"http://example.org/lamp"_s)}));

        field->doAction();
        props.world.settle();
        QVERIFY(lamp->propsLinksAsArray().empty());
        QCOMPARE(props.rows(*page.linksStack, u"propsLinkRow"_s).size(), 0);
    }

    // Selecting another prop fills the sections for it, however many rows each prop needs, and a row
    // the page kept from the prop before edits and deletes the new prop's entry, never the old one's.
    void anotherPropFillsTheSectionsForItself()
    {
        PropsPageWorld props;
        Props *lamp = props.prop(u"LAMP"_s);
        Props *rope = props.prop(u"ROPE"_s);
        // The numbers differ in both directions: the lamp has three links and two scenes, the rope
        // one link and three scenes. Each switch thus shrinks one section and grows the other.
        std::vector<Scene *> scenes = props.scenes({{u"INT. ATTIC - DAY"_s}, {u"EXT. DOCK - NIGHT"_s}, {u"INT. BOAT - DAY"_s}});
        const QList<QPair<Props *, QString>> addresses{{lamp, u"lamp.example/1"_s}, {lamp, u"lamp.example/2"_s},
                                                        {lamp, u"lamp.example/3"_s}, {rope, u"rope.example/1"_s}};
        for (const auto &[prop, url] : addresses)
            newPropsLink(props.context(), &props.controller().revision(), url, prop);
        for (Scene *scene : {scenes[0], scenes[1]})
            newPropsScene(props.context(), &props.controller().revision(), scene, lamp);
        for (Scene *scene : scenes)
            newPropsScene(props.context(), &props.controller().revision(), scene, rope);
        props.open();
        OrganizePropsViewController &page = props.page();
        // Gathers the texts of the visible link rows and then of the scene rows, the same order in
        // which urls() and headings() are joined for the comparison.
        const auto shown = [&props, &page] {
            QStringList texts;
            for (QWidget *row : props.rows(*page.linksStack, u"propsLinkRow"_s))
                texts << row->findChild<DeleteableTextField *>()->textField->stringValue();
            for (QWidget *row : props.rows(*page.scenesStack, u"propsSceneRow"_s))
                texts << row->findChild<DeleteableTextField *>()->textField->stringValue();
            return texts;
        };
        const auto urls = [](Props *prop) {
            QStringList found;
            for (PropsLink *link : prop->propsLinksAsArray())
                found << link->url();
            return found;
        };
        const auto headings = [](Props *prop) {
            QStringList found;
            for (PropsScenes *entry : prop->propsScenesAsArray())
                found << entry->scene()->heading().value_or(QString());
            return found;
        };
        // Going round twice covers the first filling and then the return to a prop whose rows have
        // since been used for the other one.
        for (Props *each : {lamp, rope, lamp, rope}) {
            props.select(each);
            QCOMPARE(shown(), urls(each) + headings(each));
        }

        // Rope is shown in rows first made for the lamp: the edit and the deletions reach the rope.
        props.select(lamp);
        props.select(rope);
        // The pointer is used again for the last deletion, so this link row has to survive both
        // the edit and the refill after a scene is removed.
        auto *field = props.rows(*page.linksStack, u"propsLinkRow"_s).front()->findChild<DeleteableTextField *>();
        props.type(*field->textField, u"rope.example/new"_s);
        QCOMPARE(urls(rope), QStringList{u"rope.example/new"_s});
        QCOMPARE(urls(lamp).size(), 3);
        QVERIFY(!urls(lamp).contains(u"rope.example/new"_s));
        props.rows(*page.scenesStack, u"propsSceneRow"_s).front()->findChild<DeleteableTextField *>()->doAction();
        props.world.settle();
        // The rope goes from three scenes to two, while the lamp keeps the two it had. A deletion
        // that reached the wrong prop would leave three and one.
        QCOMPARE(rope->propsScenesAsArray().size(), size_t(2));
        QCOMPARE(lamp->propsScenesAsArray().size(), size_t(2));
        QCOMPARE(shown(), urls(rope) + headings(rope));
        field->doAction();
        props.world.settle();
        QVERIFY(rope->propsLinksAsArray().empty());
        QCOMPARE(urls(lamp).size(), 3);
    }

    // What the props page makes is the prop the Write pane's inspector shows: its name as stored and
    // its picture.
    void aPropMadeHereIsTheOneTheWriteInspectorShows()
    {
        PropsPageWorld props;
        const std::vector<Scene *> scenes = props.scenes({{u"INT. ATTIC - DAY"_s}, {u"EXT. DOCK - NIGHT"_s}});
        props.open();
        OrganizePropsViewController &page = props.page();
        QApplication::setActiveWindow(page.window());
        QTest::mouseClick(page.list->listView->createButton, Qt::LeftButton);
        props.world.settle();
        QWidget *focused = page.window()->focusWidget();
        QVERIFY(focused);
        QTest::keyClicks(focused, u"lantern"_s);
        QTest::keyClick(focused, Qt::Key_Return);
        props.world.settle();
        Props *made = page.props();
        QVERIFY(made);
        QCOMPARE(made->name(), u"LANTERN"_s);
        page.linksStack->add(page.linksStack->addButton());
        props.world.settle();
        props.type(*props.rows(*page.linksStack, u"propsLinkRow"_s).front()->findChild<DeleteableTextField *>()->textField,
                   u"lanterns.example"_s);
        // link() works on the prop the page shows, which is still the one just made.
        for (Scene *scene : scenes)
            page.link(scene);
        props.world.settle();
        PackageManager &package = props.document->packageManager();
        // QImage::save() does not create folders, so the assets folder has to exist before the
        // picture is written.
        QVERIFY(QDir().mkpath(package.assetsUrl()));
        QImage green(200, 200, QImage::Format_RGB32);
        // One flat colour, so that scaling cannot change it and a single pixel is enough to
        // recognise the picture in the inspector.
        green.fill(QColor(40, 200, 60));
        QVERIFY(green.save(QDir(package.assetsUrl()).filePath(u"lantern.png"_s)));
        QVERIFY(page.createMedia(u"lantern.png"_s));
        props.world.settle();
        QCOMPARE(made->propsLinksAsArray().size(), size_t(1));
        QCOMPARE(made->propsLinksAsArray().front()->url(), u"lanterns.example"_s);
        QCOMPARE(made->propsScenesAsArray().size(), size_t(2));

        // The Write pane, its inspector on the props tab, the prop selected there.
        props.document->segControlClicked(0);
        props.world.settle();
        // Segment 0 is the Write pane; the cast gives null, and the test stops, if another pane is
        // shown.
        auto *writer = dynamic_cast<Writer *>(props.document->shownPane());
        QVERIFY(writer);
        SelectionObjects &selection = writer->paneDescription()->selectionObjects();
        // The 2 comes last and leaves the inspector on the props tab, which the cast to
        // WritePropsViewController needs. After the -1 it is a real change of selection, whatever
        // tab was chosen before.
        for (qint64 tab : {qint64(-1), qint64(2)}) {
            selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                             SelectedObject(tab), false, SelectionMode::set, true);
            props.world.settle();
        }
        auto *inspector = dynamic_cast<InspectorController *>(writer->inspectorColumn());
        QVERIFY(inspector);
        auto *pane = dynamic_cast<WritePropsViewController *>(inspector->activeController());
        QVERIFY(pane);
        // The Write pane has its own selection kind, props, where the Organize page uses
        // organizeProps. What is selected in one pane is therefore selected again here.
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::props,
                         std::optional<SelectedObject>(static_cast<ManagedObject *>(made)), true);
        props.world.settle();
        QCOMPARE(pane->selectedProps(), made);
        QCOMPARE(pane->propsName()->stringValue(), u"LANTERN"_s);
        const QImage shown = pane->propsImage()->pixmap().toImage();
        QVERIFY(!shown.isNull());
        // The middle lies away from any border or margin. The limits, green above 150 and red
        // below 100, leave room around the 200 and 40 painted, yet a fallback picture of another
        // colour fails.
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QVERIFY2(middle.green() > 150 && middle.red() < 100, qPrintable(middle.name()));
    }

    void anOpenedLink_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("no scheme") << u"example.org"_s << u"http://example.org"_s;
        QTest::newRow("https") << u"https://example.org/a"_s << u"https://example.org/a"_s;
        QTest::newRow("three characters") << u"a.b"_s << QString();
        // Eight characters as typed, three once the blanks are gone: the length is judged after
        // trimming, so this one is refused like the row above.
        QTest::newRow("three after trimming") << u"   a.b  "_s << QString();
        QTest::newRow("leading blanks") << u"  example.org"_s << u"http://example.org"_s;
        // The %20 must come through unchanged; encoding the text once more would make it %2520.
        QTest::newRow("percent-encoded") << u"example.org/a%20b"_s << u"http://example.org/a%20b"_s;
        QTest::newRow("fragment") << u"example.org/page#part"_s << u"http://example.org/page#part"_s;
        // Long enough to pass the length rule, so it is the scheme that stops it. The same holds
        // for the ftp row.
        QTest::newRow("javascript") << u"javascript:x"_s << QString();
        QTest::newRow("ftp") << u"ftp://x"_s << QString();
        // A scheme is recognised in either case, and QUrl writes it in lower case.
        QTest::newRow("upper-case scheme") << u"HTTP://example.org"_s << u"http://example.org"_s;
        QTest::newRow("port") << u"localhost:8080/a"_s << u"http://localhost:8080/a"_s;
    }

    void anOpenedLink()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        RecordingLinkOpener opener;
        // The rule is reached through a static function, so no document or page is needed here.
        PropsLinksStackDelegate::open(opener, typed);
        if (opened.isEmpty()) {
            QVERIFY(opener.opened.isEmpty());
        } else {
            QCOMPARE(opener.opened.size(), 1);
            // Fully encoded on purpose: the default form of toString() shows %20 as a blank, which
            // would hide a change in the encoding.
            QCOMPARE(opener.opened.front().toString(QUrl::FullyEncoded), opened);
        }
    }

    void theChooserLinksScenesNotLinkedYet()
    {
        PropsPageWorld props;
        Props *lamp = props.prop(u"LAMP"_s);
        const std::vector<Scene *> scenes = props.scenes(
            {{u"KITCHEN - DAY"_s}, {u"GARDEN - NIGHT"_s}, {u"ATTIC - DAY"_s}});
        QCOMPARE(scenes.size(), size_t(3));
        props.open();
        OrganizePropsViewController &page = props.page();
        QCOMPARE(page.scenesStack->name, loc(LocalizedString::ANALYZE_REPORTER_SCENES));
        page.scenesStack->add(page.scenesStack->addButton());
        props.world.settle();
        // The chooser opens from the section's add button and may close again, so the pointer is
        // tested before it is used.
        QVERIFY(page.sceneChooser && page.sceneChooser->isVisible());
        // Every scene of the script, in script order: the template's own first, then these.
        const QStringList mine{scenes[0]->titleWithoutIntExt().value(), scenes[1]->titleWithoutIntExt().value(),
                               scenes[2]->titleWithoutIntExt().value()};
        QStringList all = sceneChooserTitles(page);
        // The template may bring scenes of its own, so only the last three titles are compared.
        // The size is checked first to keep the start index from going below zero.
        QVERIFY(all.size() >= 3);
        QCOMPARE(all.mid(all.size() - 3), mine);

        // Plus links the scene; the chooser stays, the scene leaves it.
        page.sceneListViewController->listView->delegate().plusClicked(scenes[1]);
        props.world.settle();
        QVERIFY(lamp->contains(scenes[1]));
        QVERIFY(page.sceneChooser && page.sceneChooser->isVisible());
        // The list ends with kitchen, garden, attic, so the last but one is the garden just
        // linked. After it has gone, the last but one is the kitchen, which the double click links
        // next.
        all.removeAt(all.size() - 2);
        QCOMPARE(sceneChooserTitles(page), all);
        // A double click on a row links just as plus does, and the scene leaves the list in the
        // same way.
        page.sceneListViewController->listView->delegate().doubleClicked(scenes[0], nullptr);
        props.world.settle();
        QVERIFY(lamp->contains(scenes[0]));
        QCOMPARE(lamp->propsScenesAsArray().size(), size_t(2));
        all.removeAt(all.size() - 2);
        QCOMPARE(sceneChooserTitles(page), all);
        // The search field narrows the list to the matching scenes.
        QLineEdit *search = page.sceneListViewController->listView->filter;
        QVERIFY(search);
        // Typed in lower case against a heading in capitals: the filter pays no heed to case.
        QTest::keyClicks(search, u"attic"_s);
        props.world.settle();
        QCOMPARE(sceneChooserTitles(page), QStringList({mine[2]}));
        search->clear();
        props.world.settle();
        // Clearing the search brings back only the scenes that are still free; the two already
        // linked stay away.
        QCOMPARE(sceneChooserTitles(page), all);
        QList<QWidget *> rows = props.rows(*page.scenesStack, u"propsSceneRow"_s);
        QCOMPARE(rows.size(), 2);
        QVERIFY(!saveScreen(*page.sceneChooser, u"OrganizePropsSceneChooser"_s).isEmpty());

        // Opening again replaces the chooser.
        QPointer<Popover> first = page.sceneChooser;
        page.scenesStack->add(page.scenesStack->addButton());
        // Processing events as usual may leave out objects marked with deleteLater(), so their
        // deletion is asked for by name. Only then can the guarded pointer to the first chooser
        // turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        props.world.settle();
        QVERIFY(!first);
        QVERIFY(page.sceneChooser);
        QCOMPARE(sceneChooserTitles(page), all);

        // Deleting a scene row removes the link only.
        auto *field = rows.front()->findChild<DeleteableTextField *>();
        QVERIFY(field);
        field->doAction();
        props.world.settle();
        QCOMPARE(lamp->propsScenesAsArray().size(), size_t(1));
        // An object still in its context has not been deleted. Both scenes are checked, as the
        // test does not say which of the two the first row stands for.
        QVERIFY(scenes[0]->context() && scenes[1]->context());
        QCOMPARE(props.rows(*page.scenesStack, u"propsSceneRow"_s).size(), 1);
    }

    void eachEditOfTheSectionsIsAStepOfItsOwn_data()
    {
        // The number picks the branch in the test below, and the second column is the name the
        // Undo command must then carry.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("step");
        QTest::newRow("a new link") << 0 << u"New Link"_s;
        QTest::newRow("a link deleted") << 1 << u"Delete Link"_s;
        QTest::newRow("a scene added") << 2 << u"Add Scene"_s;
        QTest::newRow("a scene removed") << 3 << u"Remove Scene"_s;
    }

    // An edit of the links or the scenes follows a typed field: one Undo takes back that edit alone,
    // named for it in the Edit menu, and leaves what was typed before; Redo makes the edit again.
    void eachEditOfTheSectionsIsAStepOfItsOwn()
    {
        QFETCH(int, edit);
        QFETCH(QString, step);
        PropsPageWorld props;
        Props *lamp = props.prop(u"LAMP"_s);
        const std::vector<Scene *> scenes = props.scenes({{u"KITCHEN - DAY"_s}, {u"ATTIC - NIGHT"_s}});
        // One link and one linked scene are there from the start, so the two deleting cases have a
        // row to act on; the second scene stays free for the adding case.
        newPropsLink(props.context(), &props.controller().revision(), u"lamp.example"_s, lamp);
        lamp->addToScenes(newPropsScene(props.context(), &props.controller().revision(), scenes[0], lamp));
        props.open();
        OrganizePropsViewController &page = props.page();
        // Puts everything an edit could touch into one string: the details, each link, and for
        // each scene whether it is linked. One comparison then catches a side effect as well as
        // the edit itself.
        const auto state = [&] {
            QStringList parts{lamp->details()};
            for (PropsLink *link : lamp->propsLinksAsArray())
                parts << u"link "_s + link->url();
            for (Scene *scene : scenes)
                parts << (lamp->contains(scene) ? u"in "_s : u"not in "_s) + scene->titleWithoutIntExt().value_or(QString());
            return parts.join(u", "_s);
        };
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*props.document);
        undo.addNotch(NotchKind::click);
        props.type(*page.details, u"Brass"_s);
        // Taken after the typing, so an Undo that also took back "Brass" would not match it.
        const QString before = state();
        QCOMPARE(undo.undoActionName(), u"Change Details"_s);

        // Any name other than "link" means the scenes section. The result is null when the section
        // has no visible row, which the callers check.
        const auto fieldOf = [&](const QString &rowName) {
            const QList<QWidget *> rows = props.rows(rowName == u"link"_s ? *page.linksStack : *page.scenesStack,
                                                     rowName == u"link"_s ? u"propsLinkRow"_s : u"propsSceneRow"_s);
            return rows.isEmpty() ? nullptr : rows.front()->findChild<DeleteableTextField *>();
        };
        if (edit == 0) {
            page.linksStack->add(page.linksStack->addButton());
        } else if (edit == 1) {
            DeleteableTextField *field = fieldOf(u"link"_s);
            QVERIFY(field);
            field->doAction();
        } else if (edit == 2) {
            // Adding a scene takes two moves: the add button only opens the chooser, and plus on
            // the scene that is still free makes the link.
            page.scenesStack->add(page.scenesStack->addButton());
            props.world.settle();
            QVERIFY(page.sceneListViewController && page.sceneListViewController->listView);
            page.sceneListViewController->listView->delegate().plusClicked(scenes[1]);
        } else {
            DeleteableTextField *field = fieldOf(u"scene"_s);
            QVERIFY(field);
            field->doAction();
        }
        props.world.settle();
        const QString after = state();
        // Without this, an edit that did nothing would pass the Undo comparison below.
        QVERIFY(after != before);
        QCOMPARE(undo.undoActionName(), step);

        props.world.undo(*props.document);
        QCOMPARE(state(), before);
        // The typed details are now the next step to undo, which shows that they were kept as a
        // separate step.
        QCOMPARE(undo.undoActionName(), u"Change Details"_s);
        props.world.redo(*props.document);
        QCOMPARE(state(), after);
    }

    void withoutAPropNothingIsLinked()
    {
        PropsPageWorld props;
        const std::vector<Scene *> scenes = props.scenes({{u"KITCHEN - DAY"_s}});
        props.open();
        OrganizePropsViewController &page = props.page();
        // With no prop to link to, the call has to leave the model alone. The search below covers
        // the whole revision, so an entry made without a prop would be found too.
        page.link(scenes.front());
        props.world.settle();
        QVERIFY(PropsScenes::find(props.controller().revision()).empty());
    }

    void theScenesSectionIsTitledByTheDocumentKind()
    {
        PropsPageWorld props(u"Novel"_s);
        props.open();
        // The same section is titled by the word for scenes in a screenplay, as the chooser test
        // checks; the title of the links does not depend on the kind of document.
        QCOMPARE(props.page().scenesStack->name, loc(LocalizedString::ANALYZE_REPORTER_SECTIONS));
        QCOMPARE(props.page().linksStack->name, loc(LocalizedString::ANALYZE_PROPS_LINKS));
    }

    // The bound-item navigator lists a book's items bound to the prop; a screenplay binds none, so
    // it does not show there, where its "Not used in the script yet" would deny the linked scenes.
    void theNavigatorShowsInABookOnly_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("book");
        QTest::newRow("screenplay") << u"Screenplay"_s << false;
        QTest::newRow("novel") << u"Novel"_s << true;
    }
    void theNavigatorShowsInABookOnly()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, book);
        PropsPageWorld props(templateName);
        Props *lamp = props.prop(u"LAMP"_s);
        const std::vector<Scene *> scenes = props.scenes({{u"KITCHEN - DAY"_s}});
        props.open();
        props.select(lamp);
        props.page().link(scenes.front());
        props.world.settle();
        // Linking works in both kinds of document; only whether the navigator shows depends on the
        // kind.
        QVERIFY(lamp->contains(scenes.front()));
        // Confirms first that the template gave the kind of document the row is about, since the
        // visibility checks would mean little otherwise.
        QCOMPARE(props.controller().pageQueries().bookBased(), book);
        QCOMPARE(props.page().navigator->isVisible(), book);
        QCOMPARE(props.page().navigatorGo->isVisible(), book);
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
        // Set before either window is made, so that both are built in the colours of this row, and
        // kept in scope until the last picture is saved.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        {
            // A scope of its own closes the empty document before the full one is made.
            PropsPageWorld empty;
            empty.open();
            QVERIFY(!saveScreen(*empty.document->mainWindow(),
                                dark ? u"OrganizePropsEmptyDark"_s : u"OrganizePropsEmpty"_s)
                         .isEmpty());
        }
        PropsPageWorld props;
        Props *lamp = props.prop(u"OIL LAMP"_s);
        props.prop(u"CHAIR"_s);
        lamp->setDetails(u"Brass, dented on one side; must still light."_s);
        // State 1 is "old", by the order of the state pop-up.
        lamp->setState(1);
        const std::vector<Scene *> scenes
            = props.scenes({{u"KITCHEN - DAY"_s, u"Anna lights the lamp."_s}, {u"GARDEN - NIGHT"_s}});
        // One address with a scheme and one without, as both may be stored and shown.
        for (const QString &url : {u"https://example.org/lamps"_s, u"shop.example.com/oil"_s})
            newPropsLink(props.context(), &props.controller().revision(), url, lamp);
        for (Scene *scene : scenes)
            newPropsScene(props.context(), &props.controller().revision(), scene, lamp);
        // A picture of the prop in the package: a warm lamp glow.
        PackageManager &package = props.document->packageManager();
        QVERIFY(QDir().mkpath(package.assetsUrl()));
        QImage glow(240, 240, QImage::Format_ARGB32);
        glow.fill(QColor(70, 50, 30));
        {
            // The scope ends the painter before the image is saved; a painter still active on it
            // might not have finished its drawing.
            QPainter painter(&glow);
            QRadialGradient light(QPointF(120, 110), 100);
            light.setColorAt(0, QColor(255, 220, 140));
            light.setColorAt(1, QColor(70, 50, 30));
            painter.fillRect(glow.rect(), light);
        }
        QVERIFY(glow.save(QDir(package.assetsUrl()).filePath(u"lamp.png"_s)));
        // The page does not exist yet, so the media is made straight in the model. It stores the
        // file name alone, and the picture is looked up in the assets folder.
        newPropsMedia(props.context(), &props.controller().revision(), u"lamp.png"_s, lamp, 0);
        props.open();
        // Chosen explicitly, because the page opens on the first prop and the chair is there as
        // well.
        props.select(lamp);
        OrganizePropsViewController &page = props.page();
        QCOMPARE(props.rows(*page.linksStack, u"propsLinkRow"_s).size(), 2);
        QCOMPARE(props.rows(*page.scenesStack, u"propsSceneRow"_s).size(), 2);
        // The list column keeps its width; the form takes the rest.
        QCOMPARE(page.list->width(), 250);
        QVERIFY(page.form->geometry().width() > 400);
        // The picture is whole beside the fields, under the title.
        QCOMPARE(page.image->size(), QSize(140, 140));
        QVERIFY(page.image->geometry().top() >= page.bigTitle->geometry().bottom());
        QVERIFY(page.image->geometry().right() < page.name->geometry().left());
        // The picture is the prop's own file, not the fallback.
        QVERIFY(page.image->image().pixelColor(120, 110).red() > 240);
        // The view measures 140 by 140 but its image keeps the file's full 240, so the pixel read
        // above at (120, 110) is the centre of the glow, where red is 255 against 70 at the rim.
        QCOMPARE(page.image->image().size(), QSize(240, 240));
        // The two appearances get names of their own, so the second run does not overwrite the
        // picture of the first.
        QVERIFY(!saveScreen(*props.document->mainWindow(), dark ? u"OrganizePropsDark"_s : u"OrganizeProps"_s)
                     .isEmpty());
    }
};

// Registers the class with the test runner. As the Q_OBJECT class is declared in a source file,
// its moc file has to be included after it, at the end.
STORVANE_QTEST(PropsPageTest)
#include "PropsPageTest.moc"
