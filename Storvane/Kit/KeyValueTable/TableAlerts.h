#pragma once

#include <QString>

#include <functional>

class QWidget;

// The questions and notices that the key/value table editor shows on its window. They return at once;
// a question's yes action runs later, when the user answers yes, and never on any other answer. Neither
// offers a do-not-ask-again box. The application's are the window's alerts (WindowTableAlerts); an owner
// may hand the editor others, as tests do to answer by script.
class TableAlerts
{
public:
    virtual ~TableAlerts();

    // A question with a yes and a no button.
    virtual void ask(QWidget *window, const QString &messageText, const QString &informativeText,
                     const QString &yesText, const QString &noText, std::function<void()> yesCode) = 0;
    // A notice with one button; closing it does nothing further.
    virtual void tell(QWidget *window, const QString &messageText, const QString &informativeText,
                      const QString &okText) = 0;
};
