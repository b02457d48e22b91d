#pragma once

#include "Kit/KeyValueTable/TableAlerts.h"

// The editor's questions and notices as the application shows them: the window-modal alerts of the
// document windows, without a do-not-ask-again box.
class WindowTableAlerts final : public TableAlerts
{
public:
    void ask(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
             const QString &noText, std::function<void()> yesCode) override;
    void tell(QWidget *window, const QString &messageText, const QString &informativeText,
              const QString &okText) override;
};
