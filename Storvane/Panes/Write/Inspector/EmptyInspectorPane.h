#pragma once

#include "InspectorPaneController.h"

// The pane of a tab whose inspector is not built yet (text format, characters, props, locations): an
// empty inspector-coloured view that names its storyboard, so that the tab bar and the switch work
// for every tab.
class EmptyInspectorPane final : public InspectorPaneController
{
    Q_OBJECT

public:
    explicit EmptyInspectorPane(QString storyboard);

    const QString &storyboard() const { return m_storyboard; }

protected:
    QWidget *loadView() override;

private:
    QString m_storyboard;
};
