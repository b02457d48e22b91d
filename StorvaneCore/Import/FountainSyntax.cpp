#include "Import/FountainSyntax.h"

#include "Import/TextEmphasis.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace FountainSyntax {

const QRegularExpression &headingPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(INT\\./EXT|INT/EXT|INT|EXT|EST|I/E)[. ]"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isUpperCase(const QString &text)
{
    return text == text.toUpper();
}

bool hasLetter(const QString &text)
{
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool isPageBreak(QStringView line)
{
    return line.size() >= 3 && std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u'='; });
}

} // namespace FountainSyntax

namespace {

using namespace FountainSyntax;

const QString escapable = QStringLiteral("*_\\[");

enum class TokenKind : quint8 { text, stars, underscore, lineBreak };

// A piece of marked text: characters taken as they are, or a run of one marker. Small, as a paragraph
// may hold many: a run that pairs has at most three markers.
struct Token
{
    TokenKind kind = TokenKind::text;
    bool canOpen = false;
    bool canClose = false;
    quint8 used = 0;      // markers of the run that pair with others
    quint8 available = 0; // markers of an open run still free to pair
    qsizetype start = 0;  // text: where its characters begin in the marked text; once the text without
                          // markers is made, where the token begins in it
    qsizetype length = 0; // characters, or markers in the run
};

struct Pair
{
    std::size_t opener;
    std::size_t closer;
    int flag; // 0 bold, 1 italic, 2 underline
};

// The run of `length` markers at `start` as reading opens and closes it.
void setFlanks(Token &token, QStringView text, qsizetype start, qsizetype end)
{
    token.canOpen = end < text.size() && !text[end].isSpace() && (start == 0 || !text[start - 1].isLetterOrNumber());
    token.canClose = start > 0 && !text[start - 1].isSpace() && (end == text.size() || !text[end].isLetterOrNumber());
}

// Forgets the open runs that came after `opener`: a pair around them leaves them unpaired.
void dropOpenAfter(std::vector<std::size_t> &open, std::size_t opener)
{
    while (!open.empty() && open.back() > opener)
        open.pop_back();
}

// Ranges of single flags, nested or overlapping, as apart runs of combined emphasis in text order.
std::vector<EmphasisRun> combined(std::vector<std::pair<TextRange, int>> ranges)
{
    struct Event
    {
        qsizetype position;
        int flag;
        int delta;
    };
    std::vector<Event> events;
    events.reserve(ranges.size() * 2);
    for (const auto &[range, flag] : ranges) {
        if (range.length <= 0)
            continue;
        events.push_back({range.location, flag, 1});
        events.push_back({range.end(), flag, -1});
    }
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.position < b.position; });
    std::vector<EmphasisRun> runs;
    int depth[3] = {0, 0, 0};
    for (std::size_t i = 0; i < events.size();) {
        const qsizetype position = events[i].position;
        for (; i < events.size() && events[i].position == position; ++i)
            depth[events[i].flag] += events[i].delta;
        if (i == events.size())
            break;
        Emphasis emphasis;
        emphasis.bold = depth[0] > 0;
        emphasis.italic = depth[1] > 0;
        emphasis.underline = depth[2] > 0;
        if (!emphasis.any())
            continue;
        const TextRange range{position, events[i].position - position};
        if (!runs.empty() && runs.back().range.end() == position && runs.back().emphasis == emphasis)
            runs.back().range.length += range.length;
        else
            runs.push_back({range, emphasis});
    }
    return runs;
}

} // namespace

namespace FountainSyntax {

bool isTitleKey(QStringView key)
{
    static const QStringList keys{QStringLiteral("title"),   QStringLiteral("credit"),     QStringLiteral("author"),
                                  QStringLiteral("authors"), QStringLiteral("source"),     QStringLiteral("draft date"),
                                  QStringLiteral("date"),    QStringLiteral("contact"),    QStringLiteral("copyright"),
                                  QStringLiteral("notes"),   QStringLiteral("revision")};
    const QString lower = key.trimmed().toString().toLower();
    return keys.contains(lower);
}

EmphasisedText readEmphasis(QStringView marked)
{
    const qsizetype size = marked.size();
    std::vector<Token> tokens;
    bool escapes = false;
    // Characters from `from` to `to` of the marked text, taken as they are.
    const auto addText = [&](qsizetype from, qsizetype to) {
        if (tokens.empty() || tokens.back().kind != TokenKind::text || tokens.back().start + tokens.back().length != from)
            tokens.push_back(Token{.kind = TokenKind::text, .start = from});
        tokens.back().length += to - from;
    };
    const auto special = [](QChar c) { return c == u'\\' || c == u'*' || c == u'_' || c == u'\n'; };
    // Every marker run and line break is a token, and so is the text between them.
    tokens.reserve(2 * std::count_if(marked.begin(), marked.end(), special) + 1);
    for (qsizetype i = 0; i < size;) {
        const QChar c = marked[i];
        if (!special(c)) {
            qsizetype end = i + 1;
            while (end < size && !special(marked[end]))
                ++end;
            addText(i, end);
            i = end;
        } else if (c == u'\\' && i + 1 < size && escapable.contains(marked[i + 1])) {
            addText(i + 1, i + 2);
            escapes = true;
            i += 2;
        } else if (c == u'*' || c == u'_') {
            qsizetype end = i;
            while (end < size && marked[end] == c)
                ++end;
            Token token{.kind = c == u'*' ? TokenKind::stars : TokenKind::underscore, .length = end - i};
            // Four stars or more, and more than one underscore, are no marker.
            if (token.length <= (c == u'*' ? 3 : 1))
                setFlanks(token, marked, i, end);
            tokens.push_back(token);
            i = end;
        } else if (c == u'\n') {
            tokens.push_back(Token{.kind = TokenKind::lineBreak, .length = 1});
            ++i;
        } else {
            addText(i, i + 1);
            ++i;
        }
    }

    std::vector<std::size_t> openStars;
    std::vector<std::size_t> openUnderscores;
    std::vector<Pair> pairs;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        Token &token = tokens[t];
        switch (token.kind) {
        case TokenKind::text:
        case TokenKind::lineBreak:
            break;
        case TokenKind::stars: {
            qsizetype remaining = token.length;
            // Two stars pair as bold while both sides have two; what is left pairs further out.
            while (token.canClose && remaining > 0 && !openStars.empty()) {
                const std::size_t opener = openStars.back();
                Token &open = tokens[opener];
                const qsizetype use = remaining >= 2 && open.available >= 2 ? 2 : 1;
                pairs.push_back({opener, t, use == 2 ? 0 : 1});
                open.available -= use;
                open.used += use;
                token.used += use;
                remaining -= use;
                dropOpenAfter(openUnderscores, opener);
                if (open.available == 0)
                    openStars.pop_back();
            }
            if (remaining > 0 && token.canOpen) {
                token.available = remaining;
                openStars.push_back(t);
            }
            break;
        }
        case TokenKind::underscore:
            if (token.canClose && !openUnderscores.empty()) {
                const std::size_t opener = openUnderscores.back();
                openUnderscores.pop_back();
                tokens[opener].used = 1;
                token.used = 1;
                pairs.push_back({opener, t, 2});
                dropOpenAfter(openStars, opener);
            } else if (token.canOpen) {
                token.available = 1;
                openUnderscores.push_back(t);
            }
            break;
        }
    }

    EmphasisedText result;
    if (pairs.empty() && !escapes) {
        result.text = marked.toString();
        return result;
    }
    result.text.reserve(size);
    for (Token &token : tokens) {
        const qsizetype from = token.start;
        token.start = result.text.size();
        switch (token.kind) {
        case TokenKind::text:
            result.text += marked.mid(from, token.length);
            break;
        case TokenKind::stars:
        case TokenKind::underscore:
            for (qsizetype kept = token.length - token.used; kept > 0; --kept)
                result.text += token.kind == TokenKind::stars ? u'*' : u'_';
            break;
        case TokenKind::lineBreak:
            result.text += u'\n';
            break;
        }
    }
    std::vector<std::pair<TextRange, int>> ranges;
    ranges.reserve(pairs.size());
    for (const Pair &pair : pairs) {
        // The emphasis runs from after the markers that the opener keeps to the closer.
        const Token &opener = tokens[pair.opener];
        const qsizetype start = opener.start + opener.length - opener.used;
        ranges.push_back({TextRange{start, tokens[pair.closer].start - start}, pair.flag});
    }
    result.emphasis = combined(std::move(ranges));
    return result;
}

QString writeEmphasis(QStringView line, const std::vector<EmphasisRun> &emphasis)
{
    const EmphasisedText trimmedLine = TextEmphasis::trimmed(line.toString(), emphasis);
    const QStringView text = trimmedLine.text;

    // Each flag over the whole stretch it covers, so that the runs of a nested emphasis share one pair
    // of its markers and the blanks inside the stretch keep it; without blanks at the stretch's ends,
    // where a marker would not pair. A stretch goes on over line breaks between its runs (the lines of
    // a song in italics are one pair of markers), as the reader pairs them.
    const auto onlyLineBreaks = [&text](qsizetype from, qsizetype to) {
        if (from >= to)
            return from == to;
        for (qsizetype i = from; i < to; ++i)
            if (text[i] != u'\n')
                return false;
        return true;
    };
    std::vector<std::pair<TextRange, int>> ranges;
    for (int flag = 0; flag < 3; ++flag) {
        std::optional<TextRange> open;
        const auto close = [&] {
            if (!open)
                return;
            qsizetype start = open->location;
            qsizetype end = open->end();
            while (start < end && text[start].isSpace())
                ++start;
            while (end > start && text[end - 1].isSpace())
                --end;
            if (end > start)
                ranges.push_back({TextRange{start, end - start}, flag});
            open.reset();
        };
        for (const EmphasisRun &run : trimmedLine.emphasis) {
            const bool on = flag == 0 ? run.emphasis.bold : flag == 1 ? run.emphasis.italic : run.emphasis.underline;
            if (!on)
                continue;
            if (open && onlyLineBreaks(open->end(), run.range.location)) {
                open->length = run.range.end() - open->location;
                continue;
            }
            close();
            open = run.range;
        }
        close();
    }
    const std::vector<EmphasisRun> runs = combined(std::move(ranges));

    QString plainLine;
    QString result;
    result.reserve(text.size() + 8);
    const auto appendEscaped = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text[i];
            if (c.unicode() == 0)
                continue;
            if (c == u'\\' || c == u'*' || c == u'_' || (c == u'[' && i > 0 && text[i - 1] == u'['))
                result += u'\\';
            result += c;
            plainLine += c;
        }
    };
    // The flags open from the outside in: underline, bold, italic.
    static const QString markers[3] = {QStringLiteral("**"), QStringLiteral("*"), QStringLiteral("_")};
    static const int order[3] = {2, 0, 1};
    std::vector<int> open;
    const auto moveTo = [&](const Emphasis &wanted) {
        const auto wants = [&wanted](int flag) {
            return flag == 0 ? wanted.bold : flag == 1 ? wanted.italic : wanted.underline;
        };
        std::size_t keep = 0;
        while (keep < open.size() && wants(open[keep]))
            ++keep;
        while (open.size() > keep) {
            result += markers[open.back()];
            open.pop_back();
        }
        for (int flag : order) {
            if (wants(flag) && std::find(open.begin(), open.end(), flag) == open.end()) {
                result += markers[flag];
                open.push_back(flag);
            }
        }
    };
    qsizetype at = 0;
    for (const EmphasisRun &run : runs) {
        if (run.range.location > at)
            moveTo(Emphasis{});
        appendEscaped(at, run.range.location);
        moveTo(run.emphasis);
        appendEscaped(run.range.location, run.range.end());
        at = run.range.end();
    }
    moveTo(Emphasis{});
    appendEscaped(at, text.size());
    if (runs.empty())
        return result;
    // Markers the reader would not pair (a change of emphasis inside a word) must not come back as
    // characters: then the line goes without its emphasis.
    const EmphasisedText reread = readEmphasis(result);
    if (reread.text == plainLine && reread.emphasis == runs)
        return result;
    if (!text.contains(u'\n'))
        return writeEmphasis(text, {});
    // Lines that do not pair as a whole keep the emphasis that each line can carry alone.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n')
            continue;
        const TextRange line{start, i - start};
        lines << writeEmphasis(text.mid(line.location, line.length), TextEmphasis::within(trimmedLine.emphasis, line));
        start = i + 1;
    }
    return lines.join(u'\n');
}

} // namespace FountainSyntax
