/*
 * Builds the small HTML pieces that several reports put into their pages. Document text passes
 * through escaped() before it enters markup, including the lines of escapedLines() and both the
 * target and the visible text of a link. Card pictures run from the picture source through
 * reportPictureElement().
 */
#include "Reports/ElementReporting.h"

#include "Reports/ReportPictureSource.h"
#include "Reports/ReportPictures.h"
#include "Services/StringUtilities.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

QString reportPictureElement(const QString &localPath)
{
    // A new random query value per call gives each element its own URL, so a picture redrawn under
    // the same path is not shown from a cached copy.
    const double nocache = QRandomGenerator::global()->generateDouble();
    return QStringLiteral("<img class=sociogram_image srcset='") + ReportPictures::attributeUrl(localPath)
           + QStringLiteral("?nocache=") + QString::number(nocache, 'g', QLocale::FloatingPointShortest)
           + QStringLiteral(" 2x'>");
}

namespace ElementReporting {

QString escaped(const QString &text)
{
    return StringUtilities::xmlSafe(text);
}

QString escaped(const std::optional<QString> &text)
{
    return text ? escaped(*text) : QString();
}

// Only a null string reads as none; an empty but non-null one stays a value.
std::optional<QString> stored(const QString &value)
{
    if (value.isNull())
        return std::nullopt;
    return value;
}

QStringList escapedLines(const std::optional<QString> &text)
{
    QStringList lines;
    if (!text)
        return lines;
    for (const QString &piece : text->split(u'\n', Qt::SkipEmptyParts)) {
        // Trimming also takes the CR of a CR LF pair, and a piece of mere blanks becomes empty
        // here: "a\r\n \r\nb" gives "a" and "b".
        const QString line = piece.trimmed();
        if (!line.isEmpty())
            lines.append(escaped(line));
    }
    return lines;
}

QString cardCell(Card &card, ReportPictureSource *pictures)
{
    const std::optional<QString> path = pictures ? pictures->cardPicture(card) : std::nullopt;
    return path ? reportPictureElement(*path) : QStringLiteral("?");
}

QString webLinkCell(const std::optional<QString> &url)
{
    if (!url)
        return {};
    const QString shown = escaped(*url);
    // Strict parsing makes malformed text invalid, so it is shown unlinked, as is an address typed
    // without its scheme.
    const QUrl parsed(url->trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    const bool linkable = parsed.isValid()
                          && (((scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty())
                              || (scheme == u"mailto" && !parsed.path().isEmpty()));
    if (!linkable)
        return shown;
    return QStringLiteral("<a href=\"") + escaped(QString::fromLatin1(parsed.toEncoded())) + QStringLiteral("\">")
           + shown + QStringLiteral("</a>");
}

QString pageBreak()
{
    return QStringLiteral("<div style='page-break-after:always'></div>");
}

} // namespace ElementReporting
