#pragma once

// A model header that reaches up into the item tree: the layer check must refuse it.
#include "Model/BaseItem.h"
#include "Tree/TextSlice.h"
