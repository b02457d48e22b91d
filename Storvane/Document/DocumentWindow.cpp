/*
 * Creates a new SVWindow on each call, owned by the caller.
 */
#include "Document/DocumentWindow.h"

#include "Document/SVWindow.h"

std::unique_ptr<SVWindow> makeDocumentWindow()
{
    return std::make_unique<SVWindow>();
}
