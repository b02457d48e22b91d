#pragma once

#include <vector>

class EditorView;
class EditorViewValve;
class ItemChangedHandler;
class QObject;
class QWidget;

// Find and replace and the format tools of a pane's editor views, in one call for the pane that shows
// them: every view without a Find gets one (with `writer` as its item-changed handler; null gives each
// Find the location update of a heading), and the window's menus get the find and format commands for
// the client, acting on the valve's active view:
//
//   Search Problems   the finder                 enabled in the last revision
//   Find              the find panel             always
//   Find Next/Prev.   a step of the view's Find  while its search field holds text
//   Use Selection     findSelection()            while the selection is a range
//   Jump to Sel.      the caret into view        always
//   Find and Replace  the panel, replace mode    always
//   Fast Formatter    the format assistant       in the last revision of a screenplay
//
// Every command is disabled while the active view is gone, is out of `window` (its pane is not shown)
// or has lost its controller. The menu entries are registered once per client and window: a second
// call adds none while the client's entries are there, so a pane may call this on every appearance and
// remove its entries (MenuManager::removeEntries) when it disappears. The client, the valve and the
// handler must outlive the views' use of them; the entries do nothing once the client is gone.
void installFindTools(QObject &client, QWidget &window, EditorViewValve &valve, const std::vector<EditorView *> &views,
                      ItemChangedHandler *writer);
