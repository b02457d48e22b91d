#include "Templates/TemplateScanner.h"

#include <array>
#include <utility>

namespace {

constexpr std::array keywords{
    "book",          "geometry",   "top",        "bottom",   "spaceBefore", "spaceAfter", "color",
    "spacing",       "shortcut",   "description", "template", "item",        "margins",    "font",
    "alignment",     "center",     "left",       "right",    "justified",   "uppercase",  "bold",
    "italic",        "startsNewPage", "hidden",  "startsAct", "noIntExt",   "followedBy", "endsAct",
    "underlined",
};

constexpr std::array itemTypes{
    "ActInfo", "Scene", "Dialogue", "General", "Persona", "DualStatement", "Parenthetical",
    "IntExt",  "Figure", "Title",   "Act",     "TocContainer", "ActTitle",
};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == '-';
}

template<std::size_t N>
bool contains(const std::array<const char *, N> &names, QByteArrayView text)
{
    for (const char *name : names) {
        if (text == QByteArrayView(name))
            return true;
    }
    return false;
}

// The diagnostic of an unknown byte: the byte takes the place of the question mark.
constexpr char unknownCharacterLine[] = "Unknown character ?\n";
constexpr qsizetype unknownCharacterAt = sizeof("Unknown character ") - 1;

} // namespace

TemplateScanner::TemplateScanner(QByteArray text, TemplateDiagnostics diagnostics)
    : m_text(std::move(text))
    , m_diagnostics(std::move(diagnostics))
    , m_unknownCharacterLine(unknownCharacterLine)
{
}

TemplateToken TemplateScanner::next()
{
    while (m_position < m_text.size()) {
        const char c = m_text.at(m_position);

        if (c == '"') {
            if (const qsizetype length = literalLength())
                return take(TemplateTokenKind::Literal, length);
        } else if (c == '#' && m_atLineStart) {
            if (const qsizetype length = commentLength()) {
                skip(length);
                continue;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            skip(1);
            continue;
        } else if (isLetter(c)) {
            // Every keyword and item kind is also a word, so the word's length is the longest match;
            // it is a keyword or an item kind only when the whole run is one.
            const qsizetype length = runLength(isWordCharacter, m_position + 1) + 1;
            const QByteArrayView run(m_text.constData() + m_position, length);
            if (contains(keywords, run))
                return take(TemplateTokenKind::Keyword, length);
            if (contains(itemTypes, run))
                return take(TemplateTokenKind::ItemType, length);
            return take(TemplateTokenKind::Word, length);
        } else if (isDigit(c)) {
            const qsizetype digits = runLength(isDigit, m_position);
            const qsizetype dot = m_position + digits;
            if (dot < m_text.size() && m_text.at(dot) == '.') {
                if (const qsizetype fraction = runLength(isDigit, dot + 1))
                    return take(TemplateTokenKind::Float, digits + 1 + fraction);
            }
            return take(TemplateTokenKind::Number, digits);
        } else if (c == '{') {
            return take(TemplateTokenKind::OpenBrace, 1);
        } else if (c == '}') {
            return take(TemplateTokenKind::CloseBrace, 1);
        } else if (c == ':') {
            return take(TemplateTokenKind::Colon, 1);
        } else if (c == '*' || c == '+' || c == '(' || c == ')') {
            return take(TemplateTokenKind::Stray, 1);
        }

        // An unknown byte, a quote that opens no complete literal, or a number sign that opens no comment.
        if (m_diagnostics) {
            // One line reused for every unknown byte: a text of them costs no allocation per byte.
            m_unknownCharacterLine[unknownCharacterAt] = c;
            m_diagnostics(m_unknownCharacterLine);
        }
        skip(1);
    }
    return {TemplateTokenKind::End, {}};
}

// A backslash in a literal escapes the byte after it, so a quote closes the literal exactly when an even
// number of backslashes stands before it. That holds whichever quote opened the literal (the opening quote
// is no backslash), so one search answers every opening quote up to the quote it finds, and a search that
// finds none answers every later quote too: a text of quotes that never close is read once, not once
// for each of them.
qsizetype TemplateScanner::literalLength()
{
    const bool known = m_closingSearchStart >= 0 && m_closingSearchStart <= m_position + 1
        && (m_closingQuote < 0 || m_closingQuote > m_position);
    if (!known) {
        m_closingSearchStart = m_position + 1;
        m_closingQuote = -1;
        qsizetype backslashes = 0;
        for (qsizetype position = m_closingSearchStart; position < m_text.size(); ++position) {
            const char c = m_text.at(position);
            if (c == '"' && backslashes % 2 == 0) {
                m_closingQuote = position;
                break;
            }
            backslashes = c == '\\' ? backslashes + 1 : 0;
        }
    }
    return m_closingQuote < 0 ? 0 : m_closingQuote + 1 - m_position;
}

qsizetype TemplateScanner::commentLength() const
{
    const qsizetype lineFeed = m_text.indexOf('\n', m_position);
    return lineFeed < 0 ? 0 : lineFeed + 1 - m_position;
}

qsizetype TemplateScanner::runLength(bool (*accepts)(char), qsizetype from) const
{
    qsizetype position = from;
    while (position < m_text.size() && accepts(m_text.at(position)))
        ++position;
    return position - from;
}

TemplateToken TemplateScanner::take(TemplateTokenKind kind, qsizetype length)
{
    TemplateToken token{kind, m_text.mid(m_position, length)};
    skip(length);
    return token;
}

void TemplateScanner::skip(qsizetype length)
{
    const QByteArrayView text(m_text.constData() + m_position, length);
    m_line += text.count('\n');
    m_atLineStart = text.endsWith('\n');
    m_position += length;
}
