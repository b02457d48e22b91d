#pragma once

#include "Reports/Reporter.h"

class Revision;

// The cast report: one line per character of the revision, with how often the character occurs. A
// screenplay counts dialogues, scenes and scenes without speech; a book counts chapters and sections.
// The controller decides the kind of document; without a revision the table has no lines.
class CastReporter final : public Reporter
{
public:
    CastReporter(QObject *view, std::optional<FilterObject> filters, const AssetLocator *packageManager,
                 const ReportController *controller, bool dark, Revision *revision);

    // The whole page; never none.
    std::optional<QString> report() override;

private:
    Revision *m_revision;
};
