/*
 * Two buttons with menus, one a combo box and one a push button, that report a choice through
 * mainAction and closing through whenClosed. Freezing stores an item's present text under its
 * index, and each opening writes the stored texts back. As the key is the index, inserting or
 * removing an earlier item makes a frozen text land on another item.
 */
#include "ViewControllers/SharedClasses/Controls/SVPopUpButton.h"

#include <QMenu>

SVPopUpButton::SVPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    // The signal comes only from a choice by the user, so setting the current index in code does
    // not run mainAction.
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
}

void SVPopUpButton::hidePopup()
{
    QComboBox::hidePopup();
    whenClosed();
}

SVPullDownButton::SVPullDownButton(QWidget *parent)
    : QPushButton(parent)
    , m_menu(new QMenu(this))
{
    setMenu(m_menu);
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
        // The place in the menu's action list, separators included, which is the numbering freeze
        // uses too.
        mainAction(static_cast<int>(m_menu->actions().indexOf(action)));
    });
}

void SVPullDownButton::freeze(int index)
{
    const QList<QAction *> actions = m_menu->actions();
    if (index >= 0 && index < actions.size())
        frozen.insert(index, actions.at(index)->text());
}
