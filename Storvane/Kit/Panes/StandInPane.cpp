/*
 * Builds a placeholder pane from its Kind alone: className() gives the root view's object name,
 * title() the text of a centred label, and tabGroups() the tabs. The constructor makes the view
 * tree once, and the pane then keeps the kind and a plain pointer to the root view.
 */
#include "StandInPane.h"

#include "Services/Localization.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

std::vector<StandInPane::Kind> StandInPane::allKinds()
{
    return {Kind::write, Kind::organize, Kind::analyze, Kind::creativeCorner};
}

QString StandInPane::className(Kind kind)
{
    // With no default case, a compiler that checks enum switches can report a kind left out here;
    // a value outside the enum ends at the empty string.
    switch (kind) {
    case Kind::write:
        return QStringLiteral("Storvane.Writer");
    case Kind::organize:
        return QStringLiteral("Storvane.OrganizerPane");
    case Kind::analyze:
        return QStringLiteral("Storvane.AnalyzePane");
    case Kind::creativeCorner:
        return QStringLiteral("Storvane.CreativeCornerPane");
    }
    return {};
}

QString StandInPane::title(Kind kind)
{
    switch (kind) {
    case Kind::write:
        return loc(LocalizedString::MAINDOC_HEADERS_WRITE);
    case Kind::organize:
        return loc(LocalizedString::ORGANIZER);
    case Kind::analyze:
        return loc(LocalizedString::MAINDOC_HEADERS_ANALYZE);
    case Kind::creativeCorner:
        return loc(LocalizedString::MAINDOC_HEADERS_CREATIVE_CORNER);
    }
    return {};
}

StandInPane::StandInPane(Kind kind)
    : m_kind(kind)
    , m_rootView(&adoptRootView(new QWidget))
{
    m_rootView->setObjectName(className(kind));
    m_rootView->setAutoFillBackground(true);
    // The container makes the root view the window's focus when it shows the pane.
    m_rootView->setFocusPolicy(Qt::StrongFocus);
    auto *label = new QLabel(title(kind), m_rootView);
    label->setAlignment(Qt::AlignCenter);
    // Changed on a copy and set back, as font() gives a read-only reference; 9 points become 18.
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    label->setFont(font);
    auto *layout = new QVBoxLayout(m_rootView);
    layout->addWidget(label);
}

TabGroups StandInPane::tabGroups() const
{
    return m_kind == Kind::write ? TabGroups::write() : TabGroups();
}
