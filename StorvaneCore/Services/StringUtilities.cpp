/*
 * Helpers for measuring, splitting, styling, escaping and checking strings, and for filling
 * placeholders. Two units of position are in use: characters as TextUnits divides them, and UTF-16
 * units as QString counts them; a position in one must be converted before it is used as the
 * other. The splitting helpers work on views of whole characters. The styling functions build one
 * set of attributes for the whole string. Placeholder texts come from a lookup function that the
 * caller passes in.
 */
#include "Services/StringUtilities.h"

#include "Services/Constants.h"
#include "Text/TextUnits.h"

#include <QColor>

namespace StringUtilities {
namespace {

const QString blank = QStringLiteral(" ");
const QString fullStop = QStringLiteral(".");
const QString comma = QStringLiteral(",");

bool isBlankOrTab(QStringView character)
{
    return character == u" " || character == u"\t";
}

// The characters of a string as views, so that splits never cut a character apart (a blank followed
// by a combining mark is no blank).
QList<QStringView> characterViews(const QString &string)
{
    const QList<qsizetype> boundaries = TextUnits::characterBoundaries(string);
    // The views point into the string's own buffer, so the string must outlive them unchanged.
    // textBefore() and canonized() rely on this when they turn a view's address back into an
    // offset.
    QList<QStringView> result;
    result.reserve(boundaries.size() - 1);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        result.append(QStringView(string).mid(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return result;
}

// The text before the first character that `stop` accepts; the whole string when there is none.
template<typename Predicate>
QString textBefore(const QString &string, Predicate stop)
{
    for (const QStringView character : characterViews(string)) {
        // The distance between the two pointers is the UTF-16 offset that left() expects.
        if (stop(character))
            return string.left(character.data() - string.constData());
    }
    return string;
}

// Runs of blanks and tabs yield no empty words. A line break does not separate, so it stays inside
// its word.
QStringList words(const QString &string)
{
    QStringList result;
    QString word;
    for (const QStringView character : characterViews(string)) {
        if (isBlankOrTab(character)) {
            if (!word.isEmpty())
                result.append(word);
            word.clear();
        } else {
            word += character;
        }
    }
    // The last word has no separator behind it to store it.
    if (!word.isEmpty())
        result.append(word);
    return result;
}

// Joins a surrogate pair, so that a character beyond the 16-bit range is classified by its real
// category and not as a surrogate. An empty string gives 0, a control character, hence neither
// number nor symbol.
char32_t firstCodePoint(const QString &character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// Judges by the first code point alone, so marks combined with it do not matter. Besides digits
// this accepts Roman numeral characters and fractions such as "½".
bool isNumber(const QString &character)
{
    switch (QChar::category(firstCodePoint(character))) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isSymbol(const QString &character)
{
    switch (QChar::category(firstCodePoint(character))) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// The characters of the editor's quote pairs.
bool isQuotation(const QString &character)
{
    static const QStringList quotes{
        QStringLiteral("\u0022"), QStringLiteral("\u0027"), QStringLiteral("\u00ab"), QStringLiteral("\u00bb"),
        QStringLiteral("\u2018"), QStringLiteral("\u2019"), QStringLiteral("\u201a"), QStringLiteral("\u201c"),
        QStringLiteral("\u201d"), QStringLiteral("\u201e"), QStringLiteral("\u2039"), QStringLiteral("\u203a")};
    return quotes.contains(character);
}

struct Placeholder
{
    QString name;
};

// The first complete "#{name}" in a scan over the characters. A "#" followed by anything but "{" is
// dropped without being looked at again, so "##{x}" holds no placeholder.
std::optional<Placeholder> firstPlaceholder(const QString &string)
{
    // Inside a name nothing but "}" has a meaning, so "#{a#{b}" gives the name "a#{b". A
    // placeholder that is never closed gives none.
    enum class State { LookingForHash, AfterHash, InName };
    State state = State::LookingForHash;
    QString name;
    for (const QString &character : TextUnits::characters(string)) {
        switch (state) {
        case State::LookingForHash:
            if (character == u"#")
                state = State::AfterHash;
            break;
        case State::AfterHash:
            if (character == u"{") {
                state = State::InName;
                name.clear();
            } else {
                state = State::LookingForHash;
            }
            break;
        case State::InName:
            if (character == u"}")
                return Placeholder{name};
            name += character;
            break;
        }
    }
    return std::nullopt;
}

QString placeholderText(const QString &name, const StringUtilities::LocalizedText &localizedText)
{
    // The name "title" is looked up as "EXAMPLE_DOCUMENT_TITLE".
    return localizedText(QStringLiteral("EXAMPLE_DOCUMENT_") + name.toUpper());
}

QString placeholder(const QString &name)
{
    return QStringLiteral("#{") + name + QLatin1Char('}');
}

} // namespace

TextRange whole(const QString &string)
{
    // Counted in characters, whereas whole16() counts UTF-16 units: an "e" with a combining accent
    // has length 1 here and 2 there.
    return {0, TextUnits::characterCount(string)};
}

TextRange whole16(const QString &string)
{
    return {0, string.size()};
}

IndexRange wholeAsIndexRange(const QString &string)
{
    return {0, string.size()};
}

qsizetype length(const QString &string)
{
    return TextUnits::characterCount(string);
}

qsizetype toInt(const QString &string, qsizetype index)
{
    return TextUnits::characterIndex(string, index);
}

// The range has length 0: it marks a position and covers no text.
TextRange utf16Location(const QString &string, qsizetype characterIndex)
{
    return {TextUnits::utf16Offset(string, characterIndex), 0};
}

QStringList toArray(const QString &string)
{
    return TextUnits::characters(string);
}

QString firstLine(const QString &string)
{
    // A carriage return with its line feed is one character, and it ends the line too.
    return textBefore(string, [](QStringView character) { return character == u"\n" || character == u"\r\n"; });
}

// Here just a blank ends the word; a tab does not, unlike in words(). A string that starts with a
// blank gives an empty word.
QString firstWord(const QString &string)
{
    return textBefore(string, [](QStringView character) { return character == u" "; });
}

QString times(const QString &string, int n)
{
    return n <= 0 ? QString() : string.repeated(n);
}

// Drops blanks and tabs at both ends, keeps those inside, and puts the rest in upper case: " my
// text " becomes "MY TEXT". Upper case can lengthen a string ("ß" becomes "SS"), so offsets in the
// result need not match the original.
QString canonized(const QString &string)
{
    const QList<QStringView> characters = characterViews(string);
    qsizetype first = 0;
    qsizetype last = characters.size();
    while (first < last && isBlankOrTab(characters[first]))
        ++first;
    while (last > first && isBlankOrTab(characters[last - 1]))
        --last;
    // A string that is empty or entirely blank must leave here, as the lines below read the first
    // and last remaining characters.
    if (first == last)
        return QString();
    const qsizetype start = characters[first].data() - string.constData();
    // The offset just behind the last kept character, in UTF-16 units like the start.
    const qsizetype end = characters[last - 1].data() + characters[last - 1].size() - string.constData();
    return string.mid(start, end - start).toUpper();
}

QString pointer(const void *object)
{
    if (!object)
        return QStringLiteral("nil");
    // Padded to the full width of a pointer, so that addresses line up: with 8-byte pointers 0x1f
    // is written with 14 leading zeros.
    return QStringLiteral("0x")
        + QString::number(quintptr(object), 16).rightJustified(int(sizeof(void *) * 2), QLatin1Char('0'));
}

AttributedString attributed(const QString &string)
{
    return AttributedString(string);
}

MutableAttributedString attributedString(const QString &string, const QString &name, double size, const QColor &color)
{
    // A family that is not installed is replaced by the system font of the same size instead of
    // failing.
    const Font font = Font::familyExists(name) ? Font{name, size, false, false} : Font::systemFont(size);
    return attributedString(string, font, color);
}

MutableAttributedString courier(const QString &string, bool isBook, double size, const QColor &color)
{
    // Goes through the overload that takes a family name, so its replacement by the system font
    // applies here too.
    return attributedString(string, defaultCourier(isBook), size, color);
}

MutableAttributedString attributedString(const QString &string, const Font &font, const QColor &color)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    return MutableAttributedString(string, attributes);
}

MutableAttributedString attributedStringWithSystemFont(const QString &string, double size, int weight, const QColor &color)
{
    Font font = Font::systemFont(size);
    // The font knows bold or not bold, so the weight is reduced to that: 500 stays regular, 600 is
    // bold.
    font.bold = weight >= 600;
    return attributedString(string, font, color);
}

MutableAttributedString attributedStringWithSystemBold(const QString &string, double size, const QColor &color, double kern)
{
    TextAttributes attributes;
    attributes.font = Font::boldSystemFont(size);
    attributes.foregroundColor = color;
    attributes.kerning = kern;
    return MutableAttributedString(string, attributes);
}

MutableAttributedString with(const QString &string, const CharacterTraits &traits)
{
    TextAttributes attributes;
    Font font = traits.font;
    // The separate traits win over whatever bold and italic flags the font in them carries.
    font.bold = traits.bold;
    font.italic = traits.italic;
    attributes.font = font;
    // An invalid colour means that none was chosen; the attribute then stays unset.
    if (traits.color.isValid())
        attributes.foregroundColor = traits.color;
    MutableAttributedString result(string, attributes);
    applyUnderline(traits.underlined, result);
    return result;
}

void applyUnderline(bool underline, MutableAttributedString &to)
{
    // The function passed in changes the underline fields alone, so fonts and colours set before
    // are kept.
    to.modifyAttributes(to.wholeRange(), [underline](TextAttributes &attributes) { setUnderline(underline, attributes); });
}

void setUnderline(bool underline, TextAttributes &attributes)
{
    if (underline) {
        attributes.underlineStyle = UnderlineStyle::Single;
        attributes.underlineColor = QColor(Qt::black);
    } else {
        // Both attributes become absent again; neither is set to a value that means no underline.
        attributes.underlineStyle.reset();
        attributes.underlineColor.reset();
    }
}

QString clean(const QString &string)
{
    QString result;
    result.reserve(string.size());
    for (const QChar c : string) {
        // Tabs and line breaks lie below 32 and go as well. Both halves of a surrogate pair lie
        // far above it, so pairs stay whole.
        if (c.unicode() >= 32)
            result += c;
    }
    return result;
}

QString xmlSafe(const QString &string)
{
    QString result = string;
    // The ampersand must come first; afterwards it would also hit the entities just written, and
    // "<" would end as "&amp;lt;".
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    result.replace(u'\'', QStringLiteral("&#39;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    return result;
}

QString html(const QString &string)
{
    QString result = string;
    // The ampersand goes first here too. Quotes and ">" stay as they are, so the result suits text
    // between tags, not attribute values.
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    return result;
}

// True when each wanted word occurs within some word of the string, in any order and regardless of
// case: "ann" is found in "Joanna". One word may satisfy several wanted ones, and a search without
// words matches any string.
bool contains(const QString &string, const QString &wordsDefinedIn)
{
    const QStringList own = words(string.toUpper());
    for (const QString &wanted : words(wordsDefinedIn.toUpper())) {
        const bool found = std::any_of(own.begin(), own.end(), [&](const QString &word) { return word.contains(wanted); });
        if (!found)
            return false;
    }
    return true;
}

// Looks for a full stop with no blank after it and returns the character index two past the mark.
// In "End.Then" the mark is at 3 and the result is 5. The conditions below exempt marks that may
// rightly stand without a blank.
std::optional<qsizetype> wrongDot(const QString &string)
{
    const QStringList characters = TextUnits::characters(string);
    const qsizetype count = characters.size();
    int fullStopsInWord = 0;
    for (qsizetype p = 0; p < count; ++p) {
        const QString &character = characters[p];
        if (character == blank) {
            // The count runs from one blank to the next, so it tells whether the current word had
            // an earlier full stop.
            fullStopsInWord = 0;
            continue;
        }
        if (character != fullStop)
            continue;
        ++fullStopsInWord;
        // A mark is judged once the character after the next one is there.
        if (p + 2 >= count)
            break;
        const QString &next = characters[p + 1];
        if (next == blank || next == fullStop || isQuotation(next) || isNumber(next) || isSymbol(next))
            continue;
        // A digit before the mark is enough to exempt it, as in "3.x".
        if (p > 0 && isNumber(characters[p - 1]))
            continue;
        // Abbreviations such as "e.g.": another full stop right behind the next character.
        if (characters[p + 2] == fullStop)
            continue;
        // The same for a part of two characters, as in "a.bc.". A blank in between would mean that
        // the part had already ended.
        if (characters[p + 2] != blank && p + 3 < count && characters[p + 3] == fullStop)
            continue;
        // Covers text right behind an abbreviation: in "e.g.xyz" the second mark has no further
        // full stop near it, but it is the word's second.
        if (fullStopsInWord > 1)
            continue;
        return p + 2;
    }
    return std::nullopt;
}

std::optional<qsizetype> wrongComma(const QString &string)
{
    const QStringList characters = TextUnits::characters(string);
    // A comma is judged once two characters follow it, like the full stop in wrongDot(): "a," and
    // "a,b" pass, while "a,bc" gives 3.
    for (qsizetype p = 0; p + 2 < characters.size(); ++p) {
        if (characters[p] == comma && characters[p + 1] != blank)
            return p + 2;
    }
    return std::nullopt;
}

std::optional<PlaceholderReplacement> replacePlaceHolders(const QString &string, const LocalizedText &localizedText)
{
    const std::optional<Placeholder> found = firstPlaceholder(string);
    // "#{}" names nothing to look up and counts as no placeholder here.
    if (!found || found->name.isEmpty())
        return std::nullopt;
    const QString text = placeholder(found->name);
    // The range is in UTF-16 units and covers the marks around the name: for "Hi #{name}" it
    // starts at 3 with length 7. The string itself is left for the caller to change.
    return PlaceholderReplacement{placeholderText(found->name, localizedText), {string.indexOf(text), text.size()}};
}

QString replacePlaceHolders2(const QString &string, const LocalizedText &localizedText)
{
    QString result = string;
    // Each pass replaces the found placeholder wherever it occurs, then scans the result from the
    // start, so placeholders within inserted texts are filled too. An empty name is not left out
    // here; it is looked up under the bare prefix.
    while (const std::optional<Placeholder> found = firstPlaceholder(result))
        result.replace(placeholder(found->name), placeholderText(found->name, localizedText));
    return result;
}

} // namespace StringUtilities
