#pragma once

#include "Services/Bundle.h"

#include <QObject>
#include <QPointer>

#include <memory>

class EditorController;
class QDialog;
class QWidget;

// What the Write pane's page sheets (margins, colours, numbers, quotes, revision) share: the document
// window they run on, the window's editor controller, and their panel, built by name from an interface
// builder with the sheet as owner.
//
// A panel is a window-modal dialog on the document window, opened with QDialog::open() and of fixed
// size. Ending the sheet only hides the panel; the panel goes with the sheet object, a child of the
// document window. Escape ends the sheet the way escaped() says. Every action
// does nothing once the controller has gone. Main thread only.
class PageSheetBase : public QObject
{
    Q_OBJECT

public:
    ~PageSheetBase() override;

    // The sheet's panel; null until the interface is loaded.
    QPointer<QDialog> window;

    QWidget *mainWindow() const { return m_mainWindow; }
    // Null once the controller has gone.
    EditorController *controller() const;

    // Registers the builder under the name in the core framework's bundle, once per name: later calls
    // keep the first builder.
    static void registerInterface(const QString &name, Bundle::InterfaceBuilder builder);

protected:
    PageSheetBase(QWidget &mainWindow, EditorController &controller);

    // Builds the named interface with this sheet as owner. An interface that is not registered or that
    // sets no panel is a broken invariant and ends the program.
    void loadInterface(const QString &name);
    // Fixes the panel's size to its layout's and opens it window-modal on the document window.
    void beginSheet();
    // Hides the panel; nothing when it is not shown.
    void endSheet();
    // Escape closed the panel. By default nothing more happens.
    virtual void escaped() { }

private:
    QPointer<QWidget> m_mainWindow;
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
};
