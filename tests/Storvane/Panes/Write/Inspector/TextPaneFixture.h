#pragma once

#include "../WriterTestSupport.h"

#include "Panes/Write/Inspector/TextController.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDelegate.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The text-format pane over a WriteWorld's editor controller, wired as the inspector wires it: its
// references, its view in the document window (shown, so that it prepares its controls), the pane a
// delegate of the controller, and the caret moves handed on as the switcher hands them.
class TextPaneFixture
{
public:
    explicit TextPaneFixture(WriteWorld &world)
        : world(world)
        , pane(std::make_unique<TextController>())
    {
        InspectorPaneReferences references;
        references.controller = world.controller;
        references.packageManager = &world.controller->packageManager();
        references.objectContext = world.controller->objectContext();
        references.window = world.window;
        references.editorValve = &world.writer()->editorViewValve();
        pane->setReferences(references);
        QWidget *view = pane->view();
        view->setParent(world.window);
        view->setGeometry(0, 0, 300, 560);
        view->setAutoFillBackground(true);
        view->show();
        view->raise();
        world.controller->delegates().add(*pane, false);
        m_switcher.pane = pane.get();
        world.controller->delegates().add(m_switcher, false);
        world.settle();
    }

    ~TextPaneFixture()
    {
        if (world.controller->delegates().contains(m_switcher))
            world.controller->delegates().remove(m_switcher);
    }

    TextPaneFixture(const TextPaneFixture &) = delete;
    TextPaneFixture &operator=(const TextPaneFixture &) = delete;

    // The caret at the offset of the item, then the passes.
    void caret(BaseItem &item, qsizetype offset = 0)
    {
        world.controller->selecting().select(item, offset, false);
        world.settle();
    }

    // The shown revision's items of the kind, in tree order.
    std::vector<BaseItem *> items(ItemType kind) const
    {
        return items([kind](BaseItem &item) { return item.type() == kind; });
    }

    std::vector<BaseItem *> items(const std::function<bool(BaseItem &)> &wanted) const
    {
        std::vector<BaseItem *> found;
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (wanted(item))
                found.push_back(&item);
        });
        return found;
    }

    BaseItem &first(ItemType kind) const
    {
        const std::vector<BaseItem *> found = items(kind);
        if (found.empty())
            qFatal("The script has no item of the kind %s", qPrintable(rawValue(kind)));
        return *found.front();
    }

    WriteWorld &world;
    std::unique_ptr<TextController> pane;

private:
    // Hands the caret moves on to the pane, as the inspector's switcher does.
    class SwitcherStandIn final : public EditorDelegate
    {
    public:
        const void *editorDelegateId() const override { return this; }
        void selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *oldItem,
                                 std::optional<qsizetype>, bool) override
        {
            if (pane)
                pane->selectionChanged(item, oldItem);
        }
        TextController *pane = nullptr;
    };

    SwitcherStandIn m_switcher;
};
