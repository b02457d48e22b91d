#pragma once

#include "Reports/FilterObject.h"
#include "Reports/ReportController.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <type_traits>

class QObject;
class AssetLocator;
struct MediaPicture;

// One row of the two-column report layout: a div of class "odd_row" when `odd` is even (0 included),
// "even_row" when it is odd, around the string. A row counter that starts at 0 makes the first row an
// "odd_row".
QString row(const QString &string, int odd);

// The base of every analysis report. A concrete report overrides report() and builds one HTML page from
// the pieces offered here. Every text of the document that goes into the page is escaped: the page is
// rendered with JavaScript off, and no text can become markup. Main thread only.
class Reporter
{
public:
    // Entry 0 for the light page, entry 1 for the dark one.
    using NamedColor = std::array<QLatin1String, 2>;
    static constexpr NamedColor namedColorHr{QLatin1String("#eeeeee"), QLatin1String("#ffffff")};
    static constexpr NamedColor namedColorBody{QLatin1String("#ffffff"), QLatin1String("#3f3f3f")};
    static constexpr NamedColor namedColorBodyFont{QLatin1String("#404040"), QLatin1String("#ffffff")};
    static constexpr NamedColor namedColorH2Font{QLatin1String("#8c8c8c"), QLatin1String("#ffffff")};
    static constexpr NamedColor namedColorCharName{QLatin1String("#f5af11"), QLatin1String("#ffffff")};
    static constexpr NamedColor namedColorOddRowCol1{QLatin1String("#fafafa"), QLatin1String("#444444")};
    static constexpr NamedColor namedColorOddRowCol2{QLatin1String("#ffffff"), QLatin1String("#3f3f3f")};
    static constexpr NamedColor namedColorEvenRowCol1{QLatin1String("#f6f6f6"), QLatin1String("#484848")};
    static constexpr NamedColor namedColorEvenRowCol2{QLatin1String("#fcfcfc"), QLatin1String("#424242")};

    // `view` is kept for concrete reports; the base never uses it. The others may be null where the
    // report needs nothing of them: without a controller a report sees no document (a screenplay with
    // no items), without filters every option is off, without a package no media picture shows.
    Reporter(QObject *view, std::optional<FilterObject> filters, const AssetLocator *packageManager,
             const ReportController *controller, bool dark);
    virtual ~Reporter();

    const std::optional<FilterObject> &filters() const { return m_filters; }
    void setFilters(std::optional<FilterObject> filters) { m_filters = std::move(filters); }
    const AssetLocator *packageManager() const { return m_packageManager; }
    void setPackageManager(const AssetLocator *packageManager) { m_packageManager = packageManager; }
    const ReportController *controller() const { return m_controller; }
    void setController(const ReportController *controller) { m_controller = controller; }
    QObject *view() const { return m_view; }
    void setView(QObject *view) { m_view = view; }
    bool dark() const { return m_dark; }
    void setDark(bool dark) { m_dark = dark; }

    // The palette entry for the page's appearance.
    QString getCol(const NamedColor &color) const;
    // The row colours: the palette entry when the page is dark or has grey rows, else "#ffffff".
    QString getCol(const NamedColor &color, bool showGray) const;

    // The first media of a character as a circular picture: a framed copy of it in the cache folder
    // (made anew whenever its asset or its framing changed). Empty unless the filters ask for character
    // pictures and the list has an entry with a unique id.
    QString mediaImage(const QList<MediaPicture> &mediaArray) const;
    // The media's asset as the background of a circular (mediaImage) or square (mediaImage2) block;
    // empty without a path or a package that knows the asset.
    QString mediaImage(const MediaPicture &media) const;
    QString mediaImage2(const MediaPicture &media) const;

    // The whole page: "<html><head><style>" + style + "</style></head><body>" + body + "</body></html>",
    // or none when there is nothing to show. The base answers "Not implemented".
    virtual std::optional<QString> report();

    // The source of the HTML differ. Evaluated in a JavaScript engine without a module loader, it
    // defines the global function htmldiff(before, after), which answers `after` merged into `before`
    // with removed text in del elements and added text in ins elements (a changed run: the deleted part,
    // then the inserted part); identical inputs come back unchanged.
    static QString script();

    // The page's stylesheet, without the style tags. `fontSize` is the index of 12, 16 and 24 pixels;
    // an index outside 0 to 2 (the options come from a stored document) takes the nearest size.
    QString style(int fontSize, bool showGray) const;

    // A titled block of cells, `cols` cells a line, one row (of the counter's parity) a line; the
    // title, escaped, heads the first row. `t` turns an element into the HTML of its cell. Empty
    // when there are no elements or `cols` is below 1.
    template<class Element>
    QString genericSection(const QString &title, int counter, const QList<Element> &array, int cols,
                           const std::function<QString(const std::type_identity_t<Element> &)> &t) const
    {
        QStringList cells;
        cells.reserve(array.size());
        for (const Element &element : array)
            cells.append(t(element));
        return genericSection(title, counter, cells, cols);
    }
    // The same over cells already made.
    QString genericSection(const QString &title, int counter, const QStringList &cells, int cols) const;

    // The localized singular (count 1) or plural (every other count) of the scene, chapter, dialogue
    // and sociogram words; in a book the scene word becomes the section word, and the chapter word is
    // known only there. Any other word gives "pluralized called with " + word + ".".
    QString pluralize(const QString &word, int count) const;

    // Whether a script item is linked to the character, location or prop.
    bool contains(const ReportItem *who, const ReportElement *element) const;

    // The acts of the current revision in which the element occurs, each with its page; with the
    // filters' alsoSections or maxDetails also their scenes, and with maxDetails the start of every
    // passage. One generic section of one column; empty when the element occurs nowhere.
    QString sectionReporting(int counter, const ReportElement *element) const;

private:
    struct LinkedItem;
    QString mediaBlock(const QString &opening, const MediaPicture &media) const;
    QString actEntry(const ReportItem *act, const QList<LinkedItem> &linked) const;

    QObject *m_view = nullptr;
    std::optional<FilterObject> m_filters;
    const AssetLocator *m_packageManager = nullptr;
    const ReportController *m_controller = nullptr;
    bool m_dark = false;
};
