/*
 * Supplies the shared colours, fonts and zoom texts that have to be computed. An accent starts as
 * the palette's highlight; accent() keeps just its hue, takes the saturation from its caller and
 * the brightness from DarkMode, and turns the result grey for an inactive window. Fonts, fixed
 * colours and localized lists live in function-local statics, so they keep the font family and
 * texts found on the first call. The fit positions are searched in the cached zoom list, which
 * ties them to its order.
 */
#include "Services/Constants.h"

#include "Gui/FontSubstitution.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The system's accent colour is the application palette's highlight (Qt 6.4 has no accent role);
// without a GUI application there is none.
QColor systemAccentColor()
{
    // The cast gives null both without an application and with a plain QCoreApplication; the
    // invalid colour returned then is what accent() tests for.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// Without a system accent the result is plain red, and saturation and brightness go unused.
QColor accent(qreal saturation, qreal brightness, std::optional<bool> isActive)
{
    const QColor system = systemAccentColor();
    QColor color = QColor(Qt::red);
    if (system.isValid()) {
        // Raising -1 to 0 gives a grey highlight the red hue at the asked saturation; -1 itself
        // would make fromHsvF() return a grey.
        const qreal hue = std::max<qreal>(0, system.toRgb().hsvHueF()); // a grey has no hue: -1
        color = QColor::fromHsvF(hue, saturation, brightness, 1);
    }
    // No value counts as active, so callers without a window get the coloured form.
    if (isActive.value_or(true))
        return color;
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so white stays 1, while the red fallback becomes 0.299.
    const qreal grey = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    return QColor::fromRgbF(grey, grey, grey, 1);
}

QFont systemFont(qreal pointSize, QFont::Weight weight)
{
    QFont font(FontSubstitution::systemFontFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace

const QColor &highlightColor()
{
    static const QColor color = QColor::fromRgbF(1.0, 0.98, 0.83, 0.6);
    return color;
}

const QColor &caretColor()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 1);
    return color;
}

// Twice the weak accent's saturation and a lower brightness in either appearance.
QColor strongAccent(std::optional<bool> isActive)
{
    return accent(0.32, strongAccentBrightness(), isActive);
}

QColor weakAccent(std::optional<bool> isActive)
{
    return accent(0.16, weakAccentBrightness(), isActive);
}

// Goes through dark(), so while a DarkModeMask lives the accents take their light values.
qreal strongAccentBrightness()
{
    return DarkMode::shared().dark() ? 0.56 : 0.76;
}

qreal weakAccentBrightness()
{
    return DarkMode::shared().dark() ? 0.76 : 0.92;
}

// Each expansion defines a function with a static of its own, so equal fonts such as defaultFont()
// and inspectorFont() are still separate objects. The returned reference stays valid after the
// call.
#define STORVANE_SYSTEM_FONT(function, size, weight)                                                                   \
    const QFont &function()                                                                                            \
    {                                                                                                                  \
        static const QFont font = systemFont(size, weight);                                                            \
        return font;                                                                                                   \
    }

STORVANE_SYSTEM_FONT(defaultFont, 12, QFont::Normal)
STORVANE_SYSTEM_FONT(inspectorFont, 12, QFont::Normal)
STORVANE_SYSTEM_FONT(inspectorFontSemibold, 12, QFont::DemiBold)
STORVANE_SYSTEM_FONT(outlineFont, 12, QFont::Normal)
STORVANE_SYSTEM_FONT(outlineFontBold, 12, QFont::DemiBold)
STORVANE_SYSTEM_FONT(writeOutlineFont, 13, QFont::Normal)
STORVANE_SYSTEM_FONT(writeOutlineFontSemibold, 13, QFont::DemiBold)
STORVANE_SYSTEM_FONT(writeOutlineFontHeavy, 13, QFont::ExtraBold)
STORVANE_SYSTEM_FONT(displayNameFont, 13, QFont::Medium)

#undef STORVANE_SYSTEM_FONT

QString defaultCourier(bool isBook)
{
    return isBook ? QStringLiteral("Charter") : QStringLiteral("Courier New");
}

// An empty text gives a list with one empty name, not an empty list.
QStringList colorNamesFrom(const QString &text)
{
    return text.split(QLatin1Char(' '));
}

QStringList possibleZoomValuesWith(const QString &fitWidthText, const QString &fitPageText)
{
    return {QStringLiteral("400 %"), QStringLiteral("300 %"), QStringLiteral("200 %"), QStringLiteral("150 %"),
            QStringLiteral("125 %"), QStringLiteral("100 %"), QStringLiteral("75 %"),  QStringLiteral("50 %"),
            QStringLiteral("25 %"),  QStringLiteral("---"),   fitWidthText,            fitPageText};
}

const QStringList &colorNames()
{
    static const QStringList names = colorNamesFrom(loc(LocalizedString::NOTES_COLOR_NAMES));
    return names;
}

const QStringList &possibleZoomValues()
{
    static const QStringList values =
        possibleZoomValuesWith(loc(LocalizedString::GLOBALS_PAGE_FIT_WIDTH), loc(LocalizedString::GLOBALS_PAGE_FIT_PAGE));
    return values;
}

// Found by text: if both fit texts were equal, this and fitPageIndex() would both return 10.
int fitWidthIndex()
{
    static const int index = int(possibleZoomValues().indexOf(loc(LocalizedString::GLOBALS_PAGE_FIT_WIDTH)));
    return index;
}

int fitPageIndex()
{
    static const int index = int(possibleZoomValues().indexOf(loc(LocalizedString::GLOBALS_PAGE_FIT_PAGE)));
    return index;
}
