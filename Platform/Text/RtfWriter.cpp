/*
 * Turns an attributed string into an RTF document held as bytes. write() builds the body first,
 * run by run; each font family and colour met on the way is looked up in one Tables object, which
 * returns its index and remembers new entries. The header is put together afterwards, because the
 * font and colour tables stand before the body but are complete only after the last run. The
 * output is plain ASCII, as appendEscaped writes everything else as numbers.
 */
#include "Text/Rtf.h"
#include "Text/RtfVocabulary.h"

#include <QColor>
#include <QList>

#include <optional>

namespace Rtf {
namespace {

using namespace Vocabulary;

void appendEscaped(QByteArray &out, QStringView text, bool escapeSemicolon)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\n':
            out += "\\par\n";
            break;
        case u'\t':
            out += "\\tab ";
            break;
        case 0x2028:
            out += "\\line ";
            break;
        default:
            if (unit >= 0x20 && unit < 0x7f && !(escapeSemicolon && unit == u';'))
                out += char(unit);
            else
                out += "\\u" + QByteArray::number(int(qint16(unit))) + '?';
        }
    }
}

void appendWord(QByteArray &out, const char *word, std::optional<long long> parameter = std::nullopt)
{
    // No delimiter is added, so that words can be chained. Text that follows needs a space first,
    // or \fs24 before the digit 5 would read as \fs245.
    out += '\\';
    out += word;
    if (parameter)
        out += QByteArray::number(*parameter);
}

// The font and colour tables, in order of first use.
struct Tables
{
    QStringList fonts;
    QList<QRgb> colors;

    int fontIndex(const QString &family)
    {
        qsizetype index = fonts.indexOf(family);
        if (index < 0) {
            index = fonts.size();
            fonts.append(family);
        }
        return int(index);
    }

    // Index 0 of RTF's colour table is the automatic colour; ours start at 1.
    int colorIndex(const QColor &color)
    {
        // Alpha is masked out, so colours that differ only in opacity share one entry.
        const QRgb rgb = color.rgb() & 0xffffff;
        qsizetype index = colors.indexOf(rgb);
        if (index < 0) {
            index = colors.size();
            colors.append(rgb);
        }
        return int(index) + 1;
    }
};

void appendParagraphStyle(QByteArray &out, const std::optional<ParagraphStyle> &style)
{
    // \pard resets the paragraph settings, so a length that rounds to zero twips can be left out
    // below.
    out += "\\pard";
    if (!style)
        return;
    for (const auto &[alignment, word] : alignments) {
        if (alignment == style->alignment)
            appendWord(out, word);
    }
    const auto appendLength = [&](const char *word, double points) {
        if (toTwips(points) != 0)
            appendWord(out, word, toTwips(points));
    };
    // A hanging indent comes out negative: a first line at 0 and a head indent of 36 points give
    // \fi-720\li720.
    appendLength(firstLineIndent, style->firstLineHeadIndent - style->headIndent);
    appendLength(headIndent, style->headIndent);
    appendLength(tailIndent, style->tailIndent);
    appendLength(spacingBefore, style->spacingBefore);
    appendLength(spacingAfter, style->spacingAfter);
    appendLength(lineSpacing, style->lineSpacing);
}

void appendCharacterAttributes(QByteArray &out, const TextAttributes &attributes, Tables &tables)
{
    out += "\\plain";
    if (const auto &font = attributes.font) {
        appendWord(out, "f", tables.fontIndex(font->family));
        // 12.5 points give \fs25; finer fractions are rounded to the nearest half point.
        appendWord(out, "fs", std::llround(font->pointSize * halfPointsPerPoint));
        if (font->bold)
            appendWord(out, "b");
        if (font->italic)
            appendWord(out, "i");
    }
    if (attributes.foregroundColor)
        appendWord(out, "cf", tables.colorIndex(*attributes.foregroundColor));
    if (attributes.backgroundColor)
        appendWord(out, "cb", tables.colorIndex(*attributes.backgroundColor));
    if (attributes.underlineStyle) {
        for (const auto &[style, word] : underlines) {
            if (style == *attributes.underlineStyle)
                appendWord(out, word);
        }
    }
    if (attributes.underlineColor)
        appendWord(out, "ulc", tables.colorIndex(*attributes.underlineColor));
    if (attributes.kerning)
        appendWord(out, kerning, toTwips(*attributes.kerning));
}

} // namespace

QByteArray write(const AttributedString &text)
{
    Tables tables;
    QByteArray body;
    std::optional<ParagraphStyle> paragraphStyle;
    bool first = true;
    for (const AttributedString::Run &run : text.runs()) {
        // The flag is needed because paragraphStyle starts out empty: a first run without a style
        // would compare equal and get no \pard.
        if (first || run.attributes.paragraphStyle != paragraphStyle) {
            paragraphStyle = run.attributes.paragraphStyle;
            appendParagraphStyle(body, paragraphStyle);
            first = false;
        }
        appendCharacterAttributes(body, run.attributes, tables);
        body += ' ';
        appendEscaped(body, QStringView(text.string()).mid(run.range.location, run.range.length), false);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (qsizetype i = 0; i < tables.fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, tables.fonts[i], true);
        out += ";}";
    }
    // The lone semicolon is the empty entry 0, which keeps the list in step with the indexes
    // colorIndex returns.
    out += "}\n{\\colortbl;";
    for (const QRgb rgb : tables.colors)
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
            + QByteArray::number(qBlue(rgb)) + ';';
    out += "}\n";
    out += body;
    out += "}";
    return out;
}

} // namespace Rtf
