#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeElementFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeElementReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"

// A group that reports on chosen elements (characters, props, locations): the kind's list, the element
// report and the element filter panel, which shows the controls of a book or a screenplay. The list is
// the kind's own (a group class per kind makes it); the rest is the kind's table.
class AnalyzeElementGroupViewController : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    // What sets one kind's group apart besides its list.
    struct Kind
    {
        QString name; // the group's interface name
        QString key; // where the filter settings are stored (keyNameForSerialisation)
        SelectionObjectsKind selection;
        AnalyzeElementFilterViewController::Kind filter;
        AnalyzeElementReporterViewController::Kind report;
    };

    QString keyNameForSerialisation() const override { return m_key; }
    SelectionObjectsKind selectionObjectsKind() const override { return m_selection; }
    // The report of what the group shows, then the shared appearing; the panel's controls follow the
    // kind of document again (appearing shows them all).
    void viewDidAppear() override;

    AnalyzeElementFilterViewController *elementFilter() const;

protected:
    AnalyzeElementGroupViewController(const AnalyzeGroupContext &context, Kind kind, QWidget *parent);
    // Places the list beside the kind's report and filter panel; once, from the kind's constructor.
    void setUpElements(QWidget *list, const AnalyzeGroupContext &context);
    // The report asked for when the group appears. Base: the shared selection of the group's kind.
    virtual void reportOnAppearing() { selected(); }

private:
    QString m_key;
    SelectionObjectsKind m_selection;
    AnalyzeElementFilterViewController::Kind m_filterKind;
    AnalyzeElementReporterViewController::Kind m_reportKind;
};
