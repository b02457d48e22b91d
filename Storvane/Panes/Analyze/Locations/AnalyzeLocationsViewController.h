#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeElementGroupViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include <memory>

class LocationOutline;

// The locations group: the location tree (several rows selectable, nothing created or inserted from
// here), the location report and its options. The report follows the tree's selected rows in the order
// the tree shows them; the tree keeps its expanded rows in the pane description itself.
class AnalyzeLocationsViewController final : public AnalyzeElementGroupViewController
{
    Q_OBJECT

public:
    explicit AnalyzeLocationsViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);
    ~AnalyzeLocationsViewController() override;

    static Kind kind();

    LocationOutline *tree() const { return m_tree.get(); }

    // The first top-level location of the current revision.
    ManagedObject *firstElement() const override;

    // Asks for the report of the tree's selected rows, neither scrolled to the top nor forced: the same
    // selection as the last report leaves the page as it is.
    void updated();

protected:
    QList<ManagedObject *> listElements() const override;
    void reportOnAppearing() override { updated(); }

private:
    std::unique_ptr<LocationOutline> m_tree;
};
