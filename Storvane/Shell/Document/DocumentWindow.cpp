#include "Shell/Document/DocumentWindow.h"

#include "Kit/Window/SVWindow.h"

std::unique_ptr<SVWindow> makeDocumentWindow()
{
    return std::make_unique<SVWindow>();
}
