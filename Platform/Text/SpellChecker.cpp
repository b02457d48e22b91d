/*
 * Checks spelling with hunspell and keeps the words the user has learned or ignored. Construction
 * only locates the dictionary files and reads the learned words; the first check, guess or
 * prepare() loads hunspell through loadLocked, which then replays both word sets into it. Text
 * passes through encoded() on its way to hunspell and suggestions through decoded() on their way
 * back, since a dictionary may use an encoding other than UTF-8. Paths and names are fixed after
 * construction and read without a lock, while hunspell and the word sets are touched under the
 * mutex.
 */
#include "Text/SpellChecker.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>

#include <mutex>
#include <optional>

namespace {

const QString fallbackDictionary = QStringLiteral("en_US");

// Debian's dictionary package for a language_COUNTRY name: "hunspell-en-us" for "en_US".
QString packageFor(const QString &name)
{
    return QStringLiteral("hunspell-") + name.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Hunspell writes "ISO8859-1" where the converters know "ISO-8859-1".
QByteArray converterName(const std::string &hunspellName)
{
    QByteArray name = QByteArray::fromStdString(hunspellName).trimmed();
    // The hyphen goes in after "ISO", so "ISO8859-15" becomes "ISO-8859-15"; other names pass
    // unchanged.
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    return name;
}

bool holdsLetterAndNoDigit(QStringView word)
{
    bool letter = false;
    // Whole code points are tested, so that a letter outside the basic plane is not seen as two
    // surrogates. "don't" passes, while "mp3", "..." and a blank do not.
    for (char32_t c : word.toUcs4()) {
        if (QChar::isDigit(c))
            return false;
        letter = letter || QChar::isLetter(c);
    }
    return letter;
}

} // namespace

class SpellChecker::Private
{
public:
    SpellCheckerConfiguration configuration;
    QStringList searched;
    QString name;
    QString affPath;
    QString dicPath;
    QString learnedWordsFile;

    mutable std::mutex mutex; // hunspell, the encoding and both word sets
    mutable std::unique_ptr<Hunspell> hunspell;
    // Set once loading has been tried, even if it left hunspell null.
    mutable bool loaded = false;
    mutable bool utf8 = true;
    mutable QByteArray encoding;
    QStringList learned; // in the order learned
    // The same words as in learned, for quick lookup; the two must change together.
    QSet<QString> learnedSet;
    QSet<QString> ignored;

    std::mutex fileMutex; // one writer of the word list at a time

    void log(const QString &line) const
    {
        if (configuration.log)
            configuration.log(line);
        else
            qWarning("%s", qPrintable(line));
    }

    void findDictionary()
    {
        QStringList folders = configuration.dataFolders;
        if (folders.isEmpty())
            folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString &folder : folders)
            searched << QDir(folder).filePath(QStringLiteral("hunspell"));

        QString wanted = configuration.localeName.isEmpty() ? QLocale().name() : configuration.localeName;
        QStringList names{wanted};
        if (wanted != fallbackDictionary)
            names << fallbackDictionary;
        // Names form the outer loop, so the wanted language in a late folder wins over the
        // fallback in an early one. With de_DE wanted, de_DE in the second folder is taken even if
        // the first holds en_US. A folder counts only when it has both files.
        for (const QString &candidate : names) {
            for (const QString &folder : std::as_const(searched)) {
                const QString aff = QDir(folder).filePath(candidate + QStringLiteral(".aff"));
                const QString dic = QDir(folder).filePath(candidate + QStringLiteral(".dic"));
                if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile()) {
                    name = candidate;
                    affPath = aff;
                    dicPath = dic;
                    return;
                }
            }
        }
        QStringList packages{packageFor(wanted)};
        if (wanted != fallbackDictionary)
            packages << packageFor(fallbackDictionary);
        log(QStringLiteral("Spelling is off: no hunspell dictionary for %1 in %2; install %3")
                .arg(names.join(QStringLiteral(" or ")), searched.join(QStringLiteral(", ")),
                     packages.join(QStringLiteral(" or "))));
    }

    void readLearnedWords()
    {
        learnedWordsFile = configuration.learnedWordsFile;
        if (learnedWordsFile.isEmpty()) {
            const QString folder = Paths::path(Paths::Location::ApplicationData);
            if (!folder.isEmpty())
                learnedWordsFile = QDir(folder).filePath(QStringLiteral("learned-words.txt"));
        }
        QFile file(learnedWordsFile);
        // A list that cannot be opened, as before the first word is learned, simply means no
        // learned words. Without a data folder the path stays empty, and writeLearnedWords then
        // keeps the words in memory only.
        if (learnedWordsFile.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString word = line.trimmed();
            if (!word.isEmpty() && !learnedSet.contains(word)) {
                learned << word;
                learnedSet.insert(word);
            }
        }
    }

    void writeLearnedWords()
    {
        // The file lock is taken before the list is copied. Were it the other way round, two
        // threads learning at once could write their copies in the wrong order, and the older list
        // would replace the newer one. The inner lock is released before the disk is touched, so
        // checks need not wait for it. Take the two locks in this order only.
        std::lock_guard fileLock(fileMutex);
        QStringList words;
        {
            std::lock_guard lock(mutex);
            words = learned;
        }
        if (learnedWordsFile.isEmpty())
            return;
        QSaveFile file(learnedWordsFile);
        bool written = file.open(QIODevice::WriteOnly);
        if (written) {
            QByteArray content;
            for (const QString &word : std::as_const(words))
                content += word.toUtf8() + '\n';
            // The old list stays in place until commit() succeeds, so a short write or a failed
            // commit loses nothing already saved.
            written = file.write(content) == content.size() && file.commit();
        }
        if (!written)
            log(QStringLiteral("Spelling: the learned words could not be written to %1: %2")
                    .arg(learnedWordsFile, file.errorString()));
    }

    // Mutex held.
    void loadLocked() const
    {
        if (loaded || affPath.isEmpty())
            return;
        // Set before the work, so that a dictionary with an unusable encoding is read and logged
        // once, not again at each check.
        loaded = true;
        hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                              QFile::encodeName(dicPath).constData());
        encoding = converterName(hunspell->get_dict_encoding());
        // A name the converter does not list gives no encoding here, which counts as not UTF-8;
        // the next test then asks whether it can be converted at all.
        utf8 = QStringConverter::encodingForName(encoding.constData()) == QStringConverter::Utf8;
        if (!utf8 && !QStringEncoder(encoding.constData()).isValid()) {
            // The log function runs with the mutex held here, so it must not call back into a
            // member that takes it.
            log(QStringLiteral("Spelling is off: the dictionary %1 is in %2, which cannot be converted")
                    .arg(affPath, QString::fromLatin1(encoding)));
            hunspell.reset();
            return;
        }
        // Words learned or ignored before loading reached only the sets, as addLocked does nothing
        // without hunspell. They are added here, after the encoding is settled, because encoded()
        // depends on it.
        for (const QString &word : learned)
            addLocked(word);
        for (const QString &word : ignored)
            addLocked(word);
    }

    // The word in the dictionary's encoding; none when the encoding cannot express it.
    std::optional<std::string> encoded(QStringView word) const
    {
        if (utf8)
            return word.toUtf8().toStdString();
        QStringEncoder encoder(encoding.constData());
        // Storing the result as a QByteArray is what runs the conversion; hasError() tells nothing
        // useful before that. The encoder is made anew for each word, so an earlier error cannot
        // carry over.
        QByteArray bytes = encoder.encode(word);
        if (encoder.hasError())
            return std::nullopt;
        return bytes.toStdString();
    }

    QString decoded(const std::string &bytes) const
    {
        if (utf8)
            return QString::fromStdString(bytes);
        QStringDecoder decoder(encoding.constData());
        return decoder.decode(QByteArray::fromStdString(bytes));
    }

    // Mutex held.
    void addLocked(const QString &word) const
    {
        if (!hunspell)
            return;
        if (auto bytes = encoded(word))
            hunspell->add(*bytes);
    }

    // Mutex held. True without a usable dictionary.
    bool correctLocked(QStringView word) const
    {
        loadLocked();
        if (!hunspell)
            return true;
        auto bytes = encoded(word);
        // A word the encoding cannot express counts as correct, as hunspell could not judge it.
        return !bytes || hunspell->spell(*bytes);
    }
};

SpellChecker::SpellChecker(SpellCheckerConfiguration configuration) : d(std::make_unique<Private>())
{
    // The configuration must be in place first, since both searches read it. No lock is needed
    // while no other thread can know the object.
    d->configuration = std::move(configuration);
    d->findDictionary();
    d->readLearnedWords();
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::available() const
{
    // Tells that the files were found, not that they could be used: it stays true after loadLocked
    // has given up on the encoding, and checks then report every word as correct.
    return !d->affPath.isEmpty();
}

QString SpellChecker::dictionaryName() const
{
    return d->name;
}

QStringList SpellChecker::searchedFolders() const
{
    return d->searched;
}

std::vector<TextRange> SpellChecker::misspelledRanges(const QString &string) const
{
    std::vector<TextRange> ranges;
    if (!available() || string.isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, string);
    qsizetype start = 0;
    while (start < string.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when there is no further boundary; the rest of the string is then
        // the last piece.
        if (end < 0)
            end = string.size();
        const QStringView word = QStringView(string).mid(start, end - start);
        // Blanks and punctuation come as pieces of their own and are dropped here, before the lock
        // is taken. In "Hello wrld" the pieces are "Hello", the blank and "wrld"; if hunspell
        // rejects the last, the range is start 6, length 4.
        if (holdsLetterAndNoDigit(word)) {
            std::lock_guard lock(d->mutex);
            if (!d->correctLocked(word))
                ranges.push_back(TextRange{start, end - start});
        }
        start = end;
    }
    return ranges;
}

bool SpellChecker::isCorrect(const QString &word) const
{
    // The word goes to hunspell as given, without the cutting and the digit test of
    // misspelledRanges.
    std::lock_guard lock(d->mutex);
    return d->correctLocked(word);
}

QStringList SpellChecker::guesses(const QString &word) const
{
    std::lock_guard lock(d->mutex);
    d->loadLocked();
    QStringList result;
    if (!d->hunspell || word.isEmpty())
        return result;
    auto bytes = d->encoded(word);
    if (!bytes)
        return result;
    for (const std::string &guess : d->hunspell->suggest(*bytes))
        result << d->decoded(guess);
    return result;
}

void SpellChecker::learnWord(const QString &word)
{
    if (word.isEmpty())
        return;
    {
        std::lock_guard lock(d->mutex);
        if (d->learnedSet.contains(word))
            return;
        d->learned << word;
        d->learnedSet.insert(word);
        // Before the dictionary is loaded this does nothing, and loadLocked adds the word later
        // from the list.
        d->addLocked(word);
    }
    // Called after the lock is released, because writeLearnedWords takes the same mutex, which is
    // not recursive.
    d->writeLearnedWords();
}

void SpellChecker::ignoreWord(const QString &word)
{
    if (word.isEmpty())
        return;
    std::lock_guard lock(d->mutex);
    if (d->ignored.contains(word))
        return;
    d->ignored.insert(word);
    d->addLocked(word);
}

QStringList SpellChecker::learnedWords() const
{
    std::lock_guard lock(d->mutex);
    return d->learned;
}

void SpellChecker::prepare() const
{
    std::lock_guard lock(d->mutex);
    d->loadLocked();
}
