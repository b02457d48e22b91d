#include "Text/TextFrameCache.h"

#include <QHashFunctions>

#include <algorithm>

TextFrameCache::TextFrameCache(qsizetype budget)
    : m_budget(std::max<qsizetype>(budget, 0))
{
}

std::size_t TextFrameCache::hashOf(const AttributedString &text, TextRange range, QSizeF size)
{
    // The string and the geometry tell nearly every text apart; equal strings with other attributes
    // share a bucket and are told apart by the full comparison.
    return std::size_t(qHashMulti(0, text.string(), range.location, range.length, size.width(), size.height()));
}

TextFrameCache::Entries::iterator TextFrameCache::find(const AttributedString &text, TextRange range, QSizeF size,
                                                       std::size_t hash) const
{
    const auto [first, last] = m_index.equal_range(hash);
    for (auto found = first; found != last; ++found) {
        const Entry &entry = *found->second;
        // Sizes compare exactly: QSizeF's own comparison is fuzzy, and a hair's width can break a line.
        if (entry.range == range && entry.size.width() == size.width() && entry.size.height() == size.height()
            && entry.text == text)
            return found->second;
    }
    return m_entries.end();
}

bool TextFrameCache::contains(const AttributedString &text, TextRange range, QSizeF size) const
{
    return find(text, range, size, hashOf(text, range, size)) != m_entries.end();
}

TextFrame TextFrameCache::frame(const AttributedString &text, TextRange range, QSizeF size)
{
    if (m_budget == 0)
        return TextFrame(text, range, size);
    const std::size_t hash = hashOf(text, range, size);
    if (const auto found = find(text, range, size, hash); found != m_entries.end()) {
        m_entries.splice(m_entries.begin(), m_entries, found);
        return found->frame;
    }
    TextFrame made(text, range, size);
    // A text larger than the whole budget would only push everything else out and go itself.
    if (text.length() > m_budget)
        return made;
    evictBeyond(m_budget - text.length());
    m_entries.push_front(Entry{text, range, size, hash, made});
    m_index.emplace(hash, m_entries.begin());
    m_units += text.length();
    return made;
}

void TextFrameCache::setBudget(qsizetype budget)
{
    m_budget = std::max<qsizetype>(budget, 0);
    evictBeyond(m_budget);
}

void TextFrameCache::clear()
{
    m_index.clear();
    m_entries.clear();
    m_units = 0;
}

void TextFrameCache::evictBeyond(qsizetype budget)
{
    while (m_units > budget && !m_entries.empty()) {
        const Entry &oldest = m_entries.back();
        const auto [first, last] = m_index.equal_range(oldest.hash);
        for (auto found = first; found != last; ++found) {
            if (&*found->second == &oldest) {
                m_index.erase(found);
                break;
            }
        }
        m_units -= oldest.text.length();
        m_entries.pop_back();
    }
}
