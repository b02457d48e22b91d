/*
 * Runs the idea inspector's three tabs, for the collection, the selected element and the relation.
 * The constructor ties each selection kind to a tab and to a form builder; a builder makes fresh
 * controls, registers them in the aggregator container with getters and setters from
 * IdeaEditorFields, and returns the rows to lay out. A toolbar click only records its tab number
 * in the selection's state. Selection and model changes go to the base class first, and the line
 * edits are rewound afterwards, once their texts may have changed.
 */
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"

#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorFields.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Kit/Alerts/Alerts.h"
#include "Kit/ElidedLabel.h"
#include "Kit/Inspector/Validators.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/Card.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Log.h"
#include "Text/Font.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QFontInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace {

// A row label is not set smaller than this to fit its row.
constexpr int ideaEditorSmallestLabelPixels = 10;

// The default for titleWidth. It measures at the font size the timeline layer names for its
// titles, so the computed bar width follows that constant.
double ideaEditorSystemTitleWidth(const QString &title)
{
    const QFontMetricsF metrics(Font::systemFont(TimeLineLayer::titleFontSize).toQFont());
    return metrics.horizontalAdvance(title);
}

} // namespace

IdeaEditorViewController::IdeaEditorViewController(EditorController &controller, PackageManager &packageManager,
                                                   SelectionObjects &selectionObjects, QWidget *parent)
    : AbstractEditorPane(&controller, &selectionObjects, parent)
    , titleWidth(ideaEditorSystemTitleWidth)
{
    setObjectName(QStringLiteral("IdeaEditor"));
    this->packageManager = &packageManager;
    fileChooser = makeDialogInspectorFileChooser();
    // window() is looked up when a notice is shown, not now, because the pane can be placed in
    // another window after construction.
    showNotice = [this](const QString &title, const QString &message) {
        Alerts::showNotice(window(), title, message, tr("OK"), std::nullopt);
    };
    using Kind = SelectionObjectsKind;
    // The first number is the tab. Cards, images, timelines and title cards share tab 1 and differ
    // in their builder, so a change of kind can need another form while the tab stays the same.
    miniPaneDescriptions = {
        MiniPaneDescription(0, Kind::kindIdeaCollection, [this] { return aggregatorsAndLayoutForIdeaCollections(); }),
        MiniPaneDescription(1, Kind::ideaCard, [this] { return aggregatorsAndLayoutForCards(); }),
        MiniPaneDescription(2, Kind::ideaRelation, [this] { return aggregatorsForRelations(); }),
        MiniPaneDescription(1, Kind::ideaImage, [this] { return aggregatorsAndLayoutForImage(); }),
        MiniPaneDescription(1, Kind::ideaTimeline, [this] { return aggregatorsAndLayoutForTimeLine(); }),
        MiniPaneDescription(1, Kind::ideaTitleCard, [this] { return aggregatorsAndLayoutForTitleCard(); }),
    };
    viewDidLoad();
    installPictureCheck();
    // The position in this table is the tab number, so its order must match the numbers in
    // miniPaneDescriptions. A further tab also needs the loop's bound and the range check in
    // showEvent raised.
    const struct
    {
        SimpleToolbarItemIdentifier id;
        LocalizedString title;
    } tabs[] = {
        {SimpleToolbarItemIdentifier::ideaCollection, LocalizedString::EDITOR_LABEL_COLLECTION},
        {SimpleToolbarItemIdentifier::ideaSelectedObject, LocalizedString::EDITOR_LABEL_ELEMENT},
        {SimpleToolbarItemIdentifier::ideaRelation, LocalizedString::EDITOR_LABEL_RELATION},
    };
    for (int index = 0; index < 3; ++index) {
        simpleToolbar->add(tabs[index].id, loc(tabs[index].title), QString(), std::nullopt,
                           {SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single}, false, nullptr, {},
                           [this, index](SimpleToolbarItem *) {
                               // The index is stored as a qint64 because showEvent reads it back
                               // with get_if<qint64>; another integer type would not be found
                               // there.
                               this->selectionObjects->select(SelectionObjectsCategory::stateCategory,
                                                              SelectionObjectsKind::aggregation,
                                                              std::optional<SelectedObject>(qint64(index)), true,
                                                              SelectionMode::set, false);
                           });
    }
    // The filter on innerView reports children added from now on, and eventFilter then watches
    // each of them in turn.
    if (innerView)
        innerView->installEventFilter(this);
}

IdeaEditorViewController::~IdeaEditorViewController() = default;

void IdeaEditorViewController::showEvent(QShowEvent *event)
{
    AbstractEditorPane::showEvent(event);
    // Only a pane without a current tab chooses one here; hiding and showing it again keeps the
    // tab the user was on.
    if (currentTab || !selectionObjects)
        return;
    // The tab the selection names (the board and the outline set it), the collection's otherwise.
    const SelectedObjects &state =
        selectionObjects->objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
    // get_if answers null when the state holds something other than a number. A state of 2 opens
    // tab 2, while an empty state, -1 or 3 falls back to tab 0.
    const qint64 *number = state.empty() ? nullptr : std::get_if<qint64>(&state.front());
    selected(number && *number >= 0 && *number < 3 ? int(*number) : 0);
}

void IdeaEditorViewController::selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                                         const SelectedObjects &objects,
                                                         bool comesFromDirectUserInteraction)
{
    AbstractEditorPane::selectionObjectsDidChange(category, kind, objects, comesFromDirectUserInteraction);
    // The tab is open but shows no form, so it is selected again to let the new selection supply
    // one. This follows the base class call, which may already have changed currentIdentifier.
    if (category == SelectionObjectsCategory::select && currentTab && !currentIdentifier && selectableState)
        selected(*currentTab);
    showFieldStarts();
}

void IdeaEditorViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    AbstractEditorPane::coreDataNotification(info);
    showFieldStarts();
}

// Setting a line edit's text leaves the cursor at its end, which scrolls a long text out of view;
// moving it to 0 shows the beginning. The focused field is left alone, as its cursor would
// otherwise jump while the user types.
void IdeaEditorViewController::showFieldStarts()
{
    if (!innerView)
        return;
    for (QLineEdit *field : innerView->findChildren<QLineEdit *>()) {
        if (!field->hasFocus())
            field->setCursorPosition(0);
    }
}

bool IdeaEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The row labels are made and shown by the framework at every layout; each is looked at when shown.
    if (watched == innerView && event->type() == QEvent::ChildAdded) {
        // The event can arrive while the child is still being constructed, when a cast to
        // ElidedLabel would fail. So every widget is watched here, and the type is tested when it
        // is shown.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::Show) {
        if (auto *label = qobject_cast<ElidedLabel *>(watched)) {
            // A long label ("Character" beside its pop-up) is set a little smaller rather than cut, and
            // keeps its whole text as a tool tip.
            const int room = label->contentsRect().width();
            const int needed = label->fittingWidth();
            // A label that has not been given any width yet is skipped, as the scaling below would
            // be meaningless.
            if (room > 0 && needed > room) {
                QFont font = label->font();
                // A font set in points reports a pixel size of -1, so the size actually in use is
                // asked for instead.
                const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
                // Rounded down so that the text does not end up wider than its room. With 80 of
                // 100 pixels available, 13 becomes 10; with 50 of 100, 12 would become 6 and is
                // held at 10.
                font.setPixelSize(std::max(ideaEditorSmallestLabelPixels, int(std::floor(pixels * room / needed))));
                label->setFont(font);
                label->setToolTip(label->text());
            }
        }
    }
    // The filter only observes: whether an event is stopped is left to the base class.
    return AbstractEditorPane::eventFilter(watched, event);
}

QString IdeaEditorViewController::notSelectedMessage(int tab) const
{
    return tab == 2 ? loc(LocalizedString::CREATIVE_CORNER_EDITOR_NO_RELATION_SELECTED) : QString();
}

// A changed subKind on a card calls for a new layout; changes to other attributes do not. An
// updated object may have no entry among the changes, so the iterator is tested before use.
bool IdeaEditorViewController::needsLayout(const CoreDataNotificationObject &info) const
{
    for (ManagedObject *object : info.updated()) {
        if (!dynamic_cast<Card *>(object))
            continue;
        const auto found = info.changes().constFind(object);
        if (found != info.changes().cend() && found->contains(QStringLiteral("subKind")))
            return true;
    }
    return false;
}

double IdeaEditorViewController::delta(const Card &timeline, const QString &newTitle) const
{
    // The 40 is added only to a title that has text. Going from width 100 to 60 gives 100 - 140 =
    // -40, as the additions cancel out; going from no title to width 60 gives 100, and clearing
    // that title gives -100.
    const auto measured = [this](const QString &title) { return title.isEmpty() ? 0.0 : titleWidth(title) + 40; };
    return measured(newTitle) - measured(timeline.title());
}

std::vector<ManagedObject *> IdeaEditorViewController::selectedOf(SelectionObjectsKind kind) const
{
    std::vector<ManagedObject *> objects;
    if (!selectionObjects)
        return objects;
    for (const SelectedObject &object : selectionObjects->objectsFor(SelectionObjectsCategory::select, kind)) {
        // The selection can still name an object already removed from its context; it is left out
        // so that no form is laid out for it. Entries that are not managed objects, such as tab
        // numbers, are skipped too.
        if (const auto *managed = std::get_if<ManagedObject *>(&object); managed && !(*managed)->removedFromContext())
            objects.push_back(*managed);
    }
    return objects;
}

// Gathers repeated requests into one: until the queued block has run, further calls return at
// once.
void IdeaEditorViewController::postRelayout()
{
    if (m_relayoutPosted)
        return;
    m_relayoutPosted = true;
    // The block may run after the pane is destroyed; the QPointer is then null and nothing is
    // touched.
    MainQueue::shared().post([self = QPointer<IdeaEditorViewController>(this)] {
        if (!self)
            return;
        // Cleared before layout, so a request made during the layout is queued again and not lost.
        self->m_relayoutPosted = false;
        if (self->currentIdentifier) {
            // Both the form and its objects are taken as they are now, not as they were when the
            // request was posted. The rows are copied so that layout may replace currentRows while
            // reading them.
            const std::vector<Row> rows = self->currentRows;
            self->layout(rows, self->selectedOf(*self->currentIdentifier));
        }
    });
}

// --- Collection and relation forms

std::vector<Row> IdeaEditorViewController::aggregatorsAndLayoutForIdeaCollections()
{
    using namespace IdeaEditorFields;
    AggregatorContainer &container = *aggregatorContainer;
    // Forgets the previous form's controls, so that a field this form does not fill is null and
    // not a pointer to an old widget.
    m_controls = {};
    m_controls.name = new QLineEdit;
    m_controls.color = new ColorPicker(CGColorSet::canvasColors);
    m_controls.details = new PlaceholderedTextView(100);
    m_controls.grid = new QCheckBox;
    // The attribute name goes into the key, the getter and the setter. All three must agree, or
    // the field would show one attribute and write another.
    container.add(self(QStringLiteral("name")), m_controls.name, text(QStringLiteral("name")),
                  textWriter(QStringLiteral("name")));
    // The picker's value travels as a decimal number in text, hence the integer pair; a text that
    // does not parse is stored as 0.
    container.add(self(QStringLiteral("backgroundColor")), m_controls.color, integer(QStringLiteral("backgroundColor")),
                  integerWriter(QStringLiteral("backgroundColor")));
    container.add(self(QStringLiteral("details")), m_controls.details, text(QStringLiteral("details")),
                  textWriter(QStringLiteral("details")));
    container.add(self(QStringLiteral("grid")), m_controls.grid, flag(QStringLiteral("grid")),
                  flagWriter(QStringLiteral("grid")));
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENTS)),
        Rows::text(loc(LocalizedString::EDITOR_LABEL_NAME), m_controls.name),
        Rows::bigText(loc(LocalizedString::EDITOR_LABEL_DETAILS), m_controls.details),
        Rows::sep(),
        Rows::title(loc(LocalizedString::EDITOR_LABEL_BACKGROUND_COLOR_SECTION)),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_COLOR), m_controls.color),
        Rows::check(loc(LocalizedString::EDITOR_LABEL_SHOW_GRID), m_controls.grid),
    };
}

std::vector<Row> IdeaEditorViewController::aggregatorsForRelations()
{
    using namespace IdeaEditorFields;
    AggregatorContainer &container = *aggregatorContainer;
    // This form sets only color and details; after the reset, name and grid stay null while a
    // relation is shown.
    m_controls = {};
    m_controls.color = new ColorPicker(CGColorSet::backgroundColors);
    m_controls.details = new PlaceholderedTextView(100);
    container.add(self(QStringLiteral("details")), m_controls.details, text(QStringLiteral("details")),
                  textWriter(QStringLiteral("details")));
    container.add(self(QStringLiteral("color")), m_controls.color, integer(QStringLiteral("color")),
                  integerWriter(QStringLiteral("color")));
    // The order of the rows is independent of the order of registration above: colour is shown
    // first although details was added first.
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENT)),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_COLOR), m_controls.color),
        Rows::bigText(loc(LocalizedString::EDITOR_LABEL_DETAILS), m_controls.details),
    };
}
