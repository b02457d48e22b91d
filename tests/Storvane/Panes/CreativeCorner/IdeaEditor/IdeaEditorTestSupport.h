/*
 * Sets up the surroundings in which the idea editor is tested. EditorWorld builds a document with
 * one board, puts the board screen and the editor into a host widget, and hooks in a scripted
 * picture chooser, a list of notice titles, a fixed title measure and a counter around the
 * editor's edits. A test calls open() first, makes cards and relations, picks them with select()
 * and types into fields; these helpers settle before they return, so the model's notices have
 * arrived when the test looks. The recorder then tells which keys of which object were written.
 */
#pragma once

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/CoreDataNotificationObject.h"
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

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace IdeaEditorTesting {

// The picture panel answered by the test: the path to give, or none for Cancel.
class EditorScriptedChooser final : public InspectorFileChooser
{
public:
    // Empty until a test sets it, so an untouched chooser answers as Cancel does.
    std::optional<QString> answer;
    int asked = 0;
    void choose(QWidget *, std::function<void(std::optional<QString>)> done) override
    {
        // Counted before the answer is handed over. The callback runs before choose() returns, so
        // what the editor does with the picture happens inside the call that asked for it.
        ++asked;
        done(answer);
    }
};

// Hears the model's change notices: which objects changed which keys.
class IdeaEditorChangeRecorder final : public EditorDelegate
{
public:
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        // Keys are appended and nothing here empties the hash: a key written twice stands twice,
        // and a test interested in later changes has to clear `changed` first.
        for (auto it = info.changes().cbegin(); it != info.changes().cend(); ++it)
            changed[it.key()] += it.value();
    }
    bool wrote(const ManagedObject *object, const QString &key) const
    {
        // An object that was not heard of yields an empty list from value(), hence false.
        return changed.value(object).contains(key);
    }
    QHash<const ManagedObject *, QStringList> changed;
};

struct EditorCardSpec
{
    CardKind kind = CardKind::vanilla;
    QString title;
    double x = 0;
    double y = 0;
    double width = 220;
    double height = 150;
};

// A document (a small screenplay) with the board screen and the idea editor beside it (250 points wide)
// in a window of 1100 × 760, the Creative Corner's description and its selection, and one board "Plot".
// Titles are measured 6 points a character. Every edit of the editor is counted (`edits`: the undo steps
// it opened); settle() delivers the model's notices.
class EditorWorld
{
public:
    // The order matters: the description is built on the host, the board and the editor on the
    // description's selection, and the editor borrows the board's ideaView, so the board has to
    // exist before it.
    EditorWorld()
    {
        host = std::make_unique<QWidget>();
        host->resize(1100, 760);
        description = std::make_unique<CreativeCornerDescription>(world.package(), world.mainController(),
                                                                 world.context(), host.get(), nullptr, true);
        selection().activate();
        plot = newIdeaCollection(*world.context(), &revision(), QStringLiteral("Plot"), 3);
        settle();
        board = new IdeaCollectionViewController(world.mainController(), world.package(), selection(), *description,
                                                 host.get());
        editor = new IdeaEditorViewController(world.mainController(), world.package(), selection(), host.get());
        editor->setFixedWidth(250);
        editor->ideaView = board->ideaView();
        chooser = std::make_shared<EditorScriptedChooser>();
        editor->fileChooser = chooser;
        editor->showNotice = [this](const QString &title, const QString &) { notices << title; };
        editor->titleWidth = [](const QString &title) { return 6.0 * title.size(); };
        // A copy of the original runner, taken before the member is replaced. The wrapper counts
        // and then passes the edit on to this copy; calling the member instead would call the
        // wrapper again without end.
        const auto write = editor->aggregatorContainer->runEdit;
        editor->aggregatorContainer->runEdit = [this, write](const QString &name, const std::function<void()> &change) {
            ++edits;
            write(name, change);
        };
        auto *layout = new QHBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // With no margins and no spacing the stretch gives the board what the editor leaves: 1100
        // − 250 = 850 points.
        layout->addWidget(board, 1);
        layout->addWidget(editor);
        selection().add(*editor);
        // Registered last, after the new board's notices were settled, so making "Plot" leaves no
        // keys in the recorder.
        world.mainController().delegates().add(recorder, false);
    }
    ~EditorWorld()
    {
        // The recorder and the editor are unregistered while both still exist. The host is then
        // deleted by hand, and the board and editor with it, because the description is declared
        // after the host and would otherwise go first, taking away the selection both panes were
        // built on.
        world.mainController().delegates().remove(recorder);
        selection().remove(*editor);
        host.reset();
    }

    Revision &revision() const { return world.mainController().revision(); }
    ObjectContext &context() const { return *world.context(); }
    SelectionObjects &selection() const { return description->selectionObjects(); }
    IdeaView &ideaView() const { return *board->ideaView(); }
    void settle() { world.queue.advance(20); }
    void undo() { world.undo(); }

    // Shows the window, active (so that leaving a field ends its edit), with "Plot" chosen.
    void open()
    {
        host->show();
        QApplication::setActiveWindow(host.get());
        // A failed QVERIFY leaves this helper but not the calling test, which runs on with no
        // board chosen.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        settle();
        choose(plot);
    }

    void choose(IdeaCollection *collection)
    {
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection,
                           collection ? std::optional<SelectedObject>(static_cast<ManagedObject *>(collection))
                                      : std::nullopt,
                           true);
        settle();
    }

    void chooseCollections(const std::vector<IdeaCollection *> &collections)
    {
        SelectedObjects objects;
        for (IdeaCollection *each : collections)
            objects.emplace_back(static_cast<ManagedObject *>(each));
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection, objects, true);
        settle();
    }

    Card *card(const EditorCardSpec &spec)
    {
        NewCard settings;
        settings.title = spec.title;
        settings.kind = spec.kind;
        settings.x = spec.x;
        settings.y = spec.y;
        settings.width = spec.width;
        settings.height = spec.height;
        settings.zPosition = 20;
        settings.ideaCollection = plot;
        settings.showTitle = true;
        // Vanilla and title cards are the kinds given a content: a title card's text is its title,
        // a vanilla card's a fixed sentence. Cards of other kinds are made without one.
        if (spec.kind == CardKind::vanilla || spec.kind == CardKind::title)
            settings.cardContent = newCardContent(context(), &revision(),
                                                  spec.kind == CardKind::title ? spec.title
                                                                               : QStringLiteral("Nobody saw the boat leave."));
        Card *made = newCard(context(), &revision(), settings);
        settle();
        return made;
    }

    CardRelation *relate(Card *source, Card *target)
    {
        CardRelation *made = newCardRelation(context(), &revision(), plot, source, target, QStringLiteral("leads to"));
        settle();
        return made;
    }

    // Selects the objects under the kind, every other card kind and the arrows emptied (as the board
    // does), and shows the tab.
    void select(SelectionObjectsKind kind, const std::vector<ManagedObject *> &objects, int tab)
    {
        // The other kinds are emptied before the wanted one is set. Nothing settles in between;
        // showTab() does so once at the end, for the selection and the tab together.
        for (SelectionObjectsKind other : {SelectionObjectsKind::ideaCard, SelectionObjectsKind::ideaImage,
                                           SelectionObjectsKind::ideaTimeline, SelectionObjectsKind::ideaTitleCard,
                                           SelectionObjectsKind::ideaRelation}) {
            if (other != kind)
                selection().select(SelectionObjectsCategory::select, other, SelectedObjects{}, true);
        }
        SelectedObjects selected;
        for (ManagedObject *each : objects)
            selected.emplace_back(each);
        selection().select(SelectionObjectsCategory::select, kind, selected, true);
        showTab(tab);
    }

    void showTab(int tab)
    {
        selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                           std::optional<SelectedObject>(qint64(tab)), true);
        settle();
    }

    // Types into a field as a person does and confirms with Return.
    void type(QLineEdit *field, const QString &text)
    {
        // The null check has to come before isEnabled(), which dereferences the field.
        QVERIFY(field);
        QVERIFY(field->isEnabled());
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    // The placeholders shown over the editor.
    QStringList placeholderTexts() const
    {
        QStringList texts;
        for (NothingToSeeHereView *view : host->findChildren<NothingToSeeHereView *>()) {
            // isVisibleTo() asks whether the view would show if the host did, so this also works
            // before open(). The search covers the whole host, the board included.
            if (view->parentWidget() && view->isVisibleTo(host.get()))
                texts << view->textField()->text();
        }
        return texts;
    }

    PaneWorld world;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CreativeCornerDescription> description;
    // The board and the editor are children of the host, which deletes them; these pointers are
    // not owners.
    IdeaCollectionViewController *board = nullptr;
    IdeaEditorViewController *editor = nullptr;
    std::shared_ptr<EditorScriptedChooser> chooser;
    IdeaEditorChangeRecorder recorder;
    QStringList notices;
    int edits = 0;
    IdeaCollection *plot = nullptr;
};

} // namespace IdeaEditorTesting
