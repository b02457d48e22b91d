/*
 * Gives a view the keyboard focus: a document window first records it as its default responder and
 * then focuses it, while in another window it gets plain Qt focus.
 */
#include "Kit/Lists/ListFirstResponder.h"

#include "Kit/Window/SVWindow.h"

#include <QWidget>

namespace ListFirstResponder {

void makeDefaultFirstResponder(QWidget *view)
{
    if (view == nullptr)
        return;
    auto *window = qobject_cast<SVWindow *>(view->window());
    if (window == nullptr) {
        view->setFocus(Qt::MouseFocusReason); // what the click itself would do
        return;
    }
    window->setDefaultFirstResponder(view);
    window->makeFirstResponder(view);
}

} // namespace ListFirstResponder
