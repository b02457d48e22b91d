#pragma once

#include "Kit/Panes/HelpSections.h"

#include "CQHelp.h"

#include <functional>
#include <optional>

class UserDefaults;

// What the application answers the help manager: the manual "Storvane" for version 1.5, looked up below
// the maker's base address, and the manual that came with the program as the last resort.
class StorvaneHelpDelegate final : public CQHelpDelegate
{
public:
    using BundledFolder = std::function<std::optional<QString>()>;
    StorvaneHelpDelegate(const UserDefaults &defaults, BundledFolder bundledFolder);

    QString appHelpName() const override;
    QString appMajorVersionForHelp() const override;
    QUrl manualsBaseURL() const override;
    std::optional<QString> bundledHelpFolder() const override;
    void logHelpProblem(const QString &line) override;

private:
    const UserDefaults &m_defaults;
    BundledFolder m_bundledFolder;
};

// The panes' help buttons: the manual opened at the pane's section through the help manager.
class ManualHelpSections final : public HelpSections
{
public:
    explicit ManualHelpSections(CQHelp &help) : m_help(help) {}
    void showSection(const QString &section) override;

private:
    CQHelp &m_help;
};
