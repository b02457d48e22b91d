#pragma once

// The tree is shared with the Organize pane; its interface lives with it.
#include "Components/Locations/LocationOutline.h"
