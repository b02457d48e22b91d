#pragma once

#include "Model/BaseItem.h"

// An act: a container of its act line (ActInfo) and scenes.
class Act : public BaseItem
{
    STORVANE_ENTITY(Act, BaseItem)
public:
    ItemType type() const override { return ItemType::act; }
    bool dissolvesInsideStatement() const override { return true; }
    // Keeps the act to its act line and scenes: other paragraphs go into scenes, a second act line starts
    // a new act, nested acts, tables of contents and title pages move out; an empty act is deleted.
    bool applyRepairRule() override;

    // The act's line in a table of contents: number, three blanks and the first line of its act line.
    QString tocText() const;
    // The act's row in outlines: the first line of its act line, or "act" ("chapter" in a book).
    QString outlineText() const;
};
