/*
 * Tests how the Write pane reacts to where the caret is and to clicks on the marks beside a
 * paragraph. Most cases build a generated document, pick its general paragraphs, put figures or
 * marks among them and move the caret, then compare the ruler's placement, the transform pop-up or
 * the option list with what is expected. The ruler has two sources that must stay apart: the
 * user's stored choice in the pane description and the temporary showing caused by a figure.
 * Events are settled after caret moves and insertions, because the checks read widget geometry and
 * layout.
 */
#include "WriterTestSupport.h"

#include "../../EditorView/EditorInputTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/OptionPopUp/SVOptionPopUp.h"
#include "Panes/Write/WriteBackgroundView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Note.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

using namespace EditorInputTestSupport;

namespace {

QStringList boxTitles(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// The general paragraphs of the script with some text, in order.
std::vector<BaseItem *> generalParagraphs(EditorController &controller)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // Ten characters or more leave room for the tests to place the caret at offset 3 inside
        // the text. The list is a snapshot, so its indexes keep their meaning when figures are
        // inserted later.
        if (item.type() == ItemType::general && item.isEditable() && textOf(item).size() >= 10)
            found.push_back(&item);
    });
    return found;
}

// A small picture file for figures.
QString picture(const QTemporaryDir &folder)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    // Stops the whole run, since a helper that returns a path has no other way to fail the test,
    // and figures made from a missing file would only confuse later checks.
    if (!image.save(path, "PNG"))
        qFatal("The picture for the figures was not written");
    return path;
}

// A figure made after the paragraph; the caret is then in it.
BaseItem *figureAfter(WriteWorld &world, BaseItem &paragraph, const QString &file)
{
    // The insertion works from the selection, so the caret goes into the paragraph first.
    world.controller->selecting().select(paragraph, 3, true);
    if (!world.controller->insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), file, false)
             .ok())
        return nullptr;
    world.settle();
    BaseItem *figure = world.controller->selecting().startItem();
    // The caret is expected to have moved into the new figure. If it is somewhere else the helper
    // answers null, which callers must check before using the figure.
    return figure && figure->type() == ItemType::figure ? figure : nullptr;
}

// Puts the caret at the start of the item (a figure's only place).
void caretAtStartOf(WriteWorld &world, BaseItem &item)
{
    world.controller->selecting().select(item, 0, true);
    world.settle();
}

// The ruler is shown above the editor area (one editor's scroll area or the split editors), or hidden
// with the editor area taking the whole background.
bool rulerPlaced(Writer &writer, bool shown)
{
    // Both rectangles are compared exactly, so a gap or an overlap fails as well. With a
    // background of 800 by 600 and a ruler 30 high, the editor must be at (0, 30) with size 800 by
    // 570; with the ruler hidden it must be the full 800 by 600.
    const QRect area = writer.backgroundView()->rect();
    const QRect editor = writer.newSplitView() ? writer.newSplitView()->geometry()
                                               : writer.editorViews().front()->scrollArea()->geometry();
    if (!shown)
        return writer.rulerView()->isHidden() && editor == area;
    const int ruler = writer.rulerView()->height();
    return !writer.rulerView()->isHidden() && editor == QRect(0, ruler, area.width(), area.height() - ruler);
}

// The option list's window that the mark opened, when one is shown on the world's window.
QWOptionPopUpView *shownOptionList(WriteWorld &world)
{
    for (QWOptionPopUpView *view : world.window->findChildren<QWOptionPopUpView *>()) {
        // Tests the enclosing window and not just the view, so a list that was closed but still
        // exists as a child is passed over.
        if (view->window()->isVisible())
            return view;
    }
    return nullptr;
}

QStringList popUpLabels(const QWOptionPopUpView &list)
{
    QStringList found;
    for (const SVOptionPopUpItem *item : list.findChildren<SVOptionPopUpItem *>())
        found << item->label;
    return found;
}

// The generated script takes the indents of its template's kinds, as every paragraph made in the
// application has them; without them each text spans the paper and covers the markers in its margin.
void takeTheTemplatesIndents(WriteWorld &world)
{
    // Margins alter the layout, so this must come before a mark's position is read; settling lets
    // the new layout take effect.
    world.controller->rootItem().assignDefaultMarginsRec();
    world.settle();
}

// The first canvas of the item that carries the attribute.
CanvasPointer markOf(EditorController &controller, const BaseItem &item, CanvasAttribute attribute)
{
    // The way from a model item to something clickable runs through its proxy to the canvases laid
    // out for it. Null means that the item has no proxy or that none of its canvases qualifies.
    const Proxy *proxy = controller.proxies().proxyFor(item);
    if (!proxy)
        return nullptr;
    for (const CanvasPointer &canvas : controller.canvases().canvasesForProxy(*proxy)) {
        // The attribute alone isn't enough: the canvas must also be clickable, as the tests send a
        // mouse click to its centre.
        if (canvas->has(attribute) && canvas->has(CanvasAttribute::clickable))
            return canvas;
    }
    return nullptr;
}

} // namespace

class WriterReactionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps: "F" the first figure, "F2" the second, "G" a general paragraph; "1" the ruler is shown after
    // the step, "0" hidden.
    void aFigureBringsTheRulerUpForAWhile_data()
    {
        QTest::addColumn<bool>("rulerHidden");
        QTest::addColumn<QString>("steps");
        QTest::newRow("kept hidden: up in a figure, away after it") << true << "G:0 F:1 G:0 F:1";
        // Moving straight from one figure to the next counts as leaving the first, so F2 is 0
        // here; after a general paragraph the same figure brings the ruler up again.
        QTest::newRow("kept hidden: a figure straight after a figure puts it away") << true << "F:1 F2:0 G:0 F2:1";
        QTest::newRow("shown by the user: stays up") << false << "F:1 G:1 F2:1 F:1 G:1";
    }
    // Walks the caret through the steps of a row and checks the ruler's geometry after each one.
    // The stored choice is compared every time too, because a showing caused by a figure must not
    // be written back as the user's wish.
    void aFigureBringsTheRulerUpForAWhile()
    {
        QFETCH(bool, rulerHidden);
        QFETCH(QString, steps);
        QTemporaryDir folder;
        WriteWorld::Options options;
        options.pages = 4;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        const std::vector<BaseItem *> paragraphs = generalParagraphs(*world.controller);
        QVERIFY(paragraphs.size() >= 6);
        BaseItem *general = paragraphs[1];
        BaseItem *first = figureAfter(world, *paragraphs[2], picture(folder));
        BaseItem *second = figureAfter(world, *paragraphs[5], picture(folder));
        QVERIFY(first && second);
        // Making a figure leaves the caret in it, which can bring the ruler up by itself. The
        // caret goes back to plain text first, so the starting state depends only on the hide or
        // show call.
        caretAtStartOf(world, *general);
        if (rulerHidden)
            writer.hideRuler(false);
        else
            writer.showRuler(false);
        QVERIFY(rulerPlaced(writer, !rulerHidden));

        const std::map<QString, BaseItem *> targets{{"F", first}, {"F2", second}, {"G", general}};
        for (const QString &step : steps.split(u' ')) {
            // A step such as F2:1 splits into the target F2 and the expected state 1.
            const QStringList parts = step.split(u':');
            caretAtStartOf(world, *targets.at(parts[0]));
            // Confirms that the caret really arrived; otherwise a wrong ruler state could come
            // from a failed move.
            QCOMPARE(world.controller->selecting().startItem(), targets.at(parts[0]));
            const bool shown = parts[1] == QLatin1String("1");
            QVERIFY2(rulerPlaced(writer, shown), qPrintable(step));
            // The user's choice stays as it was.
            QCOMPARE(writer.paneDescription()->rulerHidden, rulerHidden);
        }
    }

    // Compares the editor's top edge in window coordinates before, during and after the temporary
    // ruler. The scroll area gets shorter and starts lower while the ruler is up, so an equal
    // value means the scrolling made up for the ruler's height.
    void aSoftRulerKeepsTheTextInPlace()
    {
        QTemporaryDir folder;
        WriteWorld::Options options;
        options.pages = 4;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        const std::vector<BaseItem *> paragraphs = generalParagraphs(*world.controller);
        QVERIFY(paragraphs.size() >= 3);
        BaseItem *figure = figureAfter(world, *paragraphs[2], picture(folder));
        QVERIFY(figure);
        caretAtStartOf(world, *paragraphs[2]);
        QVERIFY(rulerPlaced(writer, false));
        EditorView &editor = world.editor();
        // The pages stay where they are in the window while the ruler comes and goes.
        const auto pagesTop = [&] { return editor.mapTo(world.window, QPoint(0, 0)).y(); };
        // Taken with the ruler hidden and the caret already in the paragraph, so that the later
        // differences can come only from the moves below.
        const int before = pagesTop();
        caretAtStartOf(world, *figure);
        QVERIFY(rulerPlaced(writer, true));
        QCOMPARE(pagesTop(), before);
        caretAtStartOf(world, *paragraphs[2]);
        QVERIFY(rulerPlaced(writer, false));
        QCOMPARE(pagesTop(), before);
    }

    void aFigureBringsTheRulerUpAboveSplitEditors()
    {
        QTemporaryDir folder;
        WriteWorld world;
        Writer &writer = *world.writer();
        const std::vector<BaseItem *> paragraphs = generalParagraphs(*world.controller);
        QVERIFY(paragraphs.size() >= 3);
        BaseItem *figure = figureAfter(world, *paragraphs[2], picture(folder));
        QVERIFY(figure);
        caretAtStartOf(world, *paragraphs[0]);
        writer.horizontalSplitView();
        world.settle();
        // Without a split view the placement check would fall back to the single editor's scroll
        // area and test the wrong layout.
        QVERIFY(writer.newSplitView());
        QVERIFY(rulerPlaced(writer, false));
        caretAtStartOf(world, *figure);
        QVERIFY(rulerPlaced(writer, true));
        caretAtStartOf(world, *paragraphs[0]);
        QVERIFY(rulerPlaced(writer, false));
        // The ruler came up and went away again, yet the stored choice still says hidden.
        QVERIFY(writer.paneDescription()->rulerHidden);
    }

    void aRulerHiddenByTheMenuStaysHiddenAcrossPanes()
    {
        QTemporaryDir folder;
        WriteWorld world;
        Writer &writer = *world.writer();
        const std::vector<BaseItem *> paragraphs = generalParagraphs(*world.controller);
        QVERIFY(paragraphs.size() >= 3);
        BaseItem *figure = figureAfter(world, *paragraphs[2], picture(folder));
        QVERIFY(figure);
        caretAtStartOf(world, *paragraphs[0]);
        // Shows the ruler first, so that hiding it below is a real change and not the state the
        // pane already had.
        writer.showRuler(false);
        // The menu's toggle: the choice, then the view follows it.
        writer.paneDescription()->rulerHidden = true;
        writer.hideOrShowRulerView();
        QVERIFY(rulerPlaced(writer, false));
        // Leaving the pane and returning must restore the hidden choice and not the earlier
        // showing; the figure afterwards proves that the temporary showing still works.
        QVERIFY(world.show(1));
        QVERIFY(world.show(0));
        QVERIFY(rulerPlaced(writer, false));
        caretAtStartOf(world, *figure);
        QVERIFY(rulerPlaced(writer, true));
        QVERIFY(writer.paneDescription()->rulerHidden);
    }

    void theTransformListOfAKindThatCannotTransform_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a figure") << "figure" << QStringList{locDirectlyItemName(QStringLiteral("Figure"))};
        QTest::newRow("a name the template lacks") << "Ghost" << QStringList{locDirectlyItemName(QStringLiteral("Ghost"))};
        QTest::newRow("no template item name") << "" << QStringList{QStringLiteral("-")};
        QTest::newRow("no selection") << "none" << QStringList{QStringLiteral("-")};
    }
    // Starts from a paragraph with a long, enabled list, so that the short, disabled one
    // afterwards can't be a leftover from the start. The pop-up then holds a single title: the
    // localized item name, or a dash when there is no name or no selection.
    void theTransformListOfAKindThatCannotTransform()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        WriteWorld world;
        Writer &writer = *world.writer();
        const std::vector<BaseItem *> paragraphs = generalParagraphs(*world.controller);
        QVERIFY(paragraphs.size() >= 2);
        // A paragraph that transforms first: its list is long and the pop-up enabled.
        caretAtStartOf(world, *paragraphs[0]);
        QVERIFY(writer.transformButton()->count() > 1);
        QVERIFY(writer.transformButton()->isEnabled());

        if (place == QLatin1String("figure")) {
            QVERIFY(figureAfter(world, *paragraphs[1], picture(folder)));
        } else if (place == QLatin1String("none")) {
            world.controller->selection().hide();
            // No caret move follows the hiding of the selection, so the toolbar is refreshed by a
            // direct call.
            writer.updateEditorBottomToolbar();
        } else {
            // The rows other than figure and none pass their text straight in as the template
            // item. The caret moves into the paragraph after that, so the toolbar reads the new
            // name.
            paragraphs[1]->setTemplateItem(place);
            caretAtStartOf(world, *paragraphs[1]);
        }
        QCOMPARE(boxTitles(*writer.transformButton()), expected);
        QVERIFY(!writer.transformButton()->isEnabled());
    }

    // The marks beside a paragraph open the window's option list when clicked in the pane's editor.
    void aClickedMarkOpensItsOptionList_data()
    {
        QTest::addColumn<int>("mark"); // 0 alternatives, 1 the ellipsis of many notes, 2 a page break
        QTest::addColumn<int>("attribute");
        QTest::newRow("alternatives") << 0 << int(CanvasAttribute::altText);
        QTest::newRow("more notes than room") << 1 << int(CanvasAttribute::ellipsis);
        QTest::newRow("page break") << 2 << int(CanvasAttribute::pageBreak);
    }
    // Creates one kind of mark on the first paragraph, finds its canvas, clicks it on its page
    // view and compares the labels of the list that opens. The attribute travels through the data
    // table as an int and is cast back for the search.
    void aClickedMarkOpensItsOptionList()
    {
        QFETCH(int, mark);
        QFETCH(int, attribute);
        WriteWorld world;
        EditorController &controller = *world.controller;
        takeTheTemplatesIndents(world);
        const std::vector<BaseItem *> paragraphs = generalParagraphs(controller);
        QVERIFY(!paragraphs.empty());
        BaseItem &item = *paragraphs.front();
        const QString original = textOf(item);
        controller.selecting().select(item, 3, true);
        QStringList expected;
        switch (mark) {
        case 0:
            controller.insertion().addAlt();
            // Adding an alternative moves the present text into the list, so the original text is
            // the one label expected.
            expected = {original};
            break;
        case 1:
            for (const QString &title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
                // Puts the caret back into the paragraph for each note, so that the three belong
                // to the same place and their marks run out of room.
                controller.selecting().select(item, 3, true);
                Note *note = controller.storyBible().createNoteAtCaret(NoteType::scriptNote);
                QVERIFY(note);
                note->setTitle(title);
            }
            expected = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
            break;
        default:
            QVERIFY(controller.insertion().insertPageBreak());
            expected = {loc(LocalizedString::WRITE_DELETE_PAGE_BREAK)};
            break;
        }
        world.settle();
        // Rules out a list that was open before the click, which would make the check below pass
        // for the wrong reason.
        QVERIFY(!shownOptionList(world));

        const CanvasPointer canvas = markOf(controller, item, CanvasAttribute(attribute));
        QVERIFY(canvas);
        EditorView &editor = world.editor();
        PageView *page = editor.viewFor(*canvas->page());
        QVERIFY(page);
        // The canvas rectangle is in page units and the click in widget pixels, so the centre is
        // scaled by the zoom: (100, 200) at a zoom of 1.5 becomes (150, 300).
        const QPoint at = (canvas->pageRect().canonical.center() * editor.zoomFactor()).toPoint();
        QTest::mouseClick(page, Qt::LeftButton, {}, at);
        world.settle();
        QWOptionPopUpView *list = shownOptionList(world);
        QVERIFY(list);
        QCOMPARE(popUpLabels(*list), expected);
        list->window()->close();
    }

    // Follows an alternative the whole way round: the text moves into the list, the mark opens it,
    // and choosing its row brings the text back.
    void aChosenAlternativeBecomesTheText()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        takeTheTemplatesIndents(world);
        const std::vector<BaseItem *> paragraphs = generalParagraphs(controller);
        QVERIFY(!paragraphs.empty());
        BaseItem &item = *paragraphs.front();
        const QString original = textOf(item);
        controller.selecting().select(item, 3, true);
        controller.insertion().addAlt();
        world.settle();
        // The paragraph must be empty at this point, or the final comparison would hold even if
        // the choice did nothing.
        QCOMPARE(textOf(item), QString());
        const CanvasPointer canvas = markOf(controller, item, CanvasAttribute::altText);
        QVERIFY(canvas);
        EditorView &editor = world.editor();
        PageView *page = editor.viewFor(*canvas->page());
        QVERIFY(page);
        QTest::mouseClick(page, Qt::LeftButton, {},
                          (canvas->pageRect().canonical.center() * editor.zoomFactor()).toPoint());
        world.settle();
        // Choosing a row may close and delete the list while events settle. The QPointer turns
        // null in that case, so the check at the end doesn't touch a deleted view.
        QPointer<QWOptionPopUpView> list = shownOptionList(world);
        QVERIFY(list);
        const QList<SVOptionPopUpItem *> rows = list->findChildren<SVOptionPopUpItem *>();
        QCOMPARE(rows.size(), 1);
        QTest::mouseClick(rows.front(), Qt::LeftButton);
        world.settle();
        QCOMPARE(textOf(item), original);
        if (list)
            list->window()->close();
    }
};

STORVANE_QTEST(WriterReactionsTest)

#include "WriterReactionsTest.moc"
