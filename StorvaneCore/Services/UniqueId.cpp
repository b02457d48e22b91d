/*
 * Supplies fresh identifiers by delegating to the Uuid helper on each call.
 */
#include "Services/UniqueId.h"

#include "Foundation/Uuid.h"

QString nextUniqueId()
{
    return newUuidString();
}
