#pragma once

#include "Services/Bundle.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class EditorController;
class EditorView;
class QDialog;

// A tool window of one editor view (the format assistant, the format-problem finder): made on first use
// from its interface in the application's bundle, a child of the view that lives as long as the view. It
// reaches the view's controller only while that lives: every action of a tool does nothing once the
// controller has gone. Main thread only.
class EditorViewTool : public QObject
{
    Q_OBJECT

public:
    ~EditorViewTool() override;

    EditorView &editorView() const { return *m_view; }

protected:
    // The view must be set up (have a controller); `what` names the tool in the fatal error otherwise.
    EditorViewTool(EditorView &view, const QString &what);

    // The view's tool of this class, made now when the view has none.
    template <typename Tool>
    static Tool &toolOf(EditorView &view)
    {
        if (Tool *made = existingToolOf<Tool>(view))
            return *made;
        return *new Tool(view);
    }
    // The view's tool of this class when it has been made, else null.
    template <typename Tool>
    static Tool *existingToolOf(const EditorView &view)
    {
        return static_cast<Tool *>(findToolOf(view, Tool::staticMetaObject));
    }

    // Builds the named interface with this tool as its owner; the tool must be wholly made, since the
    // interface fills its outlets. A missing interface, or one that left `window` (the outlet of the
    // tool's window) empty, is a fatal error.
    void loadInterface(const QString &name, Bundle::InterfaceBuilder build, const QPointer<QDialog> &window);

    // The view's controller while it lives, else null.
    EditorController *controller() const;
    // Shows the tool's window in front, active.
    static void showToolWindow(QDialog &window);

private:
    // The direct child of the view that is of the tool class, or null.
    static EditorViewTool *findToolOf(const EditorView &view, const QMetaObject &toolClass);

    EditorView *m_view;
    std::weak_ptr<const void> m_controllerAlive;
};
