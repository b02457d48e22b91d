/*
 * Keeps a combo box and a to-one relation in step by comparing object pointers. A user's choice
 * goes through changed() to controlToObjectState(), which writes only a different object;
 * objectStateToControl() goes the other way and looks for the item that carries the stored object.
 */
#include "Kit/Lists/BoundObjectPopUpButton.h"

#include "ObjectStore/ManagedObject.h"

BoundObjectPopUpButton::BoundObjectPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    // Qt emits `activated` only for the user's choice, so setCurrentIndex() in
    // objectStateToControl() never causes a write.
    connect(this, &QComboBox::activated, this, [this] { changed(); });
}

void BoundObjectPopUpButton::addObjectItem(const QString &title, ManagedObject *represented)
{
    // No object is kept as an invalid variant, which representedObject() reads back as null.
    addItem(title, represented ? QVariant::fromValue(represented) : QVariant());
}

ManagedObject *BoundObjectPopUpButton::representedObject(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const QVariant data = itemData(index);
    return data.canConvert<ManagedObject *>() ? data.value<ManagedObject *>() : nullptr;
}

void BoundObjectPopUpButton::changed()
{
    controlToObjectState();
}

void BoundObjectPopUpButton::controlToObjectState()
{
    if (!object || object->removedFromContext())
        return;
    if (currentIndex() < 0)
        return;
    ManagedObject *chosen = representedObject(currentIndex());
    if (!chosen)
        return;
    const QVariant stored = storedValue();
    if (stored.canConvert<ManagedObject *>() && stored.value<ManagedObject *>() == chosen)
        return;
    write(QVariant::fromValue(chosen));
}

void BoundObjectPopUpButton::objectStateToControl()
{
    if (!object)
        return;
    const QVariant stored = storedValue();
    ManagedObject *storedObject = stored.canConvert<ManagedObject *>() ? stored.value<ManagedObject *>() : nullptr;
    // A stored none shows the first item that stands for no object, when the owner added one.
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        // The first match wins when two items carry the same object; -1 stays when none does and
        // clears the selection.
        if (representedObject(i) == storedObject) {
            found = i;
            break;
        }
    }
    setCurrentIndex(found);
}

void BoundObjectPopUpButton::update()
{
    objectStateToControl();
}
