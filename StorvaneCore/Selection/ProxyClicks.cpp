/*
 * Routes a click by the type of the canvas's item: click() flips a contents entry, ignores the
 * click, or hands it to defaultClick(). That one first drops the notes that take no click, then
 * writes the marker's object into the planning selection, which may be null. A canvas without a
 * note moves the caret of the text selection and lays the proxies out again. The listeners are
 * told last, when the selections are already changed.
 */
#include "Selection/ProxyClicks.h"

#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"
#include "Selection/SelectionObjects.h"

#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Note.h"
#include "Model/Toc.h"

#include <any>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// A missing attribute and a value of another type both come out as null: the pointer form of
// any_cast answers null instead of throwing.
Note *noteOf(const Canvas &canvas)
{
    const auto found = canvas.attributes().find(CanvasAttribute::note);
    if (found == canvas.attributes().end())
        return nullptr;
    if (Note *const *note = std::any_cast<Note *>(&found->second))
        return *note;
    return nullptr;
}

// Clears the kind's list, then selects the one object in it.
void selectOnly(SelectionObjects *objects, Kind kind, const SelectedObject &object)
{
    if (!objects)
        return;
    objects->select(Category::select, kind, SelectedObjects{}, true);
    objects->select(Category::select, kind, std::optional<SelectedObject>(object), true);
}

} // namespace

namespace ProxyClicks {

void defaultClick(const CanvasPointer &canvas, const Editor &editor)
{
    SelectionObjects *objects = editor.editor.selectionObjects();
    Note *note = noteOf(*canvas);
    // Both early returns come before any selection is touched, so an ignored click changes nothing
    // and no listener hears of it.
    if (note) {
        const qint64 type = note->type();
        if (type == qint64(NoteType::generalNote))
            return; // general notes hang on no script item
        // "-" stands for a mood that the mood list lacks.
        const QString emoji = type == qint64(NoteType::attribute) ? note->emojiFace() : QString();
        if (type == qint64(NoteType::attribute) && (emoji.isEmpty() || emoji == QStringLiteral("-")))
            return;
    }
    // The two markers are tested apart from each other and from the note, so a canvas that carries
    // both fills both lists.
    if (canvas->has(CanvasAttribute::ellipsis))
        selectOnly(objects, Kind::ellipsis, canvas);
    if (canvas->has(CanvasAttribute::altText))
        selectOnly(objects, Kind::altDialog, canvas);
    if (note) {
        const qint64 type = note->type();
        if (type == qint64(NoteType::pageBreak)) {
            selectOnly(objects, Kind::pageBreak, canvas);
        } else {
            // An attribute note sends 5. A script note sends 3, and so does a note of another
            // type, for which no object is selected here.
            qint64 number = 3;
            if (type == qint64(NoteType::scriptNote)) {
                selectOnly(objects, Kind::noteScript, static_cast<ManagedObject *>(note));
            } else if (type == qint64(NoteType::attribute)) {
                selectOnly(objects, Kind::noteAttribute, static_cast<ManagedObject *>(note));
                number = 5;
            }
            if (objects)
                objects->select(Category::stateCategory, Kind::aggregation,
                                std::optional<SelectedObject>(number), true, SelectionMode::set, true);
        }
    } else {
        canvas->proxy().setDirty(true);
        Selection &selection = editor.selection;
        // The caret goes to the start item of the selection, which need not be the clicked
        // canvas's item. Only this step needs a start item; the proxy is marked and the layout
        // redone without one too.
        if (BaseItem *start = selection.startItem()) {
            selection.leftAffinity = true;
            selection.set(*start, 0, *start, 0);
            // set() leaves the active border of an earlier range in place, so it is cleared by
            // hand.
            selection.activeBorder = ActiveBorder::notSet;
            selection.updateNearestLeft();
        }
        editor.proxies.relayout();
    }
    for (SelectionListener *listener : editor.editor.selectionListeners())
        listener->notification(QStringLiteral("ouch"));
}

void click(const CanvasPointer &canvas, const Editor &editor)
{
    BaseItem *item = canvas->item();
    if (!item)
        return;
    switch (item->type()) {
    case ItemType::intExt:
        defaultClick(canvas, editor);
        // Also true for a note that defaultClick() ignored, so such a click does not turn into a
        // click on the scene number.
        if (canvas->has(CanvasAttribute::note) || canvas->has(CanvasAttribute::ellipsis))
            return;
        for (SelectionListener *listener : editor.editor.selectionListeners())
            listener->sceneNumberClicked(*item);
        return;
    case ItemType::toc:
    case ItemType::tocContainer:
        if (Toc *toc = dynamic_cast<Toc *>(item)) {
            const qint64 kind = toc->kind();
            toc->setKind(kind == 0 || kind == 1 ? 1 - kind : 1);
        }
        return;
    case ItemType::figure:
    case ItemType::title:
    case ItemType::actInfo:
    case ItemType::image:
    case ItemType::persona:
    case ItemType::general:
    case ItemType::dialog:
    case ItemType::parenthetical:
        defaultClick(canvas, editor);
        return;
    default:
        return;
    }
}

} // namespace ProxyClicks
