#pragma once

#include "Model/BaseItem.h"

// A parenthetical inside a speech; its parentheses are stored with its text.
class Parenthetical : public BaseItem
{
    STORVANE_ENTITY(Parenthetical, BaseItem)
public:
    ItemType type() const override { return ItemType::parenthetical; }
    bool staysInsideStatement() const override { return true; }
    QString staticPrefix() const override { return QStringLiteral("("); }
    QString staticSuffix() const override { return QStringLiteral(")"); }
    // Puts back a missing opening or closing parenthesis, as a revision edit; a text change only.
    bool applyRepairRule() override;
    // Removes the item when its text is "()" and it does not hold the selection's start.
    void destroy(const ItemSelection &selection) override;
    // Drop the parentheses before the item changes kind, and add them after it became a parenthetical.
    void removeKindPrefix(const std::optional<QString> &revisionId) override;
    void addKindPrefix(const std::optional<QString> &revisionId) override;
};
