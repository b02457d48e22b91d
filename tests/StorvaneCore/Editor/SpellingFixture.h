#pragma once

#include "Editor/BackgroundTask.h"
#include "Text/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A spell checker over a dictionary small enough to read (the words of the tests and nothing else), in a
// data folder of its own, with its own word list. Without words it has no dictionary at all. With the
// system's dictionary it searches the system's data folders as the application does (no dictionary
// found: nothing is misspelled), keeping its own word list; for screens that a person looks at.
class FixtureSpellChecker
{
public:
    enum class Dictionary { fixture, none, system };

    explicit FixtureSpellChecker(Dictionary dictionary = Dictionary::fixture)
    {
        if (dictionary == Dictionary::fixture) {
            QDir().mkpath(m_root.filePath(QStringLiteral("data/hunspell")));
            write(QStringLiteral("data/hunspell/en_US.aff"), "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzxjq\n");
            write(QStringLiteral("data/hunspell/en_US.dic"),
                  "9\nhello\nworld\nthe\ncat\nmeets\nand\nStorvane\nint\nday\n");
        }
        SpellCheckerConfiguration configuration;
        if (dictionary != Dictionary::system)
            configuration.dataFolders = {m_root.filePath(QStringLiteral("data"))};
        configuration.localeName = QStringLiteral("en_US");
        configuration.learnedWordsFile = m_root.filePath(QStringLiteral("learned-words.txt"));
        configuration.log = [this](const QString &line) { log << line; };
        checker = std::make_shared<SpellChecker>(configuration);
    }

    std::shared_ptr<SpellChecker> checker;
    QStringList log;

private:
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(m_root.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QTemporaryDir m_root;
};

// Records which items it was told about, in order.
class RecordingTaskDelegate : public BackgroundTaskDelegate
{
public:
    void taskHasNewInfo(BaseItem *item) override { told.push_back(item); }
    std::vector<BaseItem *> told;
};
