#pragma once

#include <QStringList>

class QMenu;

// The spelling entries of the page editor's context menu for a misspelled word: one per guess, or the
// entries for a word without guesses. They are appended to the menu, which owns them. Not owned by the
// editor view; main thread only.
class SpellingMenu
{
public:
    virtual ~SpellingMenu() = default;
    virtual void addEntriesFor(const QStringList &guesses, QMenu &menu) = 0;
    virtual void addEntriesForNone(QMenu &menu) = 0;
};
