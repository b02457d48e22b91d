#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"

// The filter panel of a report about the whole document (cast, scenes): text size, paper and footnote.
// A stored configuration that is not a JSON object changes nothing; a text size outside the three sizes
// selects the middle one.
class AnalyzeTextSizeFilterViewController : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeTextSizeFilterViewController(QWidget *parent = nullptr);

    // Text size, paper and footnote: what every report without elements of its own offers.
    static Controls textSizeControls();

    FilterObject filters() const override;
    void restore(const QByteArray &configuration) override;
};
