#pragma once

#include "CompletionPopup.h"

#include <QStringList>

#include <vector>

class Charakter;
class Persona;

// The character-name list of one document window: while the author types a character cue, the names
// of the document's characters that begin with the typed text (the speakers of the nearest cues before
// the caret first) in a popover under the caret that takes the keyboard; typing goes on through the
// list. Return puts the chosen name, upper-cased, into the cue and continues in a new empty dialogue
// paragraph.
class CharacterPopup final : public CompletionPopup
{
public:
    CharacterPopup(ChunkUndoManager &chunkUndoManager, EditorController &controller, EditorViewValve &valve);

    // The cue the list completes.
    Persona *activePersona() const;
    // The likely speakers whose names begin with the cue's text, upper-cased; none without controller.
    std::vector<Charakter *> filteredCharacters() const;
    // Their names as shown: upper-cased, "?" for a character without name.
    QStringList items() const;
    // 150 to 320: the widest name of the document's characters in the system font of 13 points plus 76.
    qreal preferredWidth() const;

    int entryCount() const override;
    std::vector<Row> rows() const override;
    void insertNewline() override;
    void deleteBackward() override;

protected:
    void showPopover() override;
};
