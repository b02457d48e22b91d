#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class GMediaViewItem;

// The root view of a gallery item: it tells its item when the pointer enters and leaves it. Clicks and
// drags pass through to the collection view under it.
class GenericMediaView : public QWidget
{
    Q_OBJECT
public:
    explicit GenericMediaView(QWidget *parent = nullptr);

    QPointer<GMediaViewItem> master;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The menu button of a gallery item: a picture that runs its action when the mouse is released over it.
class GenericMediaImageView : public QLabel
{
    Q_OBJECT
public:
    explicit GenericMediaImageView(QWidget *parent = nullptr);

    std::function<void()> mainAction = [] {};

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
