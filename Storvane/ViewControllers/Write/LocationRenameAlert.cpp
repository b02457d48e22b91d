#include "LocationRenameAlert.h"

#include "Document/Alerts.h"

#include "Editor/EditorController.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QMessageBox>
#include <QWidget>

namespace {

// Fills "%1" … "%9" with the parameters in one pass over the text as written: a parameter's own text is
// never scanned again. A marker without a parameter, and a "%" not followed by a digit, stay as they are.
QString fillNumberedSlots(const QString &text, const QStringList &parameters)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype slot = text[i + 1].unicode() - u'1';
            if (slot < parameters.size()) {
                filled += parameters[slot];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

} // namespace

LocationRenameAlert::LocationRenameAlert(QWidget &window, EditorController &controller)
    : m_window(&window)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
{
    controller.locationRenamePrompt = this;
}

LocationRenameAlert::~LocationRenameAlert()
{
    if (!m_controllerAlive.expired() && m_controller->locationRenamePrompt == this)
        m_controller->locationRenamePrompt = nullptr;
    // The questions still open get their answer now; the box's own answer no longer reaches this alert.
    m_lifetime.reset();
    std::deque<Pending> waiting = std::move(m_waiting);
    delete m_box.data();
    for (Pending &pending : waiting)
        pending.answer(LocationRenameAnswer::createNew);
}

QMessageBox *LocationRenameAlert::shownBox() const
{
    return m_box;
}

QString LocationRenameAlert::informativeText(const LocationRenameQuestion &question)
{
    return fillNumberedSlots(loc(LocalizedString::RENAME_SCENE),
                             {question.fullName, question.newName, QString::number(question.ocurrences)});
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
        std::function<void(LocationRenameAnswer)> once = std::exchange(*answer, nullptr);
        if (!once)
            return;
        if (!alive.expired())
            m_box = nullptr;
        once(given);
        if (!alive.expired())
            showNext();
    };

    const LocationRenameQuestion &question = pending.question;
    QMessageBox *box = Alerts::show(
        m_window, question.messageText(), informativeText(question), question.renameText(),
        question.createNewText(), [reply] { reply(LocationRenameAnswer::rename); },
        [reply] { reply(LocationRenameAnswer::createNew); });
    m_box = box;
    QObject::connect(box, &QObject::destroyed, [reply] { reply(LocationRenameAnswer::createNew); });
}
