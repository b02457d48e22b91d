#pragma once

#include "Pane.h"

#include <vector>

// The pane registered under each of the four pane names until the pane's own class replaces it: an
// empty root view with the pane's title, and the pane's group tabs. It keeps every other hook of Pane.
class StandInPane final : public Pane
{
public:
    enum class Kind { write, organize, analyze, creativeCorner };
    static std::vector<Kind> allKinds();
    // The registered names: "Storvane.Writer", "Storvane.OrganizerPane", "Storvane.AnalyzePane",
    // "Storvane.CreativeCornerPane".
    static QString className(Kind kind);
    // The pane's localized title, as its description has it.
    static QString title(Kind kind);

    explicit StandInPane(Kind kind);

    Kind kind() const { return m_kind; }
    QWidget &rootView() override { return *m_rootView; }
    // Write's four groups (scene, notes, text, cards); the other panes have none.
    TabGroups tabGroups() const override;

private:
    Kind m_kind;
    QWidget *m_rootView;
};
