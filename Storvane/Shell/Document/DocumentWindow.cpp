#include "Shell/Document/DocumentWindow.h"

#include "Kit/Window/SVWindow.h"

namespace {

// The smallest document window whose bars all fit: the pane tabs clear of the inspector's buttons in the
// toolbar band, and the editor's bottom bar showing its page navigator, kind, Insert and zoom whole.
// Further windows of the document take the same minimum.
constexpr int minimumWidth = 1000;
constexpr int minimumHeight = 600;

} // namespace

std::unique_ptr<SVWindow> makeDocumentWindow()
{
    auto window = std::make_unique<SVWindow>();
    window->setMinimumSize(minimumWidth, minimumHeight);
    return window;
}
