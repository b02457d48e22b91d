#pragma once

#include "Editor/EditorTopicContext.h"
#include "Layout/PageRect.h"

#include <QString>
#include <QStringList>

class BaseItem;

// The spelling of one window: switching the check on and off, the guesses for a word, learning and
// ignoring words, and the context menu's test for a misspelled word. The checking itself runs in the
// package's background tasks; this topic only starts it again where a change asks for it.
class EditorSpelling
{
public:
    explicit EditorSpelling(const EditorTopicContext &context) : m_context(context) {}

    EditorSpelling(const EditorSpelling &) = delete;
    EditorSpelling &operator=(const EditorSpelling &) = delete;

    void toggleSpellChecking();
    // Sets this window's flag and the package's spelling, then checks every item again (switched off,
    // the stored typos go first, so every window loses its underlines).
    void setSpellChecking(bool on);
    bool currentlySpellChecking() const { return m_spellCheckingEnabled; }
    // The spelling guesses for a word, sorted; empty without dictionary.
    QStringList spellings(const QString &string) const;
    // The word counts as correct from now on (learned: in later sessions too); the item, then every item,
    // is checked again.
    void learnSpelling(BaseItem *item, const QString &string);
    void ignoreSpelling(BaseItem *item, const QString &string);
    // A misspelled word lies at the caret place under a page point; false where there is no place.
    bool insideTypo(const PagePoint &point) const;

private:
    void checkAgainAfterAWordChange(BaseItem *item);

    EditorTopicContext m_context;
    bool m_spellCheckingEnabled = false;
};
