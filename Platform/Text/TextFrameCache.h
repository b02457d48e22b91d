#pragma once

#include "Text/AttributedString.h"
#include "Text/TextFrame.h"
#include "Text/TextRange.h"

#include <QSizeF>

#include <list>
#include <unordered_map>

// Frames laid out for drawing, kept so that drawing the same text again does not lay it out and shape
// it again: a page redrawn on the screen, a page printed or written to PDF after it was shown, and the
// texts a script repeats (cues, MORE and CONT'D markers) on every page.
//
// A frame is found only by an equal text (string and every attribute), the same range and the same
// size, which decide all a frame draws: an edited text, a changed attribute or another width is a new
// key, so a kept frame is never stale. The least recently used frames go once the texts kept exceed the
// budget, counted in UTF-16 units; a budget of 0 keeps nothing and lays every frame out anew.
//
// Its frames share their text layout: main thread only, like the renderer that owns it.
class TextFrameCache
{
public:
    // A feature screenplay of about 150 pages whole: some 20 MB of shaped text (a kept unit costs about
    // 100 bytes with its glyphs, positions and line breaks).
    static constexpr qsizetype defaultBudget = 200'000;

    explicit TextFrameCache(qsizetype budget = defaultBudget);

    // The frame of `range` of `text` in `size`: a kept one when drawn before, else a new one, then kept.
    TextFrame frame(const AttributedString &text, TextRange range, QSizeF size);

    // Whether the frame of `range` of `text` in `size` is kept; asking does not make it recently used.
    bool contains(const AttributedString &text, TextRange range, QSizeF size) const;

    void setBudget(qsizetype budget);
    qsizetype budget() const { return m_budget; }
    void clear();

    // The UTF-16 units of the texts kept, and how many frames are kept.
    qsizetype units() const { return m_units; }
    qsizetype frameCount() const { return qsizetype(m_entries.size()); }

private:
    struct Entry
    {
        AttributedString text;
        TextRange range;
        QSizeF size;
        std::size_t hash = 0;
        TextFrame frame;
    };
    using Entries = std::list<Entry>;

    static std::size_t hashOf(const AttributedString &text, TextRange range, QSizeF size);
    // The kept entry of the key, or the end of the entries.
    Entries::iterator find(const AttributedString &text, TextRange range, QSizeF size, std::size_t hash) const;
    void evictBeyond(qsizetype budget);

    qsizetype m_budget;
    qsizetype m_units = 0;
    // The most recently used first.
    mutable Entries m_entries;
    std::unordered_multimap<std::size_t, Entries::iterator> m_index;
};
