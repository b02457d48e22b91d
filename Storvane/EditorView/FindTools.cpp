/*
 * Makes a Find, owned by its view, wherever a listed view has a controller and none yet.
 */
#include "FindTools.h"

#include "EditorView.h"
#include "Find.h"

void installFindTools(const std::vector<EditorView *> &views, ItemChangedHandler *writer)
{
    for (EditorView *view : views) {
        if (view && view->controller() && !view->find())
            new Find(*view->controller(), *view, writer);
    }
}
