/*
 * Hosts the Creative Corner's cards screen in a pane and passes the calls about appearing and
 * disappearing on to it. The pane's makeScreen builds a root screen around the description; the
 * root's viewWillAppear creates the cards screen on first use and forwards the call. Later calls
 * reach the child through a QPointer, which turns null if the child is deleted elsewhere.
 */
#include "Panes/CreativeCorner/CreativeCornerPane.h"

#include "Panes/CreativeCorner/CreativeCornerCards/CreativeCornerCardsViewController.h"

#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/PaneRegistry.h"

#include <QVBoxLayout>

// --- The root screen

const QString CreativeCornerViewController::childKey = QStringLiteral("ccViewController");
const QString CreativeCornerViewController::cardsName = QStringLiteral("CreativeCornerCards");

CreativeCornerViewController::CreativeCornerViewController(PaneDescription &description, QWidget *parent)
    : QWidget(parent)
    , m_description(description)
{
    setObjectName(QStringLiteral("creativeCornerRoot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainView = new QWidget(this);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    auto *content = new QVBoxLayout(m_mainView);
    content->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mainView);
}

CreativeCornerViewController::~CreativeCornerViewController()
{
    // The child still exists here, since the QWidget destructor deletes it later. If it has
    // already disappeared, its own shown flag makes this call do nothing.
    if (m_current)
        m_current->viewWillDisappear();
}

CreativeCornerCardsViewController *CreativeCornerViewController::currentViewController() const
{
    return m_current.data();
}

void CreativeCornerViewController::setViewController(const QString &name)
{
    if (m_ignoreClick || name == m_currentChild)
        return;
    m_ignoreClick = true;
    m_currentChild = name;
    if (name != cardsName) {
        // No other child screen exists: the one shown stays.
        m_ignoreClick = false;
        return;
    }
    // The new child is in place before the old one is deleted, so m_current does not pass through
    // null during a switch. On the first call old is null and the delete does nothing. The new
    // child is not told to appear here; that is left to viewWillAppear and viewDidAppear.
    QPointer<CreativeCornerCardsViewController> old = m_current;
    auto *child = new CreativeCornerCardsViewController(m_description.editorController(), m_description.packageManager(),
                                                        m_description, m_mainView);
    m_mainView->layout()->addWidget(child);
    m_current = child;
    delete old.data();
    m_ignoreClick = false;
}

void CreativeCornerViewController::simpleToolbarSelect(int)
{
    setViewController(cardsName);
    // The position is written even when setViewController returned early because the cards screen
    // was already there.
    m_description.dynamicValues.insert(childKey, 0);
}

void CreativeCornerViewController::viewWillAppear()
{
    // The child must exist before it can be told to appear. When the same root screen is shown
    // again this call builds nothing, and the existing child appears once more.
    simpleToolbarSelect(0);
    if (m_current)
        m_current->viewWillAppear();
}

void CreativeCornerViewController::viewDidAppear()
{
    if (m_current)
        m_current->viewDidAppear();
}

void CreativeCornerViewController::viewWillDisappear()
{
    if (m_current)
        m_current->viewWillDisappear();
}

// --- The pane

QString CreativeCornerPane::className()
{
    return QStringLiteral("Storvane.CreativeCornerPane");
}

void CreativeCornerPane::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<CreativeCornerPane>(); });
}

// className() is static, so it can be called before the base class is constructed.
CreativeCornerPane::CreativeCornerPane()
    : OneScreenPane(className(), Qt::StrongFocus)
{
}

CreativeCornerPane::~CreativeCornerPane() = default;

void CreativeCornerPane::updatePaneDescription()
{
    if (m_paneDescription)
        m_paneDescription->update();
}

void CreativeCornerPane::showHelp()
{
    if (m_paneDescription)
        m_paneDescription->showHelp(QStringLiteral("Create"));
}

CreativeCornerViewController *CreativeCornerPane::makeScreen(PaneDescription &description, QWidget &parent)
{
    // A description of another type gives null here. updatePaneDescription and showHelp then do
    // nothing, as they do before the first screen is made, while the root screen still works
    // because it needs only the base class.
    m_paneDescription = dynamic_cast<CreativeCornerDescription *>(&description);
    return new CreativeCornerViewController(description, &parent);
}
