#pragma once

#include "Kit/Binding/Bindable.h"

#include <QComboBox>

class ManagedObject;

// A pop-up bound to a to-one relation. Its owner fills the items, in the order and under the titles it
// likes; an item that stands for an object carries it as item data (a ManagedObject *). Choosing an
// item writes its object by key; an item without an object writes nothing.
//
// A stored none shows the first item without an object, when there is one. A stored object that is not
// among the items (or none without such an item) shows no selection, and nothing is written
// while nothing is selected: the relation is never cleared merely because its object is missing from
// the menu.
class BoundObjectPopUpButton : public QComboBox, public Bindable
{
    Q_OBJECT

public:
    explicit BoundObjectPopUpButton(QWidget *parent = nullptr);

    // Adds an item that stands for `represented` (null: an item that stands for no object).
    void addObjectItem(const QString &title, ManagedObject *represented);
    // The object the item at `index` stands for; null when it stands for none or there is no such item.
    ManagedObject *representedObject(int index) const;

    // The pop-up's action: the user chose an item.
    void changed();

    void controlToObjectState() override;
    void objectStateToControl() override;
    void update() override;
};
