/*
 * Gives a new element's name field the keyboard when the pane shows that element.
 */
#include "Kit/Binding/NewNameOffer.h"

#include "Kit/Binding/BoundTextField.h"

void offerNewName(BoundTextField &field)
{
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}

void NewNameOffer::shown(const ManagedObject *shown, BoundTextField &field)
{
    if (!m_made || shown != m_made)
        return;
    // Forgotten before the focus moves, so showing the element again offers nothing.
    m_made = nullptr;
    offerNewName(field);
}
