/*
 * Queues location questions and shows them one after another as message boxes on the window. A
 * question goes from ask() into the queue, showNext() turns the front one into a box, and its
 * reply calls the stored answer and then brings up the next. Boxes reach the alert through a weak
 * lifetime token, so a late reply still answers without touching a destroyed alert.
 */
#include "LocationRenameAlert.h"

#include "Kit/Alerts/Alerts.h"

#include "Editor/EditorController.h"
#include "Editor/EditorLocations.h"

#include <QMessageBox>
#include <QWidget>

LocationRenameAlert::LocationRenameAlert(QWidget &window, EditorController &controller)
    : m_window(&window)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
{
    controller.locations().locationRenamePrompt = this;
}

LocationRenameAlert::~LocationRenameAlert()
{
    // The token is tested first, because the plain controller pointer may dangle once the
    // controller is gone.
    if (!m_controllerAlive.expired() && m_controller->locations().locationRenamePrompt == this)
        m_controller->locations().locationRenamePrompt = nullptr;
    // The questions still open get their answer now; the box's own answer no longer reaches this alert.
    m_lifetime.reset();
    // Deleting the box answers the shown question through its destroyed signal; the waiting ones
    // follow in the order asked. The local queue keeps them out of reach of anything those answers
    // call.
    std::deque<Pending> waiting = std::move(m_waiting);
    delete m_box.data();
    for (Pending &pending : waiting)
        pending.answer(LocationRenameAnswer::createNew);
}

QMessageBox *LocationRenameAlert::shownBox() const
{
    return m_box;
}

void LocationRenameAlert::ask(const LocationRenameQuestion &question, std::function<void(LocationRenameAnswer)> answer)
{
    m_waiting.push_back(Pending{question, std::move(answer)});
    showNext();
}

void LocationRenameAlert::showNext()
{
    if (m_box || m_waiting.empty())
        return;
    Pending pending = std::move(m_waiting.front());
    m_waiting.pop_front();

    // Whichever comes first, a button or the box going, answers; the rest does nothing.
    auto answer = std::make_shared<std::function<void(LocationRenameAnswer)>>(std::move(pending.answer));
    std::weak_ptr<const int> alive = m_lifetime;
    auto reply = [this, alive, answer](LocationRenameAnswer given) {
        // Emptying the shared function before calling it makes a second or nested reply find
        // nothing.
        std::function<void(LocationRenameAnswer)> once = std::exchange(*answer, nullptr);
        if (!once)
            return;
        // The box is forgotten before the answer runs, so a question asked from within it can be
        // shown at once. The answer may also destroy this alert, hence the second test after it.
        if (!alive.expired())
            m_box = nullptr;
        once(given);
        if (!alive.expired())
            showNext();
    };

    const LocationRenameQuestion &question = pending.question;
    QMessageBox *box = Alerts::show(
        m_window, question.messageText(), question.informativeText(), question.renameText(),
        question.createNewText(), [reply] { reply(LocationRenameAnswer::rename); },
        [reply] { reply(LocationRenameAnswer::createNew); });
    m_box = box;
    // After a click this signal comes too, but finds the answer used up.
    QObject::connect(box, &QObject::destroyed, [reply] { reply(LocationRenameAnswer::createNew); });
}
