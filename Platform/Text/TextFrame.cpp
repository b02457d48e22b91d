#include "Text/TextFrame.h"

#include "Text/Font.h"
#include "Text/ParagraphStyle.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// Advances are rounded to 1/64 point and may come out a little wider than the nominal ones (Courier's
// 0.6 em is 0.60009765625 em in its design units). Lines get this much room beyond their width, so that
// n nominal advances always fit a width of n advances.
constexpr double widthTolerance = 0.5;
// Rounding room when lines are stacked into a height.
constexpr double heightTolerance = 1e-6;

const Font &defaultFont()
{
    // Each thread keeps its own copy: fonts and their Qt objects are never shared between threads.
    thread_local const Font font = Font::systemFont(12);
    return font;
}

struct FontHash
{
    std::size_t operator()(const Font &font) const
    {
        return std::size_t(qHashMulti(0, font.family, font.pointSize, font.bold, font.italic));
    }
};

// The Qt fonts of a font, made once per thread: as it is, and the same font with shaping left out. The
// unshaped one lays out only text whose every character its own face holds (see faceDrawsUnshaped), so
// it takes no fallback fonts either: the text layout then maps characters through the face alone instead
// of through the list of fallbacks, which places and draws the same glyphs.
struct QFonts
{
    QFont shaped;
    QFont unshaped;
};

// Every measured run asks for its font, so the lookup builds nothing; the runs of a paragraph mostly
// share one font, which is answered without hashing.
const QFonts &qFontsFor(const Font &font)
{
    thread_local std::unordered_map<Font, QFonts, FontHash> fonts;
    thread_local const std::pair<const Font, QFonts> *last = nullptr;
    if (last && last->first == font)
        return last->second;
    auto found = fonts.find(font);
    if (found == fonts.end()) {
        QFont shaped = font.toQFont();
        QFont unshaped = shaped;
        unshaped.setStyleStrategy(
            QFont::StyleStrategy(shaped.styleStrategy() | QFont::PreferNoShaping | QFont::NoFontMerging));
        found = fonts.emplace(font, QFonts{shaped, unshaped}).first;
    }
    last = &*found; // an unordered_map's elements stay where they are as it grows
    return found->second;
}

const QFont &qFontFor(const Font &font, bool unshaped = false)
{
    const QFonts &fonts = qFontsFor(font);
    return unshaped ? fonts.unshaped : fonts.shaped;
}

// The face of a font laid out without shaping, with the glyph and advance (design metrics, as the text
// layout places them) of each character asked for, learned once per font and thread.
class UnshapedFace
{
public:
    explicit UnshapedFace(const QRawFont &font)
        : m_font(font)
    {
    }
    const QRawFont &font() const { return m_font; }

    struct Glyph
    {
        quint32 index = 0;
        double advance = -1; // unknown yet
    };
    // The character's glyph; none when the face has none for it.
    const Glyph *glyph(char16_t unit)
    {
        Glyph &glyph = unit < tableSize ? m_table[unit] : m_others[unit];
        if (glyph.advance < 0) {
            const QChar character(unit);
            int count = 1;
            QPointF advance;
            if (!m_font.glyphIndexesForChars(&character, 1, &glyph.index, &count) || count != 1 || glyph.index == 0
                || !m_font.advancesForGlyphIndexes(&glyph.index, &advance, 1, QRawFont::UseDesignMetrics))
                glyph.index = 0;
            glyph.advance = advance.x();
        }
        return glyph.index == 0 ? nullptr : &glyph;
    }

private:
    // The Latin letters and marks drawnAsOneGlyphUnshaped allows lie below this, in a table; its few
    // punctuation marks above it are kept in a map.
    static constexpr char16_t tableSize = 0x300;
    QRawFont m_font;
    std::vector<Glyph> m_table = std::vector<Glyph>(tableSize);
    std::unordered_map<char16_t, Glyph> m_others;
};

UnshapedFace &unshapedFaceFor(const Font &font)
{
    thread_local std::unordered_map<Font, UnshapedFace, FontHash> faces;
    thread_local std::pair<const Font, UnshapedFace> *last = nullptr;
    if (last && last->first == font)
        return last->second;
    auto found = faces.find(font);
    if (found == faces.end())
        found = faces.emplace(font, UnshapedFace(QRawFont::fromFont(qFontFor(font, true)))).first;
    last = &*found;
    return found->second;
}

bool isMonospaced(const Font &font)
{
    thread_local QHash<QString, bool> families;
    auto found = families.constFind(font.family);
    if (found == families.constEnd())
        found = families.insert(font.family, QFontInfo(qFontFor(font)).fixedPitch());
    return *found;
}

// The characters that a monospaced font holding them draws as one glyph each, one advance after the
// other, whether the text layout shapes them or not: the Latin letters without combining marks (one
// letter, U+0237, has a mark attached by shaping), the common punctuation of a script, and the tab and
// line separator, which the line breaking places. The soft hyphen, control characters, joiners and other
// scripts are shaped. Checked glyph for glyph, line for line and caret for caret against shaped layouts
// in every alignment, with runs of other traits between.
bool drawnAsOneGlyphUnshaped(char16_t unit)
{
    switch (unit) {
    case u'\t':
    case 0x2028: // line separator
    case 0x2010: // hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2015: // horizontal bar
    case 0x2018: // single quotes
    case 0x2019:
    case 0x201C: // double quotes
    case 0x201D:
    case 0x2020: // dagger, double dagger, bullet
    case 0x2021:
    case 0x2022:
    case 0x2026: // ellipsis
    case 0x2030: // per mille
    case 0x2032: // prime, double prime
    case 0x2033:
    case 0x2039: // single angle quotes
    case 0x203A: return true;
    default: break;
    }
    return (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit < 0x300 && unit != 0xAD && unit != 0x237);
}

// Whether the font's own face draws every unit as one glyph unshaped (see drawnAsOneGlyphUnshaped). A
// character the face lacks comes from a fallback font, which may be proportional and kerned, and so is
// shaped. What the face holds is learned once per family and traits (the size changes no character) and
// thread.
bool faceDrawsUnshaped(const Font &font, QStringView units)
{
    // Every unit drawnAsOneGlyphUnshaped allows lies below this one.
    constexpr char16_t checkedBelow = 0x2040;
    // Nearly every unit of a script is printable ASCII: whether the face holds all of them is learned at
    // once, so that such a unit costs a comparison.
    constexpr char16_t firstAscii = 0x20;
    constexpr char16_t pastAscii = 0x7F;
    enum Held : signed char { unknown = -1, no = 0, yes = 1 };
    struct Coverage
    {
        std::vector<Held> held = std::vector<Held>(checkedBelow, unknown);
        Held allAscii = unknown;
    };
    thread_local std::unordered_map<Font, Coverage, FontHash> coverages;
    thread_local std::pair<const Font, Coverage> *last = nullptr;
    if (!last || last->first.family != font.family || last->first.bold != font.bold
        || last->first.italic != font.italic) {
        const Font face{font.family, 0, font.bold, font.italic};
        auto found = coverages.find(face);
        if (found == coverages.end())
            found = coverages.emplace(face, Coverage{}).first;
        last = &*found;
    }
    Coverage &coverage = last->second;
    std::vector<Held> &held = coverage.held;
    std::optional<QRawFont> raw;
    if (coverage.allAscii == unknown) {
        raw = QRawFont::fromFont(qFontFor(font));
        coverage.allAscii = yes;
        for (char16_t c = firstAscii; c < pastAscii; ++c) {
            held[c] = raw->supportsCharacter(QChar(c)) ? yes : no;
            if (held[c] == no)
                coverage.allAscii = no;
        }
    }
    const bool allAscii = coverage.allAscii == yes;
    for (const QChar unit : units) {
        const char16_t c = unit.unicode();
        if (allAscii && c >= firstAscii && c < pastAscii)
            continue;
        if (!drawnAsOneGlyphUnshaped(c))
            return false;
        if (c == u'\t' || c == 0x2028)
            continue;
        if (held[c] == unknown) {
            if (!raw)
                raw = QRawFont::fromFont(qFontFor(font));
            held[c] = raw->supportsCharacter(unit) ? yes : no;
        }
        if (held[c] == no)
            return false;
    }
    return true;
}

QTextOption::WrapMode wrapModeOf(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::WordWrapping: return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case LineBreakMode::CharWrapping: return QTextOption::WrapAnywhere;
    case LineBreakMode::Clipping:
    case LineBreakMode::TruncatingHead:
    case LineBreakMode::TruncatingTail:
    case LineBreakMode::TruncatingMiddle: return QTextOption::NoWrap;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// Paragraph breaks become line separators of the same length, so that positions stay those of the text.
QString layoutString(const AttributedString &text, TextRange range)
{
    // Most stretches hold no break: their text is the string's own, shared with it when whole.
    const QStringView units = QStringView(text.string()).mid(range.location, range.length);
    if (std::none_of(units.begin(), units.end(), [](QChar c) {
            return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
        }))
        return text.string().mid(range.location, range.length);
    QString string = units.toString();
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string[i];
        if (c == u'\r' && i + 1 < string.size() && string[i + 1] == u'\n') {
            string[i] = QChar(0x200B); // the carriage return of a CR LF pair: invisible, before the break
            string[i + 1] = QChar::LineSeparator;
            ++i;
        } else if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            string[i] = QChar::LineSeparator;
        }
    }
    return string;
}

// One stretch of the laid-out string in one font, for the pitch of the lines that hold it.
struct FontStretch
{
    qsizetype start = 0;
    qsizetype end = 0;
    double pitch = 0;
};

} // namespace

struct TextFrame::Data
{
    struct LineData
    {
        TextRange range;
        QPointF origin;
        QRectF bounds;
        double fitBottom = 0;
        double nextY = 0;
        double right = 0;
    };

    // An underlined stretch of the laid-out string (offsets in the layout's text) and how its bar looks.
    struct Underline
    {
        int start = 0;
        int end = 0;
        double offset = 0; // below the baseline
        double thickness = 0;
        std::optional<QColor> color;
    };

    QTextLayout layout;
    qsizetype base = 0;
    TextRange range;
    std::vector<LineData> lines;
    std::vector<Underline> underlines;
    // Laid out without shaping in one font, with no format: every glyph is its character's in the font's
    // own face, at one advance after the other.
    bool plainUnshaped = false;
    Font font;
    QSizeF size;
    // No line was left out for want of height.
    bool complete = false;
    // The line left out for want of height ends before the laid-out text does.
    bool stoppedBeforeEnd = false;
    qsizetype unitsLaidOut = 0;
};

namespace {

// The first stretch of a long range laid out into a limited height; it grows twofold while its lines all fit.
constexpr qsizetype firstWindow = 4096;

// The stretch a long range is measured in without height limit.
constexpr qsizetype measureStretch = 65536;

// Where a stretch of about `wanted` units from the range's start ends: never between the two units of a
// surrogate pair or of a CR LF pair, which lay out differently when cut apart.
qsizetype windowEnd(const QString &string, qsizetype wanted, qsizetype to)
{
    qsizetype end = std::min(wanted, to);
    while (end < to && end > 0 && (string[end - 1].isHighSurrogate() || string[end - 1] == u'\r'))
        ++end;
    return end;
}

} // namespace

TextFrame::TextFrame(const AttributedString &text, TextRange range, QSizeF size)
    : TextFrame(text, range, size, Continuation{})
{
}

TextFrame::TextFrame(const AttributedString &text, TextRange range, QSizeF size, const Continuation &start)
{
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, text.length());
    const qsizetype to = std::clamp<qsizetype>(range.end(), from, text.length());
    // Lines break greedily from the range's start, so the lines of a stretch that end before the last one
    // it makes are the lines of the whole range. A long range cut off by a height is laid out in growing
    // stretches until one holds a line beyond the height, so that cutting a long paragraph page by page
    // lays out about a page of text each time rather than the whole rest.
    qsizetype end = to;
    if (size.height() < unlimited && size.height() >= 0 && to - from > firstWindow)
        end = windowEnd(text.string(), from + firstWindow, to);
    qsizetype unitsLaidOut = 0;
    for (;;) {
        auto data = std::make_shared<Data>();
        layOut(*data, text, TextRange{from, end - from}, size, start);
        unitsLaidOut += end - from;
        if (end == to || (!data->complete && data->stoppedBeforeEnd)) {
            data->range = {from, to - from};
            data->unitsLaidOut = unitsLaidOut;
            d = std::move(data);
            return;
        }
        end = windowEnd(text.string(), from + 2 * (end - from), to);
    }
}

TextFrame TextFrame::measured(const AttributedString &text, TextRange range, QSizeF size)
{
    return TextFrame(text, range, size, Continuation{.measuresOnly = true});
}

std::shared_ptr<const TextFrameLines> TextFrame::measureLines(const AttributedString &text, TextRange range,
                                                              double width, qsizetype *unitsLaidOut)
{
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, text.length());
    const qsizetype to = std::clamp<qsizetype>(range.end(), from, text.length());
    const QSizeF size(width, unlimited);
    // Characters outside the basic plane come from fallback fonts, whose runs the text layout shapes
    // differently when a stretch begins elsewhere than the range: such a text is laid out whole.
    const auto outsideBasicPlane = [&text, from, to] {
        const QStringView units = QStringView(text.string()).mid(from, to - from);
        return std::any_of(units.begin(), units.end(), [](QChar unit) { return unit.isSurrogate(); });
    };
    if (to - from <= measureStretch || outsideBasicPlane()) {
        const TextFrame frame(text, range, size, Continuation{.measuresOnly = true});
        if (unitsLaidOut)
            *unitsLaidOut += frame.unitsLaidOut();
        return frame.completeLines();
    }

    auto lines = std::make_shared<TextFrameLines>();
    lines->m_range = {from, to - from};
    double y = 0;
    double widest = 0;
    Continuation continuation{.measuresOnly = true};
    qsizetype stretch = measureStretch;
    for (qsizetype start = from; start < to;) {
        const qsizetype end = windowEnd(text.string(), start + stretch, to);
        Data data;
        layOut(data, text, TextRange{start, end - start}, size, continuation);
        if (unitsLaidOut)
            *unitsLaidOut += end - start;
        // The last line of a stretch that ends before the range does may go on past it: laid out again
        // at the start of the next stretch.
        const std::size_t kept =
            end == to ? data.lines.size() : data.lines.size() - std::min<std::size_t>(1, data.lines.size());
        if (kept == 0) {
            stretch *= 2;
            continue;
        }
        for (std::size_t index = 0; index < kept; ++index) {
            const Data::LineData &line = data.lines[index];
            lines->m_lines.push_back(
                {line.range.end(), line.origin.y() + line.bounds.top(), line.fitBottom, line.nextY, line.right});
            widest = std::max(widest, line.right);
        }
        if (end == to) {
            y = data.size.height();
            break;
        }
        y = continuation.y = data.lines[kept - 1].nextY;
        const qsizetype next = data.lines[kept].range.location;
        // An empty line takes the pitch of every stretch of fonts before it, those left behind included.
        for (qsizetype at = start; at < next;) {
            const AttributedString::Run run = text.runAt(at);
            continuation.passedPitch =
                std::max(continuation.passedPitch, linePitch(run.attributes.font.value_or(defaultFont())));
            at = std::max(run.range.end(), at + 1);
        }
        continuation.continues = true;
        start = next;
        stretch = measureStretch;
    }
    lines->m_size = QSizeF(widest, y);
    return lines;
}

void TextFrame::layOut(Data &data, const AttributedString &text, TextRange range, QSizeF size,
                       const Continuation &continuation)
{
    const qsizetype from = range.location;
    const qsizetype to = range.end();
    data.base = from;
    data.range = range;
    if (size.height() < 0)
        return;

    // The paragraph settings come from the first character; an empty stretch at the end of the text
    // takes those of the character before it.
    const qsizetype styleIndex = from == text.length() && from > 0 ? from - 1 : from;
    const TextAttributes first = text.attributesAt(styleIndex);
    const ParagraphStyle style = first.paragraphStyle.value_or(ParagraphStyle{});
    const Font baseFont = first.font.value_or(defaultFont());
    const bool wraps = size.width() < unlimited;

    QTextLayout &layout = data.layout;
    const QString string = layoutString(text, range);
    // A text whose shaping would move no glyph is laid out without it (see drawnAsOneGlyphUnshaped): in
    // every run a monospaced font without letter spacing, whose own face holds every character.
    bool unshaped = from < to;
    for (qsizetype at = from; unshaped && at < to;) {
        const AttributedString::Run run = text.runAt(at);
        const qsizetype start = std::max(run.range.location, from);
        const qsizetype end = std::min(run.range.end(), to);
        at = std::max(end, at + 1);
        const Font font = run.attributes.font.value_or(defaultFont());
        unshaped = !run.attributes.kerning && isMonospaced(font)
            && faceDrawsUnshaped(font, QStringView(string).mid(start - from, std::max<qsizetype>(end - start, 0)));
    }
    layout.setText(string);
    layout.setFont(qFontFor(baseFont, unshaped));
    std::vector<FontStretch> stretches;
    QList<QTextLayout::FormatRange> formats;
    data.font = baseFont;
    if (from == to) {
        stretches.push_back({0, 0, linePitch(baseFont)});
        data.plainUnshaped = true;
    } else {
        // Only the runs inside the range: a stretch of a long paragraph with many runs visits its own.
        // Runs in the layout's own font with nothing else set (a colour counts only where the frame is
        // drawn) need no formats: the text layout then shapes with the font it already has instead of
        // resolving a format per run.
        bool onlyBaseFont = true;
        for (qsizetype at = from; at < to;) {
            const AttributedString::Run run = text.runAt(at);
            const qsizetype start = std::max(run.range.location, from);
            const qsizetype end = std::min(run.range.end(), to);
            at = std::max(end, at + 1);
            if (start >= end)
                continue;
            const Font font = run.attributes.font.value_or(defaultFont());
            stretches.push_back({start - from, end - from, linePitch(font)});
            const bool coloured = run.attributes.foregroundColor && !continuation.measuresOnly;
            if (onlyBaseFont && font == baseFont && !run.attributes.kerning && !coloured
                && !run.attributes.underlineStyle) {
                formats.append({int(start - from), int(end - start), QTextCharFormat()});
                continue;
            }
            if (onlyBaseFont) {
                // The runs before this one take their font as formats after all.
                for (QTextLayout::FormatRange &before : formats)
                    before.format.setFont(qFontFor(baseFont, unshaped), QTextCharFormat::FontPropertiesAll);
                onlyBaseFont = false;
            }
            QTextCharFormat format;
            format.setFont(qFontFor(font, unshaped), QTextCharFormat::FontPropertiesAll);
            if (run.attributes.kerning) {
                format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format.setFontLetterSpacing(*run.attributes.kerning);
            }
            if (coloured)
                format.setForeground(*run.attributes.foregroundColor);
            // The bars are drawn by draw(), line by line. Qt's own bars, on a scaled painter (any zoom
            // but 100 %), come twice, the second across the top of the next line.
            if (run.attributes.underlineStyle) {
                const QFontMetricsF metrics(qFontFor(font));
                data.underlines.push_back({int(start - from), int(end - from), metrics.underlinePos(),
                                           std::max(metrics.lineWidth(), 0.5),
                                           run.attributes.underlineColor ? run.attributes.underlineColor
                                                                         : run.attributes.foregroundColor});
            }
            formats.append({int(start - from), int(end - start), format});
        }
        if (!onlyBaseFont)
            layout.setFormats(formats);
        data.plainUnshaped = unshaped && onlyBaseFont;
    }

    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wraps ? wrapModeOf(style.lineBreakMode) : QTextOption::NoWrap);
    option.setAlignment(wraps ? qtAlignment(style.alignment) : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    double y = continuation.y;
    double widest = 0;
    data.complete = true;
    // Lines come in order, and so do the stretches that set their pitch: the search resumes where the
    // line before began.
    std::size_t firstStretch = 0;
    double passedPitch = continuation.passedPitch;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const double indent =
            data.lines.empty() && !continuation.continues ? style.firstLineHeadIndent : style.headIndent;
        line.setLineWidth(wraps ? std::max(size.width() - indent - style.tailIndent + widthTolerance, 1.0) : 1e7);
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        while (firstStretch + 1 < stretches.size() && stretches[firstStretch].end < start)
            passedPitch = std::max(passedPitch, stretches[firstStretch++].pitch);
        // An empty line takes the largest pitch of every stretch up to it, the passed ones included.
        double pitch = start == end ? passedPitch : 0;
        for (std::size_t i = firstStretch; i < stretches.size() && stretches[i].start <= end; ++i) {
            const FontStretch &stretch = stretches[i];
            if ((stretch.start < end && stretch.end > start) || (start == end && stretch.start <= start))
                pitch = std::max(pitch, stretch.pitch);
        }
        if (pitch == 0)
            pitch = stretches.empty() ? linePitch(baseFont) : stretches.back().pitch;
        const double fitBottom = y + pitch;
        if (fitBottom > size.height() + heightTolerance) {
            data.complete = false;
            data.stoppedBeforeEnd = end < to - from;
            break;
        }
        const double ascent = line.ascent();
        const double descent = line.descent();
        const double baseline = ascent + descent > 0 ? pitch * ascent / (ascent + descent) : pitch * 0.8;
        line.setPosition(QPointF(indent, y + baseline - ascent));
        const QRectF natural = line.naturalTextRect();
        const QPointF origin(indent, y + baseline);
        const double right = natural.x() + line.horizontalAdvance();
        widest = std::max(widest, right);
        y += pitch + style.lineSpacing;
        data.lines.push_back({TextRange{from + start, end - start}, origin,
                              QRectF(natural.x() - indent, -baseline, line.naturalTextWidth(), pitch), fitBottom,
                              y, right});
    }
    layout.endLayout();
    data.size = QSizeF(widest, y);
}

qsizetype TextFrame::lineCount() const
{
    return qsizetype(d->lines.size());
}

TextRange TextFrame::visibleRange() const
{
    if (d->lines.empty())
        return {d->range.location, 0};
    return {d->range.location, d->lines.back().range.end() - d->range.location};
}

QSizeF TextFrame::size() const
{
    return d->size;
}

TextRange TextFrame::lineRange(qsizetype line) const
{
    return d->lines.at(std::size_t(line)).range;
}

QPointF TextFrame::lineOrigin(qsizetype line) const
{
    return d->lines.at(std::size_t(line)).origin;
}

QRectF TextFrame::lineBounds(qsizetype line) const
{
    return d->lines.at(std::size_t(line)).bounds;
}

double TextFrame::xForOffset(qsizetype line, qsizetype offset) const
{
    const Data::LineData &data = d->lines.at(std::size_t(line));
    const QTextLine textLine = d->layout.lineAt(int(line));
    return textLine.cursorToX(int(offset - d->base)) - data.origin.x();
}

qsizetype TextFrame::offsetForX(qsizetype line, double x) const
{
    const Data::LineData &data = d->lines.at(std::size_t(line));
    const QTextLine textLine = d->layout.lineAt(int(line));
    return d->base + textLine.xToCursor(x + data.origin.x(), QTextLine::CursorBetweenCharacters);
}

qsizetype TextFrame::unitsLaidOut() const
{
    return d->unitsLaidOut;
}

std::shared_ptr<const TextFrameLines> TextFrame::completeLines() const
{
    if (!d->complete)
        return nullptr;
    auto lines = std::make_shared<TextFrameLines>();
    lines->m_range = d->range;
    lines->m_size = d->size;
    lines->m_lines.reserve(d->lines.size());
    for (const Data::LineData &line : d->lines) {
        lines->m_lines.push_back(
            {line.range.end(), line.origin.y() + line.bounds.top(), line.fitBottom, line.nextY, line.right});
    }
    return lines;
}

TextFrameLines::Fitted TextFrameLines::fittedInto(double height) const
{
    // As the frame's constructor keeps lines: a negative height keeps none and measures nothing; else
    // the lines up to the first that does not fit.
    if (height < 0)
        return {0, {m_range.location, 0}, QSizeF()};
    qsizetype count = 0;
    double widest = 0;
    double y = 0;
    for (const Line &line : m_lines) {
        if (line.fitBottom > height + heightTolerance)
            break;
        widest = std::max(widest, line.right);
        y = line.nextY;
        ++count;
    }
    const qsizetype end = count > 0 ? m_lines[std::size_t(count - 1)].end : m_range.location;
    return {count, {m_range.location, end - m_range.location}, QSizeF(widest, y)};
}

double TextFrame::linePitch(const Font &font)
{
    return font.pointSize * (isMonospaced(font) ? 1.0 : 1.2);
}

void TextFrame::draw(QPainter &painter, const QPointF &topLeft) const
{
    // The layout may hold one more line than fitted (the one that did not): only the fitted ones draw.
    for (qsizetype line = 0; line < lineCount(); ++line) {
        d->layout.lineAt(int(line)).draw(&painter, topLeft);
        if (!d->underlines.empty())
            drawUnderlines(painter, topLeft, line);
    }
}

bool TextFrame::placeGlyphs(const QPointF &topLeft, PlacedGlyphs &glyphs) const
{
    if (!d->plainUnshaped || d->layout.textOption().alignment() & Qt::AlignJustify)
        return false;
    // An empty stretch draws nothing, in any font.
    if (d->range.length == 0)
        return true;
    UnshapedFace &face = unshapedFaceFor(d->font);
    if (!face.font().isValid() || (!glyphs.glyphs.isEmpty() && glyphs.font != face.font()))
        return false;
    const QString &text = d->layout.text();
    const qsizetype before = glyphs.glyphs.size();
    const auto undo = [&glyphs, before] {
        glyphs.glyphs.resize(before);
        glyphs.positions.resize(before);
        return false;
    };
    for (qsizetype number = 0; number < lineCount(); ++number) {
        const QTextLine line = d->layout.lineAt(int(number));
        const int start = line.textStart();
        // The blanks a line ends with are placed but not drawn. (Other white space the layout may leave
        // undrawn there is counted in: the line's width then does not come out.)
        int end = start + line.textLength();
        while (end > start && text.at(end - 1) == u' ')
            --end;
        if (end == start)
            continue;
        // The glyphs stand from the line's aligned start one advance after the other. Advances are whole
        // 64ths of a point, so their sums are exact: the line's own width must come out, or the layout
        // placed them otherwise (kerning, spacing) and draw() alone draws them.
        const double baseline = topLeft.y() + line.y() + line.ascent();
        const double left = topLeft.x() + line.naturalTextRect().x();
        const qsizetype first = glyphs.glyphs.size();
        glyphs.glyphs.resize(first + (end - start));
        glyphs.positions.resize(first + (end - start));
        quint32 *index = glyphs.glyphs.data() + first;
        QPointF *position = glyphs.positions.data() + first;
        const QChar *units = text.constData();
        double x = 0;
        for (int at = start; at < end; ++at) {
            // Characters the text layout may place without drawing a glyph (tabs, breaks, invisible
            // marks) or with another (soft hyphens) leave the frame to draw().
            const char16_t unit = units[at].unicode();
            if (unit == u'\t' || unit == 0x2028 || !drawnAsOneGlyphUnshaped(unit))
                return undo();
            const UnshapedFace::Glyph *glyph = face.glyph(unit);
            if (!glyph)
                return undo();
            *index++ = glyph->index;
            *position++ = QPointF(left + x, baseline);
            x += glyph->advance;
        }
        if (x != line.naturalTextWidth())
            return undo();
    }
    if (glyphs.glyphs.size() > before)
        glyphs.font = face.font();
    return true;
}

void TextFrame::drawUnderlines(QPainter &painter, const QPointF &topLeft, qsizetype line) const
{
    const QTextLine textLine = d->layout.lineAt(int(line));
    const QString &text = d->layout.text();
    const int lineStart = textLine.textStart();
    int lineEnd = lineStart + textLine.textLength();
    // As the text system does it: the blanks and the break a line ends with carry no bar.
    while (lineEnd > lineStart && (text.at(lineEnd - 1).isSpace() || text.at(lineEnd - 1) == QChar(0x200B)))
        --lineEnd;
    const double baseline = topLeft.y() + textLine.y() + textLine.ascent();
    for (const Data::Underline &underline : d->underlines) {
        const int from = std::max(underline.start, lineStart);
        const int to = std::min(underline.end, lineEnd);
        if (from >= to)
            continue;
        const double left = textLine.cursorToX(from);
        const double right = textLine.cursorToX(to);
        const QColor color = underline.color.value_or(painter.pen().color());
        painter.fillRect(QRectF(topLeft.x() + std::min(left, right), baseline + underline.offset - underline.thickness / 2,
                                std::abs(right - left), underline.thickness),
                         color);
    }
}
