#pragma once

#include "CompletionPopup.h"

#include <utility>
#include <vector>

class IntExt;

// The scene-heading list of one document window: while the author types a scene heading, the headings
// used elsewhere in the script that begin with the typed text, each with the picture of a location of
// its scene, in a tool window under the caret that leaves the keyboard with the editor. Return (after a
// click into the list) or a double click replaces the whole heading with the chosen one. Never shown in
// a book.
class ScenePopup final : public CompletionPopup
{
public:
    ScenePopup(ChunkUndoManager &chunkUndoManager, EditorController &controller, EditorViewValve &valve);

    IntExt *activeIntExt() const;
    // (heading text, the heading it was taken from); none without controller.
    std::vector<std::pair<QString, IntExt *>> entries() const;
    // The picture of the first location of the heading's scene that has media; a null image for none.
    QImage pictureFor(IntExt &heading) const;

    int entryCount() const override;
    std::vector<Row> rows() const override;
    void insertNewline() override;

protected:
    bool mayShow() const override;
    void showPopover() override;
};
