/*
 * RTF is read in a single pass over the bytes, with a stack that holds one formatting state per
 * open group. The main loop sends braces, control words and plain bytes to their handlers, which
 * change the top state or collect text. Characters wait in two buffers: code page bytes until they
 * can be decoded, and decoded text until the formatting changes. Both must be flushed before the
 * state they depend on changes, because code page and attributes are taken from the top group at
 * the moment of the flush. Font and colour tables fill lookups that later text refers to by
 * number.
 */
#include "Text/Rtf.h"
#include "Text/RtfVocabulary.h"

#include "Gui/FontSubstitution.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <vector>

namespace Rtf {
namespace {

using namespace Vocabulary;

enum class Destination { Text, Skip, FontTable, ColorTable };

// The initial values are also what \plain restores. Font and colour numbers are stored unresolved
// and looked up in the tables only when text is flushed. 24 half points are 12 points.
struct CharacterState
{
    bool fontSet = false; // any of \f, \fs, \b, \i: the text has a font attribute
    int fontNumber = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    int foreground = 0;
    int background = 0;
    std::optional<UnderlineStyle> underline;
    int underlineColor = 0;
    std::optional<int> kerningTwips;
};

struct ParagraphState
{
    bool set = false; // a paragraph property since the last \pard: the text has a paragraph style
    TextAlignment alignment = TextAlignment::Natural;
    int firstLineTwips = 0;
    int headTwips = 0;
    int tailTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
    int lineSpacingTwips = 0;
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharacterState character;
    ParagraphState paragraph;
    int unicodeSkip = 1;
    bool firstToken = true; // nothing read yet in this group: a destination word may follow
};

// Font charsets (\fcharset) that name a code page of their own.
int codePageOfCharset(int charset)
{
    // A result of 0 means that the charset names no code page here; the bytes are then decoded
    // with the code page of the document.
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

QString decodeBytes(const QByteArray &bytes, int codePage)
{
    QByteArray name;
    switch (codePage) {
    case 10000: name = "macintosh"; break;
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 949: name = "EUC-KR"; break;
    case 950: name = "Big5"; break;
    case 65001: name = "UTF-8"; break;
    default: name = "windows-" + QByteArray::number(codePage);
    }
    // The converters available depend on how Qt was built. An unknown name falls back to
    // windows-1252, and if that is missing too, to Latin-1, which maps each byte to one character,
    // so decoding yields text in either case.
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Groups whose content is not text of the document, beside every {\* ...} group.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> words{
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "xe", "tc", "txe", "rxe",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "generator", "author", "operator",
        "title", "subject", "keywords", "comment", "doccomm", "private", "nonshppict", "shppict", "shpinst",
        "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "pgdsctbl", "buptim",
        "creatim", "printim", "revtim", "template", "fldinst", "bkmkstart", "bkmkend", "pn", "pntext",
        "listtext", "field_inst", "userprops", "mmathPr", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc"};
    return words.contains(word);
}

class Parser
{
public:
    Parser(const QByteArray &rtf, const ReadLimits &limits)
        : m_in(rtf), m_limits(limits)
    {
    }

    Result<AttributedString, Failure> run();

private:
    GroupState &state() { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    void readControl();
    void controlWord(const QByteArray &word, std::optional<int> parameter, bool hasParameter);
    void text(char16_t unit);
    void byte(char b);
    void escapedByte(char b);
    bool consumeSkippedFallback();

    void flushBytes();
    void flushText();
    TextAttributes currentAttributes() const;
    int currentCodePage() const;

    // Held by reference, so the byte array must outlive the parser. read() meets this by making
    // and running the parser in one expression.
    const QByteArray &m_in;
    const ReadLimits m_limits;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    bool m_rootClosed = false;
    int m_skipFallback = 0;

    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCodePages;
    // \cf and its relatives index this list by position. An empty entry stands for the automatic
    // colour and must keep its place, or all later numbers would shift.
    QList<std::optional<QColor>> m_colors;
    int m_defaultFont = -1;
    int m_codePage = 1252;

    // Font table entry under construction.
    int m_fontEntryNumber = -1;
    int m_fontEntryCodePage = 0;
    QString m_fontEntryName;
    // Colour table entry under construction.
    int m_red = -1, m_green = -1, m_blue = -1;

    // Bytes wait here because one character may take several of them. In Shift-JIS, \'82\'a0 is a
    // single character and would be garbled if each byte were decoded alone.
    QByteArray m_pendingBytes;
    QString m_pendingText;
    MutableAttributedString m_result;
};

Result<AttributedString, Failure> Parser::run()
{
    if (m_in.size() > m_limits.maximumBytes)
        return Failure(QStringLiteral("The RTF text is too large."));
    qsizetype start = 0;
    while (start < m_in.size() && QChar::isSpace(uchar(m_in[start])))
        ++start;
    if (!m_in.mid(start, 5).startsWith("{\\rtf"))
        return Failure(QStringLiteral("The text is not RTF."));
    // Parsing starts at the opening brace itself, so the first step of the loop pushes the root
    // group. Anything after the brace that closes this group is ignored.
    m_pos = start;

    while (m_pos < m_in.size() && !m_rootClosed) {
        const char c = m_in[m_pos];
        if (c == '{') {
            ++m_pos;
            // Tested before the push: with the default limit of 256, the 256th open group is
            // accepted and the next one fails.
            if (int(m_stack.size()) >= m_limits.maximumDepth)
                return Failure(QStringLiteral("The RTF groups are nested too deeply."));
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            closeGroup();
        } else if (c == '\\') {
            readControl();
        } else {
            ++m_pos;
            // Raw line ends only wrap the source and are not text. They are passed over before
            // byte() sees them, so they do not use up a fallback unit either.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            byte(c);
        }
    }
    // Input that ends inside a group leaves text pending. The group is still on the stack, so this
    // text keeps its attributes.
    flushText();

    // A damaged source may leave halves of surrogate pairs. Each becomes a replacement character of the
    // same length, so the positions ahead stay valid.
    for (qsizetype i = 0; i < m_result.string().size(); ++i) {
        const QString &text = m_result.string();
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            m_result.replace({i, 1}, QString(QChar::ReplacementCharacter));
    }
    return AttributedString(m_result);
}

void Parser::openGroup()
{
    // Text read so far belongs to the outer group and must be stored before the inner one covers
    // its state.
    flushText();
    m_skipFallback = 0;
    GroupState inner = m_stack.empty() ? GroupState{} : state();
    inner.firstToken = true;
    m_stack.push_back(inner);
}

void Parser::closeGroup()
{
    // The flush must come before the pop, since the attributes and the code page of the pending
    // text are those of the group being closed.
    flushText();
    m_skipFallback = 0;
    if (m_stack.empty())
        return;
    if (state().destination == Destination::FontTable && m_fontEntryNumber >= 0 && !m_fontEntryName.trimmed().isEmpty()
        && !m_fonts.contains(m_fontEntryNumber)) {
        // An entry whose closing semicolon is missing.
        m_fonts.insert(m_fontEntryNumber, m_fontEntryName.trimmed());
    }
    // A partial name must not run into the next entry. A nested {\* ...} group has the destination
    // Skip by now, so closing it leaves the name of the entry around it intact.
    if (state().destination == Destination::FontTable)
        m_fontEntryName.clear();
    m_stack.pop_back();
    if (m_stack.empty())
        m_rootClosed = true;
}

void Parser::readControl()
{
    ++m_pos; // the backslash
    if (m_pos >= m_in.size())
        return;
    const char c = m_in[m_pos];
    if (!std::isalpha(uchar(c))) {
        ++m_pos;
        if (c == '\'') {
            bool ok = false;
            const int value = m_in.mid(m_pos, 2).toInt(&ok, 16);
            // Two characters are consumed even when they are not a hex number; a malformed escape
            // adds no text and uses no fallback unit.
            m_pos = std::min(m_pos + 2, m_in.size());
            if (ok && !consumeSkippedFallback())
                escapedByte(char(value));
            return;
        }
        if (consumeSkippedFallback())
            return;
        switch (c) {
        case '\\': case '{': case '}': text(char16_t(c)); break;
        case '~': text(0x00a0); break;
        case '_': text(0x2011); break;
        case '-': text(0x00ad); break;
        case '\r': case '\n': controlWord("par", std::nullopt, false); break;
        case '*':
            // The star marks a destination only at the start of a group. The words after it then
            // return early in controlWord, and groups nested inside inherit Skip, so the whole
            // subtree is dropped.
            if (!m_stack.empty() && state().firstToken)
                state().destination = Destination::Skip;
            break;
        default: break;
        }
        return;
    }

    const qsizetype wordStart = m_pos;
    while (m_pos < m_in.size() && std::isalpha(uchar(m_in[m_pos])))
        ++m_pos;
    // The position has already passed the whole word; only the copy is cut to 32 letters, which
    // bounds the cost of a very long run of letters.
    const QByteArray word = m_in.mid(wordStart, std::min<qsizetype>(m_pos - wordStart, 32));

    bool negative = false;
    bool hasParameter = false;
    long long value = 0;
    // A minus sign belongs to the word only when a digit follows. In "\b-x" it stays in the input
    // and is read as text.
    if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && std::isdigit(uchar(m_in[m_pos + 1]))) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_in.size() && std::isdigit(uchar(m_in[m_pos]))) {
        hasParameter = true;
        // The value stops at the largest int instead of overflowing. It is capped after each
        // digit, so the product fits in 64 bits, and its negation fits in an int as well.
        value = std::min<long long>(value * 10 + (m_in[m_pos] - '0'), std::numeric_limits<int>::max());
        ++m_pos;
    }
    // One space ends the control word and is swallowed; a second one is text.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ')
        ++m_pos;
    const std::optional<int> parameter =
        hasParameter ? std::optional<int>(int(negative ? -value : value)) : std::nullopt;

    if (word == "bin") {
        // Raw bytes that may hold braces: skip them whole.
        flushText();
        // A missing or negative length counts as 0, and a length beyond the input stops at its
        // end. This runs before the fallback check, because the raw bytes must be jumped over even
        // while a fallback is being dropped.
        const qsizetype count = std::max<long long>(parameter.value_or(0), 0);
        m_pos = std::min(m_pos + count, m_in.size());
        return;
    }
    if (consumeSkippedFallback())
        return;
    controlWord(word, parameter, hasParameter);
}

bool Parser::consumeSkippedFallback()
{
    if (m_skipFallback <= 0)
        return false;
    --m_skipFallback;
    return true;
}

void Parser::controlWord(const QByteArray &word, std::optional<int> parameter, bool hasParameter)
{
    if (m_stack.empty())
        return;
    GroupState &group = state();
    // The flag is saved before it is cleared: most destination words count only as the first token
    // of a group, while in the middle of a group they are handled as ordinary words.
    const bool first = group.firstToken;
    group.firstToken = false;
    const int value = parameter.value_or(0);
    // A toggle without a number switches on, as \b does; \b0 switches off and any other number
    // switches on.
    const bool on = !hasParameter || value != 0;

    if (group.destination == Destination::Skip)
        return;

    // Destinations.
    if (word == "fonttbl") {
        // Pending bytes go to whatever destination is current when they are decoded, so they are
        // flushed while the group still has its old one.
        flushText();
        group.destination = Destination::FontTable;
        m_fontEntryNumber = -1;
        m_fontEntryName.clear();
        return;
    }
    if (word == "colortbl") {
        flushText();
        group.destination = Destination::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    }
    if ((first || word == "pict") && isSkippedDestination(word)) {
        flushText();
        group.destination = Destination::Skip;
        return;
    }

    if (group.destination == Destination::FontTable) {
        if (word == "f") {
            m_fontEntryNumber = value;
            // Reset for each entry, so that a font without \fcharset does not take over the code
            // page of the entry before it.
            m_fontEntryCodePage = 0;
            m_fontEntryName.clear();
        } else if (word == "fcharset") {
            m_fontEntryCodePage = codePageOfCharset(value);
        } else if (word == "u" && parameter) {
            text(char16_t(value < 0 ? value + 65536 : value));
            m_skipFallback = group.unicodeSkip;
        }
        return;
    }
    if (group.destination == Destination::ColorTable) {
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
        return;
    }

    // Document settings.
    if (word == "ansicpg") {
        if (value > 0)
            m_codePage = value;
        return;
    }
    if (word == "mac") {
        m_codePage = 10000;
        return;
    }
    if (word == "deff") {
        m_defaultFont = value;
        return;
    }
    if (word == "uc") {
        // The count is part of the group state, so groups opened later inherit it and the old
        // count returns when this group closes.
        group.unicodeSkip = std::clamp(value, 0, 8);
        return;
    }

    // Special characters.
    static const QHash<QByteArray, char16_t> characters{
        {"par", u'\n'}, {"sect", u'\n'}, {"line", 0x2028}, {"tab", u'\t'}, {"emdash", 0x2014},
        {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201c}, {"rdblquote", 0x201d}, {"zwj", 0x200d},
        {"zwnj", 0x200c}, {"ltrmark", 0x200e}, {"rtlmark", 0x200f}};
    // These characters join the pending run without a flush, as they change no formatting. A
    // paragraph end thus carries the attributes in force where it stands.
    if (const auto it = characters.find(word); it != characters.end()) {
        text(*it);
        return;
    }
    if (word == "u") {
        if (parameter && value >= -32768 && value <= 65535)
            text(char16_t(value < 0 ? value + 65536 : value));
        m_skipFallback = group.unicodeSkip;
        return;
    }

    // Formatting: the text so far keeps the attributes it was read with.
    flushText();
    CharacterState &character = group.character;
    ParagraphState &paragraph = group.paragraph;
    if (word == "plain") {
        // This clears fontSet too, so the text that follows has no font attribute until a font
        // word appears again.
        character = CharacterState{};
    } else if (word == "f") {
        character.fontSet = true;
        character.fontNumber = value;
    } else if (word == "fs") {
        character.fontSet = true;
        // The limits are 0.5 and 2000 points, so \fs0 becomes half a point.
        character.halfPoints = hasParameter ? std::clamp(value, 1, 4000) : 24;
    } else if (word == "b") {
        character.fontSet = true;
        character.bold = on;
    } else if (word == "i") {
        character.fontSet = true;
        character.italic = on;
    } else if (word == "cf") {
        character.foreground = value;
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        character.background = value;
    } else if (word == "ulnone") {
        character.underline.reset();
    } else if (word == "ulc") {
        character.underlineColor = value;
    } else if (word.startsWith("ul")) {
        if (!on) {
            character.underline.reset();
        } else {
            // Single is the result for underline words that are not in the vocabulary, so an
            // unknown style still shows as an underline.
            character.underline = UnderlineStyle::Single;
            for (const auto &[style, name] : underlines) {
                if (word == name)
                    character.underline = style;
            }
        }
    } else if (word == kerning) {
        character.kerningTwips = value;
    } else if (word == "expnd") {
        // A quarter point is 5 twips, so \expnd4 gives 20 twips, or one point. The product is
        // computed in 64 bits and clamped before it is narrowed to int.
        character.kerningTwips = int(std::clamp<long long>(value * 5LL, -1'000'000, 1'000'000)); // quarter points
    } else if (word == "pard") {
        paragraph = ParagraphState{};
    } else {
        // Only a recognised paragraph word sets the flag. An unknown word must not give the text a
        // paragraph style it never asked for.
        bool known = true;
        if (word == firstLineIndent)
            paragraph.firstLineTwips = value;
        else if (word == headIndent || word == "lin")
            paragraph.headTwips = value;
        else if (word == tailIndent || word == "rin")
            paragraph.tailTwips = value;
        else if (word == spacingBefore)
            paragraph.beforeTwips = value;
        else if (word == spacingAfter)
            paragraph.afterTwips = value;
        else if (word == lineSpacing)
            paragraph.lineSpacingTwips = value;
        else {
            known = false;
            for (const auto &[alignment, name] : alignments) {
                if (word == name) {
                    paragraph.alignment = alignment;
                    known = true;
                }
            }
        }
        if (known)
            paragraph.set = true;
    }
}

void Parser::text(char16_t unit)
{
    // Bytes still waiting come before this character in the source, so they are decoded first to
    // keep the order.
    flushBytes();
    if (m_stack.empty())
        return;
    state().firstToken = false;
    switch (state().destination) {
    case Destination::Text:
        m_pendingText += QChar(unit);
        break;
    case Destination::FontTable:
        m_fontEntryName += QChar(unit);
        break;
    default:
        break;
    }
}

void Parser::byte(char b)
{
    if (m_stack.empty())
        return;
    // Checked before the destination, so that a dropped byte has no effect at all, not even as the
    // semicolon that ends a table entry.
    if (consumeSkippedFallback())
        return;
    GroupState &group = state();
    group.firstToken = false;
    switch (group.destination) {
    case Destination::Text:
        if (uchar(b) < 0x80) {
            flushBytes();
            // Tab is the one control character below 0x20 that is kept.
            if (b != '\t' && uchar(b) < 0x20)
                return;
            m_pendingText += QChar(uchar(b));
        } else {
            m_pendingBytes += b;
        }
        break;
    case Destination::FontTable:
        if (b == ';') {
            // The last bytes of the name may still be undecoded; they must join it before it is
            // stored.
            flushBytes();
            if (m_fontEntryNumber >= 0) {
                m_fonts.insert(m_fontEntryNumber, m_fontEntryName.trimmed());
                if (m_fontEntryCodePage)
                    m_fontCodePages.insert(m_fontEntryNumber, m_fontEntryCodePage);
            }
            m_fontEntryName.clear();
        } else if (uchar(b) >= 0x80) {
            m_pendingBytes += b;
        } else {
            flushBytes();
            if (uchar(b) >= 0x20)
                m_fontEntryName += QChar(uchar(b));
        }
        break;
    case Destination::ColorTable:
        if (b == ';') {
            // In "{\colortbl;\red255;}" the first semicolon has no components and gives the
            // automatic colour as entry 0. The second gives entry 1, red, with the missing
            // components taken as 0.
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.append(std::nullopt);
            else
                m_colors.append(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        break;
    case Destination::Skip:
        break;
    }
}

// A byte of the code page, which may be one of several that form a character: kept until something
// else comes, even when it looks like ASCII (the second byte of Shift-JIS may be "{").
void Parser::escapedByte(char b)
{
    if (m_stack.empty())
        return;
    state().firstToken = false;
    const Destination destination = state().destination;
    // In a font table an escaped semicolon becomes part of the name, since only a plain one ends
    // the entry.
    if (destination == Destination::Text || destination == Destination::FontTable)
        m_pendingBytes += b;
}

int Parser::currentCodePage() const
{
    if (m_stack.empty())
        return m_codePage;
    const GroupState &group = m_stack.back();
    if (group.destination == Destination::FontTable)
        return m_fontEntryCodePage ? m_fontEntryCodePage : m_codePage;
    // Text without font settings is decoded as the \deff font demands. A font with no code page of
    // its own gives that of the document.
    const int font = group.character.fontSet ? group.character.fontNumber : m_defaultFont;
    return m_fontCodePages.value(font, m_codePage);
}

void Parser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString decoded = decodeBytes(m_pendingBytes, currentCodePage());
    m_pendingBytes.clear();
    if (m_stack.empty())
        return;
    if (state().destination == Destination::Text)
        m_pendingText += decoded;
    else if (state().destination == Destination::FontTable)
        m_fontEntryName += decoded;
}

void Parser::flushText()
{
    flushBytes();
    if (m_pendingText.isEmpty())
        return;
    // The attributes describe the top group now, which is why callers flush before they change,
    // push or pop it. Font and colour numbers are resolved here too, so the tables must come
    // before the text that uses them.
    m_result.append(AttributedString(m_pendingText, currentAttributes()));
    m_pendingText.clear();
}

TextAttributes Parser::currentAttributes() const
{
    TextAttributes attributes;
    if (m_stack.empty())
        return attributes;
    const CharacterState &character = m_stack.back().character;
    const ParagraphState &paragraph = m_stack.back().paragraph;
    const auto color = [this](int index) -> std::optional<QColor> {
        // Number 0 means the default colour and gives no attribute; so does a number for which the
        // table has no entry.
        if (index <= 0 || index >= m_colors.size())
            return std::nullopt;
        return m_colors[index];
    };
    if (character.fontSet) {
        // The family is sought under the font's own number, then under the \deff number, and last
        // comes the system family, so a font attribute gets a family even when the font table is
        // damaged or absent.
        QString family = m_fonts.value(character.fontNumber);
        if (family.isEmpty())
            family = m_fonts.value(m_defaultFont);
        if (family.isEmpty())
            family = FontSubstitution::systemFontFamily();
        attributes.font = Font{family, character.halfPoints / halfPointsPerPoint, character.bold, character.italic};
    }
    attributes.foregroundColor = color(character.foreground);
    attributes.backgroundColor = color(character.background);
    attributes.underlineStyle = character.underline;
    attributes.underlineColor = color(character.underlineColor);
    if (character.kerningTwips)
        attributes.kerning = *character.kerningTwips / twipsPerPoint;
    if (paragraph.set) {
        ParagraphStyle style;
        style.alignment = paragraph.alignment;
        style.headIndent = paragraph.headTwips / twipsPerPoint;
        // RTF counts the first line from the head indent, while ParagraphStyle counts it from the
        // leading edge. A head of 720 twips with a first line of -360 gives 360 twips, or 18
        // points. Adding as double avoids int overflow with extreme values.
        style.firstLineHeadIndent = (double(paragraph.headTwips) + paragraph.firstLineTwips) / twipsPerPoint;
        style.tailIndent = paragraph.tailTwips / twipsPerPoint;
        style.spacingBefore = paragraph.beforeTwips / twipsPerPoint;
        style.spacingAfter = paragraph.afterTwips / twipsPerPoint;
        style.lineSpacing = paragraph.lineSpacingTwips / twipsPerPoint;
        attributes.paragraphStyle = style;
    }
    return attributes;
}

} // namespace

Result<AttributedString, Failure> read(const QByteArray &rtf, const ReadLimits &limits)
{
    // A parser holds the state of one document and serves a single run, so each call makes its
    // own.
    return Parser(rtf, limits).run();
}

} // namespace Rtf
