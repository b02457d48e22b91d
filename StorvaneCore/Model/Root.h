#pragma once

#include "Model/BaseItem.h"

// The root of a revision's item tree: a container without parent while attached; after repair it holds
// title pages and scenes, or, in a template with acts, title pages, tables of contents and acts.
class Root : public BaseItem
{
    STORVANE_ENTITY(Root, BaseItem)
public:
    ItemType type() const override { return ItemType::root; }
    bool dissolvesInsideStatement() const override { return true; }
    // The act-based rule when the document's template has acts, else the scene-based one.
    bool applyRepairRule() override;
    // Of the scene-based rule, the step of that child alone when it is a scene: the other scenes were in
    // shape and did not change, and a long script has thousands. The whole rule otherwise.
    bool applyRepairRuleAround(BaseItem &child) override;

    // The last item of the tree, in pre-order, whose `uniqueId` is `uniqId`.
    BaseItem *itemFor(const QString &uniqId);
    // Replaces the "#{name}" placeholders of every text of the tree by their localized texts.
    void replacePlaceHolders();
    // Acts hold scenes; every paragraph ends up in a scene inside an act, titles in title pages.
    bool repairActBased();
    // Every paragraph ends up in a scene, titles in title pages.
    bool repairSceneBased();
};
