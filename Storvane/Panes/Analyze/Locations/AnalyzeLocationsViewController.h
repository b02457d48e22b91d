#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include <memory>

class LocationOutline;

// The options of the location report: the shared controls with details, summary and location arcs.
class AnalyzeLocationsFilterViewController final : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeLocationsFilterViewController(QWidget *parent = nullptr);

    QCheckBox *details() const { return m_details; }
    QCheckBox *summary() const { return m_summary; }
    QCheckBox *locationArcs() const { return m_locationArcs; }

    void adaptTo(bool bookBased);

    FilterObject filters() const override;
    // As the characters panel restores: nothing for a configuration that is not a JSON object, the
    // current text size without a whole one, one scene detail always chosen (a stored "all details"
    // stays).
    void restore(const QByteArray &configuration) override;

private:
    QCheckBox *m_details = nullptr;
    QCheckBox *m_summary = nullptr;
    QCheckBox *m_locationArcs = nullptr;
};

class AnalyzeLocationsReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeLocationsReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                                    QWidget *parent = nullptr);

    // The locations in the order given, which is the tree's row order.
    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
    Message messageText(const Elements &allElements, const Elements &selectedElements) const override;

private:
    AnalyzeElementReportAssets m_assets;
};

// The locations group: the location tree (several rows selectable, nothing created or inserted from
// here), the location report and its options. The report follows the tree's selected rows in the order
// the tree shows them; the tree keeps its expanded rows in the pane description itself.
class AnalyzeLocationsViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    explicit AnalyzeLocationsViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);
    ~AnalyzeLocationsViewController() override;

    LocationOutline *tree() const { return m_tree.get(); }

    QString keyNameForSerialisation() const override { return QStringLiteral("_alvc"); }
    SelectionObjectsKind selectionObjectsKind() const override { return SelectionObjectsKind::location; }
    // The first top-level location of the current revision.
    ManagedObject *firstElement() const override;
    void viewDidAppear() override;

    // Asks for the report of the tree's selected rows, neither scrolled to the top nor forced: the same
    // selection as the last report leaves the page as it is.
    void updated();

protected:
    QList<ManagedObject *> listElements() const override;

private:
    std::unique_ptr<LocationOutline> m_tree;
};
