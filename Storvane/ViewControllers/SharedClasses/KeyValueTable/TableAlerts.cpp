/*
 * Gives the TableAlerts destructor its one definition, with default behaviour.
 */
#include "ViewControllers/SharedClasses/KeyValueTable/TableAlerts.h"

TableAlerts::~TableAlerts() = default;
