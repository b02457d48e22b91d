/*
 * Font values are matched against the installed families, directly or through Qt's substitutes,
 * and turned into QFont objects that measure in points. One lookup of the drawable family serves
 * both the family test and the face search, so the two agree on substitutes. Conversion to QFont
 * binds the font to a shared 72 dpi device.
 */
#include "Text/Font.h"

#include "Gui/FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>

namespace {

// The installed family that text of `family` is drawn in, or an empty string.
QString installedFamily(const QString &family)
{
    if (family.isEmpty())
        return {};
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    for (const QString &substitute : QFont::substitutes(family)) {
        if (installed.contains(substitute, Qt::CaseInsensitive))
            return substitute;
    }
    return {};
}

} // namespace

Font Font::systemFont(double pointSize)
{
    return Font{FontSubstitution::systemFontFamily(), pointSize, false, false};
}

Font Font::boldSystemFont(double pointSize)
{
    return Font{FontSubstitution::systemFontFamily(), pointSize, true, false};
}

bool Font::familyExists(const QString &family)
{
    return !installedFamily(family).isEmpty();
}

QString Font::faceName() const
{
    // The styles searched are those of the family really drawn, so for a substituted family the
    // name returned is the substitute's style.
    const QString installed = installedFamily(family);
    if (installed.isEmpty())
        return {};
    for (const QString &style : QFontDatabase::styles(installed)) {
        if (QFontDatabase::bold(installed, style) == bold && QFontDatabase::italic(installed, style) == italic)
            return style;
    }
    return {};
}

bool Font::hasFace() const
{
    return !faceName().isEmpty();
}

QFont Font::toQFont() const
{
    QFont font(family);
    // fromQFont yields -1 for a QFont sized in pixels; such a size is skipped here and Qt's
    // default stays.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return QFont(font, pointsPaintDevice());
}

Font Font::fromQFont(const QFont &font)
{
    return Font{font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

const QPaintDevice *pointsPaintDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is 2834.6, rounded to 2835 dots per metre, or about 72.01 per inch.
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}
