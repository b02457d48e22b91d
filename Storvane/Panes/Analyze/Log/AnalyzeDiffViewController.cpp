/*
 * Compares two revisions of a document and shows their differences as a report. Ticks in the
 * revision list go into the pane's selection; the reporter turns the selected elements into a
 * page, or into a message when a comparison is not possible, and the filter panel supplies the
 * options for the build. The view controller joins the three parts and reads the revisions from
 * the editor controller. The reporter keeps one differ between builds, so each build must hand it
 * the current revisions, filters, document and colour mode before asking for the page.
 */
#include "Panes/Analyze/Log/AnalyzeDiffViewController.h"

#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/RevisionListViewController.h"
#include "Editor/EditorController.h"
#include "Kit/Panes/PaneDescription.h"
#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Reports/DiffReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

AnalyzeDiffListDelegate::AnalyzeDiffListDelegate(EditorController &controller, PackageManager &packageManager,
                                                 SelectionObjects *selectionObjects, QWidget *parentView)
    : ListViewDelegate<Revision>(controller, packageManager, selectionObjects, parentView)
{
}

QString AnalyzeDiffListDelegate::rowText(const Revision &revision)
{
    QString label = revision.label().isEmpty() ? loc(LocalizedString::ANALYZE_DIFF_NO_LABEL) : revision.label();
    // Tested after the label was picked, so the first revision reads as the original even when it
    // carries a label of its own.
    if (!revision.previous())
        label = loc(LocalizedString::ANALYZE_DIFF_ORIGINAL);
    // Only the placeholder goes, not the blank before it: version 3 labelled "Draft (MM/DD/YY)"
    // becomes "3  Draft " with its last blank kept.
    label.remove(QStringLiteral("(MM/DD/YY)"));
    return QString::number(revision.version()) + QStringLiteral("  ") + label;
}

bool AnalyzeDiffListDelegate::isSmaller(Revision *element, Revision *than)
{
    // Ascending versions put the newest revisions at the end of the rows, which is where
    // selectLatestRevisions() takes them from.
    return element->version() < than->version();
}

std::vector<QString> AnalyzeDiffListDelegate::restrictors()
{
    return {loc(LocalizedString::ANALYZE_DIFF_SELECT_LAST_REVISION)};
}

// The action index is ignored because restrictors() offers a single entry.
void AnalyzeDiffListDelegate::performRestriction(int)
{
    // The list outlives a queued call only while its delegate does; the list owns the delegate.
    QPointer<ListViewBase> list(anyListView());
    MainQueue::shared().post([list, this] {
        if (list)
            selectLatestRevisions();
    });
}

void AnalyzeDiffListDelegate::selectLatestRevisions()
{
    ListView<Revision> *list = listView();
    if (!list)
        return;
    const std::vector<Revision *> revisions = list->rows();
    // The indexes below count back from the end; with a single row the unsigned size() - 2 would
    // wrap around to a huge index.
    if (revisions.size() < 2)
        return;
    // One selection of both, so that the report follows the pair at once rather than each tick.
    list->select(std::vector<Revision *>{revisions[revisions.size() - 1], revisions[revisions.size() - 2]});
    list->reload();
}

AnalyzeDiffFilterViewController::AnalyzeDiffFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(AnalyzeTextSizeFilterViewController::textSizeControls(), parent)
{
    setObjectName(QStringLiteral("AnalyzeDiffFilterViewController"));
    m_onlyDifferences = addCheckBox(tr("Show only differences"));
    m_onlyDifferences->setObjectName(QStringLiteral("onlyDifferences"));
    m_onlyLastRevision = addCheckBox(tr("Only the later revision"));
    m_onlyLastRevision->setObjectName(QStringLiteral("onlyLastRevision"));
}

FilterObject AnalyzeDiffFilterViewController::filters() const
{
    // The shared controls' values are the base, and this panel's two check boxes are added under
    // the same names that restore() reads back.
    FilterObject::Names names = sharedFilterValues();
    names.insert(FilterNames::onlyLastRevision, m_onlyLastRevision->isChecked());
    names.insert(FilterNames::showOnlyDifferences, m_onlyDifferences->isChecked());
    return FilterObject(names);
}

void AnalyzeDiffFilterViewController::restore(const QByteArray &configuration)
{
    const std::optional<QJsonObject> stored = configurationObject(configuration);
    if (!stored)
        return;
    const QJsonObject &object = *stored;
    restoreControl(m_onlyLastRevision, object, FilterNames::onlyLastRevision);
    restoreControl(m_onlyDifferences, object, FilterNames::showOnlyDifferences);
    restoreControl(footnote(), object, FilterNames::footnote);
    // A configuration without a font size leaves the current size as it is.
    if (object.contains(rawValue(FilterNames::fontSize)))
        restoreFontSize(object);
}

AnalyzeDiffReporterViewController::AnalyzeDiffReporterViewController(std::unique_ptr<ReportRenderer> renderer,
                                                                     QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzeDiffReporterViewController"));
}

// Defined here, where DiffReporter is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
AnalyzeDiffReporterViewController::~AnalyzeDiffReporterViewController() = default;

bool AnalyzeDiffReporterViewController::somethingToShow(const Elements &) const
{
    if (!controller())
        return true;
    // Compared by address: when the first and the last revision are the same object, there is
    // nothing to compare.
    return &controller()->revisions().lastRevision() != &controller()->revisions().firstRevision();
}

std::optional<QString> AnalyzeDiffReporterViewController::generateHTML(const Elements &elements,
                                                                       const FilterObject &filters, PackageManager *,
                                                                       EditorController *controller, bool dark)
{
    QList<Revision *> revisions;
    for (ManagedObject *element : elements) {
        auto *revision = dynamic_cast<Revision *>(element);
        // A null element fails the cast too and ends here as well.
        if (!revision)
            fatalError(QStringLiteral("The revision report was handed an element that is not a revision"));
        revisions.append(revision);
    }
    // The code below relies on exactly two entries: after sorting, revisions[1] is the later one,
    // and the page is built for it.
    if (revisions.size() != 2)
        return std::nullopt;
    // Older on the left whatever order the ticks came in: the restriction ticks the newest first.
    std::sort(revisions.begin(), revisions.end(),
              [](const Revision *a, const Revision *b) { return a->version() < b->version(); });
    // Page labels are the window's, so they answer for the revision it edits.
    const ModelReportController document(revisions[1], controller ? controller->pageQueries().reportPageLabels()
                                                                  : ModelReportController::PageLabels());
    // One reporter for the panel's life: the light and the dark page of a build, and the next build
    // after an edit, share its differ engine and the marks of pairs already compared.
    if (!m_reporter)
        m_reporter = std::make_unique<DiffReporter>(this, revisions, filters, nullptr, &document, dark);
    // On the first build these calls repeat what the constructor was given; on later builds they
    // replace what the previous build left behind, which is what lets the reporter be kept.
    m_reporter->setRevisions(revisions);
    m_reporter->setFilters(filters);
    // The document is a local of this call, so the reporter must not keep its address: a return
    // added between here and the reset below would leave a dangling pointer.
    m_reporter->setController(&document);
    m_reporter->setDark(dark);
    std::optional<QString> html = m_reporter->report();
    m_reporter->setController(nullptr); // the page labels lived for this report only
    return html;
}

AnalyzeGenericReporterViewController::Message
AnalyzeDiffReporterViewController::messageText(const Elements &allElements, const Elements &selectedElements) const
{
    // The group's requests carry no list of all revisions; the controller knows them.
    const bool singleRevision = allElements.size() == 1
        || (allElements.isEmpty() && controller() && &controller()->revisions().lastRevision() == &controller()->revisions().firstRevision());
    // Asked before the count of ticks: with a single revision two can never be ticked, so the
    // request to tick two would be one the user cannot meet.
    if (singleRevision)
        return {loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TITLE),
                loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TEXT), std::nullopt};
    if (selectedElements.size() <= 1)
        return {loc(LocalizedString::ANALYZE_NO_REVISIONS),
                loc(LocalizedString::ANALYZE_SELECT_TWO_REVISIONS_TO_COMPARE), std::nullopt};
    // With two revisions selected there is nothing to say, and the message stays empty.
    return {};
}

AnalyzeDiffViewController::AnalyzeDiffViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(context, QStringLiteral("AnalyzeDiff"), parent)
{
    auto *list = new RevisionListViewController;
    // The list ticks through the pane's selection, which the group follows.
    SelectionObjects *selection = context.paneDescription ? &context.paneDescription->selectionObjects() : nullptr;
    // The controller and the package manager are dereferenced unchecked, while a missing pane
    // description is allowed and only means a null selection.
    auto delegate = std::make_unique<AnalyzeDiffListDelegate>(*context.controller, *context.packageManager,
                                                              selection, this);
    // Taken before the move below empties the unique_ptr. This pointer does not own the delegate
    // and is valid only as long as the list keeps it.
    m_listDelegate = delegate.get();
    list->delegate = std::move(delegate);
    setUp(list, new AnalyzeDiffReporterViewController(context.renderer()), new AnalyzeDiffFilterViewController);
}

ManagedObject *AnalyzeDiffViewController::firstElement() const
{
    return controller() ? &controller()->revisions().firstRevision() : nullptr;
}

void AnalyzeDiffViewController::viewWillAppear()
{
    AnalyzeGenericViewController::viewWillAppear();
    // Runs at each appearance, after the base class has done its own part.
    selected();
}
