#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QToolBar>

class QAction;
class QMainWindow;
class TouchBarView;
class UserDefaults;

// The user default that keeps whether the touch strip is shown: "1" shown, anything else or nothing
// hidden.
inline const QString touchStripShownKey = QStringLiteral("touchStripShown");

// A tool bar along the bottom of a window that shows the touch bar of the window's focused widget, or of
// its nearest ancestor that offers one (TouchBarProvider). With no touch-bar hardware here it keeps every
// touch-bar command reachable with the mouse. Hidden until the user shows it with toggleAction(), whose
// state the user defaults keep. The strip asks a provider for a new bar whenever the focus moves to a
// widget of another provider, shows the bar through a TouchBarView (which holds the builder while it is
// shown) and lets it go when the focus leaves for a widget without provider or when the provider dies.
class TouchStrip : public QToolBar
{
    Q_OBJECT

public:
    // Adds itself to the bottom tool-bar area of the window.
    explicit TouchStrip(QMainWindow *window);
    TouchStrip(QMainWindow *window, UserDefaults &defaults);
    ~TouchStrip() override;

    // Checkable "Touch Strip": shows or hides the strip and stores the choice.
    QAction *toggleAction() const { return m_toggle; }
    // The bar shown now, or null.
    TouchBarView *barView() const { return m_view; }
    // The widget whose bar is shown, or null.
    QWidget *provider() const { return m_provider; }
    // The provider let its bar go: when its bar is the one shown, the strip asks it for a new one.
    void providerDroppedBar(QWidget *providerWidget);

private:
    void focusMoved(QWidget *now);
    void showBarOf(QWidget *providerWidget);
    void drop();

    UserDefaults &m_defaults;
    QAction *m_toggle = nullptr;
    QWidget *m_content = nullptr;
    QPointer<TouchBarView> m_view;
    QWidget *m_provider = nullptr;
    QMetaObject::Connection m_providerDied;
};
