// One Undo takes back one user action: an edit made through a widget of the Write pane (the inspector's
// panes, the format sheets), of the Organize pages, of a sociogram or of a board is an undo step of its own. Typed text before it stays when the edit is
// undone, the caret comes back to where the edit found it, and Redo makes the edit again.
#include "Inspector/PlanningPaneTestSupport.h"
#include "Inspector/TextPaneFixture.h"
#include "WriterMenusTestSupport.h"
#include "WriterTestSupport.h"
#include "../../EditorView/EditorInputTestSupport.h"

#include "support/ObjectSnapshot.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "EditorView/RulerView.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Controls/SVTextView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Panes/Write/Dialogs/EditMoreAndContds.h"
#include "Panes/Write/Dialogs/MarginsDialog.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"
#include "Panes/Write/Inspector/WriteLocationsViewController.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"
#include "Panes/Write/WriterFormatSheets.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"
#include "Kit/Lists/ListViewBase.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"
#include "Panes/Organize/OrganizePages.h"
#include "Panes/Organize/OrganizerViewController.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"

#include "Editor/EditorSelecting.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/ArcBeat.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/Scene.h"
#include "Model/SociogramNode.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Page.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorStoryBible.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace InspectorTestSupport;
using namespace PlanningPaneTestSupport;
using EditorInputTestSupport::textOf;

namespace {

// The objects a row's edit works on, made by its setup.
struct Scenery
{
    // Filled in by the test before the setup runs, as several setups already use the scene.
    Scene *scene = nullptr;
    Charakter *character = nullptr;
    Location *location = nullptr;
    Props *props = nullptr;
    // Owned here and built on the world. The test declares its Scenery after the world, so the
    // fixture is gone before the world is.
    std::unique_ptr<TextPaneFixture> textPane;
};

// A widget edit: the setup before the typing (the pane shown, the objects made), an optional step after
// the typing that belongs to the state the edit starts from, the edit, and the value it changes.
struct WidgetEdit
{
    // Setup and before default to doing nothing, so a row names only the steps it needs.
    std::function<void(WriteWorld &, Scenery &)> setup = [](WriteWorld &, Scenery &) {};
    std::function<void(WriteWorld &, Scenery &)> before = [](WriteWorld &, Scenery &) {};
    // Has no default, so every row must supply it: calling an empty std::function throws.
    std::function<void(WriteWorld &, Scenery &)> edit;
    // Read again after each undo and redo, so it must only look and never change anything. Its
    // text has to differ before and after the edit.
    std::function<QString(WriteWorld &, Scenery &)> value;
};

// Hands the mime data straight to the well's drop handler, so no drag has to be played with the
// mouse.
void dropPicture(SVImageView &well)
{
    QMimeData dropped;
    dropped.setData(u"image/png"_s, pngOf(Qt::red));
    well.performDragOperation(dropped);
}

// Settles before it returns, so callers can work on the pane right away.
void selectObject(WriteWorld &world, SelectionObjectsKind kind, ManagedObject *object)
{
    selectionOf(world).select(SelectionObjectsCategory::select, kind, SelectedObject(object), true);
    world.settle();
}

// One digit per scene in the order of the story bible. With three scenes "100" means that only the
// first shows its cast list and "111" that all do, so an edit of one scene can be told from an
// edit of every scene.
QString castLists(WriteWorld &world)
{
    QString flags;
    for (Scene *scene : world.controller->storyBible().allScenes())
        flags += scene->showCastList() ? u'1' : u'0';
    return flags;
}

// A new character "MIA", shown in the characters pane.
void showCharacter(WriteWorld &world, Scenery &made)
{
    made.character = &character(world, u"Mia"_s, 1);
    world.settle();
    show<WriteCharaktersPaneController>(world, charactersTab);
    selectObject(world, SelectionObjectsKind::character, made.character);
}

// A new prop "Vase", shown in the props pane.
void showProps(WriteWorld &world, Scenery &made)
{
    Revision &revision = world.controller->revision();
    // The object is made in the context of the current revision before the pane is shown and the
    // object selected. The name is relied on later as the value that Undo must give back.
    made.props = newProps(*revision.context(), &revision, u"Vase"_s);
    world.settle();
    show<WritePropsViewController>(world, propsTab);
    selectObject(world, SelectionObjectsKind::props, made.props);
}

// Drags a marker of the Write pane's ruler by `by` pixels in three moves, each followed by the passes a
// hand leaves time for.
void dragRulerMarker(WriteWorld &world, RulerView::Moving marker, double by)
{
    RulerView &ruler = *world.writer()->ruler();
    const double at = marker == RulerView::left ? ruler.markerLeftInPts() : ruler.markerRightInPts();
    // The marker's position is in points and the mouse works in pixels: with a start at 50, a
    // marker at 100 points and a zoom of 1.5, the press goes to 50 + 100 * 1.5 = 200.
    const double from = ruler.startX() + at * ruler.zoom();
    // Sends the event directly, so the ruler has handled it when the call returns. `button` is the
    // one that caused the event and `buttons` those held during it, which is why a move has no
    // button of its own but still the left one held.
    const auto send = [&ruler](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF point(x, ruler.height() / 2.0);
        QMouseEvent event(type, point, ruler.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&ruler, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Makes sure that the press took hold of the wanted marker; if another were grabbed, the drag
    // would change the wrong value.
    QCOMPARE(ruler.moving(), marker);
    // For a distance of 30 the moves end at 10, 20 and 30 pixels from the start, so the last one
    // is already where the button is released.
    for (int step = 1; step <= 3; ++step) {
        send(QEvent::MouseMove, from + by * step / 3, Qt::NoButton, Qt::LeftButton);
        world.settle();
    }
    // The layout is not settled after the release; the test does that once the edit returns.
    send(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
}

// The shown widget of a class of the window (not every class declares its meta-object).
template<class T>
T *shownWidget(WriteWorld &world)
{
    // Goes through all widgets with dynamic_cast because findChildren<T>() needs a class with
    // Q_OBJECT. Hidden instances are passed over, and without a visible one the result is null.
    for (QWidget *each : world.window->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<T *>(each); found && each->isVisible())
            return found;
    return nullptr;
}

// Shows a page of the Organize pane and answers the list of the page that makes its elements.
ListViewBase *organizePageList(WriteWorld &world, const QString &page)
{
    world.show(1);
    if (auto *organizer = shownWidget<OrganizerViewController>(world))
        organizer->setViewController(page);
    world.settle();
    // A page can hold several lists; the one wanted is visible and has a create button. Callers
    // must check for null, which also covers a page that was never shown.
    for (QWidget *each : world.window->findChildren<QWidget *>())
        if (auto *list = dynamic_cast<ListViewBase *>(each); list && each->isVisible() && list->createButton)
            return list;
    return nullptr;
}

template<class T>
QString countOf(WriteWorld &world)
{
    // T must offer a static fetchRequest(). The objects are fetched from the context, so an undone
    // creation has to disappear there and not just from the list on the screen.
    return QString::number(world.controller->objectContext()->fetch(T::fetchRequest()).size());
}

// Built on the first call and kept for the whole run, so references to its entries stay valid. The
// key is both the name of the data row and the way back to the edit; being a std::map, it yields
// the rows sorted by name and not in the order written here.
const std::map<QString, WidgetEdit> &widgetEdits()
{
    static const std::map<QString, WidgetEdit> edits = {
        {u"cast list box"_s,
         {.setup = [](WriteWorld &world, Scenery &made) { made.textPane = std::make_unique<TextPaneFixture>(world); },
          .edit =
              [](WriteWorld &, Scenery &made) {
                  made.textPane->pane->showCastList->click();
                  // The click brings up a question, and the edit has to answer it, or the alert
                  // would stay open over the steps that follow.
                  QMessageBox *question = made.textPane->pane->shownAlert();
                  QVERIFY(question);
                  // Only this scene: the click alone is the edit.
                  QVERIFY(answer(*question, loc(LocalizedString::WRITE_CAST_LIST_ALERT_HIDE_BUTTON)));
              },
          .value = [](WriteWorld &world, Scenery &) { return castLists(world); }}},
        {u"cast list in every scene"_s,
         {.setup = [](WriteWorld &world, Scenery &made) { made.textPane = std::make_unique<TextPaneFixture>(world); },
          .before = [](WriteWorld &world, Scenery &made) {
              // The click is made before the starting state is recorded, so the edit is the answer
              // alone. If the scenes read "100" after the click and "111" after the answer, one
              // Undo must stop at "100".
              made.textPane->pane->showCastList->click();
              world.settle();
          },
          .edit =
              [](WriteWorld &, Scenery &made) {
                  // This is the question left open by the click in the step before.
                  QMessageBox *question = made.textPane->pane->shownAlert();
                  QVERIFY(question);
                  QVERIFY(answer(*question, loc(LocalizedString::WRITE_CAST_LIST_ALERT_SHOW_IN_EVERY_SCENE)));
              },
          .value = [](WriteWorld &world, Scenery &) { return castLists(world); }}},
        {u"heading pop-up"_s,
         {.setup = [](WriteWorld &world, Scenery &made) { made.textPane = std::make_unique<TextPaneFixture>(world); },
          .before = [](WriteWorld &world, Scenery &made) {
              // The caret is moved into the heading before the starting state is recorded, so Undo
              // has to bring it back to this place and not to the typed paragraph.
              made.textPane->caret(*made.scene->firstChild(), 6);
              world.settle();
          },
          .edit =
              [](WriteWorld &, Scenery &made) {
                  QComboBox &popUp = *made.textPane->pane->intExt;
                  // Switches between the first two entries: index 1 becomes 0 and anything else
                  // becomes 1, so the choice changes whatever the heading began with.
                  popUp.setCurrentIndex(popUp.currentIndex() == 1 ? 0 : 1);
                  // Setting the index from code does not send the combo box's activated signal,
                  // which stands for a choice by the user, so the handler is called directly.
                  made.textPane->pane->changeIntExt();
              },
          .value = [](WriteWorld &, Scenery &made) { return textOf(*made.scene->firstChild()); }}},
        {u"character arc beat"_s,
         {.setup = showCharacter,
          .edit =
              [](WriteWorld &world, Scenery &) {
                  SVTextView &field = *shown<WriteCharaktersPaneController>(world)->arcBeatTextView();
                  field.setPlainText(u"brave"_s);
                  // Setting the text alone does not finish the edit; the main action stands for
                  // the end of the input.
                  field.mainAction();
              },
          .value =
              [](WriteWorld &world, Scenery &made) {
                  const ArcBeat *beat = world.controller->storyBible().arcBeatFor(made.character, made.scene);
                  // The beat may not exist before the edit. The dash tells a missing beat from one
                  // with empty content, so Undo must also take away a beat that the edit created.
                  return beat ? beat->content() : u"-"_s;
              }}},
        {u"character description"_s,
         {.setup = showCharacter,
          .edit =
              [](WriteWorld &world, Scenery &) {
                  BoundTextView &field = *shown<WriteCharaktersPaneController>(world)->characterDescription();
                  field.setPlainText(u"Keeps the lighthouse."_s);
                  // What the view does when its editing ends.
                  field.controlToObjectState();
              },
          .value = [](WriteWorld &, Scenery &made) { return made.character->details(); }}},
        {u"props name"_s,
         {.setup = showProps,
          .edit =
              [](WriteWorld &world, Scenery &) {
                  BoundTextField &field = *shown<WritePropsViewController>(world)->propsName();
                  field.setStringValue(u"URN"_s);
                  // Stands in for the end of editing, as in the description row: the control's
                  // value is written to the object.
                  field.controlToObjectState();
              },
          .value = [](WriteWorld &, Scenery &made) { return made.props->name(); }}},
        {u"character picture"_s,
         {.setup = showCharacter,
          .edit = [](WriteWorld &world,
                     Scenery &) { dropPicture(*shown<WriteCharaktersPaneController>(world)->characterImage()); },
          .value = [](WriteWorld &, Scenery &made) { return QString::number(made.character->mediaAsArray().size()); }}},
        {u"location arc"_s,
         {.setup =
              [](WriteWorld &world, Scenery &made) {
                  Revision &revision = world.controller->revision();
                  made.location = newLocation(*revision.context(), &revision, u"HARBOUR"_s, true, nullptr);
                  // The arc text is read from the scene and shown in the location's pane, so the
                  // location must belong to the scene before the scene can be chosen there.
                  made.location->addToScenes(made.scene);
                  world.settle();
                  selectObject(world, SelectionObjectsKind::location, made.location);
                  auto &pane = show<WriteLocationsViewController>(world, locationsTab);
                  // Chooses the scene whose arc the field edits, as a pick in the popover would.
                  pane.scenePopover()->sceneSelected(made.scene);
                  world.settle();
              },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  SVTextView &field = *shown<WriteLocationsViewController>(world)->locationaArcTextView();
                  field.setPlainText(u"dry by night"_s);
                  field.mainAction();
              },
          .value = [](WriteWorld &, Scenery &made) { return made.scene->locationArc(); }}},
        {u"location picture"_s,
         {.setup =
              [](WriteWorld &world, Scenery &made) {
                  Revision &revision = world.controller->revision();
                  // No scene is attached here, as the pictures are read from the location itself.
                  made.location = newLocation(*revision.context(), &revision, u"HARBOUR"_s, true, nullptr);
                  world.settle();
                  show<WriteLocationsViewController>(world, locationsTab);
                  selectObject(world, SelectionObjectsKind::location, made.location);
              },
          .edit = [](WriteWorld &world,
                     Scenery &) { dropPicture(*shown<WriteLocationsViewController>(world)->locationImage()); },
          .value = [](WriteWorld &, Scenery &made) { return QString::number(made.location->mediaAsArray().size()); }}},
        {u"props picture"_s,
         {.setup = showProps,
          .edit = [](WriteWorld &world, Scenery &) { dropPicture(*shown<WritePropsViewController>(world)->propsImage()); },
          .value = [](WriteWorld &, Scenery &made) { return QString::number(made.props->mediaAsArray().size()); }}},
        {u"(MORE) and (CONT'D) box"_s,
         {.before = [](WriteWorld &world,
                       Scenery &) { QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuMoreAndContds)); },
          .edit = [](WriteWorld &world, Scenery &) { world.writer()->formatSheets().editMoreAndContds->showMoreAndContds->click(); },
          .value =
              [](WriteWorld &world, Scenery &) {
                  const Revision &revision = world.controller->revision();
                  // Both flags and all three texts go into one value, so a change to any of them
                  // is noticed. The texts are put in by a single arg() call, so a percent sign in
                  // one of them is not taken for a place marker.
                  return u"%1 %2 %3 %4 %5"_s.arg(revision.showPersonaContd())
                      .arg(revision.showContd())
                      .arg(revision.personaContd(), revision.more(), revision.contd());
              }}},
        {u"(MORE) text"_s,
         {.before =
              [](WriteWorld &world, Scenery &) {
                  // Opening the sheet belongs to the starting state, so only the typed text counts
                  // as the edit.
                  QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuMoreAndContds));
                  EditMoreAndContds &sheet = *world.writer()->formatSheets().editMoreAndContds;
                  // Switching the box on is an edit of its own. It is made here when needed, so
                  // the one Undo under test must leave it switched on.
                  if (!sheet.showMoreAndContds->isChecked())
                      sheet.showMoreAndContds->click();
                  world.settle();
              },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  EditMoreAndContds &sheet = *world.writer()->formatSheets().editMoreAndContds;
                  sheet.mores->setFocus(Qt::OtherFocusReason);
                  // With everything selected, the typed text replaces the old one instead of being
                  // added to it.
                  sheet.mores->selectAll();
                  QTest::keyClicks(sheet.mores, u"(MEHR)"_s);
                  // Return finishes the input; the value is read from the revision, not from the
                  // field.
                  QTest::keyClick(sheet.mores, Qt::Key_Return);
              },
          .value = [](WriteWorld &world, Scenery &) { return world.controller->revision().more(); }}},
        {u"ruler's left marker"_s,
         {.edit = [](WriteWorld &world, Scenery &) { dragRulerMarker(world, RulerView::left, 30); },
          .value = [](WriteWorld &, Scenery &made) { return QString::number(paragraphIn(*made.scene).left()); }}},
        {u"ruler's right marker"_s,
         {.edit = [](WriteWorld &world, Scenery &) { dragRulerMarker(world, RulerView::right, -30); },
          .value = [](WriteWorld &, Scenery &made) { return QString::number(paragraphIn(*made.scene).right()); }}},
        {u"top margin"_s,
         {.before = [](WriteWorld &world, Scenery &) { world.writer()->setMargins(); },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  SVTextField &top = *world.writer()->marginsDialog()->top;
                  top.selectAll();
                  // Empties the selected field first, so the value is just the 90 typed next, and
                  // Return then applies it.
                  QTest::keyClick(&top, Qt::Key_Backspace);
                  QTest::keyClicks(&top, u"90"_s);
                  QTest::keyClick(&top, Qt::Key_Return);
              },
          .value = [](WriteWorld &world, Scenery &) { return QString::number(world.controller->pageFrame().topMargin()); }}},
        // The other panes' edits, made after the typing in Write, never join its chunk.
        {u"organize new character"_s,
         {.edit =
              [](WriteWorld &world, Scenery &) {
                  // Going to the Organize pane is part of the edit here, so changing panes after
                  // the typing must not add an undo step of its own.
                  ListViewBase *list = organizePageList(world, OrganizePages::characters());
                  QVERIFY(list);
                  list->createButton->mainAction();
              },
          .value = [](WriteWorld &world, Scenery &) { return countOf<Charakter>(world); }}},
        {u"organize new prop"_s,
         {.edit =
              [](WriteWorld &world, Scenery &) {
                  ListViewBase *list = organizePageList(world, OrganizePages::props());
                  QVERIFY(list);
                  list->createButton->mainAction();
              },
          .value = [](WriteWorld &world, Scenery &) { return countOf<Props>(world); }}},
        {u"sociogram text node"_s,
         {.before =
              [](WriteWorld &world, Scenery &) {
                  // The sociogram has to exist before a node can be put into it. It is made ahead
                  // of the starting state, so Undo must take back the node and leave the
                  // sociogram.
                  ListViewBase *list = organizePageList(world, OrganizePages::sociogramSplit());
                  QVERIFY(list);
                  list->createButton->mainAction();
                  world.settle();
              },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  auto *split = shownWidget<SociogramSplitViewController>(world);
                  // The split is tested first in the condition, so page() is never called on a
                  // null pointer.
                  QVERIFY(split && split->page()->currentSociogram());
                  split->page()->addText();
              },
          .value = [](WriteWorld &world, Scenery &) { return countOf<SociogramNode>(world); }}},
        {u"board new card"_s,
         {.before =
              [](WriteWorld &world, Scenery &) {
                  world.show(3);
                  auto *outline = shownWidget<IdeaCollectionOutlineViewController>(world);
                  QVERIFY(outline);
                  // Creates the board ahead of the starting state; the card is then the only thing
                  // the edit adds.
                  outline->create();
                  world.settle();
              },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  auto *board = shownWidget<IdeaCollectionViewController>(world);
                  QVERIFY(board && board->currentIdeaCollection());
                  board->addComponent(IdeaCollectionViewController::itemTextCard);
              },
          .value = [](WriteWorld &world, Scenery &) { return countOf<Card>(world); }}},
        {u"board paste"_s,
         {.before =
              [](WriteWorld &world, Scenery &) {
                  world.show(3);
                  auto *outline = shownWidget<IdeaCollectionOutlineViewController>(world);
                  QVERIFY(outline);
                  outline->create();
                  world.settle();
                  auto *board = shownWidget<IdeaCollectionViewController>(world);
                  QVERIFY(board);
                  // The first card is made and copied ahead of the starting state. The paste must
                  // raise the number of cards, and its Undo must bring the number back without
                  // removing the card that was copied.
                  board->addComponent(IdeaCollectionViewController::itemTextCard);
                  world.settle();
                  board->doCopy();
              },
          .edit =
              [](WriteWorld &world, Scenery &) {
                  auto *board = shownWidget<IdeaCollectionViewController>(world);
                  QVERIFY(board);
                  // Uses what doCopy() left behind in the step before, so nothing may be copied
                  // between the two.
                  board->paste();
              },
          .value = [](WriteWorld &world, Scenery &) { return countOf<Card>(world); }}},
    };
    return edits;
}

// The script (kind and text of every item), the caret and the value the edit changes.
QString editState(WriteWorld &world, Scenery &made, const WidgetEdit &edit)
{
    // Everything goes into one string, so a single comparison shows whether an Undo took back too
    // little, too much or left the caret elsewhere. The value comes last, after the word "value".
    QString dump;
    world.controller->rootItem().forSelfAndEachDescendant(
        [&](BaseItem &item) { dump += rawValue(item.type()) + u' ' + textOf(item) + u'\n'; });
    const Selection &caret = world.controller->selection();
    // The caret line names the start and end item by the first 16 characters of their text, each
    // followed by its offset, and is left out when there is no selection.
    if (caret.exists())
        dump += u"caret %1:%2-%3:%4\n"_s.arg(textOf(*caret.startItem()).left(16))
                    .arg(caret.startOffset())
                    .arg(textOf(*caret.endItem()).left(16))
                    .arg(caret.endOffset());
    return dump + u"value "_s + edit.value(world, made);
}

// Goes through the window's menu item, as a user would, and fails when the item is not available.
// QVERIFY leaves only this helper, so a caller has to compare the state or ask currentTestFailed()
// afterwards.
void undo(WriteWorld &world)
{
    QVERIFY(world.window->validateMenuItem(MenuItemId::undo));
    world.window->menuAction(MenuItemId::undo).trigger();
    world.settle();
}

// Works like undo(), and fails in the same way when there is nothing to redo.
void redo(WriteWorld &world)
{
    QVERIFY(world.window->validateMenuItem(MenuItemId::redo));
    world.window->menuAction(MenuItemId::redo).trigger();
    world.settle();
}

// A click on the page at the caret, as a writer leaving a field for the script does.
void clickOnThePageAtTheCaret(WriteWorld &world)
{
    // The caret may have no rectangle, or one without a page; both end the helper before the page
    // is used.
    const std::optional<PageRect> caret = world.controller->selecting().caretRect();
    QVERIFY(caret && caret->page);
    PageView *page = world.editor().viewFor(*caret->page);
    QVERIFY(page);
    // The rectangle is in page coordinates and the click in pixels of the page's view: a centre at
    // (100, 200) with a zoom of 1.5 is clicked at (150, 300). Aiming at the caret itself keeps the
    // click from choosing another place in the script.
    QTest::mouseClick(page, Qt::LeftButton, {}, (caret->canonical.center() * world.editor().zoomFactor()).toPoint());
    world.settle();
}

} // namespace

// Each test builds its own world, so no undo step is carried from one to another. The tests type
// in the editor or in a field where they need a step with known content, then read the script, the
// objects or the menu title after each Undo and Redo.
class WidgetEditUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneUndoTakesBackTheWidgetsEditAlone_data()
    {
        QTest::addColumn<QString>("name");
        // Only the name travels through the data table; the test fetches the functions again from
        // the same map.
        for (const auto &[name, edit] : widgetEdits())
            QTest::newRow(qPrintable(name)) << name;
    }

    void oneUndoTakesBackTheWidgetsEditAlone()
    {
        QFETCH(QString, name);
        const WidgetEdit &edit = widgetEdits().at(name);
        WriteWorld::Options options;
        options.pages = 8;
        WriteWorld world(options);
        Scenery made;
        // There must be at least one scene; at(0) throws otherwise.
        made.scene = world.controller->storyBible().allScenes().at(0);
        edit.setup(world, made);
        // A failed QVERIFY in a row's function leaves only that function, so the test asks here
        // and stops before it works on a half-made setup.
        if (QTest::currentTestFailed())
            return;

        // The writer types into a paragraph of the scene.
        BaseItem &paragraph = paragraphIn(*made.scene);
        // Puts the caret at the start of the paragraph, so the typed word can be looked for at the
        // beginning of its text.
        world.controller->selecting().select(paragraph, 0, true);
        world.settle();
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        // Lets the window take over the activation and the focus before keys are sent.
        QApplication::processEvents();
        QTest::keyClicks(&world.editor(), u"Slowly "_s);
        world.settle();
        // Proves that the typing arrived; it is the step that must survive the Undo of the
        // widget's edit.
        QVERIFY(textOf(paragraph).startsWith(u"Slowly "_s));
        edit.before(world, made);
        if (QTest::currentTestFailed())
            return;
        // Recorded after the before step, so whatever that step did counts as given and must still
        // be there after the Undo.
        const QString typed = editState(world, made, edit);

        edit.edit(world, made);
        if (QTest::currentTestFailed())
            return;
        world.settle();
        const QString edited = editState(world, made, edit);
        // An edit without effect would make the comparisons after Undo and Redo pass without
        // showing anything.
        QVERIFY2(edited != typed, qPrintable(edited));

        undo(world);
        // The state holds the typed word, the caret and the value, so an Undo that also took the
        // typing, or left the caret elsewhere, fails as well.
        QCOMPARE(editState(world, made, edit), typed);
        redo(world);
        QCOMPARE(editState(world, made, edit), edited);
        // The second Undo shows that Redo put back a step which can itself be undone.
        undo(world);
        QCOMPARE(editState(world, made, edit), typed);
    }

    void anOrganizeFieldsEditIsNamedAfterTheField_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        // The expected menu title in full, with the word "Undo" and without the mnemonic marker.
        QTest::addColumn<QString>("step");
        const QString characters = OrganizePages::characters();
        const QString props = OrganizePages::props();
        QTest::newRow("character name") << characters << u"name"_s << u"Undo Change Name"_s;
        QTest::newRow("character actor") << characters << u"actor"_s << u"Undo Change Actor"_s;
        QTest::newRow("character details") << characters << u"details"_s << u"Undo Change Details"_s;
        QTest::newRow("prop name") << props << u"name"_s << u"Undo Change Name"_s;
        QTest::newRow("prop details") << props << u"details"_s << u"Undo Change Details"_s;
    }

    // A field of an Organize page writes as an undo step of its own when its editing ends, named after
    // the field as the inspector's fields are; Undo gives the old value back.
    void anOrganizeFieldsEditIsNamedAfterTheField()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, step);
        WriteWorld world;
        ListViewBase *list = organizePageList(world, page);
        QVERIFY(list);
        // Makes the element whose field is edited; a new world need not have one to show.
        list->createButton->mainAction();
        world.settle();
        BoundTextField *edited = nullptr;
        // Only one of the two pages is visible, so the visible controller decides which fields
        // there are to choose from. On the character page a field that is neither name nor actor
        // is the description.
        if (auto *characters = shownWidget<OrganizeCharactersViewController>(world))
            edited = field == u"name"_s ? characters->name
                : field == u"actor"_s   ? characters->actor
                                        : characters->descriptionField;
        else if (auto *props = shownWidget<OrganizePropsViewController>(world))
            edited = field == u"name"_s ? props->name : props->details;
        QVERIFY(edited && edited->isVisible());
        // Taken from the field itself, since a new element may start with a name or with nothing.
        const QString before = edited->stringValue();

        edited->setFocus(Qt::OtherFocusReason);
        // Selects the old text, so the typed word replaces it.
        QTest::keyClick(edited, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edited, u"HARBOUR"_s);
        list->setFocus(Qt::OtherFocusReason); // leaving the field ends its editing
        world.settle();
        QCOMPARE(edited->stringValue(), u"HARBOUR"_s);

        // No widget keeps the focus while the menu is read, so the title is that of the document's
        // last step and not of typing inside a field.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QVERIFY(world.window->validateMenuItem(MenuItemId::undo));
        // The ampersand marks the shortcut letter in a menu text and is removed before comparing.
        QCOMPARE(world.window->menuAction(MenuItemId::undo).text().remove(u'&'), step);
        undo(world);
        // The field is read and not the object, so the page must also show the value that Undo
        // gave back.
        QCOMPARE(edited->stringValue(), before);
        redo(world);
        QCOMPARE(edited->stringValue(), u"HARBOUR"_s);
    }

    // A button takes no focus: a field still being edited when the button's action begins writes its edit
    // first, as a step of its own. One Undo takes back the action (the new character), the next the edit.
    void aFieldStillEditedWhenAButtonActsIsAStepOfItsOwn()
    {
        WriteWorld world;
        ListViewBase *list = organizePageList(world, OrganizePages::characters());
        QVERIFY(list);
        list->createButton->mainAction();
        world.settle();
        auto *characters = shownWidget<OrganizeCharactersViewController>(world);
        QVERIFY(characters);
        // Kept because the next creation may show another character in the pane; the edit must
        // still land on this one.
        Charakter *first = characters->charakter();
        QVERIFY(first);
        // Counted with the first character already made, so the second one brings it to cast + 1
        // and its Undo back to cast.
        const std::size_t cast = Charakter::find(&world.controller->revision()).size();

        characters->actor->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QVERIFY(characters->actor->hasFocus());
        QTest::keyClick(characters->actor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(characters->actor, u"Jane Doe"_s);
        // The action is called directly and moves no focus, so the field is still being edited
        // when it begins.
        list->createButton->mainAction();
        world.settle();
        // The name must be on the first character and not on the one the button has just made.
        QCOMPARE(first->actor(), u"Jane Doe"_s);
        QCOMPARE(Charakter::find(&world.controller->revision()).size(), cast + 1);

        // Clears the focus and validates the item before reading its title, so the title fits the
        // current state of the undo stack.
        const auto undoItem = [&world] {
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
            world.window->validateMenuItem(MenuItemId::undo);
            return world.window->menuAction(MenuItemId::undo).text().remove(u'&');
        };
        QCOMPARE(undoItem(), u"Undo New Character"_s);
        undo(world);
        QCOMPARE(Charakter::find(&world.controller->revision()).size(), cast);
        // Undoing the creation must leave the actor's name alone, as that is the step below it.
        QCOMPARE(first->actor(), u"Jane Doe"_s);
        QCOMPARE(undoItem(), u"Undo Change Actor"_s);
        undo(world);
        QCOMPARE(first->actor(), QString());
        // Two steps were undone, so two are redone, in the order they were made: first the actor's
        // name, then the new character.
        redo(world);
        redo(world);
        QCOMPARE(first->actor(), u"Jane Doe"_s);
        QCOMPARE(Charakter::find(&world.controller->revision()).size(), cast + 1);
    }

    // A field of the inspector whose editing a click on the page ends: the click writes the field's value
    // as a step of its own, named after the field, and is no step itself. The Edit menu is read as the
    // writer sees it, with the page focused.
    void aFieldEditEndedByAClickOnThePageIsOneNamedStep()
    {
        WriteWorld world;
        Scenery made;
        made.scene = world.controller->storyBible().allScenes().at(0);
        showProps(world, made);
        BaseItem &paragraph = paragraphIn(*made.scene);
        world.controller->selecting().select(paragraph, 0, true);
        world.settle();
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&world.editor(), u"Slowly "_s);
        world.settle();
        // The paragraph with the typed word in it, for comparing after the field's edit is undone.
        const QString typed = textOf(paragraph);

        BoundTextField &field = *shown<WritePropsViewController>(world)->propsName();
        field.setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QVERIFY(field.hasFocus());
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, u"urn"_s);
        world.settle();
        // While the field is being edited the object keeps its old name; the value is written only
        // when the editing ends.
        QCOMPARE(made.props->name(), u"Vase"_s);

        clickOnThePageAtTheCaret(world);
        QVERIFY(!field.hasFocus());
        // The typed "urn" is stored in capitals, so the value to compare is "URN".
        QCOMPARE(made.props->name(), u"URN"_s);

        const auto undoItem = [&world] {
            // Unlike the helper of the test before, this one leaves the focus where it is, on the
            // page. An empty title means that there is nothing to undo.
            return world.window->validateMenuItem(MenuItemId::undo)
                       ? world.window->menuAction(MenuItemId::undo).text().remove(u'&')
                       : QString();
        };
        QCOMPARE(undoItem(), u"Undo Change Name"_s);
        undo(world);
        QCOMPARE(made.props->name(), u"Vase"_s);
        QCOMPARE(textOf(paragraph), typed);
        // With the name taken back, the typing is the next step, which shows that the click added
        // nothing between the two.
        QCOMPARE(undoItem(), u"Undo Typing"_s);
        redo(world);
        QCOMPARE(made.props->name(), u"URN"_s);
        QCOMPARE(undoItem(), u"Undo Change Name"_s);
        // The first Undo takes back the redone name and the second the typing.
        undo(world);
        undo(world);
        QVERIFY(!textOf(paragraph).startsWith(u"Slowly "_s));
    }

    // A sheet that opens applies what it shows; with nothing changed that is no edit and no undo step.
    void openingTheSheetsLeavesNoUndoStep()
    {
        WriteWorld world;
        BaseItem &paragraph = paragraphIn(*world.controller->storyBible().allScenes().at(0));
        world.controller->selecting().select(paragraph, 0, true);
        world.settle();
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&world.editor(), u"Slowly "_s);
        world.settle();
        // The first sheet is opened and cancelled, the second opened and closed, and neither has a
        // value changed in between.
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuMoreAndContds));
        world.settle();
        world.writer()->formatSheets().editMoreAndContds->cancel->click();
        world.writer()->setMargins();
        world.writer()->marginsDialog()->close();
        world.settle();
        // Only one Undo is made. Had either sheet left a step, that would be taken back instead
        // and the typed word would still be there.
        undo(world);
        QVERIFY2(!textOf(paragraph).startsWith(u"Slowly "_s), "the first Undo takes back the typing");
    }

    // A paste of whole scenes (and pages more) at the end of a scene heading is one step among others:
    // the heading's new location is part of it, so one Undo takes it back whole, and after its Redo
    // the steps made after it are still there to redo.
    void redoingAPasteOfScenesKeepsTheLaterSteps()
    {
        WriteWorld::Options options;
        options.pages = 8;
        WriteWorld world(options);
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        // With three scenes or more, the copied range from the first to the last has at least one
        // whole scene between its ends.
        QVERIFY(scenes.size() >= 3);
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        BaseItem &first = paragraphIn(*scenes.at(0));
        BaseItem &last = paragraphIn(*scenes.back());
        world.controller->selecting().select(first, 0, last, textOf(last).size());
        world.settle();
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuCopy));
        // The caret is at the end of a scene heading: the paste carries it away from there.
        BaseItem *heading = nullptr;
        scenes.back()->forSelfAndEachDescendant([&](BaseItem &item) {
            // The walk does not stop at a match, so the first heading found is kept and later ones
            // are ignored.
            if (!heading && item.type() == ItemType::intExt)
                heading = &item;
        });
        QVERIFY(heading);
        world.controller->selecting().select(*heading, textOf(*heading).size(), false);
        world.settle();
        // Lists kind and text of every item without the caret, since only the script is compared
        // from step to step.
        const auto script = [&world] {
            QString dump;
            world.controller->rootItem().forSelfAndEachDescendant(
                [&](BaseItem &item) { dump += rawValue(item.type()) + u' ' + textOf(item) + u'\n'; });
            return dump;
        };
        // Collects the script after each step: index 0 before the paste, 1 after it, and 2 to 4
        // after the three typed words.
        QStringList states{script()};
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuPaste));
        world.settle();
        states.append(script());
        // If the paste did nothing, there would be no step to undo and the counting below would be
        // off by one.
        QVERIFY(states.at(1) != states.at(0));
        for (const QString &word : {u"tide "_s, u"gulls "_s, u"harbour "_s}) {
            // A click on the page at the caret sets each typing apart as a step of its own.
            clickOnThePageAtTheCaret(world);
            QTest::keyClicks(&world.editor(), word);
            world.settle();
            states.append(script());
        }
        // Four steps were made, the paste and three typings, so four Undos must lead back to the
        // script before the paste.
        for (int step = 0; step < 4; ++step)
            undo(world);
        QCOMPARE(script(), states.at(0));
        // Counts from 1 so that the step number is also the index of the expected script: the
        // first Redo gives the script after the paste, the fourth the one with all three words.
        for (int step = 1; step <= 4; ++step) {
            redo(world);
            // A Redo that is not available fails inside redo() and returns only from there;
            // stopping here keeps the comparison from running on the wrong state.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(script(), states.at(step));
        }
    }

    // Title lines and a scene pasted into the page in front of the locked last page, all pages locked
    // before: the pasted title page meets the locked page, and the layout must still come to rest (an
    // Undo waits until it rests); then one Undo gives back the whole document as it was before the paste.
    void undoingAPasteInFrontOfTheLockedLastPageGivesBackTheDocument()
    {
        WriteWorld::Options options;
        options.pages = 2;
        WriteWorld world(options);
        ObjectContext &context = *world.controller->objectContext();
        BaseItem *title = nullptr;
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            // Takes the first title line that has text, as an empty one would give the selection
            // no text at its start.
            if (!title && item.type() == ItemType::title && !textOf(item).isEmpty())
                title = &item;
        });
        QVERIFY(title);
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        QVERIFY(!scenes.empty());
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        BaseItem &copiedTo = paragraphIn(*scenes.front());
        // The selection runs from the title to the end of a paragraph in the first scene, so the
        // copy holds title lines and scene text together.
        world.controller->selecting().select(*title, 0, copiedTo, textOf(copiedTo).size());
        world.settle();
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuCopy));
        // The pages are locked after the copy and before the snapshot, so the locks belong to the
        // state that Undo must give back.
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuLockAllPages));
        world.settle();
        // Locking may ask for confirmation; Return presses the default button of each alert shown.
        for (QMessageBox *box : shownAlerts(*world.window))
            QTest::keyClick(box, Qt::Key_Return);
        world.settle();

        // The caret inside a paragraph of the page in front of the last one; the paste unlocks that page.
        Page *lastPage = world.controller->revision().lastPage();
        // The test needs a locked last page with another page in front of it, and the checks run
        // in this order so that no null page is used.
        QVERIFY(lastPage && lastPage->managedLocked() && lastPage->previous());
        BaseItem *caretItem = nullptr;
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            const Proxy *proxy = world.controller->proxies().proxyFor(item);
            // At least two characters are needed for the caret to stand inside the text: half of 2
            // is 1, while half of 1 would be 0, the very start. Items without a proxy cannot be
            // matched to a page and are passed over.
            if (item.type() != ItemType::general || textOf(item).size() < 2 || !proxy)
                return;
            const CanvasList &canvases = world.controller->canvases().canvasesForProxy(*proxy);
            // A paragraph can be laid out in several canvases. The first and the last must both be
            // on the page in front of the last one, which rules out a paragraph that runs over a
            // page break. When several fit, the last one found is used.
            if (!canvases.empty() && canvases.front()->page() == lastPage->previous()
                && canvases.back()->page() == lastPage->previous())
                caretItem = &item;
        });
        QVERIFY(caretItem);
        world.controller->selecting().select(*caretItem, textOf(*caretItem).size() / 2, false);
        world.settle();

        // The snapshot is taken of the whole object context and not just of the text, so pages and
        // locks left behind by the paste would show too.
        const QStringList before = objectSnapshot(context);
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuPaste));
        world.settle();
        // The paste must change the stored objects, or the Undo would have nothing to prove.
        QVERIFY(objectSnapshot(context) != before);
        undo(world);
        QCOMPARE(objectSnapshot(context), before);
    }

    // An arc beat holding a no-break space and a line break, its field entered and left by a click on
    // the page with nothing typed: the beat keeps its text and no step is made.
    void leavingAnUnchangedArcBeatMakesNoStep()
    {
        WriteWorld world;
        Scenery made;
        made.scene = world.controller->storyBible().allScenes().at(0);
        showCharacter(world, made);
        const QString written = u"Brave\u00a0at last\nand alone"_s;
        // Writes the beat in an edit with a name of its own, ahead of the title read below, so the
        // field begins with content that nobody typed into it.
        world.controller->structuralEdit(u"Write Beat"_s, [&] {
            world.controller->storyBible().nonEmptyArcBeatFor(made.character, made.scene)->setContent(written);
        });
        BaseItem &paragraph = paragraphIn(*made.scene);
        world.controller->selecting().select(paragraph, 0, true);
        world.settle();
        world.window->activateWindow();
        const auto undoItem = [&world] {
            return world.window->validateMenuItem(MenuItemId::undo)
                       ? world.window->menuAction(MenuItemId::undo).text().remove(u'&')
                       : QString();
        };
        const QString before = undoItem();
        // The title must not mention the arc beat yet, or a step wrongly made on leaving the field
        // might not be noticed.
        QVERIFY(!before.contains(u"Arc Beat"_s));

        SVTextView &field = *shown<WriteCharaktersPaneController>(world)->arcBeatTextView();
        // Qt's toPlainText() turns a no-break space into an ordinary one, so the field's text
        // differs from the stored text though nothing was typed. Taking that difference for an
        // edit would overwrite the beat.
        QCOMPARE(field.toPlainText(), u"Brave at last\nand alone"_s);
        // The click goes to the viewport, the part of a scrolling text widget that receives the
        // mouse.
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        world.settle();
        QVERIFY(field.hasFocus());
        clickOnThePageAtTheCaret(world);
        QVERIFY(!field.hasFocus());

        const ArcBeat *beat = world.controller->storyBible().arcBeatFor(made.character, made.scene);
        QVERIFY(beat);
        // Compared with the text as written, so a no-break space replaced by an ordinary one fails
        // here.
        QCOMPARE(beat->content(), written);
        // The same title as before means that entering and leaving the field put no newly named
        // step on top.
        QCOMPARE(undoItem(), before);
    }
};

STORVANE_QTEST(WidgetEditUndoTest)

#include "WidgetEditUndoTest.moc"
