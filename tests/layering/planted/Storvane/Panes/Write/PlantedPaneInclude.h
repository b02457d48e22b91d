#pragma once

// A Write pane header that reaches into another pane: the layer check must refuse it.
#include "EditorView/EditorView.h"
#include "Panes/Organize/Organizer.h"
