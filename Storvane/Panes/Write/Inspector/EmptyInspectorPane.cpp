/*
 * Makes a plain widget whose object name ends in the storyboard it stands for.
 */
#include "EmptyInspectorPane.h"

#include <QWidget>

EmptyInspectorPane::EmptyInspectorPane(QString storyboard)
    : m_storyboard(std::move(storyboard))
{
}

QWidget *EmptyInspectorPane::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("EmptyInspectorPane-") + m_storyboard);
    return view;
}
