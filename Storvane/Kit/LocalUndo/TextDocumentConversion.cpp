/*
 * Carries text between a QTextDocument and attributed strings, one stretch of equal formatting at
 * a time. fromDocument() walks blocks and fragments and translates formats with attributesOf();
 * insert() goes the other way through formatOf(). The two helpers mirror each other, so an
 * attribute added to one needs its counterpart in the other to survive a round trip.
 */
#include "Kit/LocalUndo/TextDocumentConversion.h"

#include "Text/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace TextDocumentConversion {

namespace {

TextAttributes attributesOf(const QTextCharFormat &format)
{
    TextAttributes attributes;
    // Only a colour set explicitly is taken over; uncoloured text stays without one, which lets
    // callers tell the two apart.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.foregroundColor = format.foreground().color();
    if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize)) {
        Font font;
        const QStringList families = format.fontFamilies().toStringList();
        font.family = families.isEmpty() ? QString() : families.first();
        // A format with a family but no point size gets 12 points.
        font.pointSize = format.fontPointSize() > 0 ? format.fontPointSize() : 12.0;
        // Weights below Bold, such as DemiBold, read as not bold and return as Normal.
        font.bold = format.fontWeight() >= QFont::Bold;
        font.italic = format.fontItalic();
        attributes.font = font;
    }
    if (format.fontUnderline())
        attributes.underlineStyle = UnderlineStyle::Single;
    return attributes;
}

QTextCharFormat formatOf(const TextAttributes &attributes)
{
    QTextCharFormat format;
    if (attributes.foregroundColor)
        format.setForeground(*attributes.foregroundColor);
    if (attributes.font) {
        format.setFontFamilies({attributes.font->family});
        format.setFontPointSize(attributes.font->pointSize);
        format.setFontWeight(attributes.font->bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(attributes.font->italic);
    }
    if (attributes.underlineStyle)
        format.setFontUnderline(true);
    return format;
}

} // namespace

AttributedString fromDocument(const QTextDocument &document)
{
    MutableAttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blocks "ab" and "cd" give "ab\ncd". The line feed takes the attributes of the character
        // before it, or none while the result is still empty.
        if (block != document.begin())
            result.append(AttributedString(QStringLiteral("\n"), result.isEmpty() ? TextAttributes()
                                                                                   : result.attributesAt(result.length() - 1)));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                result.append(AttributedString(fragment.text(), attributesOf(fragment.charFormat())));
        }
    }
    return result;
}

void insert(QTextCursor &cursor, const AttributedString &string)
{
    for (const AttributedString::Run &run : string.runs()) {
        const QString text = string.string().mid(run.range.location, run.range.length);
        // insertText() turns line feeds into new paragraphs, the reverse of the joining in
        // fromDocument().
        cursor.insertText(text, formatOf(run.attributes));
    }
}

} // namespace TextDocumentConversion
