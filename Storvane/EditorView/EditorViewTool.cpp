/*
 * Ties a tool to one editor view and to the life of that view's controller. The constructor makes
 * the tool a child of the view and keeps a weak token of the controller, which later access
 * checks. Lookup goes through the view's children, so no separate registry is kept.
 */
#include "EditorViewTool.h"

#include "EditorView.h"

#include "Editor/EditorController.h"
#include "Foundation/FatalError.h"

#include <QDialog>

EditorViewTool::EditorViewTool(EditorView &view, const QString &what)
    : QObject(&view)
    , m_view(&view)
{
    if (!view.controller())
        fatalError(QStringLiteral("The %1 needs an editor view that is set up").arg(what));
    m_controllerAlive = view.controller()->lifetime();
}

EditorViewTool::~EditorViewTool() = default;

EditorViewTool *EditorViewTool::findToolOf(const EditorView &view, const QMetaObject &toolClass)
{
    // Only direct children are looked at, and a tool of a derived class matches too.
    for (QObject *child : view.children())
        if (child->metaObject()->inherits(&toolClass))
            return static_cast<EditorViewTool *>(child);
    return nullptr;
}

void EditorViewTool::loadInterface(const QString &name, Bundle::InterfaceBuilder build, const QPointer<QDialog> &window)
{
    // A later registration under the name replaces the earlier one with the same builder.
    cachedBundle().registerInterface(name, std::move(build));
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(name, this);
    if (!objects || !window)
        fatalError(QStringLiteral("The interface \"%1\" cannot be loaded").arg(name));
}

void EditorViewTool::showToolWindow(QDialog &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

EditorController *EditorViewTool::controller() const
{
    // The token is tested first, so an expired controller is never asked for.
    return m_controllerAlive.expired() ? nullptr : m_view->controller();
}
