/*
 * Builds the rows of three inspector tabs and ties their controls to attributes of the selected
 * objects. The bindings are pairs of closures that speak text: a getter turns an attribute into
 * text for the control, a setter turns the control's text back into a stored value. The tab bar
 * does not lay anything out itself; it selects an aggregation state by tab number, and the pane
 * descriptions connect that number with the kind of object and the method that makes its rows.
 * Each of these methods creates its controls anew, so closures that run later look up the
 * selection and the controls again.
 */
#include "Components/Sociogram/Editor/SociogramEditorViewController.h"

#include "Components/Sociogram/Arrow.h"

#include "Kit/ElidedLabel.h"
#include "Kit/Inspector/Validators.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Foundation/MainQueue.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A label is not set smaller than this to fit its row.
constexpr int sociogramEditorSmallestLabelPixels = 10;

// Surrounding blanks are allowed, so " 12 " gives 12. Absent text, "" and "1.5" give no number,
// which leaves the choice of a default to the caller.
std::optional<qint64> sociogramEditorNumber(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

ObjGetter sociogramEditorInteger(const QString &attribute, qint64 absent)
{
    // No value at all means that the selected entry is not a managed object. An object whose
    // attribute is null answers with the absent number instead, so the control has something to
    // show.
    return [attribute, absent](const SelectedObject &object) -> std::optional<QString> {
        const ManagedObject *managed = AttributeFields::objectOf(object);
        if (!managed)
            return std::nullopt;
        const QVariant value = managed->value(attribute);
        return QString::number(value.isNull() ? absent : value.toLongLong());
    };
}

ObjSetter sociogramEditorIntegerWriter(const QString &attribute, qint64 fallback)
{
    // Absent and unreadable text both store the fallback; the old number is not kept. An entry
    // that is not a managed object is passed over.
    return [attribute, fallback](const SelectedObject &object, const std::optional<QString> &value) {
        if (ManagedObject *managed = AttributeFields::objectOf(object)) {
            const qint64 number = value ? sociogramEditorNumber(value).value_or(fallback) : fallback;
            managed->setValue(QVariant(number), attribute);
        }
    };
}

// The moods of the relation pop-up, in the order of their numbers.
constexpr LocalizedString sociogramEditorMoods[] = {
    LocalizedString::MOOD_NO_MOOD, LocalizedString::MOOD_FRIENDLY, LocalizedString::MOOD_FLIRTY,
    LocalizedString::MOOD_LOVING,  LocalizedString::MOOD_ANGRY,    LocalizedString::MOOD_ANNOYED,
    LocalizedString::MOOD_ENVIOUS, LocalizedString::MOOD_BLISSFUL, LocalizedString::MOOD_CONTENT,
};

// The name field of the sociogram tab and of the relations tab, bound to "name" of the selected objects.
QLineEdit *sociogramEditorNameField(AggregatorContainer &container)
{
    auto *field = new QLineEdit;
    container.add(AttributeFields::self(QStringLiteral("name")), field, SociogramFields::text(QStringLiteral("name")),
                  SociogramFields::textWriter(QStringLiteral("name")));
    return field;
}

} // namespace

namespace SociogramFields {

ObjGetter label()
{
    return text(QStringLiteral("label"));
}

ObjSetter labelWriter()
{
    // Only an absent value clears the attribute. An empty string is stored as an empty string, so
    // the two stay distinct in the object.
    return [](const SelectedObject &object, const std::optional<QString> &value) {
        if (ManagedObject *managed = AttributeFields::objectOf(object))
            managed->setValue(value ? QVariant(*value) : QVariant(), QStringLiteral("label"));
    };
}

ObjGetter integer(const QString &attribute)
{
    return sociogramEditorInteger(attribute, 0);
}

ObjSetter integerWriter(const QString &attribute)
{
    return sociogramEditorIntegerWriter(attribute, 0);
}

// An unset mood reads as 1, the friendly entry of the mood table, while the other numbers read as
// 0 when unset. The writer below uses the same default, so reading and writing agree.
ObjGetter mood()
{
    return sociogramEditorInteger(QStringLiteral("mood"), 1);
}

ObjSetter moodWriter()
{
    return sociogramEditorIntegerWriter(QStringLiteral("mood"), 1);
}

// The name is compared once, when the getter is made. Whatever is not "startScene" is taken as the
// end scene, so a misspelt name would quietly read the wrong end. An empty string means a
// sociogram without that scene; no value means that the object is not a sociogram.
ObjGetter scene(const QString &relationship)
{
    const bool start = relationship == QStringLiteral("startScene");
    return [start](const SelectedObject &object) -> std::optional<QString> {
        const auto *sociogram = dynamic_cast<const Sociogram *>(AttributeFields::objectOf(object));
        if (!sociogram)
            return std::nullopt;
        const Scene *chosen = start ? sociogram->startScene() : sociogram->endScene();
        return chosen ? chosen->uniqueId() : QString();
    };
}

// Mirrors the getter: the empty string it gives for a missing scene clears the scene when it is
// written back. A sociogram without a context is cleared too, since there is nowhere to look up
// the id.
ObjSetter sceneWriter(const QString &relationship)
{
    const bool start = relationship == QStringLiteral("startScene");
    return [start](const SelectedObject &object, const std::optional<QString> &value) {
        auto *sociogram = dynamic_cast<Sociogram *>(AttributeFields::objectOf(object));
        if (!sociogram)
            return;
        Scene *chosen = nullptr;
        if (value && !value->isEmpty() && sociogram->context())
            chosen = Scene::find(*sociogram->context(), *value);
        if (start)
            sociogram->setStartScene(chosen);
        else
            sociogram->setEndScene(chosen);
    };
}

} // namespace SociogramFields

SociogramEditorViewController::SociogramEditorViewController(EditorController &controller,
                                                             PackageManager &packageManager,
                                                             SelectionObjects &selectionObjects, QWidget *parent)
    : AbstractEditorPane(&controller, &selectionObjects, parent)
{
    setObjectName(QStringLiteral("SociogramEditor"));
    // The parameter has the member's name and hides it, hence this->. The tab closure below needs
    // it for selectionObjects as well: the bare name would mean the constructor's parameter, which
    // that closure does not capture.
    this->packageManager = &packageManager;
    miniPaneDescriptions = {
        MiniPaneDescription(0, SelectionObjectsKind::sociogram, [this] { return aggregatorsAndLayoutForSociogram(); }),
        MiniPaneDescription(1, SelectionObjectsKind::sociogramNode, [this] { return aggregatorsAndLayoutForNodes(); }),
        MiniPaneDescription(2, SelectionObjectsKind::sociogramRelation,
                            [this] { return aggregatorsAndLayoutForRelations(); }),
    };
    viewDidLoad();
    // The position in this table is the tab number. It must match the numbers of the pane
    // descriptions above, and it is the value selected as aggregation state; notSelectedMessage
    // also counts on 2 being the relations tab. Reordering the entries here alone would open the
    // wrong rows.
    const struct
    {
        std::optional<SimpleToolbarItemIdentifier> id;
        LocalizedString title;
        SimpleToolbarItemKinds kinds;
    } tabs[] = {
        {std::nullopt, LocalizedString::EDITOR_LABEL_SOCIOGRAM,
         {SimpleToolbarItemKind::proportional, SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single}},
        {SimpleToolbarItemIdentifier::sociogramNode, LocalizedString::EDITOR_LABEL_ELEMENT,
         {SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single}},
        {SimpleToolbarItemIdentifier::sociogramRelation, LocalizedString::EDITOR_LABEL_RELATION,
         {SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single}},
    };
    for (int index = 0; index < 3; ++index) {
        const QString title = loc(tabs[index].title);
        simpleToolbar->add(tabs[index].id, title, title, title, tabs[index].kinds, index == 0, nullptr, {},
                           [this, index](SimpleToolbarItem *) {
                               // Tab 0 is told even when it is the state already: it shows the sociogram
                               // again after a node or relation was picked.
                               this->selectionObjects->select(SelectionObjectsCategory::stateCategory,
                                                              SelectionObjectsKind::aggregation,
                                                              std::optional<SelectedObject>(qint64(index)), true,
                                                              SelectionMode::set, index == 0);
                           });
    }
    simpleToolbar->topLine = false;
    // The filter sits on the container so that labels made by later layouts are caught through its
    // ChildAdded events. Children that are there already do not get the filter by this.
    if (innerView)
        innerView->installEventFilter(this);
}

bool SociogramEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The form's labels are made and shown by the framework at every layout; each is looked at as it is
    // shown, when its text and width are set.
    if (watched == innerView && event->type() == QEvent::ChildAdded) {
        // At this moment Qt may still be constructing the child, so its class cannot be tested
        // yet; only its being a widget is known. The test for a label therefore waits for the Show
        // event. Installing the same filter on a child twice does not make it run twice.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::Show) {
        if (auto *label = qobject_cast<ElidedLabel *>(watched))
            fitRowLabel(*label);
    }
    // The filter only watches: the event goes on to the base class, whose answer decides whether
    // it is swallowed.
    return AbstractEditorPane::eventFilter(watched, event);
}

void SociogramEditorViewController::fitRowLabel(ElidedLabel &label)
{
    // A row's label has the width of the platform's 12-point label, which the screen's own 12 points
    // overrun for the longest titles ("Background" beside its colour dots): such a label is set a little
    // smaller rather than cut, and keeps its whole text as a tool tip.
    const int room = label.contentsRect().width();
    // A label with no room yet, or with enough of it, keeps its font. Past this test needed is
    // larger than a positive room, so the division below cannot be by zero. The method never
    // enlarges a font again.
    const int needed = label.fittingWidth();
    if (room <= 0 || needed <= room)
        return;
    QFont font = label.font();
    // A font set in points reports a pixel size of -1; QFontInfo then tells the pixels really
    // used.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // The size shrinks in proportion to the width: 13 pixels with 70 of room and 80 needed give
    // 11.375, rounded down to 11. With 50 of room the result would be 8, which is raised to 10;
    // the text may then still be too wide, and the tool tip shows it whole.
    font.setPixelSize(std::max(sociogramEditorSmallestLabelPixels, int(std::floor(pixels * room / needed))));
    label.setFont(font);
    label.setToolTip(label.text());
}

void SociogramEditorViewController::showEvent(QShowEvent *event)
{
    AbstractEditorPane::showEvent(event);
    // Only a pane without a current tab falls back to the sociogram tab; one that is hidden and
    // shown again stays where it was.
    if (!currentTab)
        selected(0);
}

// The relations tab alone has a message. The nodes tab has none to give, as its row conditions
// cover an empty selection too.
QString SociogramEditorViewController::notSelectedMessage(int tab) const
{
    return tab == 2 ? loc(LocalizedString::ORGANIZE_SOCIOGRAM_EDITOR_NO_RELATION_SELECTED) : QString();
}

// Reads the selection anew at each call, in its order, and leaves out entries that are no managed
// objects or have been removed from their context. The pointers are plain, so closures call this
// when they run and do not keep an earlier result. The list may be empty.
std::vector<ManagedObject *> SociogramEditorViewController::objectsOf(SelectionObjectsKind kind) const
{
    std::vector<ManagedObject *> objects;
    for (const SelectedObject &selected : selectionObjects->objectsFor(SelectionObjectsCategory::select, kind))
        if (ManagedObject *managed = AttributeFields::objectOf(selected); managed && !managed->removedFromContext())
            objects.push_back(managed);
    return objects;
}

// Selecting the tab that is current already runs its layout again, with fresh controls. Before the
// first layout there is no current tab, and nothing happens.
void SociogramEditorViewController::relayoutCurrentTab()
{
    if (currentTab)
        selected(*currentTab);
}

void SociogramEditorViewController::afterAnyChangeEdit(const SelectedObject &object)
{
    ManagedObject *managed = AttributeFields::objectOf(object);
    if (auto *node = dynamic_cast<SociogramNode *>(managed)) {
        // The position is where the layout has the node now, x() and y() are the stored values. It
        // is narrowed to float before the comparison, so that a mere rounding difference does not
        // count as a move, and only a coordinate that differs is written.
        const float x = float(node->position.x);
        const float y = float(node->position.y);
        if (node->x() != x)
            node->setX(x);
        if (node->y() != y)
            node->setY(y);
    } else if (auto *sociogram = dynamic_cast<Sociogram *>(managed)) {
        Scene *start = sociogram->startScene();
        Scene *end = sociogram->endScene();
        // With the start at the seventh scene and the end at the third, the two trade places. Both
        // were read beforehand, because the first write already replaces the start. A range with
        // one end open is left alone.
        if (start && end && end->isBefore(*start)) {
            sociogram->setStartScene(end);
            sociogram->setEndScene(start);
        }
    }
}

// Makes the controls, binds them to the container and returns the rows in the order in which they
// appear. The member pointers are set to the new controls on the way, so they must not be taken as
// lasting beyond the next layout.
std::vector<Row> SociogramEditorViewController::aggregatorsAndLayoutForSociogram()
{
    AggregatorContainer &container = *aggregatorContainer;
    const auto self = AttributeFields::self;
    sociogramName = sociogramEditorNameField(container);
    sociogramDetails = new PlaceholderedTextView(100);
    container.add(self(QStringLiteral("details")), sociogramDetails, SociogramFields::text(QStringLiteral("details")),
                  SociogramFields::textWriter(QStringLiteral("details")));

    // With several sociograms selected the choosers show the scene of the first one. It is asked
    // for at each call, so a changed or emptied selection is noticed.
    const auto firstSelected = [this]() -> Sociogram * {
        const std::vector<ManagedObject *> objects = objectsOf(SelectionObjectsKind::sociogram);
        return objects.empty() ? nullptr : dynamic_cast<Sociogram *>(objects.front());
    };
    // This closure is called only within this method and may capture by reference. The ones it
    // hands to the chooser live longer and therefore copy what they need.
    const auto chooser = [&](bool start) {
        // Filled once the chooser exists: the closure it is given below needs it.
        const auto made = std::make_shared<QPointer<ScenePopover>>();
        auto *popover = new ScenePopover(
            packageManager, controller, this, {},
            [firstSelected, start]() -> Scene * {
                Sociogram *sociogram = firstSelected();
                return sociogram ? (start ? sociogram->startScene() : sociogram->endScene()) : nullptr;
            },
            [this, start] {
                // Clears the scene of all selected sociograms within one edit. The edit's closure
                // refers to this local list, so it has to run before structuralEdit returns.
                const std::vector<ManagedObject *> objects = objectsOf(SelectionObjectsKind::sociogram);
                controller->structuralEdit(start ? QStringLiteral("Change Start Scene") : QStringLiteral("Change End Scene"),
                                          [&objects, start] {
                    for (ManagedObject *object : objects) {
                        if (auto *sociogram = dynamic_cast<Sociogram *>(object)) {
                            if (start)
                                sociogram->setStartScene(nullptr);
                            else
                                sociogram->setEndScene(nullptr);
                        }
                    }
                });
                // Laid out on the next pass: the chooser that asked is among the controls replaced.
                MainQueue::shared().post([self = QPointer<SociogramEditorViewController>(this)] {
                    // The pane may have been deleted while the post was waiting, which leaves the
                    // QPointer null.
                    if (self)
                        self->relayoutCurrentTab();
                });
            },
            // The chooser shows its new scene itself; it is also told when a layout shows a value. A name
            // of another number of lines needs another row height: the same rows with the same controls
            // are placed again on the next pass, which finds the height right and places no more.
            [this, made] {
                // The holder is still empty while the chooser's constructor runs, and is null
                // again once the chooser is deleted. A hidden chooser has no row whose height
                // would matter.
                ScenePopover *shown = made->data();
                if (!shown || shown->xhidden || !shown->isVisible())
                    return;
                // At a height of 23 a name that wants 40 asks for another layout; a difference of
                // one pixel is accepted. Without that tolerance, rounding could make the layout
                // ask for itself again and again.
                const int wanted = std::max(23, shown->heightForWidth(shown->width()));
                if (std::abs(wanted - shown->height()) <= 1)
                    return;
                MainQueue::shared().post([self = QPointer<SociogramEditorViewController>(this), made] {
                    // Another tab may have been opened in the meantime. Its rows must not be laid
                    // out with the sociograms as their objects, so the kind is checked as well as
                    // the two pointers.
                    if (!self || !made->data() || self->currentIdentifier != SelectionObjectsKind::sociogram)
                        return;
                    // A copy, so that the rows handed to layout cannot change under it if it sets
                    // currentRows.
                    const std::vector<Row> rows = self->currentRows;
                    self->layout(rows, self->objectsOf(SelectionObjectsKind::sociogram));
                });
            });
        *made = popover;
        // The getter and the writer tell start from end by this very spelling.
        const QString relationship = start ? QStringLiteral("startScene") : QStringLiteral("endScene");
        container.add(self(relationship), popover, SociogramFields::scene(relationship),
                      SociogramFields::sceneWriter(relationship));
        return popover;
    };
    // Two separate choosers from the same recipe; each remembers which end of the range it reads,
    // writes and clears.
    firstScene = chooser(true);
    lastScene = chooser(false);
    sociogramBackground = new ColorPicker(CGColorSet::canvasColors);
    container.add(self(QStringLiteral("backgroundColor")), sociogramBackground,
                  SociogramFields::integer(QStringLiteral("backgroundColor")),
                  SociogramFields::integerWriter(QStringLiteral("backgroundColor")));
    grid = new QCheckBox;
    container.add(self(QStringLiteral("grid")), grid, SociogramFields::flag(QStringLiteral("grid")),
                  SociogramFields::flagWriter(QStringLiteral("grid")));

    // A book-based project speaks of sections where others speak of scenes. Only the titles
    // differ; without a controller the scene wording is used.
    const bool book = controller && controller->pageQueries().bookBased();
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_ATTRIBUTES)),
        Rows::text(loc(LocalizedString::EDITOR_LABEL_LABEL), sociogramName),
        Rows::bigText(loc(LocalizedString::EDITOR_LABEL_DETAILS), sociogramDetails),
        Rows::sep(),
        Rows::title(loc(book ? LocalizedString::EDITOR_LABEL_FIRST_SECTION : LocalizedString::EDITOR_LABEL_FIRST_SCENE)),
        Rows::scene(firstScene),
        Rows::title(loc(book ? LocalizedString::EDITOR_LABEL_LAST_SECTION : LocalizedString::EDITOR_LABEL_LAST_SCENE)),
        Rows::scene(lastScene),
        Rows::sep(),
        Rows::title(loc(LocalizedString::EDITOR_LABEL_BACKGROUND_COLOR_SECTION)),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_COLOR), sociogramBackground),
        Rows::check(loc(LocalizedString::EDITOR_LABEL_SHOW_GRID), grid),
    };
}

// Makes the controls for the selected nodes. The rows returned carry conditions where they suit
// only nodes with a character or only those without one.
std::vector<Row> SociogramEditorViewController::aggregatorsAndLayoutForNodes()
{
    AggregatorContainer &container = *aggregatorContainer;
    const auto self = AttributeFields::self;
    nodeLabel = new QLineEdit;
    container.add(self(QStringLiteral("label")), nodeLabel, SociogramFields::label(), SociogramFields::labelWriter());
    // One binding for the three colours: the set decides what is offered, the attribute where the
    // number is stored. An unset colour reads as 0.
    const auto picker = [&](CGColorSet set, const QString &attribute) {
        auto *colors = new ColorPicker(set);
        container.add(self(attribute), colors, SociogramFields::integer(attribute),
                      SociogramFields::integerWriter(attribute));
        return colors;
    };
    nodeText = picker(CGColorSet::textColors, QStringLiteral("textColor"));
    nodeBorder = picker(CGColorSet::backgroundColors, QStringLiteral("borderColor"));
    nodeBackground = picker(CGColorSet::pastelColors, QStringLiteral("backgroundColor"));
    // The data of each entry is the same text that the integer getter gives, so size 1 belongs to
    // the standard entry whatever the language of the titles.
    nodeSize = new QComboBox;
    nodeSize->addItem(loc(LocalizedString::ORGANIZE_SOCIOGRAM_SMALL), QStringLiteral("0"));
    nodeSize->addItem(loc(LocalizedString::ORGANIZE_SOCIOGRAM_STANDARD), QStringLiteral("1"));
    nodeSize->addItem(loc(LocalizedString::ORGANIZE_SOCIOGRAM_BIG), QStringLiteral("2"));
    container.add(self(QStringLiteral("size")), nodeSize, SociogramFields::integer(QStringLiteral("size")),
                  SociogramFields::integerWriter(QStringLiteral("size")));
    // The lock has its effect in the layout: LabModel::step turns the body of a freezed node into
    // a static one.
    locked = new QCheckBox;
    container.add(self(QStringLiteral("freezed")), locked, SociogramFields::flag(QStringLiteral("freezed")),
                  SociogramFields::flagWriter(QStringLiteral("freezed")));
    // The nodes are collected at the click, not when the button is made. The whole list is passed
    // on, even if it is empty.
    goToCharacter = new QPushButton(loc(LocalizedString::ORGANIZE_SOCIOGRAM_GO_TO_CHARACTER));
    connect(goToCharacter, &QPushButton::clicked, this,
            [this] { wantsToPerformAction(0, objectsOf(SelectionObjectsKind::sociogramNode)); });

    // An empty selection shows the rows of both kinds of node.
    const auto firstHasCharacter = [](const std::vector<ManagedObject *> &objects) -> std::optional<bool> {
        // Three answers: no value for an empty selection, otherwise whether the first object is a
        // node with a character. In a mixed selection the first one decides for all.
        if (objects.empty())
            return std::nullopt;
        const auto *node = dynamic_cast<const SociogramNode *>(objects.front());
        return node && node->charakter();
    };
    // The two conditions differ in what they make of no value: here it becomes "no character",
    // below "character", so both hold for an empty selection. With a character node first, this
    // one is false and the other true.
    const Row::ShowRow freeText = [firstHasCharacter](const std::vector<ManagedObject *> &objects) {
        return !firstHasCharacter(objects).value_or(false);
    };
    const Row::ShowRow ofCharacter = [firstHasCharacter](const std::vector<ManagedObject *> &objects) {
        return firstHasCharacter(objects).value_or(true);
    };
    // A separator has the condition of the group it belongs to; otherwise a hidden group would
    // leave its line behind. Rows without a condition suit both kinds of node.
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENTS), freeText),
        Rows::text(loc(LocalizedString::EDITOR_LABEL_LABEL), nodeLabel, freeText),
        Rows::sep(freeText),
        Rows::title(loc(LocalizedString::EDITOR_LABEL_COLORS)),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_TEXT), nodeText),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_BORDER), nodeBorder),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_BACKGROUND), nodeBackground),
        Rows::sep(),
        Rows::title(loc(LocalizedString::EDITOR_LABEL_ATTRIBUTES)),
        Rows::select(loc(LocalizedString::EDITOR_LABEL_SIZE), nodeSize),
        Rows::check(loc(LocalizedString::EDITOR_LABEL_LOCKED), locked),
        Rows::sep(ofCharacter),
        Rows::actionButton(goToCharacter, ofCharacter),
    };
}

// Makes the controls for the selected relations; the name field has the same binding as the one of
// the sociogram tab.
std::vector<Row> SociogramEditorViewController::aggregatorsAndLayoutForRelations()
{
    AggregatorContainer &container = *aggregatorContainer;
    const auto self = AttributeFields::self;
    relationName = sociogramEditorNameField(container);
    // The place in the mood table is the number stored in the relation. A new mood belongs at the
    // end of the table, together with a higher loop bound; one put in between would rename the
    // moods already stored.
    relationMood = new QComboBox;
    // Each swatch in the colour its mood's arrows are drawn in.
    for (int mood = 0; mood < 9; ++mood)
        relationMood->addItem(QIcon(QPixmap::fromImage(ViewExtensions::circle(Arrow::moodColor(mood), 7))),
                              loc(sociogramEditorMoods[mood]), QString::number(mood));
    container.add(self(QStringLiteral("mood")), relationMood, SociogramFields::mood(), SociogramFields::moodWriter());
    deleteRelation = new QPushButton(loc(LocalizedString::WRITE_CONTEXTUAL_MENU_DELETE));
    connect(deleteRelation, &QPushButton::clicked, this, [this] {
        if (!controller || !controller->editable())
            return;
        // The selection is read at the click. An empty one returns before an undo step is opened,
        // so no step without effect is recorded here.
        const std::vector<ManagedObject *> relations = objectsOf(SelectionObjectsKind::sociogramRelation);
        if (relations.empty())
            return;
        // One undo step of its own, which must not take earlier edits with it.
        UndoStep::run(*controller, QStringLiteral("Delete Relation"), [&relations] {
            // The context is checked once more for each object, in case deleting an earlier one
            // has taken it out too.
            for (ManagedObject *object : relations)
                if (dynamic_cast<SociogramRelation *>(object) && !object->removedFromContext())
                    object->deleteFromContext();
        });
    });
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_RELATION)),
        Rows::text(loc(LocalizedString::EDITOR_LABEL_LABEL), relationName),
        Rows::select(loc(LocalizedString::EDITOR_LABEL_MOOD), relationMood),
        Rows::actionButton(deleteRelation),
    };
}
