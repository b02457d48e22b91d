#pragma once

#include "Reports/Reporter.h"

class Revision;

// The scenes report (sections in a book): every scene of the revision in document order, its heading,
// the characters in it with their number of dialogues there, and the label of the page on which it
// starts. The controller decides the kind of document and gives the page labels, so it must answer for
// the same revision (a ModelReportController over it); without a revision the report has no scenes.
class ScenesReporter final : public Reporter
{
public:
    ScenesReporter(QObject *view, std::optional<FilterObject> filters, const AssetLocator *packageManager,
                   const ReportController *controller, bool dark, Revision *revision);

    // The whole page; never none.
    std::optional<QString> report() override;

private:
    Revision *m_revision;
};
