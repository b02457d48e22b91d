/*
 * Converts colours to and from text, derives scaled, inverted, grey and accent variants, and looks
 * up numbered colours in catalogue sets. stringFromColor and colorFromString are a pair: the first
 * writes decimals that lead back to the same 16-bit components, the second reads them.
 * Calculations on components first convert the colour to RGB. For the sets, names are built from a
 * base and a number, resolved through the catalogue and then picked by index.
 */
#include "Services/ColorExtensions.h"

#include "Services/Constants.h"
#include "Services/NamedColors.h"
#include "Foundation/FatalError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

// QColor keeps 16 bits per component: the shortest decimal whose 16-bit value is the stored one.
QString componentText(quint16 stored)
{
    constexpr double scale = std::numeric_limits<quint16>::max();
    const double value = stored / scale;
    // Tries one decimal more each time until the text rounds back to the stored value. For 32768,
    // "0.5" already fits, as 32767.5 rounds up; 32767 needs "0.49999".
    for (int decimals = 1; decimals < 8; ++decimals) {
        QString text = QString::number(value, 'f', decimals);
        if (qRound(text.toDouble() * scale) != stored)
            continue;
        while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
            text.chop(1);
        return text;
    }
    return QString::number(value, 'f', 8);
}

std::optional<double> componentValue(const QString &part)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(part).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = part.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Numbers outside the range are clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
    return std::clamp(value, 0.0, 1.0);
}

QColor scaled(const QColor &color, double factor)
{
    const QColor rgb = color.toRgb();
    // Each channel is capped by itself, so a large factor can shift the hue: 0.6 and 0.3 doubled
    // give 1 and 0.6, but tripled give 1 and 0.9.
    auto component = [factor](float value) { return std::clamp(float(value * factor), 0.0f, 1.0f); };
    return QColor::fromRgbF(component(rgb.redF()), component(rgb.greenF()), component(rgb.blueF()), 1);
}

double linear(double component)
{
    // The sRGB transfer curve, from stored component to linear light: a straight line near black,
    // a power curve above.
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

QColor accentOf(const QColor &color, double saturation, double brightness)
{
    // An invalid colour has no usable hue, so plain red stands in for it.
    if (!color.isValid())
        return QColor(Qt::red);
    const double hue = std::max<double>(0, color.toRgb().hsvHueF()); // a grey has no hue: -1
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness), 1);
}

} // namespace

QString stringFromColor(const QColor &color)
{
    const QRgba64 rgba = color.toRgb().rgba64();
    QStringList parts{componentText(rgba.red()), componentText(rgba.green()), componentText(rgba.blue())};
    // Alpha is written only when it is not full, so opaque red is "1.0;0.0;0.0".
    if (rgba.alpha() < std::numeric_limits<quint16>::max())
        parts.append(componentText(rgba.alpha()));
    return parts.join(QLatin1Char(';'));
}

std::optional<QColor> colorFromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    // Alpha starts at 1, so a text of three parts gives an opaque colour.
    std::array<double, 4> components{0, 0, 0, 1};
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const std::optional<double> value = componentValue(parts[index]);
        if (!value)
            return std::nullopt;
        components[std::size_t(index)] = *value;
    }
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}

std::optional<QColor> colorFromHex(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The hash sign is optional, and is dropped before the digits are counted.
    const QString digits = text->trimmed().remove(QLatin1Char('#'));
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; });
    bool ok = allHex;
    const quint32 value = allHex ? digits.toUInt(&ok, 16) : 0;
    if (!ok)
        return std::nullopt;
    // With eight digits the last pair is alpha: 336699CC splits into 336699 and CC, which is 204
    // of 255, or 0.8.
    const bool hasAlpha = digits.size() == 8;
    const quint32 rgb = hasAlpha ? value >> 8 : value;
    const int alpha = hasAlpha ? int(value & 0xff) : 255;
    return QColor::fromRgbF(float(((rgb >> 16) & 0xff) / 255.0), float(((rgb >> 8) & 0xff) / 255.0),
                            float((rgb & 0xff) / 255.0), float(alpha / 255.0));
}

// howmuch is a factor, not an amount to take away: 0.8 keeps four fifths of each channel. The
// result is opaque.
QColor darker(const QColor &color, double howmuch)
{
    return scaled(color, howmuch);
}

// Brightens only with a factor above 1; black stays black, since zero scales to zero.
QColor brighter(const QColor &color, double howmuch)
{
    return scaled(color, howmuch);
}

QColor inverted(const QColor &color)
{
    if (!color.isValid())
        return QColor(Qt::red);
    const QColor rgb = color.toRgb();
    // Alpha is kept, unlike in the scaled variants.
    return QColor::fromRgbF(1 - rgb.redF(), 1 - rgb.greenF(), 1 - rgb.blueF(), rgb.alphaF());
}

QColor withAlpha(const QColor &color, double alpha)
{
    if (!color.isValid())
        return color;
    const QColor rgb = color.toRgb();
    // The hue is not kept: the result is a grey made from the linear brightness. The weights add
    // up to 0.97, so white gives 0.97 × 0.8 = 0.776.
    const float grey = (0.29f * float(linear(rgb.redF())) + 0.58f * float(linear(rgb.greenF())) +
                        0.1f * float(linear(rgb.blueF()))) * 0.8f;
    return QColor::fromRgbF(grey, grey, grey, float(std::clamp(alpha, 0.0, 1.0)));
}

QColor grayscale(const QColor &color, bool gray)
{
    if (!gray || !color.isValid())
        return color;
    const QColor rgb = color.toRgb();
    // Weighs the stored components directly, without linear. The weights add up to 1, so white
    // stays white; alpha is dropped.
    const float grey = float(0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF());
    return QColor::fromRgbF(grey, grey, grey, 1);
}

QColor toStrongAccent(const QColor &color)
{
    // Only the hue of the given colour survives; saturation and brightness are fixed by the kind
    // of accent.
    return accentOf(color, 0.32, strongAccentBrightness());
}

QColor toWeakAccent(const QColor &color)
{
    return accentOf(color, 0.16, weakAccentBrightness());
}

std::optional<CGColorSet> colorSet(int rawValue)
{
    // The limit matches the four bases in colorSetNames; a further set needs both changed.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return CGColorSet(rawValue);
}

QList<QString> colorSetNames(CGColorSet set)
{
    // Indexed by the set's raw value, so the order here must follow the enumeration.
    static const std::array<QString, 4> bases{QStringLiteral("bg"), QStringLiteral("txt"), QStringLiteral("canvas"),
                                              QStringLiteral("pastelbg")};
    QList<QString> names;
    for (int index = 0; index < 9; ++index)
        names.append(bases.at(std::size_t(set)) + QString::number(index));
    return names;
}

QList<QColor> colors(CGColorSet set)
{
    QList<QColor> result;
    for (const QString &name : colorSetNames(set))
    {
        const std::optional<NamedColor> named = NamedColor::named(name);
        // A missing name is fatal rather than skipped, because a shorter list would shift the
        // indexes that color relies on.
        if (!named)
            fatalError(QStringLiteral("the colour catalogue has no colour \"%1\"").arg(name));
        result.append(named->current());
    }
    return result;
}

QColor color(int index, CGColorSet set)
{
    // An index outside the set takes the nearest end: -3 gives 0 and 12 gives 8. All nine names
    // are resolved first, so each must exist whichever index is asked for.
    return colors(set).at(std::clamp(index, 0, 8));
}

// Like its siblings below, answers a modifiable reference to a static made on first call, so an
// assignment through it lasts for the rest of the run.
QColor &FixedColors::yellow()
{
    static QColor color = QColor::fromRgbF(1, 1, 0, 1);
    return color;
}

QColor &FixedColors::lightGray()
{
    static QColor color = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1);
    return color;
}

QColor &FixedColors::gray()
{
    static QColor color = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1);
    return color;
}

// Softer than the Qt::red that inverted and the accents give for an invalid colour.
QColor &FixedColors::red()
{
    static QColor color = QColor::fromRgbF(0.8f, 0.2f, 0.2f, 1);
    return color;
}

QColor &FixedColors::blue()
{
    static QColor color = QColor::fromRgbF(0, 0, 1, 1);
    return color;
}

QColor &FixedColors::purple()
{
    static QColor color = QColor::fromRgbF(1, 0, 1, 1);
    return color;
}
