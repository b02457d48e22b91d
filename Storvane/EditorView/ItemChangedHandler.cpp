/*
 * Routes a changed paragraph either to the controller's location update or straight to the waiting
 * continuation.
 */
#include "ItemChangedHandler.h"

#include "Editor/EditorController.h"
#include "Editor/EditorLocations.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"

ItemChangedHandler::~ItemChangedHandler() = default;

LocationsItemChangedHandler::LocationsItemChangedHandler(EditorController &controller)
    : m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
{
}

void LocationsItemChangedHandler::itemChanged(BaseItem &oldItem, std::function<void()> executeAfter)
{
    // The lifetime token is tested first, because the raw controller pointer may only be used
    // while it is alive.
    if (m_controllerAlive.expired() || oldItem.type() != ItemType::intExt) {
        executeAfter();
        return;
    }
    m_controller->locations().updateLocations(&oldItem, std::move(executeAfter));
}
