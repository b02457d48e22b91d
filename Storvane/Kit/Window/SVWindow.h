#pragma once

#include "Kit/Menu/MenuDescription.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QMenu;
class SVToolbar;
class ToolbarBackgroundView;
class TouchStrip;
class WindowUndoOwner;

// The class of every document window, main and further. Each window builds its own menu bar from the
// one menu description (mainMenu()); before a menu opens, and again before a managed item runs, the
// window asks its registry (MenuManager) what the item does here. Undo and Redo go to the focused text
// widget while it can, else to a focused UndoResponder (the page editor), else to the window's undo
// owner (its document).
//
// While a modal question or sheet blocks the window, the window remembers its focused widget; when the
// last one closes, the window becomes active again and that widget has the keyboard, so that a key
// pressed right after the question (Ctrl+Z) reaches what it reached before. Without a window manager
// nobody else activates the window again.
//
// The window's central widget is its content view: the toolbar band lies over its top 38 points.
// Main thread only.
class SVWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit SVWindow(QWidget *parent = nullptr);
    ~SVWindow() override;

    // The view that gets the focus when the window is asked to focus nothing.
    QWidget *defaultFirstResponder() const { return m_defaultFirstResponder; }
    void setDefaultFirstResponder(QWidget *view) { m_defaultFirstResponder = view; }
    // The band at the top of the content view, and its toolbar; both go with the window.
    ToolbarBackgroundView *toolbarBackgroundView() const;
    void setToolbarBackgroundView(ToolbarBackgroundView *view);
    SVToolbar *svToolbar() const;
    void setSvToolbar(SVToolbar *toolbar);
    // Not owned: an owner that goes first sets null.
    WindowUndoOwner *undoOwner() const { return m_undoOwner; }
    void setUndoOwner(WindowUndoOwner *owner) { m_undoOwner = owner; }

    QWidget &contentView() const { return *m_contentView; }
    TouchStrip &touchStrip() const { return *m_touchStrip; }
    // This window's action for the item. Owners of command items connect its triggered signal.
    QAction &menuAction(MenuItemId item) const { return *m_actions[std::size_t(item)]; }

    // Whether the item is enabled now; hides or shows the item as its entry asks. Managed items follow
    // the window's registry; an item that some window has registered and that has no armed entry here
    // is disabled.
    bool validateMenuItem(MenuItemId item);
    // Performs a managed item: the entry's selector on the focused text widget, else its action;
    // nothing when the item is not enabled here.
    void genericAction(MenuItemId item);
    void undo();
    void redo();
    // Gives the focus to the responder; with null, to defaultFirstResponder when it lies in this
    // window, else to nobody. Answers whether the focus is where it was asked to be.
    bool makeFirstResponder(QWidget *responder);
    // In a document window, makes the view the window's default first responder (to which the focus
    // returns when a field gives it up) and its first responder. Answers false, doing nothing, when the
    // view's window is not a document window: the caller decides whether the view takes the focus then.
    static bool makeDefaultFirstResponder(QWidget &view);

    // The focused text widget (line edit or text edit) of this window, or null.
    QWidget *focusedTextWidget() const;

Q_SIGNALS:
    // The content view has a new size (the band has been laid out already).
    void contentResized();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenuBar();
    void addMenuItem(QMenu &menu, MenuItemId item);
    void validateOnOpening(QMenu &menu);
    void validateMenu(QMenu &menu);
    bool ordinaryValidation(MenuItemId item) const;
    void takeBackKeyboard();

    QPointer<QWidget> m_defaultFirstResponder;
    // Who had the keyboard when a modal question or sheet blocked the window.
    QPointer<QWidget> m_focusBeforeBlocked;
    QPointer<ToolbarBackgroundView> m_toolbarBackgroundView;
    QPointer<SVToolbar> m_svToolbar;
    WindowUndoOwner *m_undoOwner = nullptr;
    QWidget *m_contentView = nullptr;
    TouchStrip *m_touchStrip = nullptr;
    std::array<QAction *, MainMenu::itemCount> m_actions{};
};
