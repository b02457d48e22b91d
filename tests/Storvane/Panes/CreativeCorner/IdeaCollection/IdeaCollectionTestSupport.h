/*
 * Builds a complete board screen on top of a test document and offers short helpers to fill it,
 * drive its selection and read back what it shows. Cards and relations go into the main revision,
 * selections go through the description's selection objects, and the controller's board reflects
 * both. Changes reach the screen when the world's queue is advanced: open() and choose() do that
 * themselves, while card(), relate() and selectCards() leave it to the caller, so several changes
 * can be delivered together.
 */
#pragma once

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Inspector/Aggregator.h"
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

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace IdeaCollectionTesting {

// The picture panel answered by the test: the path to give, or none for Cancel.
class ScriptedChooser final : public InspectorFileChooser
{
public:
    // An empty optional, the default, answers as Cancel; a test sets a path here before it
    // triggers the panel.
    std::optional<QString> answer;
    int asked = 0;
    // The answer is given before choose() returns, so a test sees its effect without waiting for a
    // panel. The count goes up first and is therefore already right inside the callback.
    void choose(QWidget *, std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        done(answer);
    }
};

// Tests fill this by position, so the order of the fields matters: {kind, title, -260, -20, 30}
// sets x, y and zPosition and leaves the size at 220 × 150.
struct CardSpec
{
    CardKind kind = CardKind::vanilla;
    QString title;
    double x = 0;
    double y = 0;
    double zPosition = 30;
    double width = 220;
    double height = 150;
};

// A document (an empty screenplay) with the board screen in a window of its own (1100 × 760), the
// Creative Corner's description and its selection, and one board "Plot". Cards and relations are made in
// the main window's revision; settle() delivers the model's notices.
class BoardScreenWorld
{
public:
    // The order follows the dependencies: the host exists before the description that receives it,
    // and the description with its activated selection exists before the controller. "Plot" is
    // made and settled before the controller, so the screen starts with the collection already in
    // the model.
    BoardScreenWorld()
    {
        host = std::make_unique<QWidget>();
        host->resize(1100, 760);
        description = std::make_unique<CreativeCornerDescription>(world.package(), world.mainController(),
                                                                 world.context(), host.get(), nullptr, true);
        selection().activate();
        plot = newIdeaCollection(*world.context(), &revision(), QStringLiteral("Plot"), 3);
        settle();
        // The host widget owns the controller as its child; the raw pointer kept here is dangling
        // once host is reset.
        controller = new IdeaCollectionViewController(world.mainController(), world.package(), selection(),
                                                      *description, host.get());
        chooser = std::make_shared<ScriptedChooser>();
        // The chooser is shared with the controller, so a test can change the answer or read the
        // count at any time through its own pointer.
        controller->fileChooser = chooser;
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controller);
    }
    // Members are destroyed in reverse order of declaration, which would take description away
    // while the host's widgets still refer to it. The explicit reset turns that order round.
    ~BoardScreenWorld()
    {
        // The screen goes before the description it was given.
        host.reset();
    }

    Revision &revision() const { return world.mainController().revision(); }
    ObjectContext &context() const { return *world.context(); }
    SelectionObjects &selection() const { return description->selectionObjects(); }
    IdeaView &board() const { return *controller->ideaView(); }
    void settle() { world.queue.advance(20); }

    void open()
    {
        host->show();
        settle();
    }

    void choose(IdeaCollection *collection)
    {
        // A null collection is passed as an empty optional, not as a null object. The cast to the
        // base pointer picks the object alternative of the selected value.
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection,
                           collection ? std::optional<SelectedObject>(static_cast<ManagedObject *>(collection))
                                      : std::nullopt,
                           true);
        settle();
    }

    // Without a collection the card goes onto "Plot". Vanilla cards get a fixed sentence as
    // content and title cards get their own title; other kinds are created with whatever content
    // NewCard starts with.
    Card *card(const CardSpec &spec, IdeaCollection *collection = nullptr)
    {
        NewCard settings;
        settings.title = spec.title;
        settings.kind = spec.kind;
        settings.x = spec.x;
        settings.y = spec.y;
        settings.width = spec.width;
        settings.height = spec.height;
        settings.zPosition = spec.zPosition;
        settings.ideaCollection = collection ? collection : plot;
        settings.showTitle = true;
        if (spec.kind == CardKind::vanilla || spec.kind == CardKind::title)
            settings.cardContent = newCardContent(context(), &revision(),
                                                  spec.kind == CardKind::title ? spec.title
                                                                               : QStringLiteral("Nobody saw the boat leave."));
        return newCard(context(), &revision(), settings);
    }

    // The relation is filed under "Plot" unless a collection is given, whichever collections the
    // two cards belong to.
    CardRelation *relate(Card *source, Card *target, IdeaCollection *collection = nullptr)
    {
        return newCardRelation(context(), &revision(), collection ? collection : plot, source, target,
                               QStringLiteral("leads to"));
    }

    void selectCards(SelectionObjectsKind kind, const std::vector<Card *> &cards)
    {
        SelectedObjects objects;
        for (Card *each : cards)
            objects.emplace_back(static_cast<ManagedObject *>(each));
        selection().select(SelectionObjectsCategory::select, kind, objects, true);
    }

    SelectedObjects selected(SelectionObjectsKind kind) const { return selection().selected(kind); }

    // Gives none both when no aggregation is stored and when the first entry is not a number;
    // checking the alternative first keeps std::get from throwing.
    std::optional<qint64> aggregation() const
    {
        const SelectedObjects &objects =
            selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
        if (objects.empty() || !std::holds_alternative<qint64>(objects.front()))
            return std::nullopt;
        return std::get<qint64>(objects.front());
    }

    // The cards of the board's layers, in board order.
    std::vector<Card *> boardCards() const
    {
        std::vector<Card *> cards;
        for (IdeaComponent *layer : board().cardViews())
            cards.push_back(layer->card());
        return cards;
    }

    std::vector<CardRelation *> boardRelations() const
    {
        std::vector<CardRelation *> relations;
        for (const auto &arrow : board().arrows())
            relations.push_back(arrow->cardRelation());
        return relations;
    }

    // Declared first and so destroyed last: the description and the controller are built from this
    // world's package, controller and context.
    PaneWorld world;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CreativeCornerDescription> description;
    IdeaCollectionViewController *controller = nullptr;
    std::shared_ptr<ScriptedChooser> chooser;
    IdeaCollection *plot = nullptr;
};

} // namespace IdeaCollectionTesting
