/*
 * Keeps one table of colours by name, each with a light and a dark value, and hands them out in
 * two ways. A lookup through named answers none for an unknown name, while the accessor functions
 * and revisionColors go through required, which treats an unknown name as fatal. The table, each
 * accessor's colour and the revision list are function-local statics, so each is built at its
 * first use and does not depend on the initialization order of other files. The choice between
 * light and dark is not stored: current makes it anew at each call.
 */
#include "Services/NamedColors.h"

#include "Foundation/FatalError.h"

#include <QHash>

namespace {

// The colour catalogue. Light values are the calm greys of a writing tool; dark values keep the same
// order of brightness (paper darker than its surroundings' text, separators just visible), so that
// every view reads the same in both appearances. The revision colours follow the customary order of
// screenplay revision pages (white, blue, pink, yellow, green, goldenrod, buff, salmon, cherry); their
// dark forms are muted so that a coloured band stays readable next to dark paper.
const QHash<QString, NamedColor> &catalogue()
{
    // The lambda runs once, at the first call, and C++ makes that initialization thread-safe.
    // Callers get a reference to a table that is not changed afterwards.
    static const QHash<QString, NamedColor> colors = [] {
        // Plain character pointers let the array be constexpr; the QString and QColor objects are
        // made only when the table is filled.
        struct Entry
        {
            const char *name;
            const char *light;
            const char *dark;
        };
        // Names must be unique, since a later entry with the same name would replace the earlier
        // one in the hash. The entries of the four palettes have no accessor function here: they
        // are reached through named, so a misspelt palette name gives none instead of ending the
        // program.
        static constexpr Entry entries[] = {
            {"colorPlaceholderBorder", "#c6c6c6", "#5c5c5c"},
            {"colorToolbar", "#ececec", "#2e2e2e"},
            {"colorSeparatorLine", "#d4d4d4", "#404040"},
            {"colorIconBorder", "#b4b4b4", "#6a6a6a"},
            {"colorSimpleToolbar", "#f3f3f3", "#292929"},
            {"colorInspector", "#f6f6f6", "#252525"},
            {"colorPaperColor", "#ffffff", "#1e1e1e"},
            {"colorWriterBackground", "#e3e3e3", "#161616"},
            {"colorVadornsRect", "#ebebeb", "#383838"},
            {"colorHtmlBody", "#ffffff", "#3f3f3f"},
            {"colorListView", "#ffffff", "#232323"},
            {"weaklyAccentedSelectedText", "#202020", "#000000"},
            {"revision1", "#ffffff", "#8a8a8a"},
            {"revision2", "#a9c9f2", "#4d6d96"},
            {"revision3", "#f5b9cd", "#9a5d72"},
            {"revision4", "#f7eb99", "#958a3f"},
            {"revision5", "#b3dfae", "#557f51"},
            {"revision6", "#e6bf5e", "#8f6c1c"},
            {"revision7", "#efdcb3", "#8c7a55"},
            {"revision8", "#f3a88f", "#965340"},
            {"revision9", "#d35a6b", "#8e2f3d"},
            // The four palettes of nine colours (cards, arrows, notes, sociogram nodes and relations, pickers):
            // strong backgrounds, text colours readable on paper, canvas tints and pastel backgrounds, in the
            // same order of hues in each (neutral, red, orange, yellow, green, teal, blue, purple, brown).
            {"bg0", "#9e9e9e", "#6b6b6b"},
            {"bg1", "#e25b55", "#a8403c"},
            {"bg2", "#f09a3e", "#b06d26"},
            {"bg3", "#f2cf44", "#a88d22"},
            {"bg4", "#6cbf5b", "#47853b"},
            {"bg5", "#4db6ac", "#2f7f78"},
            {"bg6", "#5b8fe0", "#3c63a3"},
            {"bg7", "#a06cd5", "#704899"},
            {"bg8", "#a1785a", "#6e503b"},
            {"txt0", "#000000", "#e6e6e6"},
            {"txt1", "#b3261e", "#f28b82"},
            {"txt2", "#b35c00", "#f6ae60"},
            {"txt3", "#8a6d00", "#f2d35c"},
            {"txt4", "#2e7d32", "#81c995"},
            {"txt5", "#00796b", "#78d9cc"},
            {"txt6", "#1a56b3", "#8ab4f8"},
            {"txt7", "#6a1b9a", "#c58af9"},
            {"txt8", "#6d4c41", "#c9a48d"},
            {"canvas0", "#f2f2f2", "#2b2b2b"},
            {"canvas1", "#fbe3e2", "#3d2625"},
            {"canvas2", "#fdecd9", "#3d2f20"},
            {"canvas3", "#fdf6d6", "#3b361f"},
            {"canvas4", "#e3f3df", "#233322"},
            {"canvas5", "#dcf1ef", "#1f3533"},
            {"canvas6", "#e0eafb", "#222c3d"},
            {"canvas7", "#ede3f8", "#30263b"},
            {"canvas8", "#efe7e1", "#332b25"},
            {"pastelbg0", "#e0e0e0", "#4a4a4a"},
            {"pastelbg1", "#f6c1be", "#7a4a48"},
            {"pastelbg2", "#f9d6b0", "#7c5c3c"},
            {"pastelbg3", "#faecb0", "#7a6e3a"},
            {"pastelbg4", "#c8e6c0", "#4b6b45"},
            {"pastelbg5", "#bfe5e1", "#426b67"},
            {"pastelbg6", "#c6d8f6", "#4a5d7d"},
            {"pastelbg7", "#dccbf0", "#5e4c72"},
            {"pastelbg8", "#dccdc2", "#63554b"},
        };
        QHash<QString, NamedColor> table;
        for (const Entry &entry : entries) {
            const QString name = QString::fromLatin1(entry.name);
            // QColor reads "#rrggbb": "#a9c9f2" gives red 169, green 201, blue 242. A malformed
            // text would give an invalid colour without any error, so new entries need checking by
            // eye.
            table.insert(name, NamedColor(name, QColor(QLatin1String(entry.light)), QColor(QLatin1String(entry.dark))));
        }
        return table;
    }();
    return colors;
}

// The name goes into the fatal message, which tells which entry is absent. The dereference below
// relies on fatalError not returning.
NamedColor required(const QString &name)
{
    auto color = NamedColor::named(name);
    if (!color)
        fatalError(QStringLiteral("the colour catalogue has no colour \"%1\"").arg(name));
    return *color;
}

} // namespace

NamedColor::NamedColor(const QString &name, const QColor &light, const QColor &dark)
    : m_name(name), m_light(light), m_dark(dark)
{
}

// Asks DarkMode at the moment of the call. The QColor returned is a plain value that does not
// follow a later switch of appearance, so drawing code should call this again rather than keep the
// result.
QColor NamedColor::current() const
{
    return resolved(DarkMode::shared().dark() ? Appearance::Dark : Appearance::Light);
}

// The comparison is exact, upper and lower case included: "Revision1" finds nothing. The colour is
// returned as a copy.
std::optional<NamedColor> NamedColor::named(const QString &name)
{
    const auto &table = catalogue();
    auto found = table.constFind(name);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Defines one accessor whose static holds its own copy of the catalogue's colour, so the hash is
// searched only at the first call. The asset must be a string literal, because QStringLiteral
// accepts nothing else.
#define STORVANE_NAMED_COLOR(function, asset)                                                                          \
    const NamedColor &function()                                                                                       \
    {                                                                                                                  \
        static const NamedColor color = required(QStringLiteral(asset));                                               \
        return color;                                                                                                  \
    }

// Function and entry names can differ: namedColorSimpleToolbarBG reads "colorSimpleToolbar", and
// the last two accessors share "weaklyAccentedSelectedText", so editing that entry changes both.
STORVANE_NAMED_COLOR(namedColorPlaceholderBorder, "colorPlaceholderBorder")
STORVANE_NAMED_COLOR(namedColorToolbar, "colorToolbar")
STORVANE_NAMED_COLOR(namedColorSeparatorLine, "colorSeparatorLine")
STORVANE_NAMED_COLOR(namedColorIconBorder, "colorIconBorder")
STORVANE_NAMED_COLOR(namedColorSimpleToolbarBG, "colorSimpleToolbar")
STORVANE_NAMED_COLOR(namedColorInspector, "colorInspector")
STORVANE_NAMED_COLOR(namedColorPaperColor, "colorPaperColor")
STORVANE_NAMED_COLOR(namedColorWriterBackground, "colorWriterBackground")
STORVANE_NAMED_COLOR(namedColorVadornsRect, "colorVadornsRect")
STORVANE_NAMED_COLOR(namedColorHtmlBody, "colorHtmlBody")
STORVANE_NAMED_COLOR(namedColorListView, "colorListView")
STORVANE_NAMED_COLOR(namedColorWeaklyAccentedSelectedText, "weaklyAccentedSelectedText")
STORVANE_NAMED_COLOR(namedColorWeaklyAccentedSecondarySelectedText, "weaklyAccentedSelectedText")

#undef STORVANE_NAMED_COLOR

const QList<NamedColor> &revisionColors()
{
    static const QList<NamedColor> colors = [] {
        QList<NamedColor> list;
        // Insertion order fixes the index: "revision1" lands at 0 and "revision9" at 8. Raising
        // the bound needs matching catalogue entries, or the first call ends the program.
        for (int number = 1; number <= 9; ++number)
            list << required(QStringLiteral("revision%1").arg(number));
        return list;
    }();
    return colors;
}
