/*
 * Holds what the spelling and highlighting checks do with one item's text. The constructors copy
 * the string, the upper-case rule and the names; processInBackground() fills a set of ranges from
 * those copies; shouldBeNotified() then compares that set with the one stored for the item, so
 * that an unchanged result causes no notice.
 */
#include "Editor/BackgroundTask.h"

#include "Editor/BackgroundTaskManager.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ItemFactory.h"
#include "Model/Text.h"
#include "Templates/Traits.h"
#include "Text/SpellChecker.h"

BackgroundTaskDelegate::~BackgroundTaskDelegate() = default;

BackgroundTask::BackgroundTask(BaseItem &item, BackgroundTaskType type, BackgroundTaskManager &manager)
    : m_item(&item), m_manager(manager), m_type(type)
{
    if (Text *text = item.text())
        m_string = text->string().value_or(QString());
    m_tryUppercasingFirstLetter = item.context() && preferredTraits(item).uppercased;
}

BackgroundTask::~BackgroundTask() = default;

// Spelling -------------------------------------------------------------------------------------------------

SpellTask::SpellTask(BaseItem &item, BackgroundTaskManager &manager)
    : BackgroundTask(item, BackgroundTaskType::spell, manager)
{
}

QString SpellTask::titleCased(const QString &string)
{
    QString result;
    result.reserve(string.size());
    bool first = true;
    for (char32_t c : string.toUcs4()) {
        const char32_t mapped = first ? QChar::toUpper(c) : QChar::toLower(c);
        if (QChar::requiresSurrogates(mapped)) {
            result += QChar(QChar::highSurrogate(mapped));
            result += QChar(QChar::lowSurrogate(mapped));
        } else {
            result += QChar(char16_t(mapped));
        }
        // Only a blank starts a new word: "mary-ann o'neil" becomes "Mary-ann O'neil".
        first = c == U' ';
    }
    return result;
}

void SpellTask::processInBackground()
{
    if (!backgroundTaskManager().spelling())
        return;
    const QString checked = tryUppercasingFirstLetter() ? titleCased(string()) : string();
    for (const TextRange &range : backgroundTaskManager().spellChecker().misspelledRanges(checked))
        m_mispelledRanges.insert(range);
}

bool SpellTask::shouldBeNotified() const
{
    // Nothing stored differs even from an empty result, so the first check of a text counts as
    // news although it finds no typos.
    const auto stored = backgroundTaskManager().typos(item());
    return !stored || *stored != m_mispelledRanges;
}

// Highlighting ---------------------------------------------------------------------------------------------

HighlightTask::HighlightTask(BaseItem &item, BackgroundTaskManager &manager)
    : BackgroundTask(item, BackgroundTaskType::highlight, manager),
      m_charakters(manager.highlightCharacters())
{
    for (const Charakter *charakter : m_charakters) {
        if (charakter->removedFromContext())
            continue;
        const QString name = charakter->name();
        // An empty name would match at every position of the text.
        if (!name.isEmpty())
            m_names << name;
    }
}

void HighlightTask::processInBackground()
{
    for (const QString &name : std::as_const(m_names)) {
        // The search goes on one character after the last match, not after its end, so overlapping
        // matches count: "ana" in "Banana" gives ranges at 1 and 3.
        for (qsizetype at = string().indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = string().indexOf(name, at + 1, Qt::CaseInsensitive))
            m_ranges.insert(TextRange{at, name.size()});
    }
}

bool HighlightTask::shouldBeNotified() const
{
    return m_ranges != item()->highlightRanges();
}
