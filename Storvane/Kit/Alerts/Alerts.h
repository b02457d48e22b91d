#pragma once

#include <QString>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

// The questions and notices shown on a window: window-modal message boxes, questions with the question icon and
// notices (mostly of failures) with the critical one, that return at once and call the caller back when the user
// answers. A question or notice given a unique code offers a "Do not ask again" box; ticked with a yes (or with
// the notice's one button) it stores true under "XSupressClosingQuestion" + the code, and from then on the
// question runs its yes action at once and the notice shows nothing. Each operation answers the box it shows
// (deleted when it closes), or null when nothing is shown. Main thread only.
namespace Alerts {

// "XSupressClosingQuestion" followed by the code's decimal digits (a minus sign kept).
QString suppressionKey(int uniqueCode);
bool isSuppressed(int uniqueCode);

// A question with a yes and, when `noText` is not empty, a no button. `yesCode` runs on yes.
QMessageBox *show(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
                  const QString &noText, std::optional<int> uniqueCode, std::function<void()> yesCode);
// A question with a closure for each answer and no suppression. Closing the box otherwise runs neither.
QMessageBox *show(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
                  const QString &noText, std::function<void()> yesCode, std::function<void()> noCode);
// A notice with one button.
QMessageBox *showNotice(QWidget *window, const QString &messageText, const QString &informativeText,
                        const QString &okText, std::optional<int> uniqueCode);

} // namespace Alerts
