#include "Services/StringUtilities.h"

#include "Text/TextUnits.h"

#include <QColor>

namespace StringUtilities {
namespace {

const QString blank = QStringLiteral(" ");
const QString fullStop = QStringLiteral(".");
const QString comma = QStringLiteral(",");

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringList words(const QString &string)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= string.size(); ++i) {
        if (i == string.size() || isBlankOrTab(string[i])) {
            if (i > start)
                result.append(string.mid(start, i - start));
            start = i + 1;
        }
    }
    return result;
}

char32_t firstCodePoint(const QString &character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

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
    return localizedText(QStringLiteral("EXAMPLE_DOCUMENT_") + name.toUpper());
}

QString placeholder(const QString &name)
{
    return QStringLiteral("#{") + name + QLatin1Char('}');
}

} // namespace

TextRange whole(const QString &string)
{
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
    const qsizetype end = string.indexOf(u'\n');
    return end < 0 ? string : string.left(end);
}

QString firstWord(const QString &string)
{
    const qsizetype end = string.indexOf(u' ');
    return end < 0 ? string : string.left(end);
}

QString times(const QString &string, int n)
{
    return n <= 0 ? QString() : string.repeated(n);
}

QString canonized(const QString &string)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && isBlankOrTab(string[start]))
        ++start;
    while (end > start && isBlankOrTab(string[end - 1]))
        --end;
    return string.mid(start, end - start).toUpper();
}

QString pointer(const void *object)
{
    if (!object)
        return QStringLiteral("nil");
    return QStringLiteral("0x")
        + QString::number(quintptr(object), 16).rightJustified(int(sizeof(void *) * 2), QLatin1Char('0'));
}

AttributedString attributed(const QString &string)
{
    return AttributedString(string);
}

MutableAttributedString attributedString(const QString &string, const QString &name, double size, const QColor &color)
{
    const Font font = Font::familyExists(name) ? Font{name, size, false, false} : Font::systemFont(size);
    return attributedString(string, font, color);
}

MutableAttributedString courier(const QString &string, bool isBook, double size, const QColor &color)
{
    return attributedString(string, isBook ? QStringLiteral("Charter") : QStringLiteral("Courier New"), size, color);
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
    font.bold = traits.bold;
    font.italic = traits.italic;
    attributes.font = font;
    if (traits.color.isValid())
        attributes.foregroundColor = traits.color;
    MutableAttributedString result(string, attributes);
    applyUnderline(traits.underlined, result);
    return result;
}

void applyUnderline(bool underline, MutableAttributedString &to)
{
    to.modifyAttributes(to.wholeRange(), [underline](TextAttributes &attributes) {
        if (underline) {
            attributes.underlineStyle = UnderlineStyle::Single;
            attributes.underlineColor = QColor(Qt::black);
        } else {
            attributes.underlineStyle.reset();
            attributes.underlineColor.reset();
        }
    });
}

QString clean(const QString &string)
{
    QString result;
    result.reserve(string.size());
    for (const QChar c : string) {
        if (c.unicode() >= 32)
            result += c;
    }
    return result;
}

QString xmlSafe(const QString &string)
{
    QString result = string;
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
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    return result;
}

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

std::optional<qsizetype> wrongDot(const QString &string)
{
    const QStringList characters = TextUnits::characters(string);
    const qsizetype count = characters.size();
    int fullStopsInWord = 0;
    for (qsizetype p = 0; p < count; ++p) {
        const QString &character = characters[p];
        if (character == blank) {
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
        if (p > 0 && isNumber(characters[p - 1]))
            continue;
        // Abbreviations such as "e.g.": another full stop right behind the next character.
        if (characters[p + 2] == fullStop)
            continue;
        if (characters[p + 2] != blank && p + 3 < count && characters[p + 3] == fullStop)
            continue;
        if (fullStopsInWord > 1)
            continue;
        return p + 2;
    }
    return std::nullopt;
}

std::optional<qsizetype> wrongComma(const QString &string)
{
    const QStringList characters = TextUnits::characters(string);
    for (qsizetype p = 0; p + 2 < characters.size(); ++p) {
        if (characters[p] == comma && characters[p + 1] != blank)
            return p + 2;
    }
    return std::nullopt;
}

std::optional<PlaceholderReplacement> replacePlaceHolders(const QString &string, const LocalizedText &localizedText)
{
    const std::optional<Placeholder> found = firstPlaceholder(string);
    if (!found || found->name.isEmpty())
        return std::nullopt;
    const QString text = placeholder(found->name);
    return PlaceholderReplacement{placeholderText(found->name, localizedText), {string.indexOf(text), text.size()}};
}

QString replacePlaceHolders2(const QString &string, const LocalizedText &localizedText)
{
    QString result = string;
    while (const std::optional<Placeholder> found = firstPlaceholder(result))
        result.replace(placeholder(found->name), placeholderText(found->name, localizedText));
    return result;
}

} // namespace StringUtilities
