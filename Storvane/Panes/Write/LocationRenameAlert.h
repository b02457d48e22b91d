#pragma once

#include "Editor/LocationRenamePrompt.h"

#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class EditorController;
class QMessageBox;
class QWidget;

// The location question of one document window: a window-modal critical alert on the window, its first
// button renaming the location everywhere, its second making the new name a location of this scene. One
// question is shown at a time; a question asked meanwhile (the next step of a replace-all) waits until
// the one before is answered. Every question is answered exactly once: a box that goes without a click
// (Escape, or the window closing) answers "create new", the answer that touches no other scene.
//
// Installs itself as the controller's prompt for its lifetime and uninstalls itself when it goes (unless
// another prompt took its place or the controller went first). Main thread only.
class LocationRenameAlert final : public LocationRenamePrompt
{
public:
    LocationRenameAlert(QWidget &window, EditorController &controller);
    ~LocationRenameAlert() override;

    LocationRenameAlert(const LocationRenameAlert &) = delete;
    LocationRenameAlert &operator=(const LocationRenameAlert &) = delete;

    void ask(const LocationRenameQuestion &question, std::function<void(LocationRenameAnswer)> answer) override;

    // The alert on the window now; null while no question is shown.
    QMessageBox *shownBox() const;
    // Questions waiting behind the shown one.
    std::size_t waiting() const { return m_waiting.size(); }

private:
    struct Pending
    {
        LocationRenameQuestion question;
        std::function<void(LocationRenameAnswer)> answer;
    };

    void showNext();

    QPointer<QWidget> m_window;
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    std::deque<Pending> m_waiting;
    QPointer<QMessageBox> m_box;
    // Expires with the alert, so that a box outliving it does not call back into it.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
