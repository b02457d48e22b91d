#pragma once

#include "Layout/Canvas.h"

class ProxyContainer;
class Selection;
class SelectionEditor;

// What a click on a clickable canvas does, decided by the kind of the canvas's item. The editor calls it
// for the first clickable canvas under the pointer; it works on the editor's selection, its planning
// selection (when the pane has one) and its listeners, and lays the editor's proxies out again where a
// click moved the caret.
namespace ProxyClicks {

struct Editor
{
    Selection &selection;
    SelectionEditor &editor;
    ProxyContainer &proxies;
};

// The clicks of a text proxy on its markers: the ellipsis and alternatives markers and the note and
// page-break markers select their object in the planning selection; a marker without note also collapses
// the text selection to the start of its start item and lays everything out again; then every listener
// hears "ouch". A click on a general note, or on a mood note whose mood has no emoji, is ignored.
void defaultClick(const CanvasPointer &canvas, const Editor &editor);

// The click of the canvas's proxy kind: a scene heading adds the "number clicked" news after the default
// click (not for note and ellipsis markers); a table-of-contents entry flips its style between 0 and 1
// (a style outside 0–1 becomes 1); scenes, acts, title pages, statements and the root do nothing; every
// other kind is the default click.
void click(const CanvasPointer &canvas, const Editor &editor);

} // namespace ProxyClicks
