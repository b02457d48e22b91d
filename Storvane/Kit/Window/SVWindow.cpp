#include "Kit/Window/SVWindow.h"

#include "Kit/Window/UndoResponder.h"
#include "Kit/Window/WindowUndoOwner.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// Whether the text widget has a step of its own to undo (`undo`) or to redo.
bool textCanStep(QWidget &text, bool undo)
{
    const auto available = [undo](const QTextDocument &document) {
        return undo ? document.isUndoAvailable() : document.isRedoAvailable();
    };
    if (auto *line = qobject_cast<QLineEdit *>(&text))
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    if (auto *edit = qobject_cast<QTextEdit *>(&text))
        return edit->isUndoRedoEnabled() && available(*edit->document());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(&text))
        return plain->isUndoRedoEnabled() && available(*plain->document());
    return false;
}

bool isTextWidget(const QObject &widget)
{
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QTextEdit *>(&widget)
        || qobject_cast<const QPlainTextEdit *>(&widget);
}

// QLineEdit, QTextEdit and QPlainTextEdit all have undo() and redo() slots.
void perform(QWidget &text, const char *slot)
{
    QMetaObject::invokeMethod(&text, slot);
}

// The focused widget of the window when it answers Undo and Redo itself.
UndoResponder *focusedUndoResponder(const QWidget &window)
{
    QWidget *focused = window.focusWidget();
    return focused && focused->window() == &window ? dynamic_cast<UndoResponder *>(focused) : nullptr;
}

// Undo (`undo`) or Redo in the window: the focused text widget's own step while it has one, else the
// focused UndoResponder's, else the document's.
void takeStep(SVWindow &window, bool undo)
{
    if (QWidget *text = window.focusedTextWidget(); text && textCanStep(*text, undo)) {
        perform(*text, undo ? "undo" : "redo");
        return;
    }
    if (UndoResponder *responder = focusedUndoResponder(window)) {
        if (undo)
            responder->undo();
        else
            responder->redo();
        return;
    }
    if (WindowUndoOwner *owner = window.undoOwner()) {
        if (undo)
            owner->undoDocument();
        else
            owner->redoDocument();
    }
}

const char *itemProperty = "storvaneMenuItem";

// An item of a window's menu; it knows whether anyone besides its menu listens to it.
class MenuAction : public QAction
{
public:
    MenuAction(const QString &title, QObject *parent) : QAction(title, parent) { }

    // The connections there are now (the menu's own) do not count.
    void startCounting() { m_menuListeners = receivers(SIGNAL(triggered(bool))); }
    bool listened() const { return receivers(SIGNAL(triggered(bool))) > m_menuListeners; }

private:
    int m_menuListeners = 0;
};

} // namespace

SVWindow::SVWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_contentView(new QWidget(this))
{
    setCentralWidget(m_contentView);
    m_contentView->installEventFilter(this);
    m_touchStrip = new TouchStrip(this);
    buildMenuBar();
    // A text widget claims the Undo and Redo keys even when it has nothing to undo or redo, and the
    // window's items (the document's steps) would never see them: the window watches the keys of each
    // text widget of its own that takes the focus (installing again only moves the filter first).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this && isTextWidget(*now))
            now->installEventFilter(this);
    });
}

SVWindow::~SVWindow() = default;

ToolbarBackgroundView *SVWindow::toolbarBackgroundView() const
{
    return m_toolbarBackgroundView;
}

void SVWindow::setToolbarBackgroundView(ToolbarBackgroundView *view)
{
    m_toolbarBackgroundView = view;
}

SVToolbar *SVWindow::svToolbar() const
{
    return m_svToolbar;
}

void SVWindow::setSvToolbar(SVToolbar *toolbar)
{
    m_svToolbar = toolbar;
}

void SVWindow::buildMenuBar()
{
    auto *bar = new QMenuBar(this);
    const MainMenu &description = mainMenu();
    for (const Menu &menuDescription : description.menus()) {
        QMenu *menu = bar->addMenu(menuDescription.title);
        for (const std::optional<MenuItemId> &id : menuDescription.items) {
            if (id)
                addMenuItem(*menu, *id);
            else
                menu->addSeparator();
        }
        for (const auto &[title, items] : menuDescription.submenus) {
            menu->addSeparator();
            QMenu *submenu = menu->addMenu(title);
            for (const MenuItemId id : items)
                addMenuItem(*submenu, id);
            validateOnOpening(*submenu);
        }
        validateOnOpening(*menu);
    }
    // An item that no menu carries (the developer's Monkey Test) keeps an action of its own, which
    // nothing a writer sees reaches.
    for (const MenuItem &item : description.items()) {
        if (m_actions[std::size_t(item.id)])
            continue;
        auto *action = new MenuAction(item.title, this);
        action->startCounting();
        action->setProperty(itemProperty, int(item.id));
        m_actions[std::size_t(item.id)] = action;
    }
    setMenuBar(bar);
}

void SVWindow::addMenuItem(QMenu &menu, MenuItemId itemId)
{
    const MenuItem &item = mainMenu().item(itemId);
    QAction *action = nullptr;
    if (item.route == MenuItemRoute::touchStrip) {
        action = m_touchStrip->toggleAction();
        menu.addAction(action);
    } else {
        auto *menuAction = new MenuAction(item.title, &menu);
        menu.addAction(menuAction);
        menuAction->startCounting();
        action = menuAction;
        QList<QKeySequence> keys;
        if (item.standardKey)
            keys = QKeySequence::keyBindings(*item.standardKey);
        if (keys.isEmpty() && !item.shortcut.isEmpty())
            keys = {item.shortcut};
        action->setShortcuts(keys);
    }
    action->setProperty(itemProperty, int(itemId));
    m_actions[std::size_t(itemId)] = action;
    switch (item.route) {
    case MenuItemRoute::managed:
        connect(action, &QAction::triggered, this, [this, itemId] { genericAction(itemId); });
        break;
    case MenuItemRoute::undo:
        connect(action, &QAction::triggered, this, &SVWindow::undo);
        break;
    case MenuItemRoute::redo:
        connect(action, &QAction::triggered, this, &SVWindow::redo);
        break;
    case MenuItemRoute::command:
    case MenuItemRoute::touchStrip:
        break;
    }
}

void SVWindow::validateOnOpening(QMenu &menu)
{
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] { validateMenu(menu); });
    // Between openings every item stays enabled, so that its shortcut reaches the window, which
    // validates it again before it runs.
    connect(&menu, &QMenu::aboutToHide, this, [&menu] {
        for (QAction *action : menu.actions())
            action->setEnabled(true);
    });
}

void SVWindow::validateMenu(QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        const QVariant id = action->property(itemProperty);
        if (id.isValid())
            action->setEnabled(validateMenuItem(MenuItemId(id.toInt())));
    }
}

QWidget *SVWindow::focusedTextWidget() const
{
    QWidget *focused = focusWidget();
    if (!focused || focused->window() != this)
        return nullptr;
    if (qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
        || qobject_cast<QPlainTextEdit *>(focused))
        return focused;
    return nullptr;
}

bool SVWindow::ordinaryValidation(MenuItemId item) const
{
    switch (mainMenu().item(item).route) {
    case MenuItemRoute::managed:
    case MenuItemRoute::touchStrip:
        return true;
    case MenuItemRoute::undo:
    case MenuItemRoute::redo:
        return false;
    case MenuItemRoute::command: {
        // Like an item whose target is missing, a command that nobody has connected is disabled.
        return static_cast<const MenuAction &>(menuAction(item)).listened();
    }
    }
    return false;
}

bool SVWindow::validateMenuItem(MenuItemId item)
{
    const MenuItemRoute route = mainMenu().item(item).route;
    if (route == MenuItemRoute::undo || route == MenuItemRoute::redo) {
        const bool undo = route == MenuItemRoute::undo;
        // The document's steps carry their action's name ("Undo Delete Cards"); a text field's own
        // undo has none.
        QAction &action = menuAction(item);
        const QString plain = mainMenu().item(item).title;
        action.setText(plain);
        if (QWidget *text = focusedTextWidget(); text && textCanStep(*text, undo))
            return true;
        if (UndoResponder *responder = focusedUndoResponder(*this)) {
            const bool can = undo ? responder->canUndo() : responder->canRedo();
            const QString name = undo ? responder->undoActionName() : responder->redoActionName();
            if (can && !name.isEmpty())
                action.setText(plain + QLatin1Char(' ') + name);
            return can;
        }
        if (!m_undoOwner || !(undo ? m_undoOwner->canUndoDocument() : m_undoOwner->canRedoDocument()))
            return false;
        const QString name = undo ? m_undoOwner->undoDocumentActionName() : m_undoOwner->redoDocumentActionName();
        if (!name.isEmpty())
            action.setText(plain + QLatin1Char(' ') + name);
        return true;
    }
    MenuManager &registry = MenuManager::shared(nullptr, *this);
    if (ManagedMenuEntry *entry = registry.servingEntry(item); entry && entry->action) {
        QAction &action = menuAction(item);
        if (!entry->shower()) {
            action.setVisible(false);
            return false;
        }
        action.setVisible(true);
        if (!entry->checker || entry->checker()) {
            for (const auto &each : registry.entries()) {
                if (each->menuItem == item && each->callback)
                    each->callback(action);
            }
            return true;
        }
    }
    if (MenuManager::managedAtLeastOnce(item))
        return false;
    return ordinaryValidation(item);
}

void SVWindow::genericAction(MenuItemId item)
{
    if (!validateMenuItem(item))
        return;
    ManagedMenuEntry *entry = MenuManager::shared(nullptr, *this).servingEntry(item);
    if (!entry)
        return;
    if (QWidget *text = focusedTextWidget(); text && entry->selector) {
        QMetaObject::invokeMethod(text, entry->selector->constData());
        return;
    }
    if (entry->action) {
        // The action may remove its own entry; it runs from a copy.
        const std::function<void()> action = entry->action;
        action();
    }
}

void SVWindow::undo()
{
    takeStep(*this, true);
}

void SVWindow::redo()
{
    takeStep(*this, false);
}

bool SVWindow::makeDefaultFirstResponder(QWidget &view)
{
    auto *window = qobject_cast<SVWindow *>(view.window());
    if (!window)
        return false;
    window->setDefaultFirstResponder(&view);
    window->makeFirstResponder(&view);
    return true;
}

bool SVWindow::makeFirstResponder(QWidget *responder)
{
    if (!responder && m_defaultFirstResponder && m_defaultFirstResponder->window() == this)
        responder = m_defaultFirstResponder;
    if (!responder) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        return true;
    }
    responder->setFocus(Qt::OtherFocusReason);
    return focusWidget() == responder;
}

bool SVWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked) {
        m_focusBeforeBlocked = focusWidget();
    } else if (event->type() == QEvent::WindowUnblocked) {
        // The question is still on the screen while the window is unblocked; its window goes after.
        QTimer::singleShot(0, this, &SVWindow::takeBackKeyboard);
    }
    return QMainWindow::event(event);
}

void SVWindow::takeBackKeyboard()
{
    if (!isVisible() || isMinimized() || QApplication::activeModalWidget())
        return;
    // Another window the person went to in the meantime keeps the keyboard; the question itself may
    // still count as active, hidden, when no window manager has moved the activation.
    if (QWidget *active = QApplication::activeWindow(); active && active != this && active->isVisible())
        return;
    QWidget *focus = m_focusBeforeBlocked;
    m_focusBeforeBlocked = nullptr;
    if (!focus || focus->window() != this || !focus->isVisible() || !focus->isEnabled())
        focus = focusWidget() ? focusWidget() : m_defaultFirstResponder.data();
    if (QApplication::activeWindow() != this) {
        activateWindow();
        raise();
    }
    if (focus && focus->window() == this && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

bool SVWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && isTextWidget(*watched)) {
        auto &text = static_cast<QWidget &>(*watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Left unclaimed, the keys reach the window's Undo and Redo items, which go on to the document.
        if ((key->matches(QKeySequence::Undo) && !textCanStep(text, true))
            || (key->matches(QKeySequence::Redo) && !textCanStep(text, false))) {
            event->ignore();
            return true;
        }
    }
    if (watched == m_contentView && event->type() == QEvent::Resize) {
        // The band first, then the controls in it.
        if (m_toolbarBackgroundView)
            m_toolbarBackgroundView->layout();
        if (m_svToolbar)
            m_svToolbar->layout();
        Q_EMIT contentResized();
    }
    return QMainWindow::eventFilter(watched, event);
}
