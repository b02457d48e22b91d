/*
 * Builds the editor world the popover tests run in, wires the popovers to its view and takes them
 * down again in the reverse order. The helpers move the focus and caret and turn the model into
 * short strings for comparison.
 */
#include "PopupTestSupport.h"

#include "EditorView/EditorView.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"

#include <QTest>

PopupWorld::PopupWorld(const QString &outline, const QString &templateName)
    : world(outline, 0, templateName)
{
    auto *undo = dynamic_cast<ChunkUndoManager *>(&world.controller->chunkUndoManager());
    if (!undo)
        qFatal("The world has no chunked undo");
    popups = installEditorPopups(*world.controller, undo, world.valve);
    popups->wire(*world.view);
    world.settle();
}

PopupWorld::~PopupWorld()
{
    // The view still exists here, because world is destroyed only after this body; the popovers
    // have to let go of it first.
    if (popups)
        popups->unwire(*world.view);
    popups.reset();
}

bool PopupWorld::focusEditor()
{
    world.window->activateWindow();
    if (!QTest::qWaitForWindowActive(world.window.get()))
        return false;
    world.view->setFocus(Qt::OtherFocusReason);
    return world.view->hasFocus();
}

void PopupWorld::caretAtEnd(BaseItem &item)
{
    // Places are counted from 0, so 12 places make 11 the last; an item without any gives 0, not
    // -1.
    world.controller->selecting().select(item, std::max<qsizetype>(0, item.availableCaretPlaces() - 1), false);
}

int PopupWorld::count(ItemType type) const
{
    int found = 0;
    world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) { found += item.type() == type ? 1 : 0; });
    return found;
}

QString PopupWorld::describe(const BaseItem *item)
{
    if (!item)
        return QStringLiteral("-");
    return caseName(item->type()) + u':' + item->textString().value_or(QString());
}

QString kindsAndTexts(const EditorController &controller)
{
    QStringList lines;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // A figure is listed even when it has no text.
        if (each.text() || each.type() == ItemType::figure)
            lines << PopupWorld::describe(&each);
    });
    return lines.join(u'\n');
}
