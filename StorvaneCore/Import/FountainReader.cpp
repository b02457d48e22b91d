#include "Import/FountainReader.h"

#include "Import/FountainSyntax.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

using namespace FountainSyntax;

// Characters of the private-use area that cannot come from a decoded file's structure: where a note or
// boneyard was cut out.
constexpr char16_t noteMark = 0xE000;
constexpr char16_t cutMark = 0xE001;

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The length of the valid UTF-8 sequence of two to four bytes at `at`; 0 when none starts there.
qsizetype multibyteSequence(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : quint8(0); };
    const auto continuation = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    const quint8 lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const quint8 second = byte(at + 1);
        // No overlong form, no surrogate.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const quint8 second = byte(at + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// "Line 7", "Lines 7, 9 and 12", with at most ten lines named.
QString lineNames(const std::vector<qsizetype> &lines)
{
    if (lines.size() == 1)
        return QStringLiteral("Line %1").arg(lines.front());
    QStringList names;
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i)
        names << QString::number(lines[i]);
    if (lines.size() > 10)
        return QStringLiteral("Lines %1 and %2 more").arg(names.join(QStringLiteral(", "))).arg(lines.size() - 10);
    const QString lastName = names.takeLast();
    return QStringLiteral("Lines %1 and %2").arg(names.join(QStringLiteral(", ")), lastName);
}

// A single-byte file as Windows-1252, the code page of files saved by Windows editors: Latin-1 but for
// 0x80 to 0x9F, which hold typographic quotes, dashes and the like rather than control characters. The
// five bytes that code page leaves undefined stay the Latin-1 characters.
QString fromWindows1252(const QByteArray &bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(high[c.unicode() - 0x80]);
    return text;
}

// UTF-8 without a byte-order mark: see decodeFountain.
DecodedFountain decodeUnmarked(const QByteArray &bytes)
{
    std::vector<qsizetype> invalid;
    std::vector<qsizetype> invalidLines;
    bool multibyte = false;
    qsizetype line = 1;
    for (qsizetype i = 0; i < bytes.size();) {
        const quint8 byte = quint8(bytes[i]);
        if (byte < 0x80) {
            if (byte == '\n' || (byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
                ++line;
            ++i;
            continue;
        }
        if (const qsizetype length = multibyteSequence(bytes, i)) {
            multibyte = true;
            i += length;
            continue;
        }
        invalid.push_back(i);
        if (invalidLines.empty() || invalidLines.back() != line)
            invalidLines.push_back(line);
        ++i;
    }
    DecodedFountain decoded;
    if (invalid.empty()) {
        decoded.text = QString::fromUtf8(bytes);
    } else if (!multibyte) {
        decoded.text = fromWindows1252(bytes);
    } else {
        decoded.text.reserve(bytes.size());
        qsizetype from = 0;
        for (qsizetype at : invalid) {
            decoded.text += QString::fromUtf8(QByteArrayView(bytes).sliced(from, at - from));
            decoded.text += QChar(QChar::ReplacementCharacter);
            from = at + 1;
        }
        decoded.text += QString::fromUtf8(QByteArrayView(bytes).sliced(from));
        decoded.warnings << QStringLiteral("%1: bytes that are not UTF-8 were read as \u201C\uFFFD\u201D.")
                                .arg(lineNames(invalidLines));
    }
    return decoded;
}

// Nothing but white space in it; copies nothing, as lines may be long.
bool isBlank(const QString &text)
{
    return QStringView(text).trimmed().isEmpty();
}

// The text without white space at its ends: the text itself, shared, when it has none there.
QString trimmedText(const QString &text)
{
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
}

struct Line
{
    QString text;         // without cut-out parts and the blanks at its ends; a line of blanks keeps them
    QStringList notes;    // notes that began on the line
    bool cut = false;     // the line held nothing but notes or boneyard
    bool indented = false; // the line began with a blank or a tab
    bool trailingBlanks = false; // the line's text ended in blanks
    qsizetype number = 0; // in the file, from 1
};

struct PreparedLines
{
    std::vector<Line> lines;
    QStringList warnings;
};

// Cuts what the pattern matches out of the text, each match replaced by `mark` and a line of `cutMark`
// for every line break inside it, so that lines keep their numbers; `found` sees each match with the
// numbers of its first and last line.
template<class Found>
QString cutOut(const QString &text, const QRegularExpression &pattern, QChar mark, Found found)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    qsizetype line = 1;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringView before = QStringView(text).mid(from, match.capturedStart() - from);
        line += before.count(u'\n');
        result += before;
        result += mark;
        const qsizetype breaks = match.capturedView().count(u'\n');
        for (qsizetype i = 0; i < breaks; ++i) {
            result += u'\n';
            result += QChar(cutMark);
        }
        found(match, line, line + breaks);
        line += breaks;
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

// Cuts boneyard and notes out of the whole text (both may span lines) and splits it into lines.
PreparedLines preparedLines(QString text)
{
    PreparedLines prepared;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    if (text.contains(QLatin1String("/*"))) {
        static const QRegularExpression boneyard(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        text = cutOut(text, boneyard, QChar(cutMark), [&](const QRegularExpressionMatch &match, qsizetype first, qsizetype last) {
            if (match.capturedView().mid(2, match.capturedLength() - 4).trimmed().isEmpty())
                return;
            const QString where = first == last ? QStringLiteral("Line %1").arg(first)
                                                : QStringLiteral("Lines %1 to %2").arg(first).arg(last);
            prepared.warnings << QStringLiteral("%1: the text between \u201C/*\u201D and \u201C*/\u201D (boneyard) was left out.").arg(where);
        });
    }

    QStringList noteTexts;
    if (text.contains(QLatin1String("[["))) {
        // A note may span lines but not an empty one (a line of two blanks joins its lines): a "[[" left
        // open above an empty line stays text rather than taking the script below into a later note.
        static const QRegularExpression note(QStringLiteral("\\[\\[((?:[^\\n]|\\n(?![ \\t]?\\n))*?)\\]\\]"));
        text = cutOut(text, note, QChar(noteMark), [&](const QRegularExpressionMatch &match, qsizetype, qsizetype) {
            noteTexts << match.captured(1).simplified();
        });
    }

    static const QRegularExpression cut(QStringLiteral(" ?[\\x{E000}\\x{E001}]"));
    qsizetype nextNote = 0;
    qsizetype number = 0;
    prepared.lines.reserve(std::size_t(text.count(u'\n')) + 1);
    for (const QStringView rawView : QStringView(text).split(u'\n')) {
        Line line;
        line.number = ++number;
        const qsizetype notes = rawView.count(QChar(noteMark));
        for (qsizetype i = 0; i < notes && nextNote < noteTexts.size(); ++i)
            line.notes << noteTexts.at(nextNote++);
        QString withoutCuts;
        QStringView cleaned = rawView;
        if (notes || rawView.contains(QChar(cutMark))) {
            withoutCuts = rawView.toString().replace(cut, QString());
            line.cut = isBlank(withoutCuts);
            cleaned = withoutCuts;
        }
        qsizetype start = 0;
        while (start < cleaned.size() && cleaned.at(start).isSpace())
            ++start;
        qsizetype end = cleaned.size();
        while (end > start && cleaned.at(end - 1).isSpace())
            --end;
        line.indented = start > 0 && start < cleaned.size();
        line.trailingBlanks = end < cleaned.size() && end > start;
        // A line of blanks only keeps them: two of them inside a speech are an empty line of dialogue. Any
        // other line is copied once, without the blanks at its ends, as lines may be long.
        line.text = start == cleaned.size() ? cleaned.toString() : cleaned.sliced(start, end - start).toString();
        prepared.lines.push_back(std::move(line));
    }
    return prepared;
}

class Classifier
{
public:
    explicit Classifier(const ImportVocabulary &vocabulary)
        : m_vocabulary(vocabulary)
    {
    }

    ImportedScript run(PreparedLines prepared)
    {
        const std::vector<Line> &lines = prepared.lines;
        m_script.warnings = std::move(prepared.warnings);
        std::size_t index = readTitlePage(lines);
        bool previousBlank = true;
        for (; index < lines.size(); ++index) {
            const Line &line = lines[index];
            m_lineNumber = line.number;
            // A line that held only notes or boneyard is not there for the lines around it.
            if (line.cut) {
                for (const QString &note : line.notes)
                    addNote(note);
                continue;
            }
            std::size_t next = index + 1;
            while (next < lines.size() && lines[next].cut)
                ++next;
            const bool nextBlank = next >= lines.size() || isBlank(lines[next].text);
            const bool blank = isBlank(line.text);
            // Inside a speech or action a line of two blanks is an empty line of it, not its end.
            if (blank && m_inSpeech && line.text.size() >= 2) {
                if (m_openDialogue)
                    ++m_emptyDialogueLines;
            } else if (blank && m_openAction && line.text.size() >= 2) {
                ++m_emptyActionLines;
            } else if (blank) {
                m_inSpeech = false;
                m_openAction = false;
                previousBlank = true;
                continue;
            } else {
                classify(line, previousBlank, nextBlank);
            }
            for (const QString &note : line.notes)
                addNote(note);
            previousBlank = false;
        }
        if (!m_pendingNotes.isEmpty()) {
            // Notes of a file without script text stand on an empty paragraph of action.
            if (m_script.paragraphs.empty())
                add(ItemType::general, QString());
            m_script.paragraphs.front().notes << m_pendingNotes;
        }
        // Emphasis last, over whole paragraphs: one pass over each, and a paragraph of many lines keeps
        // emphasis within each of its lines.
        // A paragraph without a marker or an escape keeps its text as it is, not a copy of it.
        const auto marks = [](QChar c) { return c == u'*' || c == u'_' || c == u'\\'; };
        for (ImportedParagraph &paragraph : m_script.paragraphs) {
            if (std::none_of(paragraph.text.cbegin(), paragraph.text.cend(), marks))
                continue;
            EmphasisedText marked = readEmphasis(paragraph.text);
            paragraph.text = std::move(marked.text);
            paragraph.emphasis = std::move(marked.emphasis);
        }
        return std::move(m_script);
    }

private:
    // Whether the file opens with a title page: a first line "Key: value" with a key of the title page,
    // or any key whose value follows on indented lines. "FADE IN:" or "COLD OPEN:" alone is script text.
    // `first` is the first line that is not empty.
    static bool opensTitlePage(const std::vector<Line> &lines, std::size_t first)
    {
        if (first >= lines.size())
            return false;
        const QRegularExpressionMatch match = titleKey().match(lines[first].text);
        if (!match.hasMatch())
            return false;
        if (isTitleKey(match.capturedView(1)))
            return true;
        return match.capturedView(2).trimmed().isEmpty() && first + 1 < lines.size() && lines[first + 1].indented;
    }

    static const QRegularExpression &titleKey()
    {
        static const QRegularExpression pattern(QStringLiteral("^([A-Za-z][A-Za-z0-9 ]*):(.*)$"));
        return pattern;
    }

    // A title page ends at the first empty line, or at a page break that is not indented (the title page
    // is a page of its own anyway); every value (what follows a key's colon, and every line below a key)
    // is one title item that keeps the key.
    std::size_t readTitlePage(const std::vector<Line> &lines)
    {
        // Empty lines above the title page do not keep it from being one.
        std::size_t first = 0;
        while (first < lines.size() && isBlank(lines[first].text))
            ++first;
        if (!opensTitlePage(lines, first))
            return 0;
        for (std::size_t above = 0; above < first; ++above)
            for (const QString &note : lines[above].notes)
                addNote(note);
        QString key;
        qsizetype keyLine = 0;
        bool keyHasValue = true;
        const auto endKey = [&] {
            if (!keyHasValue)
                m_script.warnings << QStringLiteral("Line %1: the title-page key \u201C%2\u201D has no value and was left out.")
                                         .arg(keyLine)
                                         .arg(key);
        };
        std::size_t index = first;
        for (; index < lines.size() && !isBlank(lines[index].text); ++index) {
            const Line &line = lines[index];
            m_lineNumber = line.number;
            if (!line.indented && isPageBreak(line.text)) {
                for (const QString &note : line.notes)
                    addNote(note);
                endKey();
                return index + 1;
            }
            QString value = line.text;
            const QRegularExpressionMatch match = titleKey().match(value);
            if (match.hasMatch() && !line.indented) {
                endKey();
                key = match.captured(1).trimmed();
                keyLine = line.number;
                keyHasValue = false;
                value = match.captured(2);
            }
            value = value.trimmed();
            if (!value.isEmpty()) {
                add(ItemType::title, value).titleKey = key;
                keyHasValue = true;
            }
            for (const QString &note : line.notes)
                addNote(note);
        }
        endKey();
        return index;
    }

    void classify(const Line &line, bool previousBlank, bool nextBlank)
    {
        const QString &text = line.text;
        const bool actionGoesOn = m_openAction && !previousBlank;
        m_openAction = false;
        if (m_inSpeech) {
            // A page break ends the page, not the speech (whose cue is there): the line below it opens a
            // new paragraph of the speech.
            if (isPageBreak(text)) {
                m_script.paragraphs.back().pageBreak = true;
                m_openDialogue = false;
                m_emptyDialogueLines = 0;
                return;
            }
            if (text.startsWith(QLatin1Char('('))) {
                add(ItemType::parenthetical, text);
                return;
            }
            const QString dialogue = text.startsWith(QLatin1Char('~')) ? text.mid(1).trimmed() : text;
            if (m_openDialogue) {
                m_script.paragraphs.back().text += QString(1 + m_emptyDialogueLines, u'\n') + dialogue;
                m_emptyDialogueLines = 0;
                return;
            }
            add(ItemType::dialog, dialogue);
            m_openDialogue = true;
            return;
        }
        if (text.startsWith(QLatin1Char('='))) {
            if (isPageBreak(text)) {
                if (!m_script.paragraphs.empty())
                    m_script.paragraphs.back().pageBreak = true;
                else
                    m_script.warnings << QStringLiteral("Line %1: a page break before any script text was left out.")
                                             .arg(m_lineNumber);
            } else {
                addNote(text.mid(1).trimmed());
            }
            return;
        }
        if (text.startsWith(QLatin1Char('#'))) {
            qsizetype level = 0;
            while (level < text.size() && text.at(level) == QLatin1Char('#'))
                ++level;
            const QString title = text.mid(level).trimmed();
            if (m_vocabulary.acts && level == 1)
                add(ItemType::actInfo, title);
            else
                addNote(title);
            return;
        }
        if (text.startsWith(QLatin1Char('!'))) {
            addAction(text.mid(1), actionGoesOn);
            return;
        }
        if (text.startsWith(QLatin1Char('@'))) {
            addCue(text.mid(1));
            return;
        }
        if (text.startsWith(QLatin1Char('>'))) {
            if (text.endsWith(QLatin1Char('<')) && text.size() > 1) {
                add(ItemType::general, text.mid(1, text.size() - 2)).alignment = 1;
                return;
            }
            addTransition(text.mid(1));
            return;
        }
        if (text.startsWith(QLatin1Char('.')) && !text.startsWith(QLatin1String(".."))) {
            addHeading(text.mid(1));
            return;
        }
        if (previousBlank && mayOpenHeading(text) && headingPattern().match(text).hasMatch()) {
            addHeading(text);
            return;
        }
        // A transition's line must end in "TO:" exactly: trailing blanks make it action.
        if (previousBlank && nextBlank && !line.trailingBlanks && text.endsWith(QLatin1String("TO:")) && isUpperCase(text)) {
            addTransition(text);
            return;
        }
        if (previousBlank && !nextBlank && isCue(text)) {
            addCue(text);
            return;
        }
        addAction(text.startsWith(QLatin1Char('~')) ? text.mid(1) : text, actionGoesOn);
    }

    // A line of action: the next line of the paragraph of action right above it, or a paragraph of its own.
    void addAction(const QString &text, bool goesOn)
    {
        if (goesOn) {
            m_script.paragraphs.back().text += QString(1 + m_emptyActionLines, u'\n') + trimmedText(text);
            m_emptyActionLines = 0;
        } else
            add(ItemType::general, text);
        m_openAction = true;
    }

    // Whether the line's first letter can start a heading's prefix (INT, EXT, EST, I/E), before the
    // pattern is tried.
    static bool mayOpenHeading(const QString &text)
    {
        const char16_t first = text.at(0).toUpper().unicode();
        return first == u'I' || first == u'E';
    }

    // Upper case before any extension in brackets, with at least one letter.
    static bool isCue(const QString &text)
    {
        QString name = text;
        if (name.endsWith(QLatin1Char('^')))
            name.chop(1);
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            name.truncate(bracket);
        return hasLetter(name) && isUpperCase(name);
    }

    void addCue(QString text)
    {
        text = text.trimmed();
        bool dual = false;
        if (text.endsWith(QLatin1Char('^'))) {
            dual = true;
            text.chop(1);
        }
        static const QRegularExpression continued(QStringLiteral("\\(\\s*cont['\\x{2019}]d\\s*\\)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (text.contains(QLatin1Char('(')))
            text.remove(continued);
        add(ItemType::persona, text.simplified()).dual = dual;
        m_inSpeech = true;
    }

    void addTransition(const QString &text)
    {
        QString templateItem;
        if (m_vocabulary.transition)
            templateItem = QStringLiteral("Transition");
        else if (m_vocabulary.shot)
            templateItem = QStringLiteral("Shot");
        add(ItemType::general, text).templateItem = templateItem;
    }

    void addHeading(QString text)
    {
        static const QRegularExpression number(QStringLiteral("\\s*#([^#\\s]+)#\\s*$"));
        QString sceneNumber;
        const QRegularExpressionMatch match = number.match(text);
        if (match.hasMatch()) {
            sceneNumber = match.captured(1);
            text.truncate(match.capturedStart());
        }
        add(ItemType::intExt, text).number = sceneNumber;
    }

    // The paragraph keeps its markers until the end of run().
    ImportedParagraph &add(ItemType kind, const QString &text)
    {
        ImportedParagraph paragraph;
        paragraph.kind = kind;
        paragraph.text = trimmedText(text);
        // A script names its few characters and places again and again: their cues and headings share
        // one copy of each text, which the document's texts then share as well, where each line's own
        // copy took a heap block of every cue and heading of a long script.
        if (kind == ItemType::persona || kind == ItemType::intExt) {
            if (const auto known = m_repeatedTexts.constFind(paragraph.text); known != m_repeatedTexts.cend())
                paragraph.text = *known;
            else
                m_repeatedTexts.insert(paragraph.text);
        }
        m_script.paragraphs.push_back(std::move(paragraph));
        m_openDialogue = false;
        m_emptyDialogueLines = 0;
        m_emptyActionLines = 0;
        return m_script.paragraphs.back();
    }

    void addNote(const QString &note)
    {
        if (note.isEmpty())
            return;
        if (m_script.paragraphs.empty()) {
            m_pendingNotes << note;
        } else {
            m_script.paragraphs.back().notes << note;
        }
    }

    ImportVocabulary m_vocabulary;
    ImportedScript m_script;
    QSet<QString> m_repeatedTexts; // of cues and headings
    QStringList m_pendingNotes;
    qsizetype m_lineNumber = 0;
    bool m_inSpeech = false;
    bool m_openAction = false;   // the last paragraph is action that the next line may go on
    bool m_openDialogue = false; // the last paragraph is dialogue that the next line of the speech goes on
    int m_emptyDialogueLines = 0; // lines of two blanks inside the open dialogue, not yet added
    int m_emptyActionLines = 0;   // and inside the open action
};

} // namespace

ImportResult<DecodedFountain> decodeFountain(const QByteArray &bytes)
{
    std::optional<QString> text;
    DecodedFountain decoded;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeStrictly(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeStrictly(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeStrictly(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    else if (bytes.contains('\0'))
        return ImportError(ImportError::Kind::undecodable, QStringLiteral("It holds a NUL byte."));
    else {
        decoded = decodeUnmarked(bytes);
        text = decoded.text;
    }
    if (!text)
        return ImportError(ImportError::Kind::undecodable);
    if (text->contains(QChar(0)))
        return ImportError(ImportError::Kind::undecodable, QStringLiteral("It holds a NUL byte."));
    decoded.text = std::move(*text);
    return decoded;
}

ImportedScript readFountain(const QString &text, const ImportVocabulary &vocabulary)
{
    return Classifier(vocabulary).run(preparedLines(text));
}
