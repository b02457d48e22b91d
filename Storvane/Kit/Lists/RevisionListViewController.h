#pragma once

#include "Kit/Lists/EmbeddedListViewController.h"

#include "Model/Revision.h"

// Embeds a list of the document's revisions (of every revision, no predicate), 250 points wide and as
// tall as the view. The owner hands it the revision report's delegate (`delegate`) before the view
// loads. Its list state is the selected revisions; reload(revision) leaves it as it is.
class RevisionListViewController : public ReportListViewController<Revision>
{
    Q_OBJECT

public:
    explicit RevisionListViewController(QWidget *parent = nullptr);

    static constexpr int listWidth = 250;

    // The name the revision report gives the list's delegate.
    std::unique_ptr<ListViewDelegate<Revision>> &delegate = listViewDelegate;
};
