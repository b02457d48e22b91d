#pragma once

class QWidget;

namespace ListFirstResponder {

// Makes the view its window's first responder and, in a document window, the window's default first
// responder, to which the focus returns when a field gives it up.
void makeDefaultFirstResponder(QWidget *view);

} // namespace ListFirstResponder
