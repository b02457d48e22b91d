/*
 * Follows the keyboard focus within one window and shows the bar of the nearest provider around
 * the focused widget. A focus change searches up the parents; a different provider makes the strip
 * drop the old view and build a new one from a fresh builder. m_provider and m_view describe the
 * bar on show and are reset together in drop(), which also runs when the provider is destroyed.
 */
#include "Kit/TouchStrip/TouchStrip.h"

#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchBar/TouchBarProvider.h"
#include "Kit/TouchStrip/TouchBarView.h"

#include "Foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>

namespace {

const QString shown = QStringLiteral("1");
const QString hidden = QStringLiteral("0");

} // namespace

TouchStrip::TouchStrip(QMainWindow *window) : TouchStrip(window, UserDefaults::standard())
{
}

TouchStrip::TouchStrip(QMainWindow *window, UserDefaults &defaults)
    : QToolBar(window)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("TouchStrip"));
    setMovable(false);
    setFloatable(false);
    // Shown and hidden only through toggleAction, so that the stored state is the user's choice.
    toggleViewAction()->setVisible(false);

    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(m_content);

    const bool on = m_defaults.string(touchStripShownKey) == shown;
    m_toggle = new QAction(QStringLiteral("Touch Strip"), this);
    m_toggle->setCheckable(true);
    m_toggle->setChecked(on);
    setVisible(on);
    // Connected after the stored state is applied, so restoring it does not write it back.
    connect(m_toggle, &QAction::toggled, this, [this](bool checked) {
        setVisible(checked);
        m_defaults.setString(touchStripShownKey, checked ? shown : hidden);
    });

    window->addToolBar(Qt::BottomToolBarArea, this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    // Catches a focus set before the connection existed; null is ignored.
    focusMoved(window->focusWidget());
}

TouchStrip::~TouchStrip()
{
    // Qt would cut this connection only in the QObject destructor, when the members drop() uses
    // are already gone.
    disconnect(m_providerDied);
}

void TouchStrip::focusMoved(QWidget *now)
{
    // Only this window's focus counts; losing the focus to another window keeps the bar.
    if (now == nullptr || now->window() != window())
        return;
    QWidget *found = nullptr;
    for (QWidget *widget = now; widget != nullptr; widget = widget->parentWidget()) {
        if (dynamic_cast<TouchBarProvider *>(widget) != nullptr) {
            found = widget;
            break;
        }
    }
    // Moving between children of one provider keeps the bar, with its open popover and slider
    // positions.
    if (found == m_provider)
        return;
    drop();
    if (found != nullptr)
        showBarOf(found);
}

void TouchStrip::showBarOf(QWidget *providerWidget)
{
    std::shared_ptr<TouchBarBuilder> builder = dynamic_cast<TouchBarProvider *>(providerWidget)->makeTouchBar();
    // m_provider stays null here, so the next focus change inside this provider asks again.
    if (builder == nullptr)
        return;
    m_provider = providerWidget;
    m_providerDied = connect(providerWidget, &QObject::destroyed, this, [this] { drop(); });
    m_view = new TouchBarView(std::move(builder), m_content);
    m_content->layout()->addWidget(m_view);
}

void TouchStrip::providerDroppedBar(QWidget *providerWidget)
{
    // Compares addresses only, so a bar that is not on show is left alone.
    if (providerWidget == nullptr || providerWidget != m_provider)
        return;
    drop();
    showBarOf(providerWidget);
}

void TouchStrip::drop()
{
    disconnect(m_providerDied);
    m_provider = nullptr;
    if (m_view == nullptr)
        return;
    // Deleted on the next turn: one of its controls may be running the action that moved the focus.
    m_content->layout()->removeWidget(m_view);
    // Hiding a visible view also closes its popover, through the view's hideEvent().
    m_view->hide();
    m_view->deleteLater();
    m_view = nullptr;
}
