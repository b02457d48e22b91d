/*
 * Gives the board tests a small document, a selection, an owner that records calls, and a view
 * connected to them. card() and relate() only change the model and remember the result; show()
 * then hands everything made so far to the view. Calls from the view end up in the owner's log,
 * and a requested relation travels from the owner back through BoardWorld into the model and onto
 * the board.
 */
#pragma once

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"
#include "Panes/CreativeCorner/IdeaView/IdeaViewOwner.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"
#include "Text/AttributedString.h"

#include "Storvane/Kit/Panes/PaneTestSupport.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace IdeaBoardTesting {

// The board's owner for the tests: writes every call into a log and answers the selection. A relation is
// made, as the real owner makes it, only between two different cards not related that way already.
class RecordingOwner final : public IdeaViewOwner
{
public:
    // Only a reference is kept, so the selection must outlive the owner.
    explicit RecordingOwner(SelectionObjects &selection) : m_selection(selection) {}

    QStringList log;
    double slider = 1;
    EditorController *controller = nullptr;
    // Makes the relation in the model and on the board; whether one exists already is asked first.
    std::function<bool(Card *, Card *)> related;
    // Both callbacks may stay empty: without makeRelation nothing is created, and without related
    // no pair counts as already related.
    std::function<void(Card *, Card *)> makeRelation;

    SelectionObjects *selectionObjects() const override { return &m_selection; }
    EditorController *editorController() const override { return controller; }
    double sliderValue() const override { return slider; }
    void setSliderValue(double value) override { slider = value; }
    // The number is written in short form, so a zoom of -10 is logged as "gesture -10", the text
    // the tests compare with.
    void gesture(double zoom) override { log << QStringLiteral("gesture %1").arg(zoom); }
    void zoomToSlider() override { log << QStringLiteral("zoomToSlider"); }
    void deleteSelection() override { log << QStringLiteral("delete"); }
    void selectedAll() override { log << QStringLiteral("selectedAll"); }
    void sliderMoved() override { log << QStringLiteral("sliderMoved"); }
    void draggedFromOutlineOrOtherSource(const QString &string, double x, double y) override
    {
        log << QStringLiteral("dropped string %1 %2 %3").arg(string).arg(x).arg(y);
    }
    void draggedFromOutlineOrOtherSource(Card *card, double x, double y) override
    {
        log << QStringLiteral("dropped card %1 %2 %3").arg(card->title()).arg(x).arg(y);
    }
    void draggedFromOutlineOrOtherSource(const QUrl &url) override
    {
        log << QStringLiteral("dropped url %1").arg(url.toString());
    }
    void selected(CardRelation *relation) override { log << QStringLiteral("selected relation %1").arg(relation->name()); }
    void selectedBackground() override { log << QStringLiteral("selectedBackground"); }
    void createRelation(Card *source, Card *target) override
    {
        // The request is logged before it is judged, so the log also shows requests that are then
        // refused.
        log << QStringLiteral("createRelation %1 %2").arg(source->title(), target->title());
        if (source == target || !makeRelation || (related && related(source, target)))
            return;
        makeRelation(source, target);
    }

private:
    SelectionObjects &m_selection;
};

struct BoardCard
{
    // Tests fill these fields by position, so their order must not change. x and y are the centre
    // of the card: with x = 0 and width 200 it reaches from -100 to 100.
    CardKind kind = CardKind::vanilla;
    QString title;
    double x = 0;
    double y = 0;
    double width = 200;
    double height = 150;
    double zPosition = 10;
};

// A document with one collection, a shared selection, the recording owner and a board of 1000 × 700
// attached to them. Cards and relations are made in the main window's revision.
class BoardWorld
{
public:
    BoardWorld()
        : owner(selection)
    {
        // The collection is made and selected before the view is attached, so the view finds it
        // from the start.
        selection.activate();
        collection = newIdeaCollection(*world.context(), &revision(), QStringLiteral("Plot"), 3);
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection,
                         std::optional<SelectedObject>(static_cast<ManagedObject *>(collection)), false);
        view.resize(1000, 700);
        view.attach(&owner, &selection, nullptr);
        owner.controller = &world.mainController();
        // Direction counts: an existing relation from a to b does not stop one from b to a. Both
        // callbacks hold this object's address, so a BoardWorld must stay where it was built.
        owner.related = [this](Card *source, Card *target) {
            return std::any_of(relations.begin(), relations.end(), [&](const CardRelation *relation) {
                return relation->sourceCard() == source && relation->targetCard() == target;
            });
        };
        owner.makeRelation = [this](Card *source, Card *target) {
            // relate() records the new relation in the list first, so a second request for the
            // same pair is refused.
            view.addRelation(relate(source, target, QStringLiteral("made")));
        };
    }

    Revision &revision() const { return world.mainController().revision(); }

    Card *card(const BoardCard &values)
    {
        NewCard settings;
        settings.title = values.title;
        settings.kind = values.kind;
        settings.x = values.x;
        settings.y = values.y;
        settings.width = values.width;
        settings.height = values.height;
        settings.zPosition = values.zPosition;
        settings.ideaCollection = collection;
        settings.showTitle = true;
        // A title card shows its text large; a text card under its title.
        if (values.kind == CardKind::vanilla || values.kind == CardKind::title)
            settings.cardContent = newCardContent(
                *world.context(), &revision(),
                values.kind == CardKind::title ? values.title : QStringLiteral("The ledger is missing its last page."));
        Card *made = newCard(*world.context(), &revision(), settings);
        // The list keeps the order of creation, which show() passes on as the order of the layers.
        cards.push_back(made);
        return made;
    }

    CardRelation *relate(Card *source, Card *target, const QString &name = QStringLiteral("leads to"))
    {
        CardRelation *made = newCardRelation(*world.context(), &revision(), collection, source, target, name);
        relations.push_back(made);
        return made;
    }

    // Shows the cards and relations made so far as the owner does when a collection is chosen.
    void show()
    {
        // The layers must exist before they can be placed, and be in place before the arrows read
        // their frames.
        view.changeCollection(cards, relations);
        view.moveCardViewsToTheirPositions();
        view.refreshArrows();
    }

    void select(SelectionObjectsKind kind, std::vector<Card *> selected)
    {
        // Replaces the selection of this one kind and leaves other kinds alone; an empty list
        // clears it. The caller has to name the kind that fits the cards, since it is not derived
        // from them.
        SelectedObjects objects;
        for (Card *each : selected)
            objects.push_back(static_cast<ManagedObject *>(each));
        selection.select(SelectionObjectsCategory::select, kind, objects, true);
    }

    std::optional<qint64> aggregation() const
    {
        const SelectedObjects &objects =
            selection.objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
        if (objects.empty())
            return std::nullopt;
        // An empty result means that nothing was recorded, which differs from a recorded 0.
        // std::get throws if the entry is not a number.
        return std::get<qint64>(objects.front());
    }

    // The order of these members matters: the view is destroyed before the owner, selection and
    // world it uses, and the selection is built before the owner that refers to it.
    PaneWorld world;
    SelectionObjects selection;
    RecordingOwner owner;
    IdeaView view;
    IdeaCollection *collection = nullptr;
    // Plain pointers to model objects; this class does not delete them.
    std::vector<Card *> cards;
    std::vector<CardRelation *> relations;
};

} // namespace IdeaBoardTesting
