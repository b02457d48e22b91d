#pragma once

// The corrections of the format assistant's bulk run, each switched on by its flag. They run in the
// order of the fields.
struct BulkTransformOptions
{
    // General paragraphs beginning with "INT. " become scene headings.
    bool intExt = false;
    // Accepted for the assistant's dialog; changes nothing.
    bool uppercasedSceneHeader = false;
    // The first pair of blanks of each paragraph becomes one blank.
    bool fixDoubleSpaces = false;
    // One leading blank or tab, then one trailing blank (not of scene headings), per paragraph.
    bool deleteTrailing = false;
    // General paragraphs of capital letters A to Z only become character cues.
    bool uppercasedSceneCharacter = false;
    // The same, and the paragraph that followed each one becomes dialogue.
    bool uppercasedSceneCharacterDialog = false;
    // Empty visible paragraphs are deleted as Backspace deletes them.
    bool deleteEmpty = false;
    // A blank after every full stop (comma) that misses one, at most 100 per paragraph.
    bool fixDot = false;
    bool fixColon = false;
};

// What the application answers when the editor is asked to paste: a text field of the window that has
// the keyboard focus takes the paste itself. The application installs one on the controller; the core
// sees no widgets.
class TextFieldPasteHook
{
public:
    virtual ~TextFieldPasteHook() = default;
    // Pastes into the focused text field and answers true; false when no text field has the focus.
    virtual bool pasteIntoFocusedTextField() = 0;
};
