#pragma once

#include "Editor/EditorTopicContext.h"

#include <QString>

class IntExt;

// Scene and section numbering of one window's shown revision, and the interior/exterior toggle of a
// scene heading. Every command that writes does nothing where edits are not allowed.
class EditorNumbering
{
public:
    explicit EditorNumbering(const EditorTopicContext &context) : m_context(context) {}

    EditorNumbering(const EditorNumbering &) = delete;
    EditorNumbering &operator=(const EditorNumbering &) = delete;

    struct SceneNumberingRequest
    {
        // Start at the caret's scene; the headings before it stay.
        bool fromCurrent = false;
        // Numbers given stay; a heading without one gets the successor of the one before (12A after 12).
        bool keepExisting = false;
        // Clears every heading's number instead, without redrawing.
        bool remove = false;
        // Set by the scene-numbers dialog; changes nothing in the numbering.
        bool seq1A = false;
    };
    // Numbers the scene headings from `begin` and redraws every page. Nothing where edits are not
    // allowed, and (unless removing) nothing when the caret lies in no scene.
    void numberScenes(int begin, const SceneNumberingRequest &request);
    // Sets the heading's number to the trimmed text; an empty one removes it. Redraws every page.
    void number(IntExt &scene, const QString &to);
    // Stores the option under "auto-numbering": units the act style, tens the heading style.
    void setNumbering(qint64 option);
    qint64 numbering() const;
    qint64 sectionNumbering() const;
    // Renumbers every heading and act line of the shown revision by the stored option.
    void updateSectionNumbers();
    // Toggles the interior/exterior prefix of the heading under the caret and puts the caret at its
    // start; nothing for other items.
    void cycleIntExt();

private:
    EditorTopicContext m_context;
};
