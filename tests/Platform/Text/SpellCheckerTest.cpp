/*
 * Drives SpellChecker against tiny Hunspell dictionaries written to a temporary directory, so the
 * results don't depend on what the machine has installed. A test first writes its .aff and .dic
 * pairs, then takes a configuration naming the user folder, the system folder and the
 * learned-words file, and constructs the checker from it. Misspelled ranges are turned back into
 * words for comparison. A second checker on the same folders stands for a later session, since the
 * learned-words file is all the two share.
 */
#include "Text/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A dictionary small enough to read: the words of the tests and nothing else.
const QByteArray fixtureAffix = "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzxjq\n";
// The first line of a .dic file is its word count, so 7 has to follow when a word is added or
// removed. The bytes are UTF-8, as the affix text's SET line declares; é takes two of them.
const QByteArray fixtureWords = "7\nhello\nworld\nthe\ncat\ncafé\ndon't\nStorvane\n";

// Owns the directory tree of one test and deletes it on destruction. The tests declare it before
// the checker, so the files outlive the checker that uses them.
struct Folders
{
    QTemporaryDir root;

    QString folder(const QString &name) const { return root.filePath(name); }

    // Both files are closed by their destructors on return, which flushes them, so a checker built
    // afterwards finds the full contents. The function returns void because ASSERT_TRUE needs
    // that.
    void writeDictionary(const QString &dataFolder, const QString &name, const QByteArray &affix,
                         const QByteArray &words) const
    {
        // mkpath creates missing parents and succeeds on an existing folder, so several
        // dictionaries can go into one data folder.
        QDir().mkpath(folder(dataFolder) + QStringLiteral("/hunspell"));
        const QString base = folder(dataFolder) + QStringLiteral("/hunspell/") + name;
        QFile aff(base + QStringLiteral(".aff"));
        QFile dic(base + QStringLiteral(".dic"));
        // A failed assertion here leaves this helper, not the calling test, which goes on without
        // the dictionary.
        ASSERT_TRUE(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
        aff.write(affix);
        dic.write(words);
    }

    QString learnedFile() const { return folder(QStringLiteral("app/learned-words.txt")); }

    // With a log list, the checker's messages are appended to it through a captured pointer, so
    // the list must outlive the checker. Without one they are dropped.
    SpellCheckerConfiguration configuration(const QString &locale, QStringList *log = nullptr) const
    {
        SpellCheckerConfiguration configuration;
        // The order is the search order: a dictionary in the user folder wins over one of the same
        // name in the system folder.
        configuration.dataFolders = {folder(QStringLiteral("user")), folder(QStringLiteral("system"))};
        configuration.localeName = locale;
        // The folder of the learned-words file must exist, or the file could not be opened for
        // writing; the file itself is left for the checker to create.
        QDir().mkpath(folder(QStringLiteral("app")));
        configuration.learnedWordsFile = learnedFile();
        configuration.log = [log](const QString &line) {
            if (log)
                *log << line;
        };
        return configuration;
    }
};

// TextRange counts UTF-16 units, as QString::mid does, so the ranges cut the string without
// conversion.
std::vector<QString> words(const QString &string, const std::vector<TextRange> &ranges)
{
    std::vector<QString> result;
    for (const TextRange &range : ranges)
        result.push_back(string.mid(range.location, range.length));
    return result;
}

} // namespace

// The two xx_XX dictionaries share no word: zork passing shows that the user's was read, hello
// failing that the system's was not merged in. The en_US one is there to lose against the locale's
// own.
TEST(SpellChecker, UsesTheLocalesDictionaryFromTheUsersFolderBeforeTheSystems)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("user"), QStringLiteral("xx_XX"), fixtureAffix, "1\nzork\n");
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("xx_XX"), fixtureAffix, fixtureWords);
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    SpellChecker checker(folders.configuration(QStringLiteral("xx_XX")));

    ASSERT_TRUE(checker.available());
    EXPECT_EQ(checker.dictionaryName(), QStringLiteral("xx_XX"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("zork")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("hello")));
}

// Using en_US for a German locale is a normal outcome and must log nothing; a message is due when
// no dictionary is found at all.
TEST(SpellChecker, FallsBackToAmericanEnglish)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    QStringList log;
    SpellChecker checker(folders.configuration(QStringLiteral("de_DE"), &log));

    ASSERT_TRUE(checker.available());
    EXPECT_EQ(checker.dictionaryName(), QStringLiteral("en_US"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("hello")));
    EXPECT_TRUE(log.isEmpty());
}

TEST(SpellChecker, FindsTheMisspelledWordsAsUtf16Ranges)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    SpellChecker checker(folders.configuration(QStringLiteral("en_US")));

    // Expected results are given as words, which keeps the table readable; the exact location and
    // length are checked once after the loop.
    struct Case
    {
        const char *name;
        QString string;
        std::vector<QString> misspelled;
    };
    // Of "R2D2 and 3rd x86" only "and" is reported: the other three contain digits, and "and" is
    // not among the seven fixture words. "don't" passes because the apostrophe stays inside the
    // word instead of splitting it.
    const std::vector<Case> cases{
        {"all correct, any case", QStringLiteral("Hello WORLD, the cat."), {}},
        {"two wrong words", QStringLiteral("helo the wrold"), {QStringLiteral("helo"), QStringLiteral("wrold")}},
        {"words with digits are skipped", QStringLiteral("R2D2 and 3rd x86"), {QStringLiteral("and")}},
        {"ranges after a surrogate pair", QStringLiteral("🎬 helo"), {QStringLiteral("helo")}},
        {"accented letters", QStringLiteral("café cafe"), {QStringLiteral("cafe")}},
        {"apostrophe inside a word", QStringLiteral("don't dont"), {QStringLiteral("dont")}},
        {"punctuation alone", QStringLiteral("... -- !?"), {}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(words(c.string, checker.misspelledRanges(c.string)), c.misspelled);
    }
    // The emoji takes units 0 and 1 and the blank unit 2, so "helo" starts at 3. Counting
    // characters instead of UTF-16 units would give 2.
    const auto ranges = checker.misspelledRanges(QStringLiteral("🎬 helo"));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (TextRange{3, 4}));
}

// "helo" is one letter short of "hello"; ten q's resemble no fixture word, and an empty word must
// give an empty list.
TEST(SpellChecker, GuessesFromTheDictionary)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    SpellChecker checker(folders.configuration(QStringLiteral("en_US")));

    EXPECT_TRUE(checker.guesses(QStringLiteral("helo")).contains(QStringLiteral("hello")));
    EXPECT_TRUE(checker.guesses(QStringLiteral("qqqqqqqqqq")).isEmpty());
    EXPECT_TRUE(checker.guesses(QString()).isEmpty());
}

TEST(SpellChecker, LearnedWordsLastAcrossSessionsAndIgnoredOnesOnlyForThisOne)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    {
        // The inner scope ends this session: the checker is destroyed before its file is read and
        // before the next one starts.
        SpellChecker checker(folders.configuration(QStringLiteral("en_US")));
        EXPECT_FALSE(checker.isCorrect(QStringLiteral("zorblax")));
        checker.learnWord(QStringLiteral("zorblax"));
        checker.ignoreWord(QStringLiteral("quux"));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("zorblax")));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("quux")));
        EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("zorblax quux")).empty());
    }
    // The file holds one word a line, each ended by a newline. The ignored "quux" must not appear
    // in it.
    QFile list(folders.learnedFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("zorblax\n"));

    SpellChecker next(folders.configuration(QStringLiteral("en_US")));
    EXPECT_EQ(next.learnedWords(), QStringList{QStringLiteral("zorblax")});
    EXPECT_TRUE(next.isCorrect(QStringLiteral("zorblax")));
    EXPECT_FALSE(next.isCorrect(QStringLiteral("quux")));
}

// Learning and ignoring come before prepare, so both words have to survive it. The other tests do
// without prepare, so calling it is optional.
TEST(SpellChecker, WordsLearnedBeforeTheDictionaryIsReadCountOnceItIs)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    SpellChecker checker(folders.configuration(QStringLiteral("en_US")));
    checker.learnWord(QStringLiteral("zorblax"));
    checker.ignoreWord(QStringLiteral("quux"));
    checker.prepare();
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("zorblax quux")).empty());
}

// A missing dictionary turns checking off instead of marking every word wrong, and leaves the
// learned words working.
TEST(SpellChecker, WithoutDictionarySpellingIsOffAndNothingFails)
{
    Folders folders;
    QStringList log;
    SpellChecker checker(folders.configuration(QStringLiteral("de_DE"), &log));

    EXPECT_FALSE(checker.available());
    EXPECT_TRUE(checker.dictionaryName().isEmpty());
    ASSERT_EQ(log.size(), 1);
    // The single message has to help the user: it names each folder searched and the packages to
    // look for, de_DE becoming "hunspell-de-de".
    EXPECT_TRUE(log[0].contains(folders.folder(QStringLiteral("user")) + QStringLiteral("/hunspell"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(folders.folder(QStringLiteral("system")) + QStringLiteral("/hunspell")));
    EXPECT_TRUE(log[0].contains(QStringLiteral("hunspell-de-de")));
    EXPECT_TRUE(log[0].contains(QStringLiteral("hunspell-en-us")));

    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("helo wrold")).empty());
    EXPECT_TRUE(checker.guesses(QStringLiteral("helo")).isEmpty());
    checker.learnWord(QStringLiteral("zorblax"));
    EXPECT_EQ(checker.learnedWords(), QStringList{QStringLiteral("zorblax")});
    // This temporary checker gets no log list, so its own message is dropped and the count below
    // stays 1.
    EXPECT_EQ(SpellChecker(folders.configuration(QStringLiteral("de_DE"))).learnedWords(),
              QStringList{QStringLiteral("zorblax")});
    EXPECT_EQ(log.size(), 1);
}

TEST(SpellChecker, AnUnwritableWordListKeepsTheWordForTheSession)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    QStringList log;
    auto configuration = folders.configuration(QStringLiteral("en_US"), &log);
    // Nothing creates this folder, so saving the word fails. The failure costs one message naming
    // the file, while the word still counts in memory.
    configuration.learnedWordsFile = folders.folder(QStringLiteral("missing/folder/words.txt"));
    SpellChecker checker(configuration);
    checker.learnWord(QStringLiteral("zorblax"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("zorblax")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("words.txt")));
}

TEST(SpellChecker, ChecksInTheDictionarysEncoding)
{
    Folders folders;
    // The words are Latin-1 bytes, é being E9 and ï being EF. A hex escape swallows every hex
    // digit after it; the n of the newline and the v end these two.
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"),
                            "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkw\n", QByteArray("2\ncaf\xe9\nna\xefve\n"));
    SpellChecker checker(folders.configuration(QStringLiteral("en_US")));

    EXPECT_TRUE(checker.isCorrect(QStringLiteral("café")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("naïve")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("cafe")));
    // A word that Latin-1 cannot express is not judged.
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("žluť café")).empty());
    EXPECT_TRUE(checker.guesses(QStringLiteral("cafx")).contains(QStringLiteral("café")));
}

// The ignored words don't occur in the checked text, so every check must give the same two words,
// whatever the timing.
TEST(SpellChecker, ChecksFromSeveralThreadsWhileWordsAreLearned)
{
    Folders folders;
    folders.writeDictionary(QStringLiteral("system"), QStringLiteral("en_US"), fixtureAffix, fixtureWords);
    SpellChecker checker(folders.configuration(QStringLiteral("en_US")));
    const QString text = QStringLiteral("hello helo the wrold cat");
    const std::vector<QString> expected{QStringLiteral("helo"), QStringLiteral("wrold")};

    // Threads only count mismatches; the one assertion runs on the main thread after they are
    // joined.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (words(text, checker.misspelledRanges(text)) != expected)
                    ++wrong;
            }
        });
    }
    // The letter wraps after 26, so "wordax" comes at 0 and again at 26: ignoring a word twice is
    // covered too.
    for (int i = 0; i < 50; ++i)
        checker.ignoreWord(QStringLiteral("word%1x").arg(QChar(QLatin1Char('a' + i % 26))));
    // Joining must come before the test returns, as the threads use its locals by reference and
    // destroying a joinable std::thread terminates the program.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
