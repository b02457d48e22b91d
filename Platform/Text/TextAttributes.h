#pragma once

#include "Text/Font.h"
#include "Text/ParagraphStyle.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <optional>

// The kinds of underline; no underline is the absence of the attribute.
enum class UnderlineStyle { Single = 1, Thick = 2, Double = 9 };

// The attributes of one run of an attributed string. Every attribute is optional: absent means the
// text has none (and is drawn with the defaults). Custom attributes, such as "Revision" with the id of
// the revision that typed the text, are string values keyed by name.
struct TextAttributes
{
    // The names under which the standard attributes are removed or asked for by name.
    static const QString fontName;
    static const QString foregroundColorName;
    static const QString backgroundColorName;
    static const QString underlineStyleName;
    static const QString underlineColorName;
    static const QString paragraphStyleName;
    static const QString kerningName;

    std::optional<Font> font;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<QColor> underlineColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<double> kerning; // extra space after each character, in points
    QMap<QString, QString> custom;

    static bool isStandardName(const QString &name);

    bool isEmpty() const;
    // A standard attribute or a custom one.
    bool has(const QString &name) const;
    void remove(const QString &name);

    // Colours compare by their RGBA value, whatever colour model they were made in.
    friend bool operator==(const TextAttributes &a, const TextAttributes &b);
    friend bool operator!=(const TextAttributes &a, const TextAttributes &b) { return !(a == b); }
};

bool sameColor(const std::optional<QColor> &a, const std::optional<QColor> &b);
