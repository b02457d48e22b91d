#pragma once

#include "Editor/EditorDelegate.h"

class EditorController;

// The window's "Main" object-store observer as its controller holds it: a delegate that the controller
// owns and wires once every other component of the controller exists.
class EditorObserver : public EditorDelegate
{
public:
    // Hands the observer the controller, whose components it reaches through it. Called once, by
    // EditorController::setCoreDataObserver.
    virtual void wire(EditorController &controller) = 0;
};
