#pragma once

#include <QAction>
#include <QCheckBox>

#include <functional>

// A check box that reports each click with its new state.
class SVCheckbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit SVCheckbox(QWidget *parent = nullptr);

    std::function<void(Qt::CheckState)> mainAction = [](Qt::CheckState) {};

    void changed();
};

// A menu item that reports its choice through its closure.
class SVMenuItem : public QAction
{
    Q_OBJECT

public:
    // A leading ":" of the title is dropped.
    SVMenuItem(const QString &title, bool enabled, const QImage &image, std::function<void(SVMenuItem *)> fn,
               QObject *parent = nullptr);

    std::function<void(SVMenuItem *)> callback;

    void performCallback();
};
