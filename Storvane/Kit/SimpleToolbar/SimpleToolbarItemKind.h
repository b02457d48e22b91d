#pragma once

#include <QList>

// The behaviours a tab of a SimpleToolbar can have. An item holds a list of them; only whether the list
// contains a kind matters, never its order or repetitions.
enum class SimpleToolbarItemKind {
    greedy,          // in greedy layout the item takes the width all others leave
    proportional,    // one such item switches the whole bar to proportional layout
    boring,          // no effect of its own
    onOff,           // a click toggles the item's selection
    single,          // radio group: a click on any item first deselects every single item
    onlyImage,       // no effect of its own
    keepsSelected,   // a click selects the item, also when it is selected already
    unclickable,     // a press is not recorded and a release reports no click
    horizontal,      // image at the left edge, label to its right, 13 pt
    horizontalSmall, // the same, 12 pt
};

using SimpleToolbarItemKinds = QList<SimpleToolbarItemKind>;

// The tabs that other screens look up: the inspector keys its panes by them, the window toolbar's four
// pane tabs are toolbar1 to toolbar4.
enum class SimpleToolbarItemIdentifier {
    other,
    text,
    sociogramNode,
    sociogramRelation,
    metatext,
    cards,
    locations,
    props,
    notes,
    attributes,
    generalNotes,
    wtf,
    charactersx,
    organizerCharacters,
    organizerPlaces,
    organizerRequisits,
    organizerSociogram,
    organizerSociogramNode,
    organizerSociogramRelation,
    ideaSelectedObject,
    ideaCollection,
    ideaRelation,
    zSociogram,
    zNode,
    zRelation,
    toolbar1,
    toolbar2,
    toolbar3,
    toolbar4,
};
