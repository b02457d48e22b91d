#pragma once

#include "Model/BaseItem.h"

// A scene heading: a paragraph whose text starts with the interior or exterior prefix as typed.
class IntExt : public BaseItem
{
    STORVANE_ENTITY(IntExt, BaseItem)
public:
    // The scene or section number.
    STORVANE_ATTRIBUTE(QString, number, setNumber)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_ATTRIBUTE(bool, showColor, setShowColor)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, mark, setMark)

    ItemType type() const override { return ItemType::intExt; }
};
