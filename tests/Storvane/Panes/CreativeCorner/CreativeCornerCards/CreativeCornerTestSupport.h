/*
 * Supplies the fixture the pane's tests share: a document, a host window, a pane description and
 * the pane, with helpers to fill the model, drive the user interface and read the result as text.
 * Model helpers work on the revision shown at the time of the call, and UI helpers reach the
 * screen through the pane, so they need show() first. Selection, search and outline state live in
 * the description, which stays the same over any number of show() and hide() calls.
 */
#pragma once

#include "Panes/CreativeCorner/CreativeCornerCards/CreativeCornerCardsViewController.h"
#include "Panes/CreativeCorner/CreativeCornerPane.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"

#include "Kit/Outline/OutlineView.h"
#include "Kit/TouchBar/OutlineViewWithTouchbar.h"
#include "Kit/Panes/PaneDescriptions.h"

#include "Editor/EditorController.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"

#include "Storvane/Kit/Panes/PaneTestSupport.h"

#include <QSplitter>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace CreativeCornerTesting {

// A document (an empty screenplay opened through a session) with the Creative Corner pane in a window of
// its own (1300 × 800), driven as the pane container drives it. Collections and cards are made in the
// main window's revision; settle() delivers the model's notices.
class CreativeCornerWorld
{
public:
    // Builds everything but shows nothing, so a test can fill the model first and see how the pane
    // opens on it.
    CreativeCornerWorld()
    {
        host = std::make_unique<QWidget>();
        host->resize(1300, 800);
        auto *layout = new QVBoxLayout(host.get());
        // Without margins the pane gets the full width of the window, which the column tests count
        // on.
        layout->setContentsMargins(0, 0, 0, 0);
        description = std::make_unique<CreativeCornerDescription>(world.package(), world.mainController(),
                                                                 world.context(), host.get(), nullptr, true);
        toolbar = std::make_unique<RecordingToolbar>(log);
    }
    ~CreativeCornerWorld()
    {
        // Takes the root view out of the window while both still exist. Otherwise the window, as
        // its parent, would delete a view that the pane still refers to.
        if (pane.mainViewController())
            hide();
        host.reset();
    }

    // Asked from the controller on each call, so it follows a change of revision. A reference kept
    // from before may name an older one.
    Revision &revision() const { return world.mainController().revision(); }
    ObjectContext &context() const { return *world.context(); }
    SelectionObjects &selection() const { return description->selectionObjects(); }
    // Needed after every change whose effect is to be read, as the model's notices wait in the
    // world's queue until it advances.
    void settle() { world.queue.advance(20); }

    // Shows the pane as the container does: willAppear, the root view into the window, didAppear.
    void show()
    {
        pane.willAppear(*description, *toolbar, world.dispatcher(), shownBefore);
        host->layout()->addWidget(&pane.rootView());
        pane.rootView().show();
        host->show();
        pane.didAppear(*description, shownBefore);
        // Set after both calls, so the first showing passes false to each of them and every later
        // one passes true.
        shownBefore = true;
        settle();
    }
    // Another pane is shown: the container takes the root view out of the window.
    void hide()
    {
        // Comes before the pane is told to disappear, while the controllers still hold the state
        // to be kept.
        pane.updatePaneDescription();
        pane.willDisappear(true);
        host->layout()->removeWidget(&pane.rootView());
        pane.rootView().hide();
        // Removing a widget from a layout leaves its parent unchanged; only this line frees the
        // view from the window.
        pane.rootView().setParent(nullptr);
        pane.didDisappear(true);
        settle();
    }

    // Valid only while the pane is shown: nothing here checks for null. Fetch it again after
    // another show(), since each showing builds new controllers.
    CreativeCornerCardsViewController &screen() const { return *pane.mainViewController()->currentViewController(); }
    IdeaCollectionOutlineViewController &outline() const { return *screen().outline(); }
    OutlineView &outlineView() const { return *outline().ideaOutline(); }

    IdeaCollection *collection(const QString &name, qint64 color = 3)
    {
        return newIdeaCollection(context(), &revision(), name, color);
    }

    // Makes a card of fixed place and size; tests that care about geometry change it afterwards.
    // An empty text is replaced by the title, so a card "Jonas" without text has the content
    // "Jonas" and a search may find it by either.
    Card *card(IdeaCollection *collection, CardKind kind, const QString &title, const QString &text = {})
    {
        NewCard settings;
        settings.title = title;
        settings.kind = kind;
        settings.x = 100;
        settings.y = 100;
        settings.width = 200;
        settings.height = 150;
        settings.ideaCollection = collection;
        settings.showTitle = true;
        // Other kinds, such as a timeline, get no content from here.
        if (kind == CardKind::vanilla || kind == CardKind::title)
            settings.cardContent = newCardContent(context(), &revision(), text.isEmpty() ? title : text);
        return newCard(context(), &revision(), settings);
    }

    // The relation is filed under the source's collection; the target's is not looked at, so pass
    // two cards of the same collection.
    CardRelation *relate(Card *source, Card *target)
    {
        return newCardRelation(context(), &revision(), source->ideaCollection(), source, target,
                               QStringLiteral("leads to"));
    }

    // A null object clears the selection of that kind. Other kinds are not named in the call.
    void choose(SelectionObjectsKind kind, ManagedObject *object)
    {
        selection().select(SelectionObjectsCategory::select, kind,
                           object ? SelectedObjects{SelectedObject(object)} : SelectedObjects(), true);
        settle();
    }

    const SelectedObjects &selected(SelectionObjectsKind kind) const
    {
        return selection().objectsFor(SelectionObjectsCategory::select, kind);
    }
    ManagedObject *firstSelected(SelectionObjectsKind kind) const
    {
        const SelectedObjects &objects = selected(kind);
        // An entry may hold a number instead of an object; get_if then gives null, and the result
        // is null just as for an empty selection.
        auto *const *object = objects.empty() ? nullptr : std::get_if<ManagedObject *>(&objects.front());
        return object ? *object : nullptr;
    }
    // Empty both when nothing is set and when the entry is not a number, so a test comparing with
    // 0 cannot pass by accident on a missing value.
    std::optional<qint64> aggregation() const
    {
        const SelectedObjects &objects
            = selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
        if (objects.empty() || !std::holds_alternative<qint64>(objects.front()))
            return std::nullopt;
        return std::get<qint64>(objects.front());
    }

    // The rows shown, as text: a collection by its name, a card indented by two blanks, by its title;
    // the highlighted row marked with "*".
    QString rows() const
    {
        // Reads what the outline displays: cards of collapsed collections and rows removed by a
        // search do not appear. An expanded Plot with its card Harbour chosen gives "Plot", then "
        // Harbour *".
        QStringList lines;
        const std::vector<int> selectedRows = outlineView().selectedRowIndexes();
        for (int row = 0; row < outlineView().numberOfRows(); ++row) {
            ManagedObject *object = outline().itemAtRow(row);
            QString line;
            if (auto *collection = dynamic_cast<IdeaCollection *>(object))
                line = collection->name();
            else if (auto *card = dynamic_cast<Card *>(object))
                line = QStringLiteral("  ") + card->title();
            if (std::find(selectedRows.begin(), selectedRows.end(), row) != selectedRows.end())
                line += QStringLiteral(" *");
            lines << line;
        }
        return lines.join(u'\n');
    }

    // The collections of the revision in order, each with its cards in list order: "Name: a, b".
    QString tree() const
    {
        // Reads the model and not the outline, so collapsed or filtered cards are included.
        QStringList lines;
        for (IdeaCollection *collection : IdeaCollection::rootChildren(revision())) {
            QStringList cards;
            for (Card *card : collection->cardsAsArray())
                cards << card->title();
            lines << collection->name() + QStringLiteral(": ") + cards.join(QStringLiteral(", "));
        }
        return lines.join(u'\n');
    }

    // Clicks the row as a person does.
    void clickRow(int row)
    {
        const QRect rect = outlineView().rectOfRow(row);
        // The click goes to the viewport, which is the widget that receives mouse events in a
        // scrolling view.
        QTest::mouseClick(outlineView().viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 120, rect.center().y()));
        settle();
    }

    // The first member and so the last destroyed: the description, the toolbar and the pane are
    // all set up with parts of it.
    PaneWorld world;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CreativeCornerDescription> description;
    // Declared before the toolbar, which is built on it and is destroyed first.
    QStringList log;
    std::unique_ptr<RecordingToolbar> toolbar;
    CreativeCornerPane pane;
    bool shownBefore = false;
};

} // namespace CreativeCornerTesting
