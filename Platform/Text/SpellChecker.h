#pragma once

#include "Text/TextRange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Where a spell checker looks and writes. Empty members take the system's values.
struct SpellCheckerConfiguration
{
    // Folders that may hold a "hunspell" folder with <name>.aff and <name>.dic, searched in order.
    // Empty: the XDG data folders (QStandardPaths GenericDataLocation: the user's, then the system's).
    QStringList dataFolders;
    // The language_COUNTRY name of the dictionary wanted; "en_US" is tried after it. Empty: the name of
    // the user-interface locale.
    QString localeName;
    // The word list of learned words. Empty: "learned-words.txt" in the application's data folder.
    QString learnedWordsFile;
    // Receives the one line written when no dictionary is found. Empty: the Qt warning channel.
    std::function<void(const QString &)> log;
};

// Spelling on hunspell. The dictionary is found when the checker is made (that is cheap) and read on
// first use, so whichever thread checks first pays for reading it.
//
// Without a dictionary the checker is not available: one log line names the folders searched and the
// package to install, checks find nothing, guesses are empty; learned words are still kept. Nothing
// fails.
//
// Words are cut by QTextBoundaryFinder and checked in the dictionary's encoding; words holding a digit,
// and words the encoding cannot express, are not checked. Learned words are written at once to the word
// list (atomically) and count in every later session; ignored words count until the checker goes.
//
// Every member is safe from any thread. One mutex guards hunspell and the word sets; the checks take it
// once per word, so a long check never holds up a learn or a guess for more than one word.
class SpellChecker
{
public:
    explicit SpellChecker(SpellCheckerConfiguration configuration = {});
    ~SpellChecker();

    // A dictionary was found.
    bool available() const;
    // The language_COUNTRY name of the dictionary found; empty when none was.
    QString dictionaryName() const;
    // The hunspell folders searched, in order.
    QStringList searchedFolders() const;

    // The misspelled words of the string, as UTF-16 ranges of it, in order.
    std::vector<TextRange> misspelledRanges(const QString &string) const;
    // The word is spelled correctly (or was learned or ignored); true when no dictionary is available.
    bool isCorrect(const QString &word) const;
    // Hunspell's suggestions for the word, best first; empty without dictionary.
    QStringList guesses(const QString &word) const;

    // The word counts as correct from now on, in this session and the next ones (saved in the word
    // list). An empty word is ignored.
    void learnWord(const QString &word);
    // The word counts as correct until the checker goes.
    void ignoreWord(const QString &word);
    QStringList learnedWords() const;

    // Reads the dictionary now, if there is one and it has not been read yet.
    void prepare() const;

    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

private:
    class Private;
    std::unique_ptr<Private> d;
};
