#pragma once

class BoundTextField;
class ManagedObject;

// The name field of something the user has just made (a character, a prop, a location) takes the
// keyboard with its whole text selected, so that the name the user types replaces the placeholder
// ("UNNAMED PROP") instead of being appended to it. Call it once the field shows the new element.
void offerNewName(BoundTextField &field);

// For a pane that makes an element in one place and shows it in another (the list makes it, the
// selection binds the detail fields to it): remembers what was made until the pane shows it, then
// offers its name. Holds the element by address only, never reading it.
class NewNameOffer
{
public:
    // The element just made; none forgets an earlier one.
    void expect(const ManagedObject *made) { m_made = made; }
    // The pane has bound `field` to `shown`: when that is the element made, its name is offered, once.
    void shown(const ManagedObject *shown, BoundTextField &field);

private:
    const ManagedObject *m_made = nullptr;
};
