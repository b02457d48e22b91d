#pragma once

#include "Text/TextRange.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class BackgroundTaskManager;
class BaseItem;
class Charakter;

enum class BackgroundTaskType { spell = 0, highlight = 1 };

// Receives the results of the background tasks: the item's typos or highlighted ranges have changed.
// Main thread.
class BackgroundTaskDelegate
{
public:
    virtual ~BackgroundTaskDelegate();
    virtual void taskHasNewInfo(BaseItem *item) = 0;
};

// One check of one item's text, away from the main thread. The task is made on the main thread, where it
// copies all it needs (the text's string, the upper-case rule, the names to find), so that its body
// touches no object of the store; the body runs on the manager's worker, the result is read back on the
// main thread after the body has ended.
//
// Two tasks are equal when they check the same item for the same kind of result.
class BackgroundTask
{
public:
    virtual ~BackgroundTask();

    BaseItem *item() const { return m_item; }
    BackgroundTaskManager &backgroundTaskManager() const { return m_manager; }
    BackgroundTaskType type() const { return m_type; }
    // The item's text as it was when the task was made ("" when it had none).
    const QString &string() const { return m_string; }
    // The item's traits say upper case: spell tasks check a title-cased copy.
    bool tryUppercasingFirstLetter() const { return m_tryUppercasingFirstLetter; }

    // The body; worker thread (or inline in tests). Reads only the task's own copies and the manager's
    // `spelling` flag and spell checker.
    virtual void processInBackground() = 0;
    // The result differs from what is stored for the item; main thread, after the body.
    virtual bool shouldBeNotified() const = 0;

    friend bool operator==(const BackgroundTask &a, const BackgroundTask &b)
    {
        return a.m_item == b.m_item && a.m_type == b.m_type;
    }

    BackgroundTask(const BackgroundTask &) = delete;
    BackgroundTask &operator=(const BackgroundTask &) = delete;

protected:
    // Main thread.
    BackgroundTask(BaseItem &item, BackgroundTaskType type, BackgroundTaskManager &manager);

private:
    BaseItem *m_item;
    BackgroundTaskManager &m_manager;
    BackgroundTaskType m_type;
    QString m_string;
    bool m_tryUppercasingFirstLetter = false;
};

// Finds the misspelled words of the string; finds none while the manager's spelling is off.
class SpellTask final : public BackgroundTask
{
public:
    SpellTask(BaseItem &item, BackgroundTaskManager &manager);

    const QSet<TextRange> &mispelledRanges() const { return m_mispelledRanges; }

    void processInBackground() override;
    bool shouldBeNotified() const override;

    // The first character and every one after a blank upper-cased, every other one lower-cased, each by
    // its own simple mapping, so that every range of the copy is the same range of the string.
    static QString titleCased(const QString &string);

private:
    QSet<TextRange> m_mispelledRanges;
};

// Finds every occurrence of the highlighted characters' names, in any letter case.
class HighlightTask final : public BackgroundTask
{
public:
    HighlightTask(BaseItem &item, BackgroundTaskManager &manager);

    // The manager's highlighted characters when the task was made, and their names (those with one).
    const std::vector<Charakter *> &charakters() const { return m_charakters; }
    const QStringList &names() const { return m_names; }
    const QSet<TextRange> &ranges() const { return m_ranges; }

    void processInBackground() override;
    bool shouldBeNotified() const override;

private:
    std::vector<Charakter *> m_charakters;
    QStringList m_names;
    QSet<TextRange> m_ranges;
};
