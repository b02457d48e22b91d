/*
 * Defines the virtual destructor once, outside the header.
 */
#include "HelpSections.h"

HelpSections::~HelpSections() = default;
