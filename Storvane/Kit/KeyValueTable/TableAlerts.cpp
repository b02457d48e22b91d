/*
 * Defines the destructor out of line for the abstract alerts interface.
 */
#include "Kit/KeyValueTable/TableAlerts.h"

TableAlerts::~TableAlerts() = default;
