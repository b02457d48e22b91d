/*
 * Runs a dialog as a sheet on the main window: load has a builder make it, beginSheet opens it,
 * and close ends it as accepted. The dialog is deleted with this object, while the editor
 * controller is only borrowed and reads as null once its lifetime token has expired.
 */
#include "FormatSheet.h"

#include "Editor/EditorController.h"
#include "Foundation/FatalError.h"
#include "Services/Bundle.h"

#include <QDialog>
#include <QLayout>
#include <QSet>

FormatSheet::FormatSheet(QWidget &mainWindow, EditorController &controller)
    : mainWindow(&mainWindow)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
{
}

FormatSheet::~FormatSheet()
{
    delete window.data();
}

EditorController *FormatSheet::controller() const
{
    return m_controllerAlive.expired() ? nullptr : m_controller;
}

void FormatSheet::close()
{
    if (window)
        window->done(QDialog::Accepted);
}

void FormatSheet::load(const QString &name, const std::function<QList<QObject *>(QObject *)> &builder,
                       const char *file)
{
    // Shared by all sheets: the first builder registered for a name stays in use, and a different
    // one passed later under that name is ignored.
    static QSet<QString> registered;
    if (!registered.contains(name)) {
        cachedBundle().registerInterface(name, builder);
        registered.insert(name);
    }
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(name, this);
    // Returned objects are not enough: window must be set by now as well.
    if (!objects || !window)
        fatalError(QStringLiteral("The interface \"%1\" cannot be loaded").arg(name), file);
}

void FormatSheet::beginSheet()
{
    if (!window)
        return;
    // Holds the dialog at its layout's preferred size, so that it follows its content and cannot
    // be resized by hand.
    if (QLayout *layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    window->setWindowModality(Qt::WindowModal);
    // Returns at once, without waiting for the sheet to close.
    window->open();
}

QDialog *makeSheetPanel(const FormatSheet &owner, const QString &title)
{
    auto *panel = new QDialog(owner.mainWindow, Qt::Sheet | Qt::Dialog);
    panel->setWindowTitle(title);
    return panel;
}
