#pragma once

#include "Kit/Binding/Bindable.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectContext.h"

#include <QStringList>

#include <functional>
#include <memory>

// A document context of the real model with its undo manager, on virtual time. Changes made outside
// edit() (a control's own write) are grouped by the pass, as in the application.
struct BindingStore
{
    MainQueueTestDriver queue;
    UndoManager undo;
    std::unique_ptr<ObjectContext> context = std::make_unique<ObjectContext>(documentModel());

    BindingStore() { context->setUndoManager(&undo); }
    ~BindingStore() { context->setUndoManager(nullptr); }

    // One change as one undo group of its own, posted at once, as at the end of a pass of the event loop.
    void edit(const std::function<void()> &change)
    {
        queue.runPending(); // ends the pass before: its group closes, its changes are posted
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
        context->processPendingChanges();
    }
    template<class T>
    T *make()
    {
        T *object = nullptr;
        edit([&] { object = context->insert<T>(); });
        return object;
    }
    void undoOnce()
    {
        queue.runPending();
        undo.undo();
        context->processPendingChanges();
    }
    void redoOnce()
    {
        queue.runPending();
        undo.redo();
        context->processPendingChanges();
    }
};

// The smallest adopter: shows the stored value as it is and counts each display.
class RecordingBindable : public Bindable
{
public:
    QVariant shown;
    int displays = 0;
    int updates = 0;

    void update() override
    {
        ++updates;
        Bindable::update();
    }
    void objectStateToControl() override
    {
        ++displays;
        shown = storedValue();
    }
    void controlToObjectState() override {}
};
