/*
 * Tests a form inspector as a whole: which content a selection brings up, where the rows are
 * placed, and how edits and model changes travel between the controls and the selected characters.
 * TestInspector supplies three tabs and their rows; InspectorFixture puts it in a host window,
 * registers it with a document's selection and shows tab 0. A test then changes the selection, the
 * model or a control, calls settle where the result depends on pending changes or deferred
 * deletes, and reads the pane's widgets. The layout tests hand rows of their own straight to
 * layout.
 */
#include "Kit/Inspector/AbstractEditorPane.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Inspector/ManyLines.h"
#include "Kit/Inspector/Validators.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "InspectorTestSupport.h"

#include "../Lists/ListTestSupport.h"
#include "../ScreenGrab.h"

#include "Model/Scene.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include "Editor/EditorRevisions.h"
#include "support/QtTestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <algorithm>
#include <cmath>

namespace {

// A missing value turns into an empty string here, so this helper cannot tell the two apart.
QString key(const ManagedObject *object, const QString &name)
{
    return object->value(name).toString();
}

// An inspector of characters: tab 0 edits them with a row of every kind, tab 1 is claimed by two
// descriptions of the same kind, tab 2 edits locations.
class TestInspector : public AbstractEditorPane
{
public:
    using AbstractEditorPane::AbstractEditorPane;

    QString notSelectedMessage(int tab) const override { return QStringLiteral("Nothing for tab %1").arg(tab); }
    // Off at first, so attribute changes alone do not lay the rows out again; refreshAndRelayout
    // switches it on.
    bool needsLayout(const CoreDataNotificationObject &) const override { return relayoutOnAnyChange; }
    // Called per object, so one edit over two characters adds 2.
    void afterAnyChangeEdit(const SelectedObject &) override { ++afterChanges; }

    // Has to run before the first selected call. The tab numbers in miniPaneDescriptions are
    // toolbar positions counted from 0, so labels and descriptions must be kept in step. The two
    // character descriptions of tab 1 are what brings up the too-many notice.
    void build()
    {
        viewDidLoad();
        for (const QString &label : {QStringLiteral("Character"), QStringLiteral("Both"), QStringLiteral("Place")})
            simpleToolbar->add(std::nullopt, label, label, label, {}, nullptr);
        miniPaneDescriptions.emplace_back(0, SelectionObjectsKind::character, [this] { return characterTab(); });
        miniPaneDescriptions.emplace_back(1, SelectionObjectsKind::character, [this] { return characterTab(); });
        miniPaneDescriptions.emplace_back(1, SelectionObjectsKind::character, [this] { return characterTab(); });
        miniPaneDescriptions.emplace_back(2, SelectionObjectsKind::location, [] { return std::vector<Row>(); });
    }

    // Builds new controls on each call and points the members at them, so the members refer to the
    // tab built last. Some controls share an attribute: name, big and lines use "name", check and
    // popUp use "actor". The file and action buttons are laid out without being bound.
    std::vector<Row> characterTab()
    {
        AggregatorContainer &c = *aggregatorContainer;
        name = new QLineEdit;
        c.add(std::nullopt, name, getterByKey(QStringLiteral("name")), setterByKey(QStringLiteral("name")),
              std::make_shared<TextValidator>(), {});
        check = new QCheckBox;
        c.add(std::nullopt, check, getterByKey(QStringLiteral("actor")), setterByKey(QStringLiteral("actor")), {}, {});
        popUp = new QComboBox;
        popUp->addItem(QStringLiteral("none"));
        popUp->addItem(QStringLiteral("Lead"), QStringLiteral("lead"));
        c.add(std::nullopt, popUp, getterByKey(QStringLiteral("actor")), setterByKey(QStringLiteral("actor")), {}, {});
        big = new PlaceholderedTextView(100);
        c.add(std::nullopt, big, getterByKey(QStringLiteral("name")), setterByKey(QStringLiteral("name")), {}, {});
        lines = new ManyLines(QStringLiteral("Aliases"));
        c.add(std::nullopt, lines, getterByKey(QStringLiteral("name")), setterByKey(QStringLiteral("name")), {}, {});
        colour = new ColorPicker;
        c.add(std::nullopt, colour, getterByKey(QStringLiteral("details")), setterByKey(QStringLiteral("details")), {}, {});
        scene = new ScenePopover(packageManager, controller, this, {}, [] { return nullptr; }, {}, {});
        // The scene row is bound to sceneOf instead of a model attribute: an absent entry reads as
        // nullopt, and writing nullopt removes the entry. The map sends no notification, so values
        // a test puts in show up at the next refresh.
        c.add(
            std::nullopt, scene,
            [this](const SelectedObject &object) -> std::optional<QString> {
                const auto found = sceneOf.constFind(std::get<ManagedObject *>(object));
                return found == sceneOf.cend() ? std::nullopt : std::optional<QString>(*found);
            },
            [this](const SelectedObject &object, const std::optional<QString> &value) {
                if (value)
                    sceneOf.insert(std::get<ManagedObject *>(object), *value);
                else
                    sceneOf.remove(std::get<ManagedObject *>(object));
            },
            {}, {});
        auto *file = new FileButton;
        auto *action = new QPushButton;
        // Decides from the selected objects whether a row is laid out: with two characters the
        // "Single" row is left out.
        const auto onlyOne = [](const std::vector<ManagedObject *> &objects) { return objects.size() == 1; };
        return {Rows::title(QStringLiteral("Character")),
                Rows::text(QStringLiteral("Name"), name),
                Rows::text(QStringLiteral("Single"), new QLineEdit, onlyOne),
                Rows::check(QStringLiteral("Actor"), check),
                Rows::select(QStringLiteral("Role"), popUp),
                Rows::sep(),
                Rows::file(QStringLiteral("Picture"), file),
                Rows::bigText(QStringLiteral("Notes"), big),
                Row(RowKind::manyLines, std::nullopt, lines),
                Rows::color(QStringLiteral("Colour"), colour),
                Rows::scene(scene),
                Rows::actionButton(action)};
    }

    bool relayoutOnAnyChange = false;
    int afterChanges = 0;
    // A QPointer becomes null when its widget is deleted, so a test that reads a control after its
    // tab is gone meets null, not a dangling pointer.
    QPointer<QLineEdit> name;
    QPointer<QCheckBox> check;
    QPointer<QComboBox> popUp;
    QPointer<PlaceholderedTextView> big;
    QPointer<ManyLines> lines;
    QPointer<ColorPicker> colour;
    QPointer<ScenePopover> scene;
    // The scene row's attribute: a scene's uniqueId per object.
    QHash<const ManagedObject *, QString> sceneOf;
};

// The placeholders standing anywhere in the view's tree.
QList<NothingToSeeHereView *> placeholders(QWidget &root)
{
    QList<NothingToSeeHereView *> shown;
    for (NothingToSeeHereView *view : root.findChildren<NothingToSeeHereView *>()) {
        if (view->parentWidget())
            shown << view;
    }
    return shown;
}

QString inspectorPlaceholderText(QWidget &root)
{
    const QList<NothingToSeeHereView *> shown = placeholders(root);
    // With no placeholder or several, the count is returned as text, so a check for a message
    // fails and shows how many there were.
    return shown.size() == 1 ? shown.front()->textField()->text() : QStringLiteral("<%1 placeholders>").arg(shown.size());
}

// A character document with the inspector in a host window, registered with the selection.
struct InspectorFixture
{
    // The order matters: build fills the tabs before the pane is registered with the selection,
    // and selected(0) comes last, when there are descriptions to choose from.
    explicit InspectorFixture(int furtherRevisions = 0, const ScriptOptions &script = ScriptOptions{3, 3, 12})
        : document(script, furtherRevisions)
    {
        host.resize(300, 900);
        pane = new TestInspector(document.controller, &document.selection, &host);
        pane->setGeometry(0, 0, 260, 900);
        pane->build();
        document.selection.add(*pane);
        pane->selected(0);
    }
    // The pane goes first, while the document, its selection and the host still exist; deleting a
    // null pane does nothing. Posted deletes are then carried out by hand, as no event loop runs
    // to do it.
    ~InspectorFixture()
    {
        delete pane;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void selectCharacters(const std::vector<Charakter *> &characters)
    {
        SelectedObjects objects;
        for (Charakter *c : characters)
            objects.push_back(static_cast<ManagedObject *>(c));
        document.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character, objects, true);
    }
    // Deferred deletes are flushed after the document has settled, because a relayout can leave
    // old labels waiting for deletion; a QPointer to such a label would still be set without the
    // flush.
    void settle()
    {
        document.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Direct children alone, so labels inside composite controls do not shift the indexes used in
    // the layout tests.
    QList<QLabel *> labels() const { return pane->innerView->findChildren<QLabel *>(Qt::FindDirectChildrenOnly); }
    // The scenes of the current revision in script order.
    std::vector<Scene *> scenes() const
    {
        std::vector<Scene *> found;
        // The fetch covers the whole context, which can hold scenes of other revisions, hence the
        // filter; the sort then makes index 0 the earliest scene.
        for (Scene *scene : document.context().fetch(Scene::fetchRequest()))
            if (scene->revision() == &document.revision())
                found.push_back(scene);
        std::sort(found.begin(), found.end(), [](Scene *a, Scene *b) { return a->isBefore(*b); });
        return found;
    }

    ListDocument document;
    QWidget host;
    // Deleted by the fixture's destructor, so a test that deletes it earlier has to set it to
    // null.
    TestInspector *pane = nullptr;
};

class FormInspectorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is shown depends on how many descriptions fit both the tab and the selected kind. With
    // nothing selected none fits, which gives the tab's own message; a character on tab 0 fits
    // one, which sets currentIdentifier; on tab 1 it fits two, which gives the too-many message
    // and leaves currentIdentifier empty.
    void tabChoiceByCount()
    {
        InspectorFixture f;
        f.pane->selected(0);
        QVERIFY(!f.pane->currentIdentifier);
        QCOMPARE(f.pane->currentTab, std::optional<int>(0));
        QVERIFY(inspectorPlaceholderText(f.host).contains(QStringLiteral("Nothing for tab 0")));
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorNothingSelected")).size() > 0);

        f.selectCharacters({f.document.characters()[0]});
        QCOMPARE(f.pane->currentIdentifier, std::optional<SelectionObjectsKind>(SelectionObjectsKind::character));
        QCOMPARE(placeholders(f.host).size(), 0);
        QVERIFY(f.pane->name->isVisibleTo(f.pane));
        QVERIFY(f.pane->simpleToolbar->items()[0]->selected);

        f.pane->selected(1);
        QVERIFY(!f.pane->currentIdentifier);
        QVERIFY(inspectorPlaceholderText(f.host).contains(
            loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TOO_MANY_SELECTED)));
        // The toolbar has to stay visible beside the notice, or the user could not leave the tab.
        QVERIFY(f.pane->simpleToolbar->isVisibleTo(f.pane));
        QVERIFY(!f.pane->simpleToolbar->items()[0]->selected);
        QVERIFY(f.pane->simpleToolbar->items()[1]->selected);
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorTooManyKinds")).size() > 0);
    }

    void tabTravelsThroughTheSelection()
    {
        InspectorFixture f;
        f.selectCharacters({f.document.characters()[0]});
        // The tab number travels as a qint64 in the object list, and both stateCategory and
        // aggregation are needed for it to count. Tab 2 is for locations, so the selected
        // character fits nothing there.
        f.document.selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                                    SelectedObjects{qint64(2)}, true);
        QCOMPARE(f.pane->currentTab, std::optional<int>(2));
        QVERIFY(!f.pane->currentIdentifier);
        // Other categories and kinds change nothing.
        f.document.selection.select(SelectionObjectsCategory::search, SelectionObjectsKind::character,
                                    SelectedObjects{QStringLiteral("x")}, true);
        f.document.selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::scene,
                                    SelectedObjects{qint64(0)}, true);
        QCOMPARE(f.pane->currentTab, std::optional<int>(2));
        f.document.selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                                    SelectedObjects{qint64(0)}, true);
        // Back on tab 0 the character is found again without a new selection, so the tab messages
        // did not replace the selected objects.
        QCOMPARE(f.pane->currentIdentifier, std::optional<SelectionObjectsKind>(SelectionObjectsKind::character));
    }

    void brokenInvariantsLayNothingOut()
    {
        InspectorFixture f;
        f.selectCharacters({f.document.characters()[0]});
        // Set before the call, since the warning is expected: Qt Test fails the function if it
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, "AbstractEditorPane: tab 7 is not in the tab bar.");
        f.pane->selected(7);
        QCOMPARE(f.pane->currentTab, std::optional<int>(0));
        QTest::ignoreMessage(QtWarningMsg, "AbstractEditorPane: a row of kind 1 has no text.");
        // The 1 in the message is the number of RowKind::text. The row without its text takes no
        // space, so the title after it stands at y 23, like a title that comes first.
        f.pane->layout({Row(RowKind::text, std::nullopt, new QLineEdit), Rows::title(QStringLiteral("T"))}, {});
        QCOMPARE(f.labels().size(), 1);
        QCOMPARE(f.labels()[0]->y(), 23);
    }

    // Follows a vertical cursor through the expected frames. The title at 23 advances 27 to 50,
    // the text row 27 to 77, the check row 28 to 105, the separator 31 to 136 and the two values
    // 47 to 183. Text fields sit 2 above their label, so the name field is at 48 beside a label at
    // 50.
    void rowTable()
    {
        InspectorFixture f;
        auto *lines = new ManyLines(QStringLiteral("Aliases"));
        lines->set(QStringLiteral("a\nb\nc"));
        auto *name = new QLineEdit;
        auto *box = new QCheckBox;
        auto *w = new QLineEdit;
        auto *h = new QLineEdit;
        auto *longButton = new QPushButton(QStringLiteral("A very long action title that needs room"));
        auto *file = new FileButton;
        auto *popUp = new QComboBox;
        auto *colour = new QWidget;
        auto *big = new PlaceholderedTextView(100);
        auto *styled = new AttributedPlaceholderedTextView(60);
        styled->height = 60;
        const auto never = [](const std::vector<ManagedObject *> &) { return false; };
        f.pane->layout({Rows::title(QStringLiteral("Title")),
                        Rows::text(QStringLiteral("Hidden"), new QLineEdit, never),
                        Rows::text(QStringLiteral("Name"), name),
                        Rows::check(QStringLiteral("Check"), box),
                        Rows::sep(),
                        Rows::twoValues(QStringLiteral("Size"), QStringLiteral("W"), QStringLiteral("Height"), w, h),
                        Rows::actionButton(longButton),
                        Rows::file(QStringLiteral("File"), file),
                        Rows::select(QStringLiteral("Pick"), popUp),
                        Rows::color(QStringLiteral("Colour"), colour),
                        Row(RowKind::text, QStringLiteral("Wrong control"), new QCheckBox),
                        Rows::bigText(QStringLiteral("Notes"), big),
                        Rows::attText(QStringLiteral("Styled"), styled),
                        Row(RowKind::manyLines, std::nullopt, lines)},
                       {});
        // The labels come in the order in which the rows made them: the title, "Name", "Size",
        // then the "W" below its field. The check row adds none, as its text is put on the box.
        const QList<QLabel *> labels = f.labels();
        QCOMPARE(labels[0]->geometry(), QRect(13, 23, 225, 22));
        QCOMPARE(labels[1]->geometry(), QRect(13, 50, 74, 22)); // the hidden row left no gap
        QCOMPARE(name->geometry(), QRect(88, 48, 152, 20));
        QCOMPARE(box->geometry(), QRect(88, 74, 152, 22)); // 77 − 3; the check row advances 28
        QCOMPARE(box->text(), QStringLiteral("Check"));
        // The separator has no pointer to reach it by, so it is found by its height of 1. If there
        // is none, the null rectangle makes the comparison fail.
        const auto separators = [&] {
            for (QWidget *child : f.pane->innerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->height() == 1)
                    return child->geometry();
            return QRect();
        }();
        QCOMPARE(separators, QRect(13, 112, 225, 1)); // 105 + 7; the separator advances 31
        QCOMPARE(labels[2]->geometry(), QRect(13, 136, 74, 22));
        QCOMPARE(w->geometry(), QRect(88, 134, 66, 20));
        QCOMPARE(h->geometry(), QRect(169, 134, 66, 20));
        // The caption is centred below its field, which spans 88 to 154 and so has its centre at
        // 121. A text width of 11 gives 115.5, which floor(x + 0.5) turns into 116. The y is the
        // field's bottom, 134 + 20.
        const int cw = labels[3]->fontMetrics().horizontalAdvance(QStringLiteral("W"));
        QCOMPARE(labels[3]->geometry(), QRect(int(std::floor(121 - cw / 2.0 + 0.5)), 154, 66, 20));
        // The two values advance 47: the long button is right-aligned at 240.
        const int bw = longButton->sizeHint().width();
        // Guards the case under test: a button wider than the column of 152 keeps its right edge
        // at 240 and grows to the left. A width of 200 would start at 40.
        QVERIFY(bw > 152);
        QCOMPARE(longButton->geometry(), QRect(240 - bw, 183, bw, 24));
        QCOMPARE(file->geometry(), QRect(88, 210, 152, 24));
        QCOMPARE(file->text(), QStringLiteral("File"));
        QCOMPARE(popUp->geometry(), QRect(88, 234, 152, 23));
        QCOMPARE(colour->geometry(), QRect(88, 256, 152, 22));
        // The wrong control was skipped without moving the cursor; the notes start at 291 + 19.
        auto *bigScroll = qobject_cast<GrowableScrollView *>(big->parentWidget());
        QVERIFY(bigScroll);
        QCOMPARE(bigScroll->y(), 310);
        QCOMPARE(bigScroll->height(), int(std::lround(bigScroll->preferredHeight())));
        // y stays fractional and is rounded when a frame is compared; rounding it at each row
        // could shift the later frames by a pixel.
        qreal y = 310 + bigScroll->preferredHeight() + 15 + 12 + 24;
        auto *styledScroll = qobject_cast<GrowableScrollView *>(styled->parentWidget());
        QVERIFY(styledScroll);
        QCOMPARE(styledScroll->y(), int(std::floor(y + 0.5)));
        y += styledScroll->preferredHeight() + 15;
        QCOMPARE(lines->geometry(), QRect(13, int(std::floor(y + 0.5)), 225, 3 * 27 + 30));
        // 111 is the height of the three lines, 3 × 27 + 30; the content then ends 18 below the
        // cursor.
        y += 111 + 15;
        QCOMPARE(f.pane->innerView->height(), int(std::floor(y + 18 + 0.5)));
    }

    void sceneRowFrames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("wraps"); // the text needs more than one line
        QTest::newRow("one line") << "INT. KITCHEN - DAY" << false << false;
        QTest::newRow("wrapping text") << "EXT. THE LONG ROAD BEHIND THE OLD MILL BY THE RIVER - LATE AT NIGHT" << false
                                       << true;
        QTest::newRow("empty label") << "" << false << false;
        QTest::newRow("hidden label") << "INT. KITCHEN - DAY" << true << false;
    }
    // The scene row stands between two titles: the first brings the cursor to 50, and the row
    // takes h and a gap of 4. A hidden label gives h = 0, so the second title stands at 54 and the
    // content ends at 54 + 27 + 18 = 99.
    void sceneRowFrames()
    {
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        QFETCH(bool, wraps);
        InspectorFixture f;
        auto *popover = new ScenePopover(nullptr, nullptr, nullptr, {}, {}, {}, {});
        popover->sceneNameLabel->set(text, false);
        popover->xhidden = hidden;
        f.pane->layout({Rows::title(QStringLiteral("Before")), Rows::scene(popover), Rows::title(QStringLiteral("After"))},
                       {});
        // The label's text measured at the row's width less the caption and the button.
        TextAttributes attributes;
        attributes.font = Font::fromQFont(popover->sceneNameLabel->font());
        const auto measure = [&](const QString &string) {
            return AttributedStringUtilities::heightForString(AttributedString(string, attributes), 225 - 105);
        };
        const double measured = measure(text);
        // Makes sure that the table row is what it claims with the font in use: a text counts as
        // wrapped when it is taller than one and a half lines. Otherwise the wrapping case could
        // pass while fitting on one line.
        QCOMPARE(measured > 1.5 * measure(QStringLiteral("X")), wraps);
        // 23 is the least height of a visible row. A measured 15.2 gives 16 + 10 = 26, which
        // stands; a measured 12 gives 22 and is raised to 23.
        const int h = hidden ? 0 : std::max(23, int(std::ceil(measured)) + 10);
        QCOMPARE(popover->geometry(), QRect(13, 50, 225, h));
        QCOMPARE(f.labels().size(), 2);
        QCOMPARE(f.labels()[1]->y(), 50 + 4 + h);
        QCOMPARE(f.pane->innerView->height(), 50 + 4 + h + 27 + 18);
        if (wraps)
            QVERIFY(!saveScreen(*f.pane, QStringLiteral("InspectorSceneRow")).isEmpty());
    }

    // The row is dropped with a warning: the chooser does not become a child of innerView, and the
    // title after it starts at 23 as though it came first.
    void sceneRowWithoutItsLabelLaysNothingOut()
    {
        InspectorFixture f;
        // Deleted before the fixture: a child that goes first leaves its parent cleanly.
        const auto owned = std::make_unique<ScenePopover>();
        ScenePopover *bare = owned.get();
        QTest::ignoreMessage(QtWarningMsg, "AbstractEditorPane: a scene row's chooser has no scene label.");
        f.pane->layout({Rows::scene(bare), Rows::title(QStringLiteral("After"))}, {});
        QVERIFY(bare->parentWidget() != f.pane->innerView);
        QCOMPARE(f.labels().size(), 1);
        QCOMPARE(f.labels()[0]->y(), 23);
    }

    void colourAndSceneRowsAgreeingAndMixed()
    {
        InspectorFixture f(0, ScriptOptions{3, 10, 12}); // a few scenes
        const std::vector<Charakter *> all = f.document.characters();
        const std::vector<Scene *> scenes = f.scenes();
        QVERIFY(all.size() >= 2 && scenes.size() >= 2);
        all[0]->setValue(QStringLiteral("3"), QStringLiteral("details"));
        all[1]->setValue(QStringLiteral("5"), QStringLiteral("details"));
        // The scenes are crossed: the first character gets the later one, so a chooser that fell
        // back on the first scene of the script would be noticed.
        f.pane->sceneOf.insert(all[0], scenes[1]->uniqueId());
        f.pane->sceneOf.insert(all[1], scenes[0]->uniqueId());
        f.settle();

        f.selectCharacters({all[0]});
        QVERIFY(f.pane->colour->enabled);
        QCOMPARE(f.pane->colour->selected, 3);
        QCOMPARE(f.pane->scene->selectedScene, scenes[1]);
        QVERIFY(f.pane->scene->isVisibleTo(f.pane));
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorEveryRowAgreeing")).size() > 0);

        // Mixed: the picker shows no choice, the chooser the first object's scene.
        f.selectCharacters({all[0], all[1]});
        QVERIFY(!f.pane->colour->enabled);
        QCOMPARE(f.pane->scene->selectedScene, scenes[1]);
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorEveryRowMixed")).size() > 0);

        // A pick in the chooser goes to both objects.
        f.pane->scene->sceneSelected(scenes[0]);
        QCOMPARE(f.pane->sceneOf.value(all[0]), scenes[0]->uniqueId());
        QCOMPARE(f.pane->sceneOf.value(all[1]), scenes[0]->uniqueId());
        // The second character had scene 0 already, so one entry changes, yet both objects get an
        // after-change call.
        QCOMPARE(f.pane->afterChanges, 2);
    }

    // A refresh is told from a relayout by the title label: a relayout replaces the labels, so a
    // QPointer to the old one is null after settle, while the controls of the rows are kept.
    void refreshAndRelayout()
    {
        InspectorFixture f;
        Charakter *first = f.document.characters()[0];
        f.selectCharacters({first});
        QCOMPARE(f.pane->name->text(), first->name());
        QPointer<QLabel> title = f.labels().front();

        // An attribute change refreshes the interested aggregators but lays nothing out again.
        first->setName(QStringLiteral("Renamed"));
        f.settle();
        QCOMPARE(f.pane->name->text(), QStringLiteral("Renamed"));
        QVERIFY(title && title->parentWidget() == f.pane->innerView);

        // An insertion lays the same rows out again.
        QLineEdit *field = f.pane->name;
        f.document.addCharacter(QStringLiteral("Newcomer"));
        f.settle();
        QVERIFY(!title);
        QCOMPARE(f.pane->name.data(), field);
        QVERIFY(field->isVisibleTo(f.pane));

        // needsLayout decides for mere attribute changes.
        title = f.labels().front();
        f.pane->relayoutOnAnyChange = true;
        first->setName(QStringLiteral("Again"));
        f.settle();
        QVERIFY(!title);
    }

    void writesGoToEverySelectedObject()
    {
        InspectorFixture f;
        const std::vector<Charakter *> all = f.document.characters();
        QVERIFY(all.size() >= 2);
        f.selectCharacters({all[0], all[1]});
        // The two names differ, so the field shows empty text. The box is off rather than
        // partially checked, because the two agree on "actor"; one click then turns it on and
        // writes "1" to both.
        QCOMPARE(f.pane->name->text(), QString());
        QCOMPARE(f.pane->check->checkState(), Qt::Unchecked);
        QVERIFY(f.pane->lines->disabled == (all[0]->name() != all[1]->name()));
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorMixed")).size() > 0);
        f.pane->check->click();
        QCOMPARE(key(all[0], QStringLiteral("actor")), QStringLiteral("1"));
        QCOMPARE(key(all[1], QStringLiteral("actor")), QStringLiteral("1"));
        QCOMPARE(f.pane->afterChanges, 2);
    }

    // The test itself sends no editingFinished: selected(2) has to take the typed text over before
    // the tab's controls go. The name is compared before settle, so the write may not wait for a
    // later event.
    void leavingATabWritesThePendingEdit()
    {
        InspectorFixture f;
        f.host.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.host));
        Charakter *first = f.document.characters()[0];
        f.selectCharacters({first});
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorAgreeing")).size() > 0);
        f.pane->name->setFocus();
        f.pane->name->selectAll();
        QTest::keyClicks(f.pane->name, QStringLiteral("Typed"));
        f.pane->selected(2);
        QCOMPARE(first->name(), QStringLiteral("Typed"));
        f.settle();
    }

    void oldRevisionIsCovered()
    {
        // With one further revision there are two: on the last no placeholder covers the pane, on
        // the first one does. The selected character stays the same in between, so the cover comes
        // from the change of revision.
        InspectorFixture f(1);
        f.document.controller->set(*Revision::last(f.document.context()));
        f.settle();
        f.selectCharacters({f.document.characters()[0]});
        QVERIFY(f.document.controller->revisions().isLastRevision());
        QCOMPARE(placeholders(f.host).size(), 0);
        f.document.controller->set(*Revision::first(f.document.context()));
        f.settle();
        QVERIFY(!f.document.controller->revisions().isLastRevision());
        QCOMPARE(placeholders(f.host).size(), 1);
        QVERIFY(inspectorPlaceholderText(f.host).contains(loc(LocalizedString::DOCUMENT_NOT_IN_LAST_REVISION_TITLE)));
        QVERIFY(saveScreen(f.host, QStringLiteral("InspectorOldRevision")).size() > 0);

        // A pane made while the older revision is shown (its pane opened after the revision was chosen
        // elsewhere) is covered as it shows its first tab.
        QWidget host;
        host.resize(300, 900);
        // Set up in the same order as the fixture's pane. No revision change arrives after it is
        // made, so the cover has to come from its own start.
        auto *later = new TestInspector(f.document.controller, &f.document.selection, &host);
        later->setGeometry(0, 0, 260, 900);
        later->build();
        f.document.selection.add(*later);
        later->selected(0);
        f.settle();
        QCOMPARE(placeholders(host).size(), 1);
        QVERIFY(inspectorPlaceholderText(host).contains(loc(LocalizedString::DOCUMENT_NOT_IN_LAST_REVISION_TITLE)));
        // Deleted while its host, the document and the selection it is registered with still
        // exist.
        delete later;
    }

    // The selection and the controller both call the pane, so its destructor has to take it out of
    // both. The selection is checked by its count, the controller by an insertion that would
    // otherwise reach a destroyed pane.
    void paneLeavesBothDelegateLists()
    {
        InspectorFixture f;
        const int before = f.document.selection.delegateCount();
        delete f.pane;
        f.pane = nullptr;
        QCOMPARE(f.document.selection.delegateCount(), before - 1);
        // The controller calls the pane no more.
        f.document.addCharacter(QStringLiteral("After"));
        f.settle();
    }
};

} // namespace

STORVANE_QTEST(FormInspectorTest)
#include "FormInspectorTest.moc"
