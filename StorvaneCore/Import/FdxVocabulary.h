#pragma once

#include "Import/ImportedScript.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstring>
#include <optional>

// The paragraph types and attribute values of Final Draft files that the FDX reader and writer share.
namespace FdxVocabulary {

inline constexpr const char *sceneHeading = "Scene Heading";
inline constexpr const char *action = "Action";
inline constexpr const char *character = "Character";
inline constexpr const char *dialogue = "Dialogue";
inline constexpr const char *parenthetical = "Parenthetical";
// The list of the characters of a scene below its heading: the cast list a scene of ours can show.
inline constexpr const char *castList = "Cast List";
// General paragraphs whose template item has a paragraph type of its own, named alike.
inline constexpr std::array<const char *, 2> generalTypes{"Transition", "Shot"};
// A paragraph's "Alignment", by our alignment codes: left, centred, right, justified.
inline constexpr std::array<const char *, 4> alignments{"Left", "Center", "Right", "Full"};
// The code of an "Alignment" value; none for a missing or unknown one.
inline std::optional<qint64> alignmentCode(const char *value)
{
    for (std::size_t code = 0; code < alignments.size(); ++code)
        if (std::strcmp(value, alignments[code]) == 0)
            return qint64(code);
    return std::nullopt;
}
// "Yes" in this attribute of a paragraph starts it on a new page: the page break before it.
inline constexpr const char *startsNewPage = "StartsNewPage";
// The "DynamicLabel" of a header or footer that shows the page number, and what stands for it in ours.
inline constexpr const char *pageNumber = "Page #";
inline constexpr const char *pagePlaceholder = "{Page}";

// The emphasis of a Text run's Style: words parted by "+", of which "Bold", "Italic" and "Underline" are
// emphasis and the others ("AllCaps", ...) are not.
inline Emphasis emphasisOfStyle(const char *style)
{
    Emphasis emphasis;
    for (const QByteArray &word : QByteArray(style).split('+')) {
        const QByteArray name = word.trimmed().toLower();
        emphasis.bold = emphasis.bold || name == "bold";
        emphasis.italic = emphasis.italic || name == "italic";
        emphasis.underline = emphasis.underline || name == "underline";
    }
    return emphasis;
}

// The Style of a Text run with the emphasis; empty without any.
inline QByteArray styleOfEmphasis(const Emphasis &emphasis)
{
    QList<QByteArray> words;
    if (emphasis.bold)
        words << "Bold";
    if (emphasis.italic)
        words << "Italic";
    if (emphasis.underline)
        words << "Underline";
    return words.join('+');
}

} // namespace FdxVocabulary
