/*
 * Drives a scene chooser, a caption, a label and a button that open a popover, and its variant
 * that is bound to a property of a model object. A screenplay opens a scene list and a novel opens
 * an outline of acts and sections. The tests build a document first and a window second, so the
 * window and its chooser are destroyed while the document still exists. They then open the
 * popover, pick by mouse click or direct call, and compare label text, stored scene, callback
 * counts and the editor's delegate list. The list or outline can be read only once the popover has
 * been opened.
 */
#include "SceneChooserTestSupport.h"
#include "../ScreenGrab.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/BookOutlineViewController.h"
#include "Kit/Lists/BoundScenePopover.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Model/Act.h"
#include "Model/ArcBeat.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include "Editor/EditorPages.h"
#include "support/QtTestRegistry.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace {

// A window holding one scene chooser, shown.
struct ChooserWindow
{
    // The callbacks capture this, so an instance must stay where it was built and must not be
    // copied. They read filter and given at the time of the call, which lets a test assign both
    // after construction.
    explicit ChooserWindow(ChooserDocument &document, std::function<void()> whenDeleted = {})
    {
        window.resize(340, 120);
        chooser = new ScenePopover(&document.packageManager(), document.controller, &window,
                                   [this](Scene *scene) { return !filter || filter(scene); },
                                   [this] { return given; }, std::move(whenDeleted), [this] { ++changes; }, &window);
        chooser->setGeometry(10, 10, 300, 60);
        chooser->mainAction = [this](Scene *scene) { picked.push_back(scene); };
        window.show();
        // Throws because a QVERIFY here would only return from the constructor, and the test would
        // go on with a window that is not on screen.
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the window was not shown");
    }

    // Dereferences the list controller without a check, so a popup must be open on a screenplay. A
    // novel leaves that pointer null.
    ListView<Scene> &list() const { return *chooser->sceneListViewController->listView; }
    QString row(int index) const { return list().delegate().anyLabelValue(list().elementAt(index)); }
    // Sends a mouse click through Qt's event handling to the middle of the row's first cell. The
    // click goes to the viewport because visualRect gives viewport coordinates.
    void clickRow(int index) const
    {
        SVTableView *table = list().tableView;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(index, 0)).center());
    }

    QWidget window;
    // Created with the window as its last argument and not deleted here.
    ScenePopover *chooser = nullptr;
    // While empty, the chooser is told that each scene is allowed.
    std::function<bool(Scene *)> filter;
    // The scene handed out when the chooser asks its owner what to preselect; null stands for
    // none.
    Scene *given = nullptr;
    // Counts runs of the change callback, which is separate from mainAction and its picks.
    int changes = 0;
    // The scenes passed to mainAction, in order, so a test can see both which scene was picked and
    // how often.
    std::vector<Scene *> picked;
};

// The smallest whole-point rectangle holding the rectangle.
QRectF wholePoints(const QRectF &rect)
{
    // The far edges are rounded up on their own rather than the size, so the result can be taller
    // than the rounded height. A top of 5.4 and a height of 22 give a bottom of 27.4, so the
    // rectangle runs from 5 to 28 and is 23 high.
    const qreal left = std::floor(rect.left());
    const qreal top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

QString localized(LocalizedString key)
{
    return loc(key);
}

// A scene of the revision that is not in the script and has no heading.
Scene *headlessScene(ChooserDocument &document)
{
    // Only the revision is set, so code that asks for a heading finds none and has to use its
    // substitute text.
    Scene *scene = document.context().insert<Scene>();
    scene->setRevision(&document.revision());
    return scene;
}

} // namespace

// Each slot builds its own document and the class has no fields, so the tests can run alone or in
// another order. A failed check ends its slot at once, since the QtTest macros return.
class SceneChooserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCaptionAndFirstTextsFollowTheDocumentKind()
    {
        {
            // The inner block destroys the screenplay and its window before the novel is built.
            ChooserDocument screenplay;
            ChooserWindow shownScreenplay(screenplay);
            QCOMPARE(shownScreenplay.chooser->title->text(), localized(LocalizedString::SCENE_COMPONENT_LABEL));
            QCOMPARE(shownScreenplay.chooser->sceneNameLabel->text(), localized(LocalizedString::SCENE_POPOVER_NO_SCENE));
            QVERIFY(shownScreenplay.chooser->sceneNameLabel->font().italic());
            QVERIFY(!shownScreenplay.chooser->allowsDeletion);
        }
        ChooserDocument book(QStringLiteral("Novel"));
        QVERIFY(book.controller->pageQueries().bookBased());
        // An empty callback is enough: the presence of whenDeleted turns allowsDeletion on, and
        // the screenplay above, which passes none, has it off.
        ChooserWindow shownBook(book, [] {});
        QVERIFY(shownBook.chooser->bookBased);
        QVERIFY(shownBook.chooser->allowsDeletion);
        QCOMPARE(shownBook.chooser->title->text(), localized(LocalizedString::SECTION_COMPONENT_LABEL));
        QCOMPARE(shownBook.chooser->sceneNameLabel->text(), localized(LocalizedString::SECTION_POPOVER_NO_SCENE));
    }

    void theLayoutFollowsTheMeasuredLabel()
    {
        ChooserDocument document;
        ChooserWindow shown(document);
        ScenePopover &chooser = *shown.chooser;
        // Gives the label a real heading in its final font before anything is measured; the
        // placeholder would be measured in italics.
        chooser.setWithoutCallback(document.scenes().front());
        TextAttributes attributes;
        attributes.font = Font::fromQFont(chooser.sceneNameLabel->font());
        // The label gets the chooser's width less 105, so 300 leaves 195. Measuring with another
        // width or font would move the line breaks and change the height.
        const double needed =
            AttributedStringUtilities::heightForString(AttributedString(chooser.sceneNameLabel->text(), attributes), 195);
        QVERIFY(needed > 0);
        // The frames are built on the measured height plus a margin of 10.
        const qreal h = needed + 10;
        const ScenePopover::Frames frames = chooser.frames(300);
        // With a measured height of 16.4, h is 26.4. The label then runs from -3 to 23.4, which
        // becomes 24, so it is 27 high. The button runs from 3.4 to 26.4 and becomes 3 to 27, and
        // the caption runs from 1.4 to 23.4 and becomes 1 to 24.
        QCOMPARE(frames.label, wholePoints(QRectF(72, -3, 195, h)));
        QCOMPARE(frames.button, wholePoints(QRectF(263, h - 23, 38, 23)));
        QCOMPARE(frames.caption, wholePoints(QRectF(0, h - 25, 66, 22)));
        // The height asked for is the label's alone, although its frame starts 3 below zero.
        QCOMPARE(chooser.heightForWidth(300), int(frames.label.height()));
        // Laid out in the widget: y-up frames turned into Qt's.
        QCOMPARE(chooser.sceneNameLabel->geometry().left(), 72);
        // QRect::bottom() is one less than the real edge, hence the added 1. A y-up frame starting
        // at -3 ends 3 below the widget's lower edge, so in a widget 60 high the edge is at 63.
        QCOMPARE(chooser.sceneNameLabel->geometry().bottom() + 1, chooser.height() + 3);
        QCOMPARE(chooser.button->geometry().left(), 263);
    }

    void aNameWiderThanTheLabelBreaksIntoLines()
    {
        ChooserDocument document;
        ChooserWindow shown(document);
        ScenePopover &chooser = *shown.chooser;
        chooser.setWithoutCallback(document.scenes().front());
        SVLabel &label = *chooser.sceneNameLabel;
        const QFontMetrics metrics(label.font());
        const int lineHeight = metrics.height();
        const int textWidth = metrics.horizontalAdvance(label.text());
        // Labels of two thirds and of a third of the title's width: two lines or more, each drawn whole.
        for (const int labelWidth : {textWidth * 2 / 3, textWidth / 3, textWidth / 3 + 3}) {
            // Undoes the 105 that the chooser keeps for the rest, so the label comes out at
            // exactly labelWidth. A title 240 wide gives labels of 160, 80 and 83, and choosers of
            // 265, 185 and 188.
            const int width = 105 + labelWidth;
            const QByteArray at = "at a label " + QByteArray::number(labelWidth) + " wide";
            QVERIFY2(chooser.heightForWidth(width) >= 2 * lineHeight, at);
            // Gives the chooser the height it asks for; the label must then fill all of it.
            chooser.resize(width, chooser.heightForWidth(width));
            QCOMPARE(label.height(), chooser.heightForWidth(width));

            // The picture is exactly as large as the label, so text laid out beyond the label's
            // edges is lost here just as on screen.
            QImage picture(label.rect().size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, which could otherwise be counted as ink.
            picture.fill(Qt::white);
            label.render(&picture);
            int firstInkRow = -1;
            int lastInkRow = -1;
            bool inkAtTheRightEdge = false;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // Only clearly dark pixels count as ink; the pale fringe of smoothed letters
                    // is passed over.
                    if (qGray(picture.pixel(x, y)) >= 160)
                        continue;
                    // The first row with ink is kept, while lastInkRow is overwritten on the way
                    // down and ends at the lowest one.
                    if (firstInkRow < 0)
                        firstInkRow = y;
                    lastInkRow = y;
                    // Ink in the last column would mean that a line reaches the edge and may be
                    // cut there.
                    inkAtTheRightEdge = inkAtTheRightEdge || x == picture.width() - 1;
                }
            }
            QVERIFY2(firstInkRow >= 0, at);
            // The ink of a single line fits within one line height. With a line height of 17, ink
            // from row 3 to row 30 spans 27 and so needs a second line.
            QVERIFY2(lastInkRow - firstInkRow > lineHeight, at + ": the title is drawn on one line");
            // The label is as high as the measured lines and a margin: a line the measure did not count
            // would run into its bottom edge, cut off.
            QVERIFY2(lastInkRow < picture.height() - 2, at + ": the last line is cut off");
            QVERIFY2(!inkAtTheRightEdge, at);
        }
        // The loop ends at a third of the title's width, so the chooser is set back to two thirds
        // for the saved picture.
        chooser.resize(105 + textWidth * 2 / 3, chooser.heightForWidth(105 + textWidth * 2 / 3));
        QVERIFY(!saveScreen(shown.window, QStringLiteral("ScenePopover-two-lines")).isEmpty());

        // A title that fits keeps one line.
        QVERIFY(chooser.heightForWidth(105 + textWidth + 20) < 2 * lineHeight);
    }

    void theListRowsReadTitleAndPage()
    {
        {
            ChooserDocument document;
            Scene *headless = headlessScene(document);
            document.settle();
            ChooserWindow shown(document);
            shown.chooser->showPopup(nullptr);
            QVERIFY(shown.chooser->sceneListViewController);
            ListView<Scene> &list = shown.list();
            const std::vector<Scene *> scenes = document.scenes();
            QVERIFY(scenes.size() >= 3);
            // The headless scene may be in the first row. It has no title to dereference below, so
            // the next row is taken in that case.
            Scene *first = list.elementAt(0) == headless ? list.elementAt(1) : list.elementAt(0);
            QCOMPARE(list.delegate().anyLabelValue(first),
                     *first->titleWithoutIntExt() + QStringLiteral(" (") + document.controller->pageQueries().pageFor(first)
                         + QStringLiteral(")"));
            // Without a heading, a fixed text replaces the title, but the page in brackets stays.
            QCOMPARE(list.delegate().anyLabelValue(headless),
                     localized(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE) + QStringLiteral(" (")
                         + document.controller->pageQueries().pageFor(headless) + QStringLiteral(")"));
            QCOMPARE(list.delegate().rowHeight(), 26.0);
            QVERIFY(list.filter != nullptr);
            QVERIFY(list.createButton == nullptr);
            // The trash and the gear may be missing or merely hidden; both are accepted.
            QVERIFY(!list.trash || !list.trash->isVisible());
            QVERIFY(!list.gear || !list.gear->isVisible());
        }
        ChooserDocument book(QStringLiteral("Novel"));
        Scene *section = headlessScene(book);
        // The delegate is built directly because a novel's popup shows the outline and has no
        // scene list to take one from.
        ScenePopoverDelegate delegate(*book.controller, nullptr, book.packageManager(), nullptr, false, {});
        QCOMPARE(delegate.labelValue(section), localized(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION)
                                                   + QStringLiteral(" (") + book.controller->pageQueries().pageFor(section)
                                                   + QStringLiteral(")"));
    }

    void theFilterNarrowsAndTheSearchNarrowsWithinIt()
    {
        ChooserDocument document(QStringLiteral("Screenplay"), ScriptOptions{5, 12, 12});
        ChooserWindow shown(document);
        const std::vector<Scene *> scenes = document.scenes();
        QVERIFY(scenes.size() >= 4);
        const std::vector<Scene *> allowed{scenes[1], scenes[2], scenes[3]};
        // Assigned before the popup opens, so the list is built from the allowed scenes only.
        shown.filter = [&](Scene *scene) { return std::find(allowed.begin(), allowed.end(), scene) != allowed.end(); };
        shown.chooser->showPopup(nullptr);
        ListView<Scene> &list = shown.list();
        // Comparing whole vectors checks the order of the rows as well as their content.
        QCOMPARE(list.rows(), allowed);
        // A word of the third scene's heading: only that scene (of the allowed ones) remains.
        const QString word = scenes[3]->titleWithoutIntExt()->split(QLatin1Char(' ')).front();
        list.filter->setText(word);
        // Called directly, so the rows are renewed before they are read, whichever signal of the
        // field the list listens to.
        list.filterChanged();
        for (Scene *scene : list.rows()) {
            QVERIFY(scene->matches(word));
            // The first scene is outside the allowed ones, so the search must not bring it back
            // even if its heading has the word.
            QVERIFY(scene != scenes[0]);
        }
        // The loop above would pass on an empty list, so at least one match is required.
        QVERIFY(!list.rows().empty());
    }

    void aClickChoosesAndLeavesTheSelectionAlone()
    {
        ChooserDocument document;
        ChooserWindow shown(document);
        const std::vector<Scene *> scenes = document.scenes();
        QVERIFY(scenes.size() >= 2);
        shown.chooser->showPopup(nullptr);
        QVERIFY(shown.chooser->popover()->isVisible());
        // Taken before the click, to show that a pick in the chooser does not change what the
        // editor has selected.
        const SelectedObjects before = document.selection.selected(SelectionObjectsKind::scene);
        shown.clickRow(1);
        QCOMPARE(shown.picked, std::vector<Scene *>{scenes[1]});
        QCOMPARE(shown.chooser->selectedScene, scenes[1]);
        // A pick shows the full heading, while set() shows the title without its interior/exterior
        // part.
        QCOMPARE(shown.chooser->sceneNameLabel->text(), *scenes[1]->heading());
        QVERIFY(!shown.chooser->popover()); // closed, and on its way out
        QCOMPARE(document.selection.selected(SelectionObjectsKind::scene), before);
    }

    void aSecondOpeningClosesTheFirst()
    {
        ChooserDocument document;
        ChooserWindow shown(document);
        shown.chooser->showPopup(nullptr);
        // QPointer turns null when its object is deleted. The checks below therefore accept a
        // first popover that is already gone as well as one that is only hidden.
        QPointer<Popover> first = shown.chooser->popover();
        QPointer<SceneListViewController> firstList = shown.chooser->sceneListViewController;
        QVERIFY(firstList->isEditorDelegate());
        QVERIFY(document.controller->delegates().contains(*firstList));
        // Has to be set before the click, because the button asks for this scene as it opens the
        // popup.
        shown.given = document.scenes()[2];
        shown.chooser->button->click();
        QVERIFY(first.isNull() || !first->isVisible());
        QVERIFY(firstList.isNull() || !firstList->visible);
        // A closed list must also leave the delegates, or the controller would go on addressing a
        // list no one sees.
        QVERIFY(firstList.isNull() || !document.controller->delegates().contains(*firstList));
        QVERIFY(shown.chooser->popover()->isVisible());
        QVERIFY(shown.chooser->sceneListViewController->visible);
        // The button preselects what the owner gives.
        QCOMPARE(shown.chooser->selectedScene, document.scenes()[2]);
        // The list is unfiltered here, so the scene at index 2 of the document is also in row 2.
        QCOMPARE(shown.list().selectedIndex(), 2);
    }

    void aPickWithoutHeadingStillStoresAndReports()
    {
        {
            ChooserDocument document;
            Scene *headless = headlessScene(document);
            ChooserWindow shown(document);
            shown.chooser->sceneSelected(headless);
            // This text key differs from the placeholder of a chooser that has not been used yet.
            QCOMPARE(shown.chooser->sceneNameLabel->text(), localized(LocalizedString::NO_SCENE_SELECTED));
            QCOMPARE(shown.chooser->selectedScene, headless);
            QCOMPARE(shown.picked, std::vector<Scene *>{headless});
            shown.chooser->sceneSelected(nullptr);
            // A null pick is not reported: the count is still 1 from the headless scene.
            QCOMPARE(shown.picked.size(), size_t(1));
        }
        ChooserDocument book(QStringLiteral("Novel"));
        ChooserWindow shownBook(book);
        shownBook.chooser->sceneSelected(headlessScene(book));
        QCOMPARE(shownBook.chooser->sceneNameLabel->text(), localized(LocalizedString::NO_SECTION_SELECTED));
    }

    void setAndSetWithoutCallback()
    {
        {
            ChooserDocument document;
            ChooserWindow shown(document);
            Scene *scene = document.scenes().front();
            shown.chooser->set(scene);
            // set() runs the change callback once per call, for null as well, so the count goes
            // from 1 to 2 below. setWithoutCallback() stores the scene and leaves the count at 2.
            QCOMPARE(shown.changes, 1);
            QCOMPARE(shown.chooser->sceneNameLabel->text(), *scene->titleWithoutIntExt());
            QVERIFY(!shown.chooser->sceneNameLabel->font().italic());
            shown.chooser->set(nullptr);
            QCOMPARE(shown.changes, 2);
            QCOMPARE(shown.chooser->sceneNameLabel->text(), localized(LocalizedString::SCENE_POPOVER_NO_SCENE));
            // Italics mark the placeholder, so the font has to change back along with the text.
            QVERIFY(shown.chooser->sceneNameLabel->font().italic());
            shown.chooser->setWithoutCallback(scene);
            QCOMPARE(shown.changes, 2);
            QCOMPARE(shown.chooser->selectedScene, scene);
        }
        ChooserDocument book(QStringLiteral("Novel"));
        ChooserWindow shownBook(book);
        shownBook.chooser->setWithoutCallback(nullptr);
        // The key used after clearing a novel's chooser is not the one its first text comes from.
        QCOMPARE(shownBook.chooser->sceneNameLabel->text(), localized(LocalizedString::SCENE_POPOVER_NO_SECTION));
        QCOMPARE(shownBook.changes, 0);
    }

    void theTrashEmptiesOnlyWhenAllowed()
    {
        ChooserDocument document;
        int deletions = 0;
        // Passing the callback makes the trash appear. The counter is declared first because the
        // lambda holds a reference to it.
        ChooserWindow shown(document, [&] { ++deletions; });
        shown.chooser->setWithoutCallback(document.scenes().front());
        shown.chooser->showPopup(document.scenes().front());
        ListView<Scene> &list = shown.list();
        // isVisibleTo asks whether the button is hidden within the list, whatever the state of the
        // windows around it.
        QVERIFY(list.trash && list.trash->isVisibleTo(&list));
        list.trash->click();
        QCOMPARE(deletions, 1);
        // One click runs the callback, clears the stored scene, changes the label and closes the
        // popover.
        QCOMPARE(shown.chooser->selectedScene, nullptr);
        QCOMPARE(shown.chooser->sceneNameLabel->text(), localized(LocalizedString::NO_SCENE_SELECTED));
        QVERIFY(!shown.chooser->popover());
    }

    void theBookOutlineListsActsAndSectionsWithHeadings()
    {
        ChooserDocument book(QStringLiteral("Novel"), ScriptOptions{2, 10, 6});
        // Added before the popup opens, so its absence from the outline comes from the missing
        // heading and not from the timing.
        Scene *headless = headlessScene(book);
        ChooserWindow shown(book);
        shown.chooser->showPopup(nullptr);
        QPointer<BookOutlineViewController> outline = shown.chooser->bookOutlineViewController;
        QVERIFY(outline);
        QVERIFY(outline->visible);
        QVERIFY(book.controller->delegates().contains(*outline));
        // A popup fills only one of the two controllers, so code using either has to know the
        // document kind or check for null.
        QVERIFY(!shown.chooser->sceneListViewController);
        // Every listed item is an act or a section with a heading; the headless one is not there.
        int sections = 0;
        // A std::function, because the lambda calls itself by name. A failed check inside returns
        // from this one call only; the test is still marked as failed.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *row) {
            BaseItem *item = BookOutlineViewController::itemOf(row);
            QVERIFY(item != headless);
            if (auto *scene = dynamic_cast<Scene *>(item)) {
                QVERIFY(scene->heading().has_value());
                QCOMPARE(row->text(0), scene->outlineText());
                ++sections;
            } else {
                QVERIFY(dynamic_cast<Act *>(item) != nullptr);
            }
            // Rows without children have nothing to expand, so only parents must be open.
            QVERIFY(row->childCount() == 0 || row->isExpanded());
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i));
        };
        for (int i = 0; i < outline->outline->topLevelItemCount(); ++i)
            walk(outline->outline->topLevelItem(i));
        // Proves that the walk met a section, and that the search below will find a row to choose.
        QVERIFY(sections > 0);
        QVERIFY(!saveScreen(*shown.chooser->popover(), QStringLiteral("ScenePopover-book-outline")).isEmpty());

        // Choosing a section picks it; the outline stays open.
        QTreeWidgetItem *sectionRow = nullptr;
        // Goes through the tree depth first and stops at the first section, passing over the acts
        // above it.
        for (QTreeWidgetItemIterator it(outline->outline); *it && !sectionRow; ++it)
            if (dynamic_cast<Scene *>(BookOutlineViewController::itemOf(*it)))
                sectionRow = *it;
        // Making the row current is enough to pick it, without a click. Unlike the scene list, the
        // popover remains.
        outline->outline->setCurrentItem(sectionRow);
        QCOMPARE(shown.picked.size(), size_t(1));
        QVERIFY(shown.chooser->popover()->isVisible());
        // Closing it leaves the editor controller.
        shown.chooser->popover()->close();
        // The outline is read after closing, so closing must not delete it on the spot.
        QVERIFY(!outline->visible);
        QVERIFY(!book.controller->delegates().contains(*outline));
    }

    void theOutlineLeavesTheControllerWhenItDies()
    {
        // The document outlives the inner block. An outline still registered after it would leave
        // the controller with a pointer to a destroyed object.
        ChooserDocument book(QStringLiteral("Novel"));
        {
            ChooserWindow shown(book);
            shown.chooser->showPopup(nullptr);
            QVERIFY(book.controller->delegates().allDelegates().size() >= 2);
        }
        for (EditorDelegate *delegate : book.controller->delegates().allDelegates())
            QVERIFY(dynamic_cast<BookOutlineViewController *>(delegate) == nullptr);
    }

    void boundChooserWritesPicksAndShowsOutsideChanges()
    {
        ChooserDocument document;
        ArcBeat *beat = document.context().insert<ArcBeat>();
        beat->setRevision(&document.revision());
        document.settle();
        const std::vector<Scene *> scenes = document.scenes();
        QVERIFY(scenes.size() >= 3);
        QWidget window;
        window.resize(300, 60);
        auto *bound = new BoundScenePopover(&window);
        bound->setGeometry(0, 0, 260, 40);
        // The controller and the view controller are set before binding and before the popup
        // opens.
        bound->controller = document.controller;
        bound->viewController = &window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString key = QStringLiteral("scene");
        bound->bind(beat, key, &document.packageManager(), nullptr, false);
        // The new beat has no scene under the key, so binding shows the placeholder and selects
        // nothing.
        QCOMPARE(bound->label->text(), localized(LocalizedString::ABSTRACT_EDITOR_SCENE_POP_NO_SCENE));
        QCOMPARE(bound->selectedScene, nullptr);

        bound->showPopup();
        QVERIFY(bound->popoverShown());
        ListView<Scene> &list = *bound->sceneListViewController->listView;
        // The rows here give the title alone, without the page that the unbound chooser adds.
        QCOMPARE(list.delegate().anyLabelValue(scenes[1]), *scenes[1]->titleWithoutIntExt());
        SVTableView *table = list.tableView;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(1, 0)).center());
        // The property holds a ManagedObject pointer, so the scene is cast to that type before the
        // two are compared.
        QCOMPARE(beat->value(key).value<ManagedObject *>(), static_cast<ManagedObject *>(scenes[1]));
        QCOMPARE(bound->label->text(), *scenes[1]->heading());
        QVERIFY(!bound->popoverShown());

        // An outside change: the title without its interior/exterior part.
        beat->setValue(QVariant::fromValue(static_cast<ManagedObject *>(scenes[2])), key);
        // The change has to be settled before the label is read, since the chooser learns of it
        // from the model and not from a call.
        document.settle();
        QCOMPARE(bound->label->text(), *scenes[2]->titleWithoutIntExt());
        QCOMPARE(bound->selectedScene, scenes[2]);

        // Opening again preselects the stored scene.
        bound->showPopup();
        // The popup is opened without an argument, so the preselected row comes from the scene
        // stored in the beat.
        QCOMPARE(bound->sceneListViewController->listView->selectedIndex(), 2);
        QVERIFY(!saveScreen(window, QStringLiteral("BoundScenePopover")).isEmpty());

        // The frames of the control.
        QCOMPARE(BoundScenePopover::labelFrame(QSizeF(260, 40)), QRectF(-2, 7, 228, 22));
        // The button ends at the right edge, 238 + 22 = 260, and leaves 9 above and below, 9 + 22
        // + 9 = 40. Being centred, it has the same rectangle whether y runs up or down, so the
        // widget's geometry below has the same numbers.
        QCOMPARE(BoundScenePopover::buttonFrame(QSizeF(260, 40)), QRectF(238, 9, 22, 22));
        QCOMPARE(bound->button->geometry(), QRect(238, 9, 22, 22));

        // The button shows the chooser's picture: drawn, not an empty frame.
        const QImage picture = bound->button->shownImage();
        QVERIFY(!picture.isNull());
        int inked = 0;
        // Counts the pixels that are more than half opaque. More than a fifth of the area must be
        // covered: in a picture of 22 by 22, or 484 pixels, that means at least 97.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
        QVERIFY2(inked > picture.width() * picture.height() / 5, qPrintable(QString::number(inked)));
    }

    // Saves pictures for viewing and checks only that saving gave a result; how they look is not
    // compared.
    void screens()
    {
        ChooserDocument document;
        ChooserWindow shown(document);
        shown.chooser->set(document.scenes()[1]);
        QVERIFY(!saveScreen(shown.window, QStringLiteral("ScenePopover-screenplay")).isEmpty());
        // The popover is saved separately from the window that holds the chooser.
        shown.chooser->showPopup(document.scenes()[1]);
        QVERIFY(!saveScreen(*shown.chooser->popover(), QStringLiteral("ScenePopover-screenplay-list")).isEmpty());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it;
// without that include the meta-object code would be missing at link time.
STORVANE_QTEST(SceneChooserTest)
#include "SceneChooserTest.moc"
