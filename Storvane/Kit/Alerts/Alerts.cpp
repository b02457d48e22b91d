/*
 * Builds window-modal message boxes and turns the button clicked into a call of the caller's
 * closure. The functions set up a box with makeBox(), add buttons, connect to finished and only
 * then open it, so they return before the user has answered. Where a unique code is given, the
 * stored default is looked up first, and a ticked box writes that same default when the answer
 * comes.
 */
#include "Kit/Alerts/Alerts.h"

#include "Foundation/UserDefaults.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace Alerts {

namespace {

const QString doNotAskAgain = QStringLiteral("Do not ask again");

QMessageBox *makeBox(QWidget *window, QMessageBox::Icon icon, const QString &messageText,
                     const QString &informativeText)
{
    auto *box = new QMessageBox(window);
    box->setIcon(icon);
    box->setText(messageText);
    box->setInformativeText(informativeText);
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself on closing, so a plain pointer kept by a caller dangles from then on.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

void addSuppressionBox(QMessageBox &box, std::optional<int> uniqueCode)
{
    if (uniqueCode)
        box.setCheckBox(new QCheckBox(doNotAskAgain, &box));
}

bool ticked(const QMessageBox &box)
{
    return box.checkBox() && box.checkBox()->isChecked();
}

} // namespace

QString suppressionKey(int uniqueCode)
{
    // Code 12 gives "XSupressClosingQuestion12". The spelling is part of the stored keys: changing
    // it would bring back questions already switched off.
    return QStringLiteral("XSupressClosingQuestion") + QString::number(uniqueCode);
}

bool isSuppressed(int uniqueCode)
{
    return UserDefaults::standard().boolean(suppressionKey(uniqueCode)).value_or(false);
}

QMessageBox *show(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
                  const QString &noText, std::optional<int> uniqueCode, std::function<void()> yesCode)
{
    if (uniqueCode && isSuppressed(*uniqueCode)) {
        // Runs before show() returns, with no box in between, so the caller must be ready for its
        // action at this point and for the null answer.
        yesCode();
        return nullptr;
    }
    QMessageBox *box = makeBox(window, QMessageBox::Question, messageText, informativeText);
    addSuppressionBox(*box, uniqueCode);
    QPushButton *yes = box->addButton(yesText, QMessageBox::AcceptRole);
    if (!noText.isEmpty())
        box->addButton(noText, QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    // The box is also the context object, so the connection ends with it. The clicked button is
    // compared because the result code of finished is opaque for buttons added by text.
    QObject::connect(box, &QMessageBox::finished, box, [box, yes, uniqueCode, yesCode = std::move(yesCode)] {
        if (box->clickedButton() != yes)
            return;
        // Only a yes is remembered: a ticked no must not turn into a silent yes later.
        if (uniqueCode && ticked(*box))
            UserDefaults::standard().setBoolean(suppressionKey(*uniqueCode), true);
        yesCode();
    });
    box->open();
    return box;
}

QMessageBox *show(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
                  const QString &noText, std::function<void()> yesCode, std::function<void()> noCode)
{
    QMessageBox *box = makeBox(window, QMessageBox::Question, messageText, informativeText);
    QPushButton *yes = box->addButton(yesText, QMessageBox::AcceptRole);
    // Null when no text is given. The handler tests it first, since clickedButton() can be null
    // too and would otherwise match and run noCode.
    QPushButton *no = noText.isEmpty() ? nullptr : box->addButton(noText, QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, yes, no, yesCode = std::move(yesCode), noCode = std::move(noCode)] {
                         if (box->clickedButton() == yes)
                             yesCode();
                         else if (no && box->clickedButton() == no)
                             noCode();
                     });
    box->open();
    return box;
}

QMessageBox *showNotice(QWidget *window, const QString &messageText, const QString &informativeText,
                        const QString &okText, std::optional<int> uniqueCode)
{
    if (uniqueCode && isSuppressed(*uniqueCode))
        return nullptr;
    QMessageBox *box = makeBox(window, QMessageBox::Critical, messageText, informativeText);
    addSuppressionBox(*box, uniqueCode);
    QPushButton *ok = box->addButton(okText, QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    QObject::connect(box, &QMessageBox::finished, box, [box, uniqueCode] {
        // The clicked button is not asked for: a tick counts however the notice is closed.
        if (uniqueCode && ticked(*box))
            UserDefaults::standard().setBoolean(suppressionKey(*uniqueCode), true);
    });
    box->open();
    return box;
}

} // namespace Alerts
