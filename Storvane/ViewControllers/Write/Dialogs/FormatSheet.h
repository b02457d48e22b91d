#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class EditorController;
class QDialog;
class QString;
class QWidget;

// The common shape of the Write pane's format sheets: a plain object made anew each time a sheet opens,
// holding the outlets its interface fills, the document window (`mainWindow`) and the window's
// controller. Its panel (`window`) is a window-modal dialog on the document window, opened without
// blocking (the sheet); ending the sheet hides the panel, and the panel goes with the sheet object.
//
// The window and the controller are held weakly: once either has gone, the sheet changes nothing. Main
// thread only.
class FormatSheet : public QObject
{
public:
    FormatSheet(QWidget &mainWindow, EditorController &controller);
    ~FormatSheet() override;

    // The sheet's panel; null until the interface is loaded.
    QPointer<QDialog> window;
    QPointer<QWidget> mainWindow;
    // The window's controller; null once it has gone.
    EditorController *controller() const;

    // Ends the sheet.
    void close();

protected:
    // Builds the named interface with this sheet as its owner, registering the builder under that name
    // on first use. An interface that cannot be built, or that fills no panel, is a broken invariant:
    // the program ends with a fatal error naming the calling sheet's source file.
    void load(const QString &name, const std::function<QList<QObject *>(QObject *)> &builder,
              const char *file = __builtin_FILE());
    // The panel keeps the size of its contents, then slides down from the window.
    void beginSheet();

private:
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
};

// The panel of a sheet of the document window `owner` serves; the builders' common start.
QDialog *makeSheetPanel(const FormatSheet &owner, const QString &title);
