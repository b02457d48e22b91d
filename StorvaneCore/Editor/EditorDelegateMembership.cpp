/*
 * join() pairs the controller pointer, which marks membership, with a weak lifetime token that
 * leave() checks before dereferencing it.
 */
#include "Editor/EditorDelegateMembership.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDelegates.h"

void EditorDelegateMembership::join(EditorController *controller)
{
    if (!controller || joined())
        return;
    controller->delegates().add(m_delegate, false);
    m_controller = controller;
    m_controllerAlive = controller->lifetime();
}

void EditorDelegateMembership::leave()
{
    if (!joined())
        return;
    EditorController *controller = m_controller;
    // Cleared before remove(), so a leave() reached from inside it returns at once.
    m_controller = nullptr;
    if (!m_controllerAlive.expired())
        controller->delegates().remove(m_delegate);
    m_controllerAlive.reset();
}
