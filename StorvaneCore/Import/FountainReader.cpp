#include "Import/FountainReader.h"

#include "Import/FountainSyntax.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

using namespace FountainSyntax;

// Characters of the private-use area that cannot come from a decoded file's structure: where a note or
// boneyard was cut out, and where an escaped marker stands until the markers are gone.
constexpr char16_t noteMark = 0xE000;
constexpr char16_t cutMark = 0xE001;
constexpr char16_t escapeBase = 0xE010;
const QString escapable = QStringLiteral("*_\\[");

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct Line
{
    QString text;      // indentation and cut-out parts removed, trailing blanks kept
    QStringList notes; // notes that began on the line
    bool cut = false;  // the line held nothing but notes or boneyard
};

// Cuts boneyard and notes out of the whole text (both may span lines) and splits it into lines.
std::vector<Line> preparedLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    static const QRegularExpression boneyard(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    if (text.contains(QLatin1String("/*")))
        text.replace(boneyard, QString(QChar(cutMark)));

    QStringList noteTexts;
    static const QRegularExpression note(QStringLiteral("\\[\\[(.*?)\\]\\]"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString withMarks;
    if (text.contains(QLatin1String("[["))) {
        qsizetype from = 0;
        for (QRegularExpressionMatchIterator it = note.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            withMarks += QStringView(text).mid(from, match.capturedStart() - from);
            withMarks += QChar(noteMark);
            noteTexts << match.captured(1).simplified();
            from = match.capturedEnd();
        }
        withMarks += QStringView(text).mid(from);
    } else {
        withMarks = text;
    }

    static const QRegularExpression cut(QStringLiteral(" ?[\\x{E000}\\x{E001}]"));
    std::vector<Line> lines;
    qsizetype nextNote = 0;
    for (const QString &raw : withMarks.split(QLatin1Char('\n'))) {
        Line line;
        const qsizetype notes = raw.count(QChar(noteMark));
        for (qsizetype i = 0; i < notes && nextNote < noteTexts.size(); ++i)
            line.notes << noteTexts.at(nextNote++);
        QString cleaned = raw;
        if (notes || raw.contains(QChar(cutMark))) {
            cleaned.replace(cut, QString());
            line.cut = cleaned.trimmed().isEmpty();
        }
        qsizetype start = 0;
        while (start < cleaned.size() && cleaned.at(start).isSpace())
            ++start;
        // A line of blanks only keeps them: two of them inside a speech are an empty line of dialogue.
        line.text = start == cleaned.size() ? cleaned : cleaned.mid(start);
        lines.push_back(std::move(line));
    }
    return lines;
}

class Classifier
{
public:
    explicit Classifier(const ImportVocabulary &vocabulary)
        : m_vocabulary(vocabulary)
    {
    }

    ImportedScript run(const std::vector<Line> &allLines)
    {
        std::vector<const Line *> lines;
        for (const Line &line : allLines)
            lines.push_back(&line);
        std::size_t index = readTitlePage(lines);
        bool previousBlank = true;
        for (; index < lines.size(); ++index) {
            const Line &line = *lines[index];
            // A line that held only notes or boneyard is not there for the lines around it.
            if (line.cut) {
                for (const QString &note : line.notes)
                    addNote(note);
                continue;
            }
            std::size_t next = index + 1;
            while (next < lines.size() && lines[next]->cut)
                ++next;
            const bool nextBlank = next >= lines.size() || lines[next]->text.trimmed().isEmpty();
            const bool blank = line.text.trimmed().isEmpty();
            // Inside a speech a line of two blanks is an empty line of the dialogue, not its end.
            if (blank && !(m_inSpeech && line.text.size() >= 2)) {
                m_inSpeech = false;
                previousBlank = true;
                continue;
            }
            if (!blank)
                classify(line.text, previousBlank, nextBlank);
            for (const QString &note : line.notes)
                addNote(note);
            previousBlank = false;
        }
        if (!m_pendingNotes.isEmpty() && !m_script.paragraphs.empty())
            m_script.paragraphs.front().notes << m_pendingNotes;
        return std::move(m_script);
    }

private:
    // A title page opens the file with a line "Key: value" and ends at the first empty line; every value
    // (what follows a key's first colon, and every indented line below a key) is one title item.
    std::size_t readTitlePage(const std::vector<const Line *> &lines)
    {
        static const QRegularExpression key(QStringLiteral("^[A-Za-z][A-Za-z0-9 ]*:"));
        if (lines.empty() || !key.match(lines.front()->text).hasMatch())
            return 0;
        std::size_t index = 0;
        for (; index < lines.size() && !lines[index]->text.trimmed().isEmpty(); ++index) {
            QString value = lines[index]->text;
            const QRegularExpressionMatch match = key.match(value);
            if (match.hasMatch())
                value = value.mid(match.capturedLength());
            // add() removes the emphasis, once: a second pass would undo the escapes of the first.
            value = value.trimmed();
            if (!value.isEmpty())
                add(ItemType::title, value);
            for (const QString &note : lines[index]->notes)
                addNote(note);
        }
        return index;
    }

    void classify(const QString &line, bool previousBlank, bool nextBlank)
    {
        const QString text = line.trimmed();
        if (m_inSpeech) {
            if (text.startsWith(QLatin1Char('(')))
                add(ItemType::parenthetical, text);
            else
                add(ItemType::dialog, text.startsWith(QLatin1Char('~')) ? text.mid(1) : text);
            return;
        }
        if (text.startsWith(QLatin1Char('='))) {
            if (isPageBreak(text)) {
                if (!m_script.paragraphs.empty())
                    m_script.paragraphs.back().pageBreak = true;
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
            add(ItemType::general, text.mid(1));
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
        if (previousBlank && nextBlank && line.endsWith(QLatin1String("TO:")) && isUpperCase(line)) {
            addTransition(text);
            return;
        }
        if (previousBlank && !nextBlank && isCue(text)) {
            addCue(text);
            return;
        }
        add(ItemType::general, text.startsWith(QLatin1Char('~')) ? text.mid(1) : text);
    }

    // A line of three or more "=" and nothing else.
    static bool isPageBreak(const QString &text)
    {
        return text.size() >= 3 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char('='); });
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

    ImportedParagraph &add(ItemType kind, const QString &text)
    {
        ImportedParagraph paragraph;
        paragraph.kind = kind;
        paragraph.text = withoutEmphasis(text.trimmed()).trimmed();
        m_script.paragraphs.push_back(std::move(paragraph));
        return m_script.paragraphs.back();
    }

    void addNote(const QString &note)
    {
        if (note.isEmpty())
            return;
        if (m_script.paragraphs.empty())
            m_pendingNotes << note;
        else
            m_script.paragraphs.back().notes << note;
    }

    ImportVocabulary m_vocabulary;
    ImportedScript m_script;
    QStringList m_pendingNotes;
    bool m_inSpeech = false;
};

} // namespace

ImportResult<QString> decodeFountain(const QByteArray &bytes)
{
    std::optional<QString> text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeStrictly(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeStrictly(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeStrictly(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    else if (bytes.contains('\0'))
        return ImportError(ImportError::Kind::undecodable, QStringLiteral("It holds a NUL byte."));
    else
        text = decodeStrictly(QStringConverter::Utf8, bytes).value_or(QString::fromLatin1(bytes));
    if (!text)
        return ImportError(ImportError::Kind::undecodable);
    if (text->contains(QChar(0)))
        return ImportError(ImportError::Kind::undecodable, QStringLiteral("It holds a NUL byte."));
    return *text;
}

ImportedScript readFountain(const QString &text, const ImportVocabulary &vocabulary)
{
    return Classifier(vocabulary).run(preparedLines(text));
}

QString withoutEmphasis(const QString &text)
{
    const auto isMarkup = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('\\'); };
    if (std::none_of(text.cbegin(), text.cend(), isMarkup))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype escaped = i + 1 < text.size() ? escapable.indexOf(text.at(i + 1)) : -1;
        if (text.at(i) == QLatin1Char('\\') && escaped >= 0) {
            result += QChar(char16_t(escapeBase + escaped));
            ++i;
        } else {
            result += text.at(i);
        }
    }
    for (const QString &marker : {QStringLiteral("***"), QStringLiteral("**"), QStringLiteral("*"), QStringLiteral("_")}) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = result.indexOf(marker, from);
            if (open < 0)
                break;
            const qsizetype inner = open + marker.size();
            const qsizetype close = result.indexOf(marker, inner);
            if (close < 0)
                break;
            if (close == inner || result.at(inner).isSpace() || result.at(close - 1).isSpace()) {
                from = inner;
                continue;
            }
            result.remove(close, marker.size());
            result.remove(open, marker.size());
            from = close - marker.size();
        }
    }
    for (qsizetype i = 0; i < escapable.size(); ++i)
        result.replace(QChar(char16_t(escapeBase + i)), escapable.at(i));
    return result;
}
