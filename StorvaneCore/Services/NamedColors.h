#pragma once

#include "Services/DarkMode.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// A colour of the application's colour catalogue, with a value for each appearance.
class NamedColor
{
public:
    NamedColor(const QString &name, const QColor &light, const QColor &dark);

    const QString &name() const { return m_name; }
    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }
    QColor resolved(Appearance appearance) const { return appearance == Appearance::Dark ? m_dark : m_light; }
    // For the application's current drawing: dark when DarkMode::shared().dark().
    QColor current() const;

    // The catalogue's colour of that name, or none.
    static std::optional<NamedColor> named(const QString &name);

    bool operator==(const NamedColor &other) const
    {
        return m_name == other.m_name && m_light == other.m_light && m_dark == other.m_dark;
    }

private:
    QString m_name;
    QColor m_light;
    QColor m_dark;
};

// The framework's named colours, each looked up once. The catalogue must hold them all: a missing one
// is a fault of the program and ends it at the colour's first use.
const NamedColor &namedColorPlaceholderBorder();        // "colorPlaceholderBorder": border of bound text fields
const NamedColor &namedColorToolbar();                  // "colorToolbar": toolbars, list headers, insertion bar
const NamedColor &namedColorSeparatorLine();            // "colorSeparatorLine": separator lines
const NamedColor &namedColorIconBorder();               // "colorIconBorder": border around icons
const NamedColor &namedColorSimpleToolbarBG();          // "colorSimpleToolbar": segmented tab bars, ruler
const NamedColor &namedColorInspector();                // "colorInspector": inspectors, panes, card strip
const NamedColor &namedColorPaperColor();               // "colorPaperColor": paper of script pages
const NamedColor &namedColorWriterBackground();         // "colorWriterBackground": behind pages and reports
const NamedColor &namedColorVadornsRect();              // "colorVadornsRect": boxes in outline rows
const NamedColor &namedColorHtmlBody();                 // "colorHtmlBody": printed report pages
const NamedColor &namedColorListView();                 // "colorListView": list views
const NamedColor &namedColorWeaklyAccentedSelectedText();          // "weaklyAccentedSelectedText"
const NamedColor &namedColorWeaklyAccentedSecondarySelectedText(); // the same colour, for second lines

// "revision1" to "revision9": a revision's colour is the entry at its colour number 0 to 8.
const QList<NamedColor> &revisionColors();
