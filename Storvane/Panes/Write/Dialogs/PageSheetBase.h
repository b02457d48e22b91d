#pragma once

#include "Services/Bundle.h"

#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <memory>

class EditorController;
class QDialog;
class SVButton;
class QVBoxLayout;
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

    // Makes a sheet on the document window and the controller (with the sheet's own further arguments)
    // in place of the one `place` held, which goes, and shows it; nothing without the window or the
    // controller (before the pane has appeared, or once either has gone).
    template<class Sheet, class... Arguments>
    static void openAnew(QPointer<Sheet> &place, QWidget *mainWindow, EditorController *controller,
                         Arguments &...arguments)
    {
        if (!mainWindow || !controller)
            return;
        delete place.data();
        place = new Sheet(*mainWindow, *controller, arguments...);
        place->show();
    }

    // The sheet's panel; null until the interface is loaded.
    QPointer<QDialog> window;

    QWidget *mainWindow() const { return m_mainWindow; }
    // Null once the controller has gone.
    EditorController *controller() const;

    // Registers the builder under the name in the core framework's bundle, once per name: later calls
    // keep the first builder.
    static void registerInterface(const QString &name, Bundle::InterfaceBuilder builder);

    // --- For the interface builders
    // The owner a builder is handed, as the sheet it has to be; any other owner is a broken invariant
    // and ends the program.
    template<class Sheet>
    static Sheet &sheetOf(QObject *owner, const QString &interfaceName)
    {
        auto *sheet = dynamic_cast<Sheet *>(owner);
        if (!sheet)
            wrongOwner(interfaceName);
        return *sheet;
    }
    template<class Sheet>
    struct StartedPanel
    {
        Sheet *sheet = nullptr;
        QDialog *panel = nullptr;
        // The panel's controls, stacked from the top.
        QVBoxLayout *layout = nullptr;
    };
    // The sheet that owns the interface (as sheetOf()) and its new panel, a dialog on the document
    // window named after the interface, which is the sheet's window from here on.
    template<class Sheet>
    static StartedPanel<Sheet> startPanel(QObject *owner, const QString &interfaceName, const QString &title)
    {
        Sheet &sheet = sheetOf<Sheet>(owner, interfaceName);
        QVBoxLayout &layout = sheet.makePanel(interfaceName, title);
        return {&sheet, sheet.window, &layout};
    }
    // The row of buttons at the foot of a panel: `leading` from the left edge, `trailing` at the right.
    static void addButtonRow(QVBoxLayout &layout, std::initializer_list<QWidget *> leading,
                             std::initializer_list<QWidget *> trailing);
    // A button of the panel with the label, in the panel's font, under the object name.
    static SVButton *makeButton(QWidget &panel, const QString &label, const QString &objectName);

protected:
    PageSheetBase(QWidget &mainWindow, EditorController &controller);

    // Builds the named interface with this sheet as owner. An interface that is not registered or that
    // sets no panel is a broken invariant and ends the program.
    void loadInterface(const QString &name);
    // Registers the builder under the name first (as registerInterface() does), then builds as above.
    void loadInterface(const QString &name, Bundle::InterfaceBuilder builder);
    // Fixes the panel's size to its layout's and opens it window-modal on the document window.
    void beginSheet();
    // Hides the panel; nothing when it is not shown.
    void endSheet();
    // Escape closed the panel. By default nothing more happens.
    virtual void escaped() { }

private:
    [[noreturn]] static void wrongOwner(const QString &interfaceName);
    QVBoxLayout &makePanel(const QString &interfaceName, const QString &title);

    QPointer<QWidget> m_mainWindow;
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
};
