/*
 * Builds a form of labelled controls and keeps it in step with the selection, the chosen tab and
 * document changes. A tab choice or a selection change leads to selected(), which looks for the
 * one description with selected objects, hands those objects to the aggregator container and
 * passes the description's rows to layout(). Document changes refresh the aggregators and may lay
 * out currentRows again. Between layouts the rows' controls wait in m_parking, so the same rows
 * can be shown once more. viewDidLoad() has to run before a tab is chosen, because it makes the
 * container.
 */
#include "Kit/Inspector/AbstractEditorPane.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/ElidedLabel.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Inspector/ManyLines.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Foundation/MainQueue.h"
#include "ObjectStore/ManagedObject.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Services/NamedColors.h"

#include <QSplitter>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QSet>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A broken invariant of the pane's users: logged, and the operation lays nothing out.
void brokenInvariant(const QString &message)
{
    logw(DebugRealm::important, message);
    qWarning("%s", qPrintable(message));
}

// Lists the kinds whose layout shows the row's text. layout() refuses such a row when its text is
// unset, while an empty string passes.
bool needsText(RowKind kind)
{
    switch (kind) {
    case RowKind::title:
    case RowKind::text:
    case RowKind::file:
    case RowKind::check:
    case RowKind::color:
    case RowKind::select:
    case RowKind::twoValues:
    case RowKind::bigText:
        return true;
    default:
        return false;
    }
}

// Whether the row's control is of the class its kind lays out. Kinds without a control answer true.
bool controlFits(const Row &row)
{
    QWidget *comp = row.comp.data();
    switch (row.kind) {
    // A row of two values passes even without fields: layout() casts both itself and leaves out
    // the one that is not a line edit.
    case RowKind::title:
    case RowKind::sep:
    case RowKind::twoValues:
        return true;
    case RowKind::text:
        return qobject_cast<QLineEdit *>(comp);
    case RowKind::attText: {
        auto *view = qobject_cast<AttributedPlaceholderedTextView *>(comp);
        // layout() dereferences the height, so a view without one has to be refused here.
        return view && view->height.has_value();
    }
    case RowKind::file:
    case RowKind::check:
    case RowKind::actionButton:
        return qobject_cast<QAbstractButton *>(comp);
    case RowKind::color:
        return comp != nullptr;
    case RowKind::select:
        return qobject_cast<QComboBox *>(comp);
    case RowKind::bigText:
        return qobject_cast<PlaceholderedTextView *>(comp);
    case RowKind::manyLines:
        return qobject_cast<ManyLines *>(comp);
    case RowKind::scene:
        return qobject_cast<ScenePopover *>(comp);
    }
    return false;
}

// The selection with its numbers (a tab choice travels as one) left out.
SelectedObjects withoutNumbers(const SelectedObjects &objects)
{
    // With the numbers gone, a selection that holds nothing but a tab choice counts as empty.
    SelectedObjects result;
    for (const SelectedObject &object : objects) {
        if (!std::holds_alternative<qint64>(object))
            result.push_back(object);
    }
    return result;
}

int whole(qreal value)
{
    // Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(value + 0.5));
}

// The height of a scene row at the popover's present width: none while the popover hides its label,
// else its label's text height plus 10, at least 23.
qreal sceneRowHeight(const ScenePopover &popover)
{
    if (popover.xhidden)
        return 0;
    return std::max<qreal>(23, popover.heightForWidth(popover.width()));
}

} // namespace

AbstractEditorPane::AbstractEditorPane(EditorController *controller, SelectionObjects *selectionObjects, QWidget *parent)
    : QWidget(parent)
    , selectionObjects(selectionObjects)
    , controller(controller)
{
    simpleToolbar = new SimpleToolbar(this);
    simpleToolbar->setFixedHeight(30);
    externalView = new QWidget(this);
    innerView = new QWidget(externalView);
    // The fixed columns in layout() are measured for this width of 255. The height starts at 0 and
    // is set at the end of a layout.
    innerView->setGeometry(0, 0, 255, 0);
    // A hidden child of the pane: controls moved here leave the screen but keep an owner, so those
    // still parked are deleted with the pane.
    m_parking = new QWidget(this);
    m_parking->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(simpleToolbar);
    column->addWidget(externalView, 1);
}

AbstractEditorPane::~AbstractEditorPane()
{
    // The pane leaves both lists before it gives up its container, so that no notification reaches
    // it half torn down.
    m_membership.leave();
    if (selectionObjects)
        selectionObjects->remove(*this);
    // The aggregators go before their controls.
    aggregatorContainer.reset();
}

QString AbstractEditorPane::notSelectedMessage(int) const
{
    return QString();
}

bool AbstractEditorPane::needsLayout(const CoreDataNotificationObject &) const
{
    return false;
}

void AbstractEditorPane::afterAnyChangeEdit(const SelectedObject &)
{
}

void AbstractEditorPane::viewDidLoad()
{
    m_membership.join(controller);
    aggregatorContainer = std::make_unique<AggregatorContainer>(controller);
    // The pane owns the container, so the captured this stays valid as long as the container is
    // there to call the closure.
    aggregatorContainer->afterAnyChange = [this](const SelectedObject &object) { afterAnyChangeEdit(object); };
    if (simpleToolbar) {
        simpleToolbar->topLine = true;
        simpleToolbar->bottomLine = true;
    }
}

bool AbstractEditorPane::lastRevision() const
{
    // Without a controller the pane counts as showing the last revision, and no revision cover
    // appears.
    return !controller || controller->revisions().isLastRevision();
}

// Callers pass hideIf as true to cover the view and as false to uncover it; selected() does the
// latter with empty texts when exactly one description matches.
void AbstractEditorPane::placeholder(const QString &title, const QString &explanation, QWidget *root, QWidget *cover,
                                     bool hideIf, bool lineOnTop)
{
    PlaceholderRequest request;
    request.effectView = false;
    request.title = title;
    request.explanation = explanation;
    request.root = root;
    request.cover = cover;
    request.hideIf = hideIf;
    request.width = 200;
    request.drawLineOnTop = lineOnTop;
    request.bgColor = namedColorInspector().current();
    EmptyState::toggle(request);
}

void AbstractEditorPane::clearInnerView()
{
    if (!innerView)
        return;
    // The focus is cleared while the field still sits in the form, before any control is moved. A
    // focus inside the tab bar is dropped too.
    if (QWidget *focused = window()->focusWidget();
        focused && (innerView->isAncestorOf(focused) || (simpleToolbar && simpleToolbar->isAncestorOf(focused))))
        focused->clearFocus();
    // The current rows' controls are kept for a later layout of the same rows.
    for (const Row &row : currentRows) {
        // Parking comes before the sweep below, which would otherwise delete these controls. A
        // text view also leaves its scroll frame here, so the frame can go without it.
        for (QWidget *control : {row.comp.data(), row.comp2.data()}) {
            if (control)
                control->setParent(m_parking);
        }
    }
    for (QWidget *child : innerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == simpleToolbar)
            continue;
        child->hide();
        // Detaching takes effect at once, so the inner view is empty for the layout that follows.
        // The deletion waits for the event loop, so a widget whose own handler led here survives
        // until that handler returns.
        child->setParent(nullptr);
        child->deleteLater();
    }
}

void AbstractEditorPane::selected(int tab)
{
    // While this flag is false a tab choice is ignored and the present form stays as it is.
    if (!selectableState)
        return;
    if (!simpleToolbar || !innerView || !selectionObjects || !aggregatorContainer) {
        brokenInvariant(QStringLiteral("AbstractEditorPane: a tab was chosen before the pane was set up."));
        return;
    }
    // The tab indexes items() directly below, so the valid range is 0 to size - 1; a refused tab
    // leaves the form and currentTab unchanged.
    if (tab < 0 || tab >= simpleToolbar->items().size()) {
        brokenInvariant(QStringLiteral("AbstractEditorPane: tab %1 is not in the tab bar.").arg(tab));
        return;
    }
    // Runs before the container gets new objects: an edit written by the loss of focus still
    // belongs to the objects shown until now.
    clearInnerView();
    // Kept even when the tab ends in a placeholder, so that the next selection change tries the
    // same tab again.
    currentTab = tab;
    for (SimpleToolbarItem *item : simpleToolbar->items()) {
        item->selected = false;
        item->update();
    }
    simpleToolbar->items()[tab]->selected = true;
    simpleToolbar->items()[tab]->update();

    const MiniPaneDescription *first = nullptr;
    // Counts descriptions, not objects. Three selected objects of one kind give 1 and are edited
    // together; one object in each of two kinds described for this tab gives 2 and leads to the
    // placeholder.
    int count = 0;
    for (const MiniPaneDescription &description : miniPaneDescriptions) {
        if (description.simpleToolbarIndex == tab
            && !selectionObjects->objectsFor(SelectionObjectsCategory::select, description.kind).empty()) {
            if (!first)
                first = &description;
            ++count;
        }
    }
    if (count == 0) {
        // Without an identifier objectValuesUpdated() does not lay out the old rows beneath the
        // placeholder.
        currentIdentifier.reset();
        placeholder(loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_NOTHING_SELECTED_TITLE),
                    notSelectedMessage(tab), this, externalView, true, false);
        showRevisionPlaceholderIfOld();
        return;
    }
    if (count >= 2) {
        currentIdentifier.reset();
        placeholder(QStringLiteral("Inspector"),
                    loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TOO_MANY_SELECTED), this,
                    externalView, true, drawLineOnTop());
        simpleToolbar->show();
        showRevisionPlaceholderIfOld();
        return;
    }
    placeholder(QString(), QString(), this, externalView, false, false);
    simpleToolbar->show();
    const MiniPaneDescription description = *first; // the closure may change the descriptions
    currentIdentifier = description.kind;
    aggregatorContainer->objects = selectionObjects->objectsFor(SelectionObjectsCategory::select, description.kind);
    // The old aggregators go before the closure in the next step runs, since that closure builds
    // the new ones; clearing afterwards would remove those as well.
    aggregatorContainer->clearAggregators();
    layout(description.aggregatorsAndLayout(), aggregatorContainer->managedObjects());
    const SelectedObjects objects = aggregatorContainer->objects;
    // The new aggregators have not been given the selection's values yet, so each one is told to
    // read them once its control is in place.
    for (const std::unique_ptr<Aggregator> &aggregator : aggregatorContainer->aggregators())
        aggregator->objectsPossiblyUpdatedElsewhere(objects);
    // A pane that shows its tab on an older revision it never saw come (made after the revision was
    // chosen elsewhere) is covered as a pane that saw it: the older revision is only read.
    showRevisionPlaceholderIfOld();
}

void AbstractEditorPane::openFontPanel(QWidget *textView)
{
    auto *view = qobject_cast<QTextEdit *>(textView);
    if (!view)
        return;
    // QTextEdit applies a font to the selected text, and without a selection only to what is typed
    // next. Selecting everything makes the choice change the existing text.
    if (!view->textCursor().hasSelection())
        view->selectAll();
    view->setFocus(Qt::OtherFocusReason);
    auto *dialog = new QFontDialog(view->currentFont(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    // The dialog belongs to the pane and is not modal, so it can still be open when the text view
    // has been deleted.
    QPointer<QTextEdit> target(view);
    connect(dialog, &QFontDialog::currentFontChanged, dialog, [target](const QFont &font) {
        if (target)
            target->setCurrentFont(font);
    });
    dialog->show();
    dialog->raise();
}

void AbstractEditorPane::layout(const std::vector<Row> &rows, const std::vector<ManagedObject *> &objects)
{
    if (!innerView)
        return;
    // Has to come before currentRows is replaced, because it parks the controls listed there.
    clearInnerView();
    // Controls of the rows left behind go with them; those of the new rows stay.
    QSet<QWidget *> kept;
    for (const Row &row : rows)
        kept << row.comp.data() << row.comp2.data();
    for (const Row &row : currentRows) {
        for (QWidget *control : {row.comp.data(), row.comp2.data()}) {
            // Only a control that is still parked is deleted; one that has been given another
            // parent in the meantime is left alone. When the same rows are laid out again, kept
            // holds all their controls and nothing is deleted.
            if (control && !kept.contains(control) && control->parentWidget() == m_parking)
                control->deleteLater();
        }
    }
    currentRows = rows;

    QWidget *inner = innerView;
    const auto label = [inner](const QString &text, int x, int y, int w, int h, const QFont &font) {
        auto *l = new ElidedLabel(text, inner);
        l->setFont(font);
        l->setGeometry(x, y, w, h);
        l->show();
        return l;
    };
    // Changing the parent hides a widget, so show() has to come after setParent().
    const auto place = [inner](QWidget *control, int x, int y, int w, int h) {
        control->setParent(inner);
        control->setGeometry(x, y, w, h);
        control->show();
    };
    // The height of 121 is only a start: relayout() runs before the frame is returned, and the
    // callers then advance by its preferredHeight().
    const auto growing = [inner](QTextEdit *view, int y) {
        auto *scroll = new GrowableScrollView(inner);
        scroll->setGeometry(13, y, 225, 121);
        scroll->set(view, std::nullopt, false);
        scroll->show();
        scroll->relayout();
        return scroll;
    };

    // The top of the next row. It stays fractional between rows and is rounded only for placing,
    // so that rounding errors do not add up.
    qreal y = 23;
    for (const Row &row : rows) {
        // Asked first, so that a row that is not shown takes no height and is not reported for a
        // missing text.
        if (!row.showRow(objects))
            continue;
        if (needsText(row.kind) && !row.text) {
            brokenInvariant(QStringLiteral("AbstractEditorPane: a row of kind %1 has no text.").arg(int(row.kind)));
            continue;
        }
        // The static_casts in the switch rely on this check. A row that fails it takes no height.
        if (!controlFits(row))
            continue;
        const QString text = row.text.value_or(QString());
        QWidget *comp = row.comp.data();
        const int iy = whole(y);
        switch (row.kind) {
        case RowKind::title:
            label(text, 13, iy, 225, 22, inspectorFontSemibold());
            y += 27;
            break;
        case RowKind::text: {
            label(text, 13, iy, 74, 22, inspectorFont());
            auto *field = static_cast<QLineEdit *>(comp);
            field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            field->setFont(inspectorFont());
            place(field, 88, iy - 2, 152, 20);
            y += 27;
            break;
        }
        case RowKind::attText: {
            // With y at 50 the font button lies at 62 and the text at 86. The button's right edge
            // stays at 255 - 8 = 247, whatever its width.
            y += 12;
            SVButton::Options options;
            options.label = loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TEXT_STYLE);
            options.labelSize = 10;
            options.buttonLook = true;
            options.bold = false;
            options.templateImage = true;
            auto *fontButton = new SVButton(options, inner);
            const int w = fontButton->sizeHint().width();
            fontButton->setGeometry(255 - w - 8, whole(y), w, 23);
            // Guarded because the button's action may run after the text view is gone; the cast in
            // openFontPanel() then gives null and nothing opens.
            QPointer<QWidget> view(comp);
            fontButton->mainAction = [this, view] { openFontPanel(view); };
            fontButton->show();
            y += 24;
            auto *textView = static_cast<QTextEdit *>(comp);
            textView->setGeometry(13, whole(y), 225, whole(*static_cast<AttributedPlaceholderedTextView *>(comp)->height));
            y += growing(textView, whole(y))->preferredHeight() + 15;
            break;
        }
        case RowKind::file: {
            auto *button = static_cast<QAbstractButton *>(comp);
            button->setText(text);
            place(button, 88, iy, 152, 24);
            y += 27;
            break;
        }
        case RowKind::check: {
            // The check box sits 3 higher than a plain row, and the 31 below makes the whole
            // advance 28 instead of 27.
            y -= 3;
            auto *button = static_cast<QAbstractButton *>(comp);
            button->setText(text);
            place(button, 88, whole(y), 152, 22);
            y += 31;
            break;
        }
        case RowKind::sep: {
            // With y at 50 the line is drawn at 57 and the next row starts at 81.
            y += 7;
            auto *box = new QWidget(inner);
            box->setAutoFillBackground(true);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, 0.05f));
            box->setPalette(palette);
            box->setGeometry(13, whole(y), 225, 1);
            box->show();
            y += 24;
            break;
        }
        case RowKind::color:
            label(text, 13, iy, 74, 22, inspectorFont());
            place(comp, 88, iy - 8, 152, 22);
            y += 27;
            break;
        case RowKind::select:
            label(text, 13, iy, 74, 23, inspectorFont());
            comp->setFont(inspectorFont());
            place(comp, 88, iy - 3, 152, 23);
            y += 27;
            break;
        case RowKind::twoValues: {
            label(text, 13, iy, 74, 22, inspectorFont());
            if (auto *field = qobject_cast<QLineEdit *>(comp)) {
                field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                field->setFont(inspectorFont());
                place(field, 88, iy - 2, 66, 20);
            }
            if (auto *field = qobject_cast<QLineEdit *>(row.comp2.data())) {
                field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                field->setFont(inspectorFont());
                place(field, 169, iy - 2, 66, 20);
            }
            // The captions sit 18 below the row's top. With y at 50 they lie at 68 and the next
            // row starts at 97.
            y += 20;
            const auto caption = [&](const std::optional<QString> &captionText, qreal centre) {
                if (!captionText)
                    return;
                // Made at the origin only to measure the text. ElidedLabel draws from the left, so
                // centring is done by moving the label: a text 40 wide around 121 starts at 101. A
                // text wider than 66 is cut.
                auto *c = label(*captionText, 0, 0, 66, 20, inspectorFont());
                const qreal cw = c->fontMetrics().horizontalAdvance(*captionText);
                c->setGeometry(whole(centre - cw / 2), whole(y - 2), 66, 20);
            };
            // The centres of the two fields above: 88 + 33 = 121 and 169 + 33 = 202.
            caption(row.text2, 121);
            caption(row.text3, 202);
            y += 27;
            break;
        }
        case RowKind::bigText: {
            label(text, 13, iy, 74, 23, inspectorFont());
            y += 19;
            auto *textView = static_cast<QTextEdit *>(comp);
            textView->setGeometry(0, 0, 225, 100);
            y += growing(textView, whole(y))->preferredHeight() + 15;
            break;
        }
        case RowKind::manyLines: {
            auto *lines = static_cast<ManyLines *>(comp);
            // An empty value still splits into one piece, so the height covers at least one line;
            // a line break at the end counts as a further line.
            const qreal h = qreal(lines->value.split(u'\n').size()) * ManyLines::delta + ManyLines::padding;
            place(lines, 13, iy, 225, whole(h));
            y += h + 15;
            break;
        }
        case RowKind::actionButton: {
            auto *button = static_cast<QAbstractButton *>(comp);
            const int w = button->sizeHint().width();
            // A wide button keeps the column's right edge, 88 + 152 = 240, and grows to the left:
            // a width of 180 starts at 60.
            if (w > 152)
                place(button, 240 - w, iy, w, 24);
            else
                place(button, 88, iy, 152, 24);
            y += 27;
            break;
        }
        case RowKind::scene: {
            auto *popover = static_cast<ScenePopover *>(comp);
            // The chooser stays unplaced and y does not move, so the next row takes this place.
            if (!popover->sceneNameLabel) {
                brokenInvariant(QStringLiteral("AbstractEditorPane: a scene row's chooser has no scene label."));
                break;
            }
            // Measured at the row's width: the frame's height and the advance agree even for a chooser
            // that had another width before.
            place(popover, 13, iy, 225, popover->height());
            const qreal h = sceneRowHeight(*popover);
            popover->setGeometry(13, iy, 225, whole(h));
            // With the scene label hidden h is 0 and the row adds only the gap of 4; otherwise it
            // adds at least 27.
            y += 4 + h;
            break;
        }
        }
    }
    // Leaves 18 under the last row: a title and one text row give 23 + 27 + 27 + 18 = 95.
    innerView->resize(innerView->width(), whole(y + 18));
    // A row refused above keeps its controls unplaced: parked, they belong to the pane like the others.
    for (const Row &row : currentRows) {
        for (QWidget *control : {row.comp.data(), row.comp2.data()}) {
            if (control && !control->parentWidget()) {
                control->setParent(m_parking);
                control->hide();
            }
        }
    }

    // The focus chain follows the rows, once the new controls are in place.
    QPointer<QWidget> form(innerView);
    // The inner view may be gone by the time the closure runs, hence the guarded pointer.
    MainQueue::shared().post([form] {
        if (!form)
            return;
        QWidget *previous = nullptr;
        // The search goes through nested children too, because text views are handed to a scroll
        // frame instead of being placed directly.
        for (QWidget *child : form->findChildren<QWidget *>()) {
            // Visibility is asked relative to the form, so the chain is also built while the pane
            // itself is hidden.
            if (!(child->focusPolicy() & Qt::TabFocus) || !child->isVisibleTo(form))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, child);
            previous = child;
        }
    });
}

void AbstractEditorPane::objectValuesUpdated(const CoreDataNotificationObject &info)
{
    if (!aggregatorContainer)
        return;
    const SelectedObjects objects = aggregatorContainer->objects;
    // A refresh may lead to a new layout that clears the container's own list during the loop. The
    // copied pointers keep the iteration valid and turn null for aggregators deleted on the way.
    std::vector<QPointer<Aggregator>> aggregators;
    for (const std::unique_ptr<Aggregator> &aggregator : aggregatorContainer->aggregators())
        aggregators.emplace_back(aggregator.get());
    for (const QPointer<Aggregator> &aggregator : aggregators) {
        if (aggregator && aggregator->isInterested(info.changes()))
            aggregator->objectsPossiblyUpdatedElsewhere(objects);
    }
    // Changed values alone only refresh the aggregators. Inserted or deleted objects can alter
    // which rows showRow() lets through, so the form is laid out again, but not while a
    // placeholder has left currentIdentifier unset.
    if ((!info.inserted().empty() || !info.deleted().empty() || needsLayout(info)) && currentIdentifier
        && selectionObjects) {
        // The objects are read from the selection again, as the container's list dates from the
        // last tab choice.
        std::vector<ManagedObject *> managed;
        for (const SelectedObject &object :
             selectionObjects->objectsFor(SelectionObjectsCategory::select, *currentIdentifier)) {
            if (const auto *m = std::get_if<ManagedObject *>(&object))
                managed.push_back(*m);
        }
        // A copy, so that the argument does not refer to the very member that layout() assigns.
        const std::vector<Row> rows = currentRows;
        layout(rows, managed);
    }
}

void AbstractEditorPane::showRevisionPlaceholderIfOld()
{
    if (lastRevision())
        return;
    // This cover takes in the whole pane with its tab bar, while a tab without a selection covers
    // only externalView.
    placeholder(loc(LocalizedString::DOCUMENT_NOT_IN_LAST_REVISION_TITLE),
                loc(LocalizedString::DOCUMENT_NOT_IN_LAST_REVISION_TEXT), this, this, true, false);
}

void AbstractEditorPane::revisionChanged()
{
    showRevisionPlaceholderIfOld();
}

void AbstractEditorPane::selectionObjectsActivated()
{
    const bool empty = !selectionObjects || withoutNumbers(selectionObjects->allSelectedObjects()).empty();
    placeholder(QString(), QString(), this, this, empty, false);
    // Comes last, since the call above uncovers the same view when something is selected.
    showRevisionPlaceholderIfOld();
}

void AbstractEditorPane::selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                                   const SelectedObjects &objects, bool)
{
    // A tab choice arrives here as a selection change: only the first object is read, and a number
    // such as 1 becomes selected(1), which checks the range.
    if (category == SelectionObjectsCategory::stateCategory && kind == SelectionObjectsKind::aggregation) {
        if (!objects.empty()) {
            if (const auto *number = std::get_if<qint64>(&objects.front()))
                selected(int(*number));
        }
        return;
    }
    if (category != SelectionObjectsCategory::select)
        return;
    // The tab is rebuilt whichever kind changed, because its form depends on how many of its
    // described kinds have selected objects.
    if (currentTab)
        selected(*currentTab);
    // The pane's covers lie in its parent, or within the pane when it is a splitter's pane (the placeholder
    // rule); the neighbours' covers in a splitter are theirs to keep.
    QWidget *root = parentWidget() && !qobject_cast<QSplitter *>(parentWidget()) ? parentWidget() : this;
    EmptyState::remove(root);
    // With nothing selected at all, the whole pane is covered without a text. When only the
    // changed kind became empty, the cover is limited to externalView and the tab bar stays
    // usable.
    if (!selectionObjects || withoutNumbers(selectionObjects->allSelectedObjects()).empty())
        placeholder(QString(), QString(), nullptr, this, true, drawLineOnTop());
    else if (objects.empty())
        placeholder(loc(LocalizedString::EDITOR_NOTHING_SELECTED), QString(), this, externalView, true, false);
    // Last again, so that the cover for an older revision goes up after the other covers have been
    // reset.
    showRevisionPlaceholderIfOld();
}
