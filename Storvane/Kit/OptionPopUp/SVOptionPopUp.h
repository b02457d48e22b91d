#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class SVOptionPopUp;

// One row of the option list: a label in its colour and an icon drawn by a closure in the left 30 points.
class SVOptionPopUpItem : public QWidget
{
    Q_OBJECT

public:
    SVOptionPopUpItem(const QString &label, const QSizeF &size, const QColor &color, std::function<void()> action,
                      SVOptionPopUp *parent, std::function<void(QPainter &)> icon, QWidget *parentWidget);

    QString label;
    std::function<void()> action;
    SVOptionPopUp *parent;
    std::function<void(QPainter &)> icon;
    bool highlight = false;
    QColor color;
    qreal width;
    // The row's frame in the list, y-up: the first row is the lowest.
    QRectF frame;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The content of the list's window; the pointer leaving it closes the list.
class QWOptionPopUpView : public QWidget
{
    Q_OBJECT

public:
    QWOptionPopUpView(const QRect &frame, std::function<void()> close, QWidget *parent);

    std::function<void()> closeAction;

protected:
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The floating list of options that opens under the pointer. Each request starts a new list that
// belongs to the window that asked and closes with it; a second request is refused only while a
// list is shown. Usage: createFor(window), addItem(...) per row, show().
class SVOptionPopUp : public QObject
{
    Q_OBJECT

public:
    // The shared list ready to be filled, or null while a list is shown.
    static SVOptionPopUp *createFor(QWidget *window);

    bool showing() const;
    const std::vector<SVOptionPopUpItem *> &items() const { return m_items; }
    qreal itemHeight() const { return m_itemHeight; }
    qreal width() const { return m_width; }
    QWidget *sideIconsWindow() const { return m_sideIconsWindow; }
    QWOptionPopUpView *optionView() const { return m_optionView; }

    // Rows appear from the bottom upwards in the order of the calls.
    void addItem(const QString &label, const QSizeF &size, const QColor &color, std::function<void()> action,
                 std::function<void(QPainter &)> icon = {});
    // Sizes the window to its rows and shows it with the pointer over the first row.
    void show();
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SVOptionPopUp() = default;
    void create(QWidget *window);

    std::vector<SVOptionPopUpItem *> m_items;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_sideIconsWindow;
    QPointer<QWOptionPopUpView> m_optionView;
    qreal m_itemHeight = 28;
    qreal m_width = 100;
};
