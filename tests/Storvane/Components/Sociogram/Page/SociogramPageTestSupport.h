/*
 * Builds a complete in-memory document and a real sociogram page on top of it, so that tests can
 * drive the page and inspect the model behind it. The constructor fills the document first, lets
 * it settle, and only then creates the window, the pane description and the page, each of which
 * needs the one before. Tests change the selection through the pane description's selection
 * objects, the same ones the page was given, and then look at the lab, the canvas or the model.
 * Time moves by hand through the document world's queue, so pending work runs when a test settles
 * the world or advances the timer.
 */
#pragma once

#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/Page/SociogramViewController.h"

#include "Kit/Panes/PaneDescription.h"
#include "Shell/Document/Document.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"

#include "Storvane/Shell/Document/DocumentTestSupport.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

// The Organize pane's description, without its pane.
class SociogramPageDescription final : public PaneDescription
{
public:
    SociogramPageDescription(PackageManager &packageManager, EditorController &controller, ObjectContext *context,
                             QWidget *window, bool main)
        : PaneDescription(QStringLiteral("Organize"), packageManager, controller, context, window, nullptr, main)
    {
    }
    QString paneClassName() const override { return QStringLiteral("OrganizerPane"); }
    // The copy keeps the package manager and context but takes the new window and controller. It
    // is not a main pane, even when cloned from one that is.
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override
    {
        return std::make_unique<SociogramPageDescription>(packageManager(), controller, context(), &window, false);
    }
};

// A document made in code for the sociogram page: four characters (ANNA, BEN, CLARA, DAVID) who all appear
// in one scene, and two sociograms, "Family" (older: ANNA and BEN with a relation ANNA → BEN) and the empty
// "Friends". The page lives in a window of its own with a pane description of its own (the main one
// unless asked otherwise), shown on open().
struct SociogramPageWorld
{
    // Declared first and so destroyed last: the document must outlive the window and pane
    // description built on it.
    DocumentWorld world;
    Document *document = nullptr;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<PaneDescription> pane;
    // A child widget of host, which deletes it; this pointer does not own the page.
    SociogramViewController *page = nullptr;
    std::vector<Charakter *> cast;
    Scene *scene = nullptr;
    Sociogram *family = nullptr;
    Sociogram *friends = nullptr;
    SociogramNode *anna = nullptr;
    SociogramNode *ben = nullptr;
    SociogramRelation *annaToBen = nullptr;

    // The order of the steps matters: controller() and context() dereference document, and
    // selection() dereferences pane, so neither may be used before its pointer is set.
    explicit SociogramPageWorld(const QString &templateName = QStringLiteral("Screenplay"), bool mainPane = true)
    {
        document = world.newDocument(templateName);
        // The explicit this-> is needed because the local reference hides the method of the same
        // name, even inside its own initializer.
        ObjectContext &context = this->context();
        Revision *revision = &controller().revision();
        for (const char *name : {"ANNA", "BEN", "CLARA", "DAVID"}) {
            Charakter *charakter = newCharakter(context, revision);
            charakter->setName(QString::fromLatin1(name));
            cast.push_back(charakter);
        }
        scene = appendScene(QStringLiteral("INT. KITCHEN - NIGHT"));
        for (Charakter *charakter : cast)
            scene->addToNonSpeaking(charakter);
        family = newSociogram(context, revision, QStringLiteral("Family"));
        friends = newSociogram(context, revision, QStringLiteral("Friends"));
        anna = newSociogramNode(context, revision, -3, 1, std::nullopt, cast[0], family, 8, 1);
        ben = newSociogramNode(context, revision, 4, -2, std::nullopt, cast[1], family, 8, 1);
        annaToBen = newSociogramRelation(context, revision, family, anna, ben, QString(), K, 1, 0);
        // The dates below have to wait for this, as the insertion would otherwise overwrite them.
        world.settle();
        // Stamped on insertion; set afterwards.
        family->setCreatedAt(QDateTime::fromSecsSinceEpoch(1000));
        // Fixed times 1000 seconds apart keep Family older than Friends however fast the two were
        // created.
        friends->setCreatedAt(QDateTime::fromSecsSinceEpoch(2000));
        world.settle();

        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        pane = std::make_unique<SociogramPageDescription>(document->packageManager(), controller(), &context,
                                                          host.get(), mainPane);
        // Needs pane, and comes before the page so that the page is constructed with a selection
        // that is already active.
        selection().activate();
        page = new SociogramViewController(controller(), document->packageManager(), selection(), *pane, host.get());
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    // Members are destroyed in reverse order of declaration, which would take pane before host.
    // Resetting host by hand deletes the page while pane still exists.
    ~SociogramPageWorld()
    {
        // The page goes before the description it was given.
        host.reset();
    }

    EditorController &controller() const { return *document->mainEditorController(); }
    ObjectContext &context() const { return DocumentWorld::context(*document); }
    SelectionObjects &selection() const { return pane->selectionObjects(); }
    ChunkUndoManager &undo() const { return DocumentWorld::chunkUndo(*document); }
    LabModel &lab() const { return *page->lab(); }
    LabView &canvas() const { return *page->labView(); }

    // Adds a scene at the end of the root item without settling, so the caller decides when the
    // change is processed. The heading text goes to a separate child item, not to the scene
    // itself.
    Scene *appendScene(const QString &heading)
    {
        ItemCreation creation;
        creation.text = heading;
        BaseItem *sceneItem = createItem(context(), &controller().revision(), ItemType::scene, ItemCreation());
        // An empty heading makes a scene without a heading paragraph.
        if (!heading.isEmpty())
            sceneItem->append(*createItem(context(), &controller().revision(), ItemType::intExt, creation));
        // The heading is already inside the scene here, so the scene joins the document in one
        // piece.
        controller().rootItem().append(*sceneItem);
        return dynamic_cast<Scene *>(sceneItem);
    }
    void open()
    {
        host->show();
        world.settle();
    }
    // Selects one sociogram, or clears that selection when given null, and settles so the page has
    // caught up on return.
    void show(Sociogram *sociogram)
    {
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                           sociogram ? std::optional<SelectedObject>(static_cast<ManagedObject *>(sociogram))
                                     : std::nullopt,
                           true);
        world.settle();
    }
    // Replaces the node selection, keeping the order given; an empty list selects no nodes. Unlike
    // show(), it does not settle, so a test that depends on deferred work must do so itself.
    void selectNodes(const std::vector<SociogramNode *> &nodes)
    {
        SelectedObjects objects;
        for (SociogramNode *node : nodes)
            objects.emplace_back(static_cast<ManagedObject *>(node));
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, objects, true);
    }
    void selectRelations(const std::vector<SociogramRelation *> &relations)
    {
        SelectedObjects objects;
        for (SociogramRelation *relation : relations)
            objects.emplace_back(static_cast<ManagedObject *>(relation));
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation, objects, true);
    }
    // The live nodes and relations of a sociogram.
    static std::vector<SociogramNode *> nodesOf(const Sociogram &sociogram)
    {
        // allNodes() can still list nodes that were removed from the context, so counting it
        // directly could include deleted ones. The order is kept.
        std::vector<SociogramNode *> alive;
        for (SociogramNode *node : sociogram.allNodes())
            if (!node->removedFromContext())
                alive.push_back(node);
        return alive;
    }
    static std::vector<SociogramRelation *> relationsOf(const Sociogram &sociogram)
    {
        std::vector<SociogramRelation *> alive;
        for (SociogramRelation *relation : sociogram.allRelations())
            if (!relation->removedFromContext())
                alive.push_back(relation);
        return alive;
    }
    // Finds the first live node whose character is this very object, compared by pointer and not
    // by name. With the starting document, CLARA in Family gives null, since only ANNA and BEN
    // have nodes there.
    SociogramNode *nodeOf(const Sociogram &sociogram, const Charakter *charakter) const
    {
        for (SociogramNode *node : nodesOf(sociogram))
            if (node->charakter() == charakter)
                return node;
        return nullptr;
    }
    // Runs the layout timer n times.
    void fires(int n) { world.queue.advance(SociogramViewController::tickMs * n); }
};
