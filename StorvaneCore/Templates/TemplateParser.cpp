/*
 * Turns the grammar's events into templates. rule() parks each leaf value in pending members (the
 * last text, the numbers, the styles) or sets the kind of the current item, and pop() moves the
 * parked values to where the completed construct belongs. Finished items collect until their
 * template is complete, and finishTemplate() then moves them into a new Template. This rests on
 * leaves arriving before their construct's pop(), and on each construct that takes numbers
 * emptying the list for the next one. An error is only recorded during the run; parse() turns it
 * into the failure.
 */
#include "Templates/TemplateParser.h"

#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QColor>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A number of the language (digits, perhaps with a fraction; there is no sign) as a 32-bit float.
// A value beyond the float range is clamped to the largest float, one too small for it becomes 0.
float numberValue(const QString &text)
{
    const QByteArray digits = text.toLatin1();
    float value = 0;
    const auto result = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // from_chars reports overflow and underflow with the same code and leaves the value untouched,
    // so the digits must decide. A whole part of zeros means a number below 1, which can only be
    // too small; any other whole part means it is too large.
    if (result.ec == std::errc::result_out_of_range) {
        const qsizetype dot = digits.indexOf('.');
        const QByteArray wholePart = dot < 0 ? digits : digits.first(dot);
        const bool tooSmall = std::all_of(wholePart.cbegin(), wholePart.cend(), [](char c) { return c == '0'; });
        return tooSmall ? 0 : FLT_MAX;
    }
    // Still 0 when the text does not begin with a number.
    return value;
}

// A fixture number: the float truncated towards zero, clamped to the 64-bit range.
qint64 fixtureValue(float number)
{
    const double truncated = std::trunc(double(number));
    // The limit lies just under 2^63 (about 9.223e18), because casting a double beyond the 64-bit
    // range is undefined. There is no lower check, as the language has no sign. 12.9 gives 12.
    if (truncated >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return qint64(truncated);
}

QColor namedColor(const QString &name)
{
    static const struct
    {
        const char *name;
        double red, green, blue;
    } colors[] = {
        {"red", 1, 0, 0},     {"blue", 0, 0, 1},    {"purple", 0.5, 0, 0.5}, {"brown", 0.6, 0.4, 0.2},
        {"cyan", 0, 1, 1},    {"green", 0, 1, 0},   {"gray", 0.5, 0.5, 0.5}, {"yellow", 1, 1, 0},
        {"white", 1, 1, 1},   {"magenta", 1, 0, 1}, {"orange", 1, 0.5, 0},
    };
    for (const auto &color : colors) {
        if (name == QLatin1String(color.name))
            return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
    }
    // Unknown names end as black, and so does "black" itself, which has no row in the table. The
    // comparison is case-sensitive.
    return QColor(0, 0, 0);
}

// Line spacing: "1.2" → 1, "1.5" → 2, a text that reads as the decimal integer 2 ("2", "+2", "002") → 3,
// anything else 0.
qint64 spacingValue(const QString &text)
{
    if (text == QLatin1String("1.2"))
        return 1;
    if (text == QLatin1String("1.5"))
        return 2;
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    // The test for emptiness is needed because all_of() is true for an empty range; a lone "+"
    // would otherwise pass as a number.
    const bool decimal = !digits.isEmpty()
                         && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The sign is already cut from the view, so "-2" has to be recognised in the original text.
    if (!decimal || text.startsWith(QLatin1Char('-')))
        return 0;
    // Keeps the last digit, so "000" ends as "0" and the view never runs empty. "+002" goes
    // through "002" to "2" and answers 3.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    return digits == u"2" ? 3 : 0;
}

} // namespace

// There must be a current item from the start, since pop() dereferences it for every event.
TemplateParser::TemplateParser()
    : m_templateItem(std::make_shared<TemplateItem>())
{
}

TemplateParser::~TemplateParser() = default;

Result<void, Failure> TemplateParser::parse(const QString &textToBeParsed)
{
    // The events come back into this object before the call returns. Nothing is reset beforehand:
    // a second parse would add to the earlier templates and still answer an earlier error.
    ParserBridge::parse(*this, textToBeParsed, m_diagnostics);
    if (m_lineNumberWithError)
        return Failure(QStringLiteral("Error at line ") + QString::number(*m_lineNumberWithError));
    return {};
}

void TemplateParser::rule(const QString &kind, const QString &value)
{
    // A literal loses only its two enclosing quotes; backslash escapes inside it stay as written.
    // Numbers and styles are appended, not replaced, because one construct may carry several.
    if (kind == QLatin1String("word"))
        m_stringValue = value;
    else if (kind == QLatin1String("literal"))
        m_stringValue = value.mid(1, value.size() - 2);
    else if (kind == QLatin1String("number") || kind == QLatin1String("float"))
        m_numbers << numberValue(value);
    else if (kind == QLatin1String("style"))
        m_styles << value;
    else if (kind == QLatin1String("item_type"))
        m_templateItem->extends = value;
}

void TemplateParser::pop(const QString &name)
{
    // Refers to the item current at the start of the event. finishItem() puts a new item in its
    // place, so a branch that calls it must make its changes first.
    TemplateItem &item = *m_templateItem;
    if (name == QLatin1String("template_name")) {
        m_templateName = m_stringValue;
    } else if (name == QLatin1String("fixture")) {
        m_templateFixture = fixtureValue(takeFirstNumber());
    } else if (name == QLatin1String("template")) {
        finishTemplate(false);
    } else if (name == QLatin1String("booktemplate")) {
        finishTemplate(true);
    } else if (name == QLatin1String("item_name")) {
        item.name = m_stringValue;
    } else if (name == QLatin1String("item")) {
        finishItem();
    } else if (name == QLatin1String("short_item")) {
        // The short form has no name of its own and takes its kind's: a Dialogue item is then both
        // named Dialogue and extends Dialogue.
        item.name = item.extends;
        finishItem();
    } else if (name == QLatin1String("gtop")) {
        m_geometry.top = takeFirstNumber();
    } else if (name == QLatin1String("gleft")) {
        m_geometry.left = takeFirstNumber();
    } else if (name == QLatin1String("gright")) {
        m_geometry.right = takeFirstNumber();
    } else if (name == QLatin1String("gbottom")) {
        m_geometry.bottom = takeFirstNumber();
    } else if (name == QLatin1String("spaceAfter")) {
        item.spaceAfter = takeFirstNumber();
    } else if (name == QLatin1String("space")) {
        // The event named "space" is the one that fills spaceBefore.
        item.spaceBefore = takeFirstNumber();
    } else if (name == QLatin1String("margins")) {
        // The first number is the left indent and the second the right. A missing one reads as 0,
        // so both fields count as set afterwards.
        item.left = m_numbers.value(0);
        item.right = m_numbers.value(1);
        m_numbers.clear();
    } else if (name == QLatin1String("font")) {
        // Style leaves go to their own list, so they do not overwrite the family name parked as
        // text.
        item.font = m_stringValue;
        item.styles = m_styles;
        m_styles.clear();
        // Without a number the size stays unset, which is different from a size of 0.
        if (!m_numbers.isEmpty())
            item.fontSize = m_numbers.first();
        m_numbers.clear();
    } else if (name == QLatin1String("hidden")) {
        item.hidden = true;
    } else if (name == QLatin1String("uppercase")) {
        item.uppercased = true;
    } else if (name == QLatin1String("startsNewPage")) {
        item.startsNewPage = true;
    } else if (name == QLatin1String("startsAct")) {
        item.startsAct = true;
    } else if (name == QLatin1String("endsAct")) {
        item.endsAct = true;
    } else if (name == QLatin1String("noIntExt")) {
        item.hasIntExt = false;
    } else if (name == QLatin1String("alignment")) {
        item.alignment = m_stringValue;
    } else if (name == QLatin1String("followedBy")) {
        item.followedBy = m_stringValue;
    } else if (name == QLatin1String("shortcut")) {
        item.shortcut = m_stringValue;
    } else if (name == QLatin1String("color")) {
        item.color = namedColor(m_stringValue);
    } else if (name == QLatin1String("spacing")) {
        item.spacing = spacingValue(m_stringValue);
    }
    // "geometry" and "description" change nothing.
}

void TemplateParser::error(const QString &lineNumber)
{
    // The member being set is what marks the failure, so even a line text that is not a number,
    // read as 0, makes parse() fail.
    m_lineNumberWithError = lineNumber.toLongLong();
    // An empty std::function throws when called, so diagnostics can be switched off only because
    // of this test.
    if (m_diagnostics)
        m_diagnostics(QByteArray("Error at line: ") + lineNumber.toUtf8() + '\n');
}

float TemplateParser::takeFirstNumber()
{
    // value(0) answers 0 for an empty list, where first() would require an element. Any further
    // numbers are dropped with the clearing.
    const float first = m_numbers.value(0);
    m_numbers.clear();
    return first;
}

void TemplateParser::finishItem()
{
    m_items << m_templateItem;
    // The list shares the finished object, so a fresh one is needed; otherwise the next item's
    // events would rewrite the item just stored.
    m_templateItem = std::make_shared<TemplateItem>();
}

void TemplateParser::finishTemplate(bool isBook)
{
    auto finished = std::make_shared<Template>();
    finished->name = m_templateName;
    finished->fixture = m_templateFixture;
    finished->isBook = isBook;
    // Reset so that a following template without a fixture gets 0 and not this one's number.
    m_templateFixture = 0;
    // Appended behind the two hidden containers the constructor put in, so a template with three
    // defined items holds five.
    finished->items << m_items;
    // Set even when the text gave no margins; the template then carries a default GeometryItem.
    finished->geometry = m_geometry;
    m_templates << finished;
    m_items.clear();
    m_geometry = GeometryItem();
}
