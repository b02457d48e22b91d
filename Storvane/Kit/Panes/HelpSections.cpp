#include "HelpSections.h"

#include "Services/Log.h"

namespace {

class LoggingHelpSections final : public HelpSections
{
public:
    void showSection(const QString &section) override
    {
        logw(QStringLiteral("help asked for section %1").arg(section));
    }
};

LoggingHelpSections loggingHelpSections;
HelpSections *installedHelpSections = nullptr;

} // namespace

HelpSections::~HelpSections() = default;

HelpSections &HelpSections::shared()
{
    return installedHelpSections ? *installedHelpSections : loggingHelpSections;
}

void HelpSections::install(HelpSections *sections)
{
    installedHelpSections = sections;
}
