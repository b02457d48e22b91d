#pragma once

#include "Model/BaseItem.h"

// The title page: a container of title lines, figures and tables of contents.
class TitlePage : public BaseItem
{
    STORVANE_ENTITY(TitlePage, BaseItem)
public:
    ItemType type() const override { return ItemType::titlePage; }
    // Keeps titles, figures and tables of contents; anything else moves out; an empty page is deleted.
    bool applyRepairRule() override;
};
