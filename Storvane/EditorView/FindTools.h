#pragma once

#include <vector>

class EditorView;
class ItemChangedHandler;

// Find and replace for a pane's editor views: every view without a Find gets one (with `writer` as its
// item-changed handler; null gives each Find the location update of a heading). A view that has one
// keeps it, so a pane may call this on every appearance. The pane that shows the views binds the find
// and format commands of the main menu itself (the Write pane's menu table). The handler must outlive
// the views' use of it.
void installFindTools(const std::vector<EditorView *> &views, ItemChangedHandler *writer);
