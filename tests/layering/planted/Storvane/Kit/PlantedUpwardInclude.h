#pragma once

// A kit header that reaches up into the page editor: the layer check must refuse it.
#include "Kit/Panes/Pane.h"
#include "EditorView/EditorView.h"
