#pragma once

#include <QComboBox>
#include <QMap>
#include <QPointer>
#include <QPushButton>

#include <functional>

class QAction;
class QMenu;

// A pop-up button that reports the chosen index through its closure. Its owner may change the titles
// of some items while the list is closed; items frozen first show their recorded titles again
// whenever the list opens, and whenClosed is the owner's moment to retitle after every closing.
class SVPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit SVPopUpButton(QWidget *parent = nullptr);

    std::function<void(int)> mainAction = [](int) {};
    QMap<int, QString> frozen;
    std::function<void()> whenClosed = [] {};

    // Records the current title of the item under its index.
    void freeze(int index);
    // The user chose the item: the button takes the focus first, so that a field being edited
    // reports its end of editing before mainAction runs.
    void changed(int index);

    void showPopup() override;
    void hidePopup() override;

private:
    bool m_listShown = false;
};

// The pull-down form: a button with a menu whose first item is the title. The button shows that
// item's text and the open menu leaves it out; a chosen item is reported by its index among all items,
// the title counting as 0, so the first item below the title is 1.
class SVPullDownButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SVPullDownButton(QWidget *parent = nullptr);

    std::function<void(int)> mainAction = [](int) {};
    QMap<int, QString> frozen;
    std::function<void()> whenClosed = [] {};

    QMenu *pullDownMenu() const { return m_menu; }
    void freeze(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the menu's first item: its text becomes the button's, and it is hidden from the menu; an
    // item that stops being first is shown again.
    void followTitleItem(QAction *leaving);

    QMenu *m_menu;
    QPointer<QAction> m_titleAction;
};
