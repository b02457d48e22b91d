/*
 * Shows the table editor's questions and notices as window alerts, by handing the texts on to
 * Alerts. The answer code is moved along, and the argument for the optional setting is left empty
 * both times.
 */
#include "Kit/KeyValueTable/WindowTableAlerts.h"

#include "Kit/Alerts/Alerts.h"

#include <optional>

void WindowTableAlerts::ask(QWidget *window, const QString &messageText, const QString &informativeText,
                            const QString &yesText, const QString &noText, std::function<void()> yesCode)
{
    Alerts::show(window, messageText, informativeText, yesText, noText, std::nullopt, std::move(yesCode));
}

void WindowTableAlerts::tell(QWidget *window, const QString &messageText, const QString &informativeText,
                             const QString &okText)
{
    Alerts::showNotice(window, messageText, informativeText, okText, std::nullopt);
}
