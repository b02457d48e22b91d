#pragma once

#include "Kit/Lists/ListViewDelegate.h"
#include "Model/Revision.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

class DiffReporter;
class QCheckBox;

// The change-log group: the document's revisions with check boxes (at most two ticked), the difference
// report of the two ticked revisions, and a filter panel. Fewer than two ticked revisions, or a document
// with only one, give a message instead of a report.

// The revision list of the group: oldest first, one check box a row, and one restriction action that
// ticks the two newest revisions.
class AnalyzeDiffListDelegate final : public ListViewDelegate<Revision>
{
public:
    AnalyzeDiffListDelegate(EditorController &controller, PackageManager &packageManager,
                            SelectionObjects *selectionObjects, QWidget *parentView = nullptr);

    // "version  label": "No label" for a revision without one, the localized "original" for the first
    // revision; a "(MM/DD/YY)" date placeholder is left out.
    static QString rowText(const Revision &revision);

    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::checkboxed}; }
    ListCardinality cardinality() override { return {0, 2}; }
    bool isSmaller(Revision *element, Revision *than) override;
    QString labelValue(Revision *element) override { return rowText(*element); }
    std::vector<QString> restrictors() override;
    bool isWeaklyAccented() override { return false; }
    // Queued: it runs after the list's current event.
    void performRestriction(int action) override;
    bool lineOnTop() override { return true; }
    bool lineOnMiddle() override { return false; }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::revision; }

    // Ticks the two newest revisions (the newest first) and nothing else; nothing with fewer than two.
    void selectLatestRevisions();
};

class AnalyzeDiffFilterViewController final : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeDiffFilterViewController(QWidget *parent = nullptr);

    QCheckBox *onlyDifferences() const { return m_onlyDifferences; }
    QCheckBox *onlyLastRevision() const { return m_onlyLastRevision; }

    FilterObject filters() const override;
    // A configuration that is not a JSON object changes nothing.
    void restore(const QByteArray &configuration) override;

private:
    QCheckBox *m_onlyDifferences = nullptr;
    QCheckBox *m_onlyLastRevision = nullptr;
};

class AnalyzeDiffReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeDiffReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                               QWidget *parent = nullptr);
    ~AnalyzeDiffReporterViewController() override;

    // Whether the document has more than one revision (true without a controller to ask).
    bool somethingToShow(const Elements &elements) const override;
    // The report of exactly two revisions, the older on the left; none otherwise.
    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
    // The single-revision message when the document has one revision, else "tick two" while fewer than
    // two are ticked.
    Message messageText(const Elements &allElements, const Elements &selectedElements) const override;

private:
    std::unique_ptr<DiffReporter> m_reporter;
};

class AnalyzeDiffViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    // The context must hold the controller and the package manager.
    explicit AnalyzeDiffViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    QString keyNameForSerialisation() const override { return QStringLiteral("_advc"); }
    SelectionObjectsKind selectionObjectsKind() const override { return SelectionObjectsKind::revision; }
    ManagedObject *firstElement() const override;
    void viewWillAppear() override;

    // Owned by the list once its view has loaded.
    AnalyzeDiffListDelegate *listViewD() const { return m_listDelegate; }

private:
    AnalyzeDiffListDelegate *m_listDelegate = nullptr;
};
