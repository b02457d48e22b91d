#pragma once

#include "Editor/EditorTopicContext.h"

#include <QStringList>

#include <functional>

// Texts of one window's shown revision set in "Courier" on a machine that lacks that family.
class EditorFontRepair
{
public:
    explicit EditorFontRepair(const EditorTopicContext &context) : m_context(context) {}

    EditorFontRepair(const EditorFontRepair &) = delete;
    EditorFontRepair &operator=(const EditorFontRepair &) = delete;

    // Families the machine offers; the font database's when unset. Tests put their own list here.
    std::function<QStringList()> availableFontFamilies;
    // Some run of the shown revision is set in plain "Courier" and the machine has no "Courier" family.
    bool hasCourierInDocumentAndCourierIsMissing() const;
    // Every run of the "Courier" family becomes the matching face of "Courier New" at its own size
    // ("Bold Oblique" becomes "Bold Italic"; a face "Courier New" lacks becomes its regular face).
    // Nothing when "Courier New" is not available. No undo boundary, no selection records.
    void replaceCourierWithNewCourier();

private:
    EditorTopicContext m_context;
};
