#pragma once

#include <memory>

class EditorController;
class EditorDelegate;

// One delegate's place among an editor controller's delegates, for a view that joins while it is shown
// and leaves when it goes: it joins at most once, leaves only the controller it joined (the same one even
// when the view has been handed another meanwhile), never reaches a controller that is gone, and leaves
// when destroyed. Owned by the delegate it registers (a member built from *this). Main thread only.
class EditorDelegateMembership
{
public:
    explicit EditorDelegateMembership(EditorDelegate &delegate) : m_delegate(delegate) {}
    ~EditorDelegateMembership() { leave(); }

    EditorDelegateMembership(const EditorDelegateMembership &) = delete;
    EditorDelegateMembership &operator=(const EditorDelegateMembership &) = delete;

    // Registers the delegate with `controller`; nothing when there is none or the delegate is a member
    // already (of this or another controller).
    void join(EditorController *controller);
    // Takes the delegate off the controller it joined, if that controller still lives; it is no member
    // afterwards in either case.
    void leave();
    bool joined() const { return m_controller != nullptr; }

private:
    EditorDelegate &m_delegate;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
};
