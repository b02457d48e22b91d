/*
 * Derives texts from template items: the metadata key, the display-name key and a debug dump. The
 * helpers at the top settle how numbers, flags and characters are spelled. key() sends a name
 * through escapedDebugForm() before folding it, so the escaping is part of the key, and changing
 * it changes the key of a name it touches. The number and flag helpers serve description() alone.
 */
#include "Templates/TemplateItem.h"

#include "Services/Localization.h"

#include <QStringBuilder>

#include <charconv>

namespace {

// How an optional or plain 32-bit float shows in debugging texts: the shortest text that reads back as
// the same float, with ".0" added to whole numbers (12 → "12.0").
QString floatText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // The suffix goes only on plain digits: 0.5 already has its dot, and 1e20 comes out as
    // "1e+20", where ".0" would spoil the exponent.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QLatin1String(".0");
    return text;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool isPrintable(char32_t codePoint)
{
    // Sorts by Unicode category, so invisible characters such as the zero width space (a format
    // character) count as not printing, while ordinary blanks do print.
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// The quoted debug form of a text: backslash sequences for the backslash, both quotes, NUL, tab,
// line feed and carriage return, "\u{...}" for other characters that do not print.
QString escapedDebugForm(const QString &text)
{
    QString result = QStringLiteral("\"");
    // Walking whole code points keeps a character outside the 16-bit range in one piece; as
    // QString units it would be two surrogates, each escaped on its own.
    for (const char32_t codePoint : text.toUcs4()) {
        switch (codePoint) {
        case U'\\': result += QLatin1String("\\\\"); break;
        case U'"': result += QLatin1String("\\\""); break;
        case U'\'': result += QLatin1String("\\'"); break;
        case U'\0': result += QLatin1String("\\0"); break;
        case U'\t': result += QLatin1String("\\t"); break;
        case U'\n': result += QLatin1String("\\n"); break;
        case U'\r': result += QLatin1String("\\r"); break;
        default:
            if (isPrintable(codePoint))
                result += QString::fromUcs4(&codePoint, 1);
            else
                result += QLatin1String("\\u{") % QString::number(uint(codePoint), 16).toUpper() % QLatin1Char('}');
        }
    }
    return result + QLatin1Char('"');
}

} // namespace

TemplateItem::TemplateItem()
    : TemplateItem(QStringLiteral("undef"), QStringLiteral("undef"), false)
{
}

TemplateItem::TemplateItem(const QString &name, const QString &extends, bool hidden)
    : name(name)
    , extends(extends)
    , hidden(hidden)
{
}

bool TemplateItem::transformable() const
{
    // Built once, on the first call. The comparison is case-sensitive and looks at the kind, so an
    // item's own name has no influence.
    static const QStringList kinds{QStringLiteral("General"),       QStringLiteral("Persona"),
                                   QStringLiteral("Dialogue"),      QStringLiteral("Parenthetical"),
                                   QStringLiteral("IntExt"),        QStringLiteral("Title"),
                                   QStringLiteral("ActInfo")};
    return kinds.contains(extends);
}

QString TemplateItem::key(const QString &name)
{
    // Traced for the name Bob's Line: escaping gives "Bob\'s Line" in quotes, then the blank
    // becomes '_', the letters are lowered and the quotes go, leaving bob\'s_line after the
    // prefix. The backslash stays.
    QString key = escapedDebugForm(name);
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Names that differ only in case share one key from here on. Hexadecimal digits of an escape
    // are lowered too.
    key = key.toLower();
    key.remove(QLatin1Char('"'));
    return QStringLiteral("template_item_") + key;
}

QString TemplateItem::localizationKey(const QString &name)
{
    return itemNameKey(name);
}

QString TemplateItem::description() const
{
    // In this dump an unset text looks like an empty one, and an unset number looks like 0.0.
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    const auto number = [](const std::optional<float> &value) { return floatText(value.value_or(0)); };
    QStringList quotedStyles;
    for (const QString &style : styles)
        quotedStyles << QLatin1Char('"') + style + QLatin1Char('"');

    QString result = QStringLiteral("Template Item; name: ") + name + QLatin1Char('\n');
    // Appends straight to the result, so the order of the calls below is the order of the lines.
    const auto line = [&result](const char *field, const QString &value) {
        result += QLatin1String(field) % QLatin1String(": ") % value % QLatin1Char('\n');
    };
    line("extends", extends);
    line("alignment", text(alignment));
    line("font", text(font));
    line("shortcut", text(shortcut));
    line("styles", QLatin1Char('[') + quotedStyles.join(QLatin1String(", ")) + QLatin1Char(']'));
    line("left", number(left));
    line("right", number(right));
    line("spaceBefore", floatText(spaceBefore));
    line("startsNewPage", boolText(startsNewPage));
    line("startsAct", boolText(startsAct));
    line("hasIntExt", boolText(hasIntExt));
    line("endsAct", boolText(endsAct));
    line("followedBy", text(followedBy));
    line("spaceAfter", floatText(spaceAfter));
    line("fontSize", number(fontSize));
    line("uppercased", boolText(uppercased));
    line("hidden", boolText(hidden));
    line("spacing", QString::number(spacing));
    // Colours keep 16 bits a component; four digits show what was set.
    const QColor rgb = color.toRgb();
    // A component set to 0.5 is held in steps of 1/65535 and reads back as about 0.50001, which
    // four digits show as 0.5. This last line ends without a line feed.
    result += QStringLiteral("color: RGB %1 %2 %3 %4")
                  .arg(rgb.redF(), 0, 'g', 4)
                  .arg(rgb.greenF(), 0, 'g', 4)
                  .arg(rgb.blueF(), 0, 'g', 4)
                  .arg(rgb.alphaF(), 0, 'g', 4);
    return result;
}
