#include "ViewControllers/SharedClasses/Lists/ListFirstResponder.h"

#include <QWidget>

namespace ListFirstResponder {

void makeDefaultFirstResponder(QWidget *view)
{
    if (view == nullptr)
        return;
    // The document window class keeps a default first responder; until it exists the focus is all
    // there is to set.
    view->setFocus(Qt::MouseFocusReason);
}

} // namespace ListFirstResponder
