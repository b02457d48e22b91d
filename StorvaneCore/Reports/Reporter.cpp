/*
 * Builds the stylesheet and HTML blocks from which concrete report pages are put together, and
 * lists where an element occurs in the script. For that listing, sectionReporting walks the item
 * tree once and collects the linked items with their act and scene, actEntry turns them into one
 * cell per act, and genericSection lays the cells out in lines through row(). Titles, headings,
 * page labels and passages are escaped where they are joined into markup, while cells and the
 * string given to row() are taken as finished HTML. Filters, controller and package are read at
 * call time, so a setter affects later calls only.
 */
#include "Reports/Reporter.h"

#include "Foundation/FatalError.h"
#include "Services/Localization.h"
#include "Model/AssetLocator.h"
#include "Reports/MediaPicture.h"
#include "Reports/ReportPictures.h"
#include "Services/StringUtilities.h"
#include "Text/TextUnits.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <charconv>

namespace {

using ItemKind = ReportController::ItemKind;

// The cell width of a section: the single-precision 100 / cols in its shortest form that reads back
// as the same value, with at least one digit after the point (100.0, 50.0, 33.333332).
QString cellWidth(int cols)
{
    // The division stays in float on purpose: three columns give 33.333332, while a double would
    // print many more digits.
    const float width = 100.0f / float(cols);
    char buffer[32];
    // to_chars writes no terminating null, so the text's length comes from the end pointer. It
    // also ignores the locale, which keeps the decimal separator a point, as CSS needs.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, width).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    // One column prints as "100" and becomes "100.0". Text in exponent form is left alone, because
    // ".0" after the exponent would spoil the number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// The item itself when it is of that kind, else its nearest ancestor of that kind; none once the walk
// reaches the root.
const ReportItem *enclosing(const ReportController &controller, const ReportItem *item, ItemKind kind)
{
    // The walk begins at the item itself, so a linked scene is its own enclosing scene.
    for (const ReportItem *step = item; step; step = controller.parent(step)) {
        const ItemKind stepKind = controller.kind(step);
        if (stepKind == kind)
            return step;
        // Tested after the wanted kind, so a search for the root kind would still find the root;
        // for other kinds the walk ends here without asking for the root's parent.
        if (stepKind == ItemKind::root)
            return nullptr;
    }
    return nullptr;
}

// Visits an item before its children and siblings in their order, which is document order. An
// explicit stack replaces recursion, so a deep tree does not use up the call stack.
template<class Visit>
void forEachPreOrder(const ReportController &controller, const ReportItem *root, Visit visit)
{
    // The controller answers a null root when there is no current revision; nothing is visited
    // then.
    if (!root)
        return;
    QList<const ReportItem *> stack{root};
    while (!stack.isEmpty()) {
        const ReportItem *item = stack.takeLast();
        visit(item);
        // Children are pushed last to first because the stack hands back the newest entry. With
        // children A (holding A1) and B, the visits run root, A, A1, B.
        const QList<const ReportItem *> children = controller.children(item);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
}

// The text of a scene's heading: that of its last heading child with a text.
std::optional<QString> headingText(const ReportController &controller, const ReportItem *scene)
{
    const QList<const ReportItem *> children = controller.children(scene);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (controller.kind(*it) != ItemKind::sceneHeading)
            continue;
        // This tests whether a text exists, not whether it has characters: an empty heading ends
        // the search and is answered as an empty string.
        if (auto text = controller.text(*it))
            return text;
    }
    return std::nullopt;
}

// left() counts UTF-16 units while the limit is given in characters, so the count is converted
// first. A plain left(100) could cut a surrogate pair in half.
QString firstCharacters(const QString &text, qsizetype count)
{
    return text.left(TextUnits::utf16Offset(text, count));
}

QString html(const QString &text)
{
    return StringUtilities::html(text);
}

} // namespace

// An item linked to the element of a listing, with its act and its scene (either may be missing).
struct Reporter::LinkedItem
{
    // The item may be the same pointer as its act or scene, as the search for both starts at the
    // item.
    const ReportItem *item;
    const ReportItem *act;
    const ReportItem *scene;
};

QString row(const QString &string, int odd)
{
    // A negative odd number leaves the remainder -1, which also selects "even". The class value
    // can stand without quotes only because it holds no space.
    const QLatin1String kind = odd % 2 == 0 ? QLatin1String("odd") : QLatin1String("even");
    return QStringLiteral("<div class=") + kind + QStringLiteral("_row>") + string + QStringLiteral("</div>");
}

// The view, package and controller are stored as plain pointers and not owned, so they have to
// outlive the calls that read them.
Reporter::Reporter(QObject *view, std::optional<FilterObject> filters, const AssetLocator *packageManager,
                   const ReportController *controller, bool dark)
    : m_view(view), m_filters(std::move(filters)), m_packageManager(packageManager), m_controller(controller),
      m_dark(dark)
{
}

Reporter::~Reporter() = default;

QString Reporter::getCol(const NamedColor &color) const
{
    return color[m_dark ? 1 : 0];
}

QString Reporter::getCol(const NamedColor &color, bool showGray) const
{
    // For namedColorOddRowCol1 a light page gives "#fafafa" with grey rows and "#ffffff" without;
    // a dark page gives "#444444" either way.
    if (showGray || m_dark)
        return getCol(color);
    return QStringLiteral("#ffffff");
}

QString Reporter::mediaImage(const QList<MediaPicture> &mediaArray) const
{
    // The emptiness test has to come before first(), which must not be called on an empty list.
    if (!m_filters || !m_filters->showCharacterPicture() || mediaArray.isEmpty())
        return {};
    // A path comes back even when the copy could not be made, so a non-empty answer does not prove
    // that the file exists. The block is then still written and keeps its place without a picture.
    const QString copy = ReportPictures::framedCopy(mediaArray.first(), m_packageManager);
    if (copy.isEmpty())
        return {};
    return QStringLiteral("<div class=box style=\"background-image:url('") + ReportPictures::attributeUrl(copy)
           + QStringLiteral("');\"></div>");
}

QString Reporter::mediaImage(const MediaPicture &media) const
{
    return mediaBlock(QStringLiteral("<div class=media style=\"background-image:url('"), media);
}

QString Reporter::mediaImage2(const MediaPicture &media) const
{
    return mediaBlock(QStringLiteral("<div class=media2 style=\"background-image:url('"), media);
}

// `opening` must end directly after url(' inside a double-quoted style attribute, because the text
// added at the end closes the quote, the parenthesis, the attribute and the div in that order.
QString Reporter::mediaBlock(const QString &opening, const MediaPicture &media) const
{
    if (!media.path || !m_packageManager)
        return {};
    const auto asset = m_packageManager->assetsUrl(*media.path);
    if (!asset)
        return {};
    return opening + ReportPictures::attributeUrl(*asset) + QStringLiteral("');\"></div>");
}

std::optional<QString> Reporter::report()
{
    return QStringLiteral("Not implemented");
}

QString Reporter::script()
{
    // The resource is read on the first call only; later calls share the same string.
    static const QString text = [] {
        QFile file(QStringLiteral(":/reports/htmldiff.js"));
        if (!file.open(QIODevice::ReadOnly))
            fatalError(QStringLiteral("The HTML differ is not among the core library's resources."));
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

QString Reporter::style(int fontSize, bool showGray) const
{
    static constexpr int sizes[] = {12, 16, 24};
    // An index of 7 becomes 2 and gives 24 pixels, and -1 becomes 0 and gives 12. Without the
    // clamp such an index would read outside the array.
    const int size = sizes[std::clamp(fontSize, 0, 2)];
    const QString hr = getCol(namedColorHr);
    const QString h2 = getCol(namedColorH2Font);

    QString css;
    css.reserve(3000);
    // Appends one CSS block to css, with a semicolon after each declaration. Rules therefore
    // appear in the order of the calls, and between selectors of equal weight the later one wins.
    const auto rule = [&css](const char *selector, std::initializer_list<QString> declarations) {
        css += QLatin1String(selector) + QStringLiteral(" {\n");
        for (const QString &declaration : declarations)
            css += declaration + QStringLiteral(";\n");
        css += QStringLiteral("}\n");
    };
    const auto comment = [&css](const char *text) { css += QLatin1String(text) + u'\n'; };
    const auto text = [](const char *declaration) { return QString::fromLatin1(declaration); };
    const auto colored = [](const char *declaration, const QString &color) {
        return QLatin1String(declaration) + color;
    };
    // The picture blocks have no content and would collapse to no height. Percentage padding is
    // measured against the width, so this pseudo-element makes each block as high as it is wide; a
    // border radius of 50% then turns the square into a circle.
    const QString mediaBefore[] = {QStringLiteral("content: \"\""), text("display: block"),
                                   text("padding-top: 100%")};

    // The rem sizes below are multiples of the size set on html: at 16 pixels, 1.5rem is 24
    // pixels, and at 24 pixels it is 36.
    rule("html, table ", {QStringLiteral("font-size:%1px").arg(size)});
    rule(".flex", {text("display:flex")});
    rule(".flex4", {text("display:flex")});
    rule(".bold", {text("font-weight:bold")});
    rule(".flex4 div", {text("flex:0 0 auto"), text("width:25%")});
    rule(".flex18", {text("flex:0 0 auto"), text("width:12.5%")});
    rule(".flex68", {text("flex:0 0 auto"), text("width:75%")});
    rule(".flex78", {text("flex:0 0 auto"), text("width:87.5%")});
    rule("ins", {text("text-decoration: none"), text("background-color: #d4fcbc")});
    rule("del", {text("text-decoration: line-through"), text("background-color: #fbb6c2"), text("color: #555")});
    rule("hr", {text("border: 0 none"), text("height: 1px"), colored("background-color: ", hr), colored("color: ", hr)});
    rule("body", {text("font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, Arial, "
                       "sans-serif, \"Apple Color Emoji\", \"Segoe UI Emoji\", \"Segoe UI Symbol\""),
                  text("padding:0"), colored("color:", getCol(namedColorBodyFont)),
                  colored("background-color:", getCol(namedColorBody))});
    comment("/* actor */");
    rule("h2", {text("font-size:1.5rem"), colored("color: ", h2), text("font-weight: 300")});
    comment("/* Emphasized text, uppercased */");
    rule("h3", {colored("color: ", h2), text("margin-top:0"), text("font-size:1.0rem"), text("text-transform:uppercase"),
                text("font-weight:700")});
    comment("/* Emphasized text, not uppercased */");
    rule("h4", {colored("color: ", h2), text("margin-top:0"), text("font-size:1.0rem"), text("font-weight:700")});
    rule(".diff", {text("padding:1em")});
    rule(".secsec", {text("font-weight:bold")});
    rule(".secact", {text("font-weight:bold"), text("font-size:1.2em")});
    rule(".box", {text("width: 100%"), text("border-radius:50%"), text("background-size: cover"),
                  text("background-position: center")});
    rule(".box:before", {mediaBefore[0], mediaBefore[1], mediaBefore[2]});
    rule(".media", {text("width: 90%"), text("border-radius:50%"), text("background-size: cover"),
                    text("background-position: center")});
    rule(".media2", {text("width: 90%"), text("background-size: cover"), text("background-position: center")});
    rule(".media:before", {mediaBefore[0], mediaBefore[1], mediaBefore[2]});
    rule(".media2:before", {mediaBefore[0], mediaBefore[1], mediaBefore[2]});
    rule(".sociogram_image", {text("max-width:100%"), text("bottom:0")});
    rule(".div_actor", {text("padding-top:5rem"), text("height:250px")});
    rule(".char_name", {text("font-size:3rem"), colored("color:", getCol(namedColorCharName)),
                        text("text-transform:uppercase"), text("font-weight:700")});
    // Row colours and media pictures are CSS backgrounds, which a browser may leave out in print
    // unless exact colours are asked for.
    rule("*", {text("-webkit-print-color-adjust: exact"), text("font: system")});
    comment("/* The 'titles' in the left column, 'DESCRIPTION', 'MEDIA', etc */");
    rule(".section", {text("text-align:right")});
    // A row is printed whole: a page break never parts an attribute's name from its value or a picture
    // from its caption (a row taller than a page is still cut, where it must be).
    rule(".odd_row,.even_row", {text("display: flex"), text("padding:0"), text("margin:0"), text("break-inside: avoid"),
                                text("page-break-inside: avoid")});
    // Only the four column backgrounds take showGray; the page, heading and rule colours depend on
    // the dark setting alone.
    rule(".odd_row .column1", {colored("background-color:", getCol(namedColorOddRowCol1, showGray)),
                               text("flex: 25%"), text("padding: 20px")});
    rule(".even_row .column1", {colored("background-color:", getCol(namedColorEvenRowCol1, showGray)),
                                text("flex: 25%"), text("padding: 20px"), text("min-width:0px")});
    rule(".ellipsis", {text("text-overflow: ellipsis"), text("white-space: nowrap"), text("width:100%"),
                       text("overflow:hidden")});
    // A flex item does not normally shrink below the width of its content. A min-width of 0 lifts
    // that limit, so a long unbroken text cannot push the column wider than its share.
    rule(".odd_row .column2", {colored("background-color:", getCol(namedColorOddRowCol2, showGray)),
                               text("flex: 75%"), text("padding: 20px"), text("min-width:0px")});
    rule(".even_row .column2", {colored("background-color:", getCol(namedColorEvenRowCol2, showGray)),
                                text("flex: 75%"), text("padding: 20px"), text("min-width:0px")});
    rule(".different", {text("color:blue"), text("padding-top:1em")});
    return css;
}

QString Reporter::genericSection(const QString &title, int counter, const QStringList &cells, int cols) const
{
    // Below one column the width would be divided by zero or turn negative, and the loop's start
    // would never advance to the end.
    if (cells.isEmpty() || cols < 1)
        return {};
    const QString cellOpening =
        QStringLiteral("<div style='flex:0 0 auto;margin:auto 0 auto 0;width:") + cellWidth(cols) + QStringLiteral("%;'>");
    const QString escapedTitle = html(title);
    QString result;
    // Five cells in two columns give three rows, holding cells 0 and 1, 2 and 3, and 4 alone. The
    // last cell keeps its 50.0% width and does not stretch.
    for (qsizetype start = 0; start < cells.size(); start += cols) {
        QString line = QStringLiteral("<div style='display:flex;'>\n");
        const qsizetype end = std::min(cells.size(), start + cols);
        for (qsizetype i = start; i < end; ++i)
            line += cellOpening + cells[i] + QStringLiteral("</div>\n");
        line += QStringLiteral("</div>\n");
        // Later rows keep an empty heading, so the left column stays in place and the cells line
        // up under those of the first row. Every row gets the same counter and so the same shade;
        // the caller advances the counter between sections.
        const QString heading = start == 0 ? escapedTitle : QString();
        result += row(QStringLiteral("<div class=\"column1 section\"><h3>") + heading
                          + QStringLiteral("</h3></div>\n<div class=column2 >") + line + QStringLiteral("</div>"),
                      counter);
    }
    return result;
}

QString Reporter::pluralize(const QString &word, int count) const
{
    const bool book = m_controller && m_controller->isBook();
    const auto choose = [count](LocalizedString singular, LocalizedString plural) {
        return loc(count == 1 ? singular : plural);
    };
    // Words are recognised by comparison with the localized singular, so callers must pass that
    // text in the current language. In a book, the scene word with count 2 gives the plural of
    // section; count 0 gives the plural too.
    if (word == loc(LocalizedString::ANALYZE_REPORTER_SCENE))
        return book ? choose(LocalizedString::ANALYZE_REPORTER_SECTION, LocalizedString::ANALYZE_REPORTER_SECTIONS)
                    : choose(LocalizedString::ANALYZE_REPORTER_SCENE, LocalizedString::ANALYZE_REPORTER_SCENES);
    if (book && word == loc(LocalizedString::ANALYZE_REPORTER_CHAPTER))
        return choose(LocalizedString::ANALYZE_REPORTER_CHAPTER, LocalizedString::ANALYZE_REPORTER_CHAPTERS);
    if (word == loc(LocalizedString::ANALYZE_REPORTER_DIALOG))
        return choose(LocalizedString::ANALYZE_REPORTER_DIALOG, LocalizedString::ANALYZE_REPORTER_DIALOGS);
    if (word == loc(LocalizedString::ANALYZE_REPORTER_SOCIOGRAM))
        return choose(LocalizedString::ANALYZE_REPORTER_SOCIOGRAM, LocalizedString::ANALYZE_REPORTER_SOCIOGRAMS);
    // The chapter word outside a book is not accepted above and falls through to this text, which
    // is neither localized nor escaped.
    return QStringLiteral("pluralized called with ") + word + u'.';
}

bool Reporter::contains(const ReportItem *who, const ReportElement *element) const
{
    return m_controller && who && m_controller->contains(who, element);
}

QString Reporter::sectionReporting(int counter, const ReportElement *element) const
{
    if (!m_controller)
        return {};
    const ReportController &controller = *m_controller;
    QList<LinkedItem> linked;
    QList<const ReportItem *> acts;
    // The set answers quickly whether an act was met before, while the list keeps the order of
    // first occurrence, which a QSet does not.
    QSet<const ReportItem *> actsSeen;
    forEachPreOrder(controller, controller.root(), [&](const ReportItem *item) {
        if (!contains(item, element))
            return;
        const ReportItem *act = enclosing(controller, item, ItemKind::act);
        // An item outside any act is recorded as well, but it never shows, since actEntry picks
        // entries by their act.
        linked.append({item, act, enclosing(controller, item, ItemKind::scene)});
        if (act && !actsSeen.contains(act)) {
            actsSeen.insert(act);
            acts.append(act);
        }
    });
    // The single column puts each act in a row of its own. The lambda may hold `linked` by
    // reference because genericSection calls it for every act before returning.
    return genericSection<const ReportItem *>(loc(LocalizedString::ANALYZE_SECTIONS), counter, acts, 1,
                                              [&](const ReportItem *act) { return actEntry(act, linked); });
}

QString Reporter::actEntry(const ReportItem *act, const QList<LinkedItem> &linked) const
{
    // Dereferenced without a test: sectionReporting, the caller, has already returned when there
    // is no controller.
    const ReportController &controller = *m_controller;
    QString text = QStringLiteral("<p><span class=secact>") + html(controller.outlineText(act))
                   + QStringLiteral("</span>... ") + html(controller.pageFor(act)) + QStringLiteral("</p>");
    // Either option brings in the scenes, so maxDetails works without alsoSections. Without
    // filters both are false and the entry is just the act's line.
    const bool alsoSections = m_filters && m_filters->showAlsoSections();
    const bool maxDetails = m_filters && m_filters->showMaxDetails();
    if (!alsoSections && !maxDetails)
        return text;

    QList<const ReportItem *> scenes;
    QSet<const ReportItem *> scenesSeen;
    for (const LinkedItem &entry : linked) {
        // Entries arrive in document order, so the scenes do too. Three linked items in one scene
        // still add that scene once.
        if (entry.act == act && entry.scene && !scenesSeen.contains(entry.scene)) {
            scenesSeen.insert(entry.scene);
            scenes.append(entry.scene);
        }
    }
    constexpr qsizetype passageLength = 100; // characters
    for (const ReportItem *scene : scenes) {
        const auto heading = headingText(controller, scene);
        // A scene with no heading text at all is left out together with its passages, while one
        // whose heading is empty stays and gets the unnamed title.
        if (!heading)
            continue;
        const QString title = heading->isEmpty() ? loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED) : *heading;
        text += QStringLiteral("<p><span class=secsec>") + html(title) + QStringLiteral("</span>... ")
                + html(controller.pageFor(scene)) + QStringLiteral("</p>");
        if (!maxDetails)
            continue;
        // Runs over the full list again, so a scene with several linked items shows one paragraph
        // for each that has a text, in document order.
        for (const LinkedItem &entry : linked) {
            if (entry.scene != scene)
                continue;
            const auto passage = controller.text(entry.item);
            if (!passage)
                continue;
            // The dots are added whatever the length: a passage of 250 characters is cut to 100,
            // and one of 40 appears whole but is still followed by "...". Cutting comes before
            // escaping, so an entity such as &amp; is never split and markup does not count
            // towards the limit.
            text += QStringLiteral("<p>") + html(firstCharacters(*passage, passageLength)) + QStringLiteral("... ")
                    + html(controller.pageFor(entry.item)) + QStringLiteral("</p>");
        }
    }
    return text;
}
