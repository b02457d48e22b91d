/*
 * Two menu buttons that pass the chosen index to a closure and put frozen titles back just before
 * their list opens. The combo box does this in its popup overrides, the pull-down through its
 * menu's signals. The pull-down also filters its menu's events, so the button's text follows the
 * first item however the owner changes the menu.
 */
#include "Kit/Controls/SVPopUpButton.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

#include <utility>

SVPopUpButton::SVPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    // activated comes from the user's choice, even of the item already current, and not from
    // setting the index in code.
    connect(this, &QComboBox::activated, this, &SVPopUpButton::changed);
}

void SVPopUpButton::freeze(int index)
{
    frozen.insert(index, itemText(index));
}

void SVPopUpButton::changed(int index)
{
    setFocus(Qt::OtherFocusReason);
    mainAction(index);
}

void SVPopUpButton::showPopup()
{
    // An index that no longer names an item is skipped.
    for (auto it = frozen.cbegin(); it != frozen.cend(); ++it) {
        if (it.key() >= 0 && it.key() < count())
            setItemText(it.key(), it.value());
    }
    QComboBox::showPopup();
    m_listShown = true;
}

void SVPopUpButton::hidePopup()
{
    // Qt also calls this whenever the button is hidden, with or without a list shown (its window closing,
    // say); only the closing of a shown list is one.
    const bool closing = std::exchange(m_listShown, false);
    QComboBox::hidePopup();
    // The base class has already hidden the list, so the owner can retitle items here.
    if (closing)
        whenClosed();
}

SVPullDownButton::SVPullDownButton(QWidget *parent)
    : QPushButton(parent)
    , m_menu(new QMenu(this))
{
    setMenu(m_menu);
    m_menu->installEventFilter(this);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction *> actions = m_menu->actions();
        for (auto it = frozen.cbegin(); it != frozen.cend(); ++it) {
            if (it.key() >= 0 && it.key() < actions.size())
                actions.at(it.key())->setText(it.value());
        }
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] { whenClosed(); });
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) {
        setFocus(Qt::OtherFocusReason);
        mainAction(static_cast<int>(m_menu->actions().indexOf(action)));
    });
}

void SVPullDownButton::freeze(int index)
{
    const QList<QAction *> actions = m_menu->actions();
    if (index >= 0 && index < actions.size())
        frozen.insert(index, actions.at(index)->text());
}

bool SVPullDownButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu) {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
            followTitleItem(nullptr);
            break;
        case QEvent::ActionRemoved:
            followTitleItem(static_cast<QActionEvent *>(event)->action());
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void SVPullDownButton::followTitleItem(QAction *leaving)
{
    QList<QAction *> actions = m_menu->actions();
    // A null `leaving` matches no item and removes nothing.
    actions.removeOne(leaving); // the menu may still list an item it is removing
    QAction *title = actions.value(0);
    if (title != m_titleAction) {
        // An old title item may be deleted, which nulls the pointer, or out of the menu; neither
        // is touched. If "Order" is inserted before the title "Sort", "Sort" becomes visible again
        // and "Order" is hidden.
        if (m_titleAction && actions.contains(m_titleAction.data()))
            m_titleAction->setVisible(true);
        m_titleAction = title;
    }
    if (title == nullptr) {
        setText(QString());
        return;
    }
    // Hiding the item changes it, which leads back here through ActionChanged; the nested call
    // finds it hidden and does not hide it again.
    if (title->isVisible())
        title->setVisible(false);
    if (text() != title->text())
        setText(title->text());
}
