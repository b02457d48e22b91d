/*
 * Answers the help manager's questions about which manual to load and from where, and passes the
 * panes' help buttons on to it. The name and version are fixed, while the base address depends on
 * the user defaults; those and the help manager are held by reference, so both must outlive these
 * objects.
 */
#include "Shell/MakerServices/HelpDelegate.h"

#include "Shell/MakerServices/MakerEndpoints.h"

#include "Services/Log.h"

StorvaneHelpDelegate::StorvaneHelpDelegate(const UserDefaults &defaults, BundledFolder bundledFolder)
    : m_defaults(defaults), m_bundledFolder(std::move(bundledFolder))
{
}

QString StorvaneHelpDelegate::appHelpName() const
{
    return QStringLiteral("Storvane");
}

QString StorvaneHelpDelegate::appMajorVersionForHelp() const
{
    return QStringLiteral("1.5");
}

QUrl StorvaneHelpDelegate::manualsBaseURL() const
{
    // Read on every request, so that a changed default holds from the next request on.
    return MakerEndpoints::endpoint(MakerEndpoints::baseURL(m_defaults), MakerEndpoints::manualsPath);
}

std::optional<QString> StorvaneHelpDelegate::bundledHelpFolder() const
{
    // An empty function counts as no bundled manual, since calling it would throw
    // std::bad_function_call.
    return m_bundledFolder ? m_bundledFolder() : std::nullopt;
}

void StorvaneHelpDelegate::logHelpProblem(const QString &line)
{
    logw(QStringLiteral("help: %1").arg(line));
}

void ManualHelpSections::showSection(const QString &section)
{
    m_help.openManualForSection(section);
}
