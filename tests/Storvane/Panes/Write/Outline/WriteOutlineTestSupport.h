#pragma once

#include "../WriterTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Panes/Write/Outline/OutlineNode.h"
#include "Panes/Write/Outline/OutlineTree.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/Outline/WriteOutlineController.h"
#include "Panes/Write/Outline/WriteOutlineView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"

#include <QTest>

#include <functional>
#include <optional>

// A new item of the kind, with the text, appended to the parent's children.
inline BaseItem *appendItem(TestDocument &document, BaseItem *parent, ItemType type,
                            const std::optional<QString> &text = std::nullopt)
{
    BaseItem *item = document.item(type, text);
    TestDocument::append(parent, item);
    return item;
}

// A world of a generated script of about that many pages.
inline WriteWorld::Options scriptOf(int pages, const QString &templateName = QStringLiteral("Screenplay"))
{
    WriteWorld::Options options;
    options.pages = pages;
    options.templateName = templateName;
    return options;
}

// The Write outline of a world's pane.
inline WriteOutline &outlineOf(WriteWorld &world)
{
    auto *outline = dynamic_cast<WriteOutline *>(world.writer()->outlineColumn());
    if (!outline)
        qFatal("The Write pane has no Write outline");
    return *outline;
}

// The first item of the kind below the root (pre-order) that passes the test; null when none.
inline BaseItem *findItem(EditorController &controller, ItemType type,
                          const std::function<bool(BaseItem &)> &test = [](BaseItem &) { return true; })
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == type && test(item))
            found = &item;
    });
    return found;
}

// One letter per shown row: i thin gap, g gap, t title page, a act, s scene, p any other item.
inline QString rowKinds(const WriteOutlineView &view)
{
    QString kinds;
    for (int row = 0; row < view.numberOfRows(); ++row) {
        OutlineRowObject *object = view.itemAtRow(row);
        if (dynamic_cast<Gapi *>(object))
            kinds += QLatin1Char('i');
        else if (dynamic_cast<Gap *>(object))
            kinds += QLatin1Char('g');
        else if (auto *node = dynamic_cast<OutlineNode *>(object)) {
            switch (node->item->type()) {
            case ItemType::titlePage:
                kinds += QLatin1Char('t');
                break;
            case ItemType::act:
                kinds += QLatin1Char('a');
                break;
            case ItemType::scene:
                kinds += QLatin1Char('s');
                break;
            default:
                kinds += QLatin1Char('p');
            }
        }
    }
    return kinds;
}

// The item of the only selected row; null for none, several or a spacer.
inline BaseItem *selectedItem(const WriteOutlineView &view)
{
    const std::vector<OutlineRowObject *> rows = view.selectedRowObjects();
    const auto *node = rows.size() == 1 ? dynamic_cast<const OutlineNode *>(rows.front()) : nullptr;
    return node ? node->item : nullptr;
}
